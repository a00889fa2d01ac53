#include "shared/widgets/page.h"

#include "features/auth/auth_controller.h"
#include "shared/di/state_holder.h"
#include "shared/widgets/snack_bar.h"
#include "shared/widgets/states/state_views.h"

#include <QStackedLayout>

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
    connect(&state, &StateNotifier::changed, this, [this] { render(); });
}

void Page::setBody(QWidget* body)
{
    if (body == m_body)
        return;
    QWidget* previous = m_body;
    if (m_stack->indexOf(body) < 0)
        m_stack->addWidget(body);
    m_stack->setCurrentWidget(body);
    m_body = body;
    if (previous && !m_kept.contains(previous)) {
        m_stack->removeWidget(previous);
        previous->hide();
        previous->deleteLater();
    }
}

void Page::keepBody(QWidget* body)
{
    if (!m_kept.contains(body))
        m_kept << body;
}

void Page::showLoading(const QString& message) { setBody(new LoadingView(message)); }

void Page::showError(const QString& message, std::function<void()> retry)
{
    setBody(new ErrorView(message, std::move(retry)));
}

void Page::showForbidden(const QString& message) { setBody(new ForbiddenView(message)); }
void Page::showEmpty(const QString& message) { setBody(new EmptyView(message)); }

void Page::showSnackBar(const QString& text, int durationMs) { kavo::showSnackBar(this, text, durationMs); }

void Page::closePage(std::any result) { navigator().close(this, std::move(result)); }
