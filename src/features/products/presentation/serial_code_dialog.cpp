/*
 * Wraps two dialogs as coroutines, so a caller can await an answer instead of connecting signals.
 * The code dialog shares a result slot with its handlers, and the delete question passes on the
 * answer of the common confirmation dialog. Neither contacts the server; acting on the answer is
 * left to the caller.
 */
#include "features/products/presentation/serial_code_dialog.h"

#include "features/products/presentation/product_serials_logic.h"
#include "shared/theme/app_theme.h"
#include "shared/widgets/busy_button.h"
#include "shared/widgets/confirm_dialog.h"
#include "shared/widgets/controls.h"
#include "shared/widgets/floating_label.h"
#include "shared/widgets/form_dialog.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <memory>

namespace kavo::products {

// The strings are taken by value, so they live in the coroutine's frame. A blank field that is
// confirmed gives an empty string, which differs from the nullopt of a cancelled dialog, so
// callers have to check for both.
QCoro::Task<std::optional<QString>> askSerialCode(QWidget* parent, QString title, QString confirmText, QString initial)
{
    auto* dialog = new FormDialog(title, confirmText, parent);
    dialog->setObjectName(QStringLiteral("serialCodeDialog"));
    QLabel* label = makeLabel(QStringLiteral("كود القطعة"), theme::TextRole::bodyMedium, 600,
                              QColor::fromRgba(theme::colors::rowLabel));
    QLineEdit* field = makeLineEdit(QStringLiteral("امسح أو اكتب الكود"));
    field->setObjectName(QStringLiteral("serialCodeField"));
    field->setText(initial);
    addCaptionedField(dialog->body(), label, field);

    // The text is taken when the dialog is accepted: the dialog is gone once it has closed.
    auto answer = std::make_shared<std::optional<QString>>();
    // The button and the Enter key do the same two steps. The text must be stored before accept(),
    // which ends the wait below.
    QObject::connect(dialog, &FormDialog::saveRequested, dialog, [dialog, field, answer] {
        *answer = field->text().trimmed();
        dialog->accept();
    });
    QObject::connect(field, &QLineEdit::returnPressed, dialog, [dialog, field, answer] {
        *answer = field->text().trimmed();
        dialog->accept();
    });
    field->setFocus();
    const int result = co_await showDialog(dialog);
    if (result != QDialog::Accepted)
        co_return std::nullopt;
    co_return *answer;
}

QCoro::Task<bool> confirmSerialDelete(QWidget* parent, QString code)
{
    auto* dialog = new ConfirmDialog(QStringLiteral("حذف السيريال"), deleteQuestion(code), QStringLiteral("حذف"), parent);
    dialog->setObjectName(QStringLiteral("deleteSerialDialog"));
    co_return co_await askToConfirm(dialog);
}

} // namespace kavo::products
