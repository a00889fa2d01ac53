/*
 * Builds a modal form and lets a coroutine wait for a dialog's outcome. The cancel button and
 * Escape arrive at reject, the window's close button at closeEvent, and both refuse while setBusy
 * holds the form. Pressing save only emits a signal, so the form stays open until its owner closes
 * it. showDialog passes the outcome to the waiting coroutine through a shared pending result.
 */
#include "shared/widgets/form_dialog.h"

#include "shared/navigation/pending_result.h"
#include "shared/widgets/busy_button.h"
#include "shared/widgets/controls.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

using namespace kavo;

FormDialog::FormDialog(const QString& title, const QString& saveText, QWidget* parent, const QString& cancelText)
    : QDialog(parent)
{
    setWindowTitle(title);
    setModal(true);
    setMinimumWidth(420);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 22, 24, 20);
    column->setSpacing(14);
    column->addWidget(makeLabel(title, theme::TextRole::titleLarge, 800));
    m_body = new QVBoxLayout;
    m_body->setSpacing(12);
    column->addLayout(m_body);
    m_error = makeLabel(QString(), theme::TextRole::bodyMedium, 600, theme::color(theme::colors::formError));
    m_error->hide();
    column->addWidget(m_error);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    m_save = new BusyButton(saveText, true, nullptr, 18);
    m_cancel = makeTextButton(cancelText);
    buttons->addWidget(m_save, 1);
    buttons->addWidget(m_cancel, 1);
    column->addLayout(buttons);
    connect(m_save, &QPushButton::clicked, this, &FormDialog::saveRequested);
    connect(m_cancel, &QPushButton::clicked, this, &FormDialog::reject);
}

void FormDialog::setContentWidth(int width)
{
    const QMargins margins = layout()->contentsMargins();
    // Replaces the minimum width of 420 as well: with side margins of 24 each, a width of 400
    // gives a dialog 448 wide.
    setFixedWidth(width + margins.left() + margins.right());
}

void FormDialog::setBusy(bool busy)
{
    m_busy = busy;
    m_save->setBusy(busy);
    m_cancel->setEnabled(!busy);
}

void FormDialog::setError(const QString& text)
{
    setLabelText(m_error, text); // a server's message may be of any length
    m_error->setVisible(!text.isEmpty());
}

void FormDialog::reject()
{
    if (m_busy)
        return;
    QDialog::reject();
}

void FormDialog::closeEvent(QCloseEvent* event)
{
    if (m_busy) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

QCoro::Task<int> kavo::showDialog(QDialog* dialog)
{
    auto pending = std::make_shared<nav::PendingResult>();
    // Closing deletes the dialog, so it must have been created with new.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(dialog, &QDialog::finished, dialog, [pending](int result) { pending->complete(result); });
    // Covers a dialog deleted without finishing. After a normal close this runs second, so the
    // first result has to stand. The cast matters because any_cast<int> below throws if the value
    // held is an enum.
    QObject::connect(dialog, &QObject::destroyed, [pending] { pending->complete(int(QDialog::Rejected)); });
    dialog->open();
    nav::PendingResultAwaiter awaiter{pending}; // named: see AppRouter::push
    const std::any result = co_await awaiter;
    co_return std::any_cast<int>(result);
}
