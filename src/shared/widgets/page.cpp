#include "shared/widgets/page.h"

#include "shared/di/state_holder.h"
#include "shared/session/auth_controller.h"
#include "shared/widgets/controls.h"
#include "shared/widgets/snack_bar.h"
#include "shared/widgets/states/state_views.h"

#include <QCoreApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>

#include <memory>

Page::Page(const PageContext& context, QWidget* parent)
    : QWidget(parent), m_context(context), m_stack(new QStackedLayout(this))
{
    m_stack->setContentsMargins(0, 0, 0, 0);
}

const AppUser* Page::currentUser() const
{
    const auto& user = container().read(authControllerProvider).state().user;
    return user ? &*user : nullptr;
}

void Page::watch(StateNotifier& state)
{
    connect(&state, &StateNotifier::changed, this, &Page::scheduleRender);
}

void Page::scheduleRender()
{
    if (m_renderScheduled)
        return;
    m_renderScheduled = true;
    QMetaObject::invokeMethod(this, [this] {
        m_renderScheduled = false;
        render();
    }, Qt::QueuedConnection);
}

void Page::scheduleOnce(const QString& part, std::function<void()> update)
{
    if (m_scheduledParts.contains(part))
        return;
    m_scheduledParts << part;
    QMetaObject::invokeMethod(this, [this, part, update = std::move(update)] {
        m_scheduledParts.removeOne(part);
        update();
    }, Qt::QueuedConnection);
}

void Page::setBody(QWidget* body)
{
    if (body == m_body)
        return;
    QWidget* previous = m_body;
    if (m_stack->indexOf(body) < 0)
        m_stack->addWidget(body);
    m_stack->setCurrentWidget(body);
    // Each widget shown asks for its drawing on a later turn of the event loop; asked now, the new
    // body is drawn whole in the next picture, and not once more after it should a picture come
    // first (a window's first showing).
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateLater);
    m_body = body;
    if (previous && !m_kept.contains(previous)) {
        m_stack->removeWidget(previous);
        previous->hide();
        // A child leaves its place to be drawn again when it is deleted, shown or not: emptied
        // first, the previous body does not make the page draw the new one a second time.
        previous->resize(0, 0);
        previous->deleteLater();
    }
}

void Page::setScrollingBody(QWidget* content)
{
    const int scrolled = m_scroll && m_scroll == m_body ? m_scroll->verticalScrollBar()->value() : 0;
    QScrollArea* scroll = kavo::makeScrollPage(content);
    m_scroll = scroll;
    setBody(scroll);
    QScrollBar* bar = scroll->verticalScrollBar();
    bar->setValue(scrolled);
    if (bar->value() != scrolled) {
        // The new content has not been laid out yet: place the reader once its height is known.
        auto once = std::make_shared<QMetaObject::Connection>();
        *once = connect(bar, &QScrollBar::rangeChanged, bar, [bar, scrolled, once](int, int maximum) {
            bar->setValue(scrolled);
            if (maximum >= scrolled)
                QObject::disconnect(*once);
        });
    }
}

void Page::keepBody(QWidget* body)
{
    if (!m_kept.contains(body))
        m_kept << body;
    // Owned by the page from now on, even if it is never shown (a forbidden view, a failed load).
    if (m_stack->indexOf(body) < 0) {
        m_stack->addWidget(body);
        if (m_body)
            m_stack->setCurrentWidget(m_body);
    }
}

void Page::showLoading(const QString& message) { setBody(new LoadingView(message)); }

void Page::showError(const QString& message, std::function<void()> retry)
{
    setBody(new ErrorView(message, std::move(retry)));
}

void Page::showForbidden(const QString& message) { setBody(new ForbiddenView(message)); }

void Page::showSnackBar(const QString& text, int durationMs) { kavo::showSnackBar(this, text, durationMs); }

void Page::closePage(std::any result) { navigator().close(this, std::move(result)); }
