/*
 * Builds a modal question whose two buttons end it with QDialog's own results, and turns that
 * result into a bool for a coroutine. The caller awaits askToConfirm(), which shows the dialog
 * through showDialog() and resumes with the answer.
 */
#include "shared/widgets/confirm_dialog.h"

#include "shared/theme/app_theme.h"
#include "shared/widgets/controls.h"
#include "shared/widgets/form_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace kavo;

ConfirmDialog::ConfirmDialog(const QString& title, const QString& question, const QString& confirmText,
                             QWidget* parent, const QString& cancelText)
    : QDialog(parent)
{
    setWindowTitle(title);
    setModal(true);
    setMinimumWidth(420);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 22, 24, 18);
    column->setSpacing(16);
    column->addWidget(makeLabel(title, theme::TextRole::titleLarge, 800));
    column->addWidget(makeLabel(question, theme::TextRole::bodyMedium));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_cancel = makeTextButton(cancelText, this);
    m_cancel->setObjectName(QStringLiteral("cancelButton"));
    m_confirm = makeFilledButton(confirmText, this);
    // The style sheet below selects the button by this name, so the two must change together.
    m_confirm->setObjectName(QStringLiteral("confirmButton"));
    m_confirm->setStyleSheet(QStringLiteral("QPushButton#confirmButton { background: %1; }")
                                 .arg(theme::cssColor(theme::color(theme::colors::danger))));
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_confirm);
    column->addLayout(buttons);
    // Cancelling gives the same result as Escape, which QDialog also answers with reject().
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_confirm, &QPushButton::clicked, this, &QDialog::accept);
}

QCoro::Task<bool> kavo::askToConfirm(ConfirmDialog* dialog)
{
    // The answer is kept as a number, so the dialog isn't touched after it has closed.
    const int answer = co_await showDialog(dialog);
    co_return answer == QDialog::Accepted;
}
