/*
 * Mirrors the router's page stack in widgets. m_frames shows the empty widget, the whole-window
 * stack or the shell; sync() files each live page into the stack its frame asks for and then
 * raises the top one. Taps in the shell go to the router, and the view follows through
 * stackChanged.
 */
#include "app/router_view.h"

#include "app/app_shell.h"
#include "shared/navigation/app_router.h"

#include <QStackedWidget>
#include <QVBoxLayout>

using kavo::nav::RouteFrame;

RouterView::RouterView(AppRouter& router, QWidget* parent)
    : QWidget(parent), m_router(router), m_frames(new QStackedWidget), m_window(new QStackedWidget),
      m_empty(new QWidget), m_shell(new AppShell)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_frames);
    m_frames->addWidget(m_empty);
    m_frames->addWidget(m_window);
    m_frames->addWidget(m_shell);
    connect(&router, &AppRouter::stackChanged, this, &RouterView::sync);
    connect(&router, &AppRouter::pageDropped, this, &RouterView::take);
    connect(m_shell, &AppShell::destinationChosen, this, [this](const QString& route) { m_router.go(route); });
    // Picks up pages the router already held before the signals were connected.
    sync();
}

QWidget* RouterView::currentPage() const
{
    if (m_frames->currentWidget() == m_shell)
        return m_shell->pageStack()->currentWidget();
    if (m_frames->currentWidget() == m_window)
        return m_window->currentWidget();
    return nullptr;
}

void RouterView::take(QWidget* page)
{
    // removeWidget() ignores a page the stack does not hold, so both are tried without asking
    // which has it. The page is not deleted.
    m_window->removeWidget(page);
    m_shell->pageStack()->removeWidget(page);
}

void RouterView::sync()
{
    for (const AppRouter::Entry& entry : m_router.entries()) {
        QWidget* page = entry.page.data();
        if (!page)
            continue;
        QStackedWidget* target = entry.frame == RouteFrame::shell ? m_shell->pageStack() : m_window;
        // A stacked widget becomes the parent of the pages added to it, so a matching parent means
        // the page is already filed and keeps its place.
        if (page->parentWidget() != target) {
            take(page);
            target->addWidget(page);
        }
    }
    QWidget* top = m_router.topPage();
    if (!top) {
        m_frames->setCurrentWidget(m_empty);
        return;
    }
    if (m_router.topFrame() == RouteFrame::shell) {
        const auto& user = m_router.session().user;
        m_shell->refresh(user ? &*user : nullptr, m_router.currentLocation());
        m_shell->pageStack()->setCurrentWidget(top);
        m_frames->setCurrentWidget(m_shell);
    } else {
        m_window->setCurrentWidget(top);
        m_frames->setCurrentWidget(m_window);
    }
}
