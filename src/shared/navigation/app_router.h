#pragma once

#include "shared/navigation/navigator.h"
#include "shared/navigation/route_table.h"
#include "shared/session/auth_state.h"
#include "shared/update/app_update_state.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <deque>
#include <functional>
#include <memory>
#include <vector>

class ProviderContainer;

namespace kavo::nav {
struct PendingResult;
}

// The client's navigation: a stack of pages built from the route table, with the redirect rule
// applied to every navigation. reset() starts again at "/splash" with new session and release-check
// states and drops every page; dropped pages are deleted later, never under a running handler.
class AppRouter : public QObject, public Navigator {
    Q_OBJECT
public:
    struct Entry {
        QString location;
        const kavo::nav::RouteDef* route = nullptr; // null for a plain page
        kavo::nav::RouteFrame frame = kavo::nav::RouteFrame::window;
        bool pushed = false;
        QPointer<QWidget> page;
        std::shared_ptr<kavo::nav::PendingResult> result; // set for pushed entries
    };

    // `table` must outlive the router.
    explicit AppRouter(ProviderContainer& container, const std::vector<kavo::nav::RouteDef>& table, QObject* parent = nullptr);
    ~AppRouter() override;

    // The states the redirect rule reads until the next reset; navigation starts again at "/splash".
    void reset(const AuthState& session, const AppUpdateState& update);

    const AuthState& session() const { return m_session; }
    const AppUpdateState& update() const { return m_update; }
    const std::deque<Entry>& entries() const { return m_entries; }
    QWidget* topPage() const;
    kavo::nav::RouteFrame topFrame() const;

    // Navigator
    void go(const QString& location, std::any extra = {}) override;
    QCoro::Task<std::any> push(const QString& location, std::any extra = {}) override;
    QCoro::Task<std::any> pushPage(QWidget* page) override;
    void close(QWidget* page, std::any result = {}) override;
    QString currentLocation() const override;

    // Closes the top page when there is one below it.
    void pop(std::any result = {});

Q_SIGNALS:
    // The stack changed: new top page, new location or a reset.
    void stackChanged();
    // `page` left the stack; it is deleted after the current event. Views take it out of sight.
    void pageDropped(QWidget* page);

private:
    Entry buildEntry(const QString& location, const kavo::nav::RouteDef* route, const kavo::nav::RouteMatch& match,
                     const std::any& extra, bool pushed);
    QWidget* buildPage(const kavo::nav::RouteDef& route, const kavo::nav::RouteMatch& match, const std::any& extra);
    QWidget* errorPage(const QString& message);
    void goNow(const QString& location, const std::any& extra);
    void drop(Entry& entry, const std::any& result);
    void runOrDefer(std::function<void()> step);

    ProviderContainer& m_container;
    const std::vector<kavo::nav::RouteDef>& m_table;
    AuthState m_session;
    AppUpdateState m_update;
    std::deque<Entry> m_entries;
    bool m_busy = false;
    std::vector<std::function<void()>> m_deferred;
};
