#pragma once

#include "shared/navigation/navigator.h"
#include "shared/navigation/page_context.h"
#include "shared/navigation/route_aware.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <any>
#include <functional>

class StateNotifier;
struct AppUser;
class QScrollArea;
class QStackedLayout;

// The base of every screen. A screen keeps its state in members and draws it in render(): the
// permission check first (forbidden view), then its pending load (loading, error with retry,
// content). render() runs again after each load settles and on every change of a watched state.
class Page : public QWidget, public RouteAware {
    Q_OBJECT
public:
    explicit Page(const PageContext& context, QWidget* parent = nullptr);

    // A page built for a route keeps its identity when only the parameters change if it overrides
    // this and takes them (see RouteAware); by default it is built afresh.
    bool updateRoute(const kavo::nav::RouteMatch&) override { return false; }

    QWidget* body() const { return m_body; }

protected:
    // Draws the page from its state; calls one of the show*() functions or setBody().
    virtual void render() = 0;

    ProviderContainer& container() const { return m_context.container; }
    Navigator& navigator() const { return m_context.navigator; }

    // The signed-in user, or null.
    const AppUser* currentUser() const;
    // Draws again after every change of `state` (the session, the synchronisation state, ...),
    // through scheduleRender().
    void watch(StateNotifier& state);
    // Asks for one render() at the next turn of the event loop: any number of calls before that
    // turn give one drawing. Nothing runs once the page is gone.
    void scheduleRender();
    // Runs `update` once at the next turn of the event loop, however many times `part` is asked
    // for before that turn: a state that changes many times in a row redraws that part once.
    // Nothing runs once the page is gone.
    void scheduleOnce(const QString& part, std::function<void()> update);

    // Replaces what the page shows. The previous body is deleted after the current event (it may
    // be running the handler that led here) unless it was kept.
    void setBody(QWidget* body);
    // Shows `content` in a vertical scroll area, at the place the reader had scrolled to in the
    // previous scrolling body: a page that draws its content afresh keeps the reader where they were.
    void setScrollingBody(QWidget* content);
    // Marks a widget the page shows again and again (a form with its typed text): never deleted
    // when replaced, only hidden.
    void keepBody(QWidget* body);

    void showLoading(const QString& message);
    void showError(const QString& message, std::function<void()> retry);
    void showForbidden(const QString& message);

    void showSnackBar(const QString& text, int durationMs = 4000);

    // Closes this screen with `result` (what a pushing screen receives).
    void closePage(std::any result = {});

private:
    PageContext m_context;
    QStackedLayout* m_stack;
    QPointer<QWidget> m_body;
    QPointer<QScrollArea> m_scroll;
    QList<QPointer<QWidget>> m_kept;
    bool m_renderScheduled = false;
    QStringList m_scheduledParts;
};
