#include "features/products/presentation/serial_code_dialog.h"

#include "features/products/presentation/product_serials_logic.h"
#include "shared/theme/app_theme.h"
#include "shared/widgets/busy_button.h"
#include "shared/widgets/controls.h"
#include "shared/widgets/floating_label.h"
#include "shared/widgets/form_dialog.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

namespace kavo::products {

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
    auto* dialog = new QDialog(parent);
    dialog->setObjectName(QStringLiteral("deleteSerialDialog"));
    dialog->setWindowTitle(QStringLiteral("حذف السيريال"));
    auto* column = new QVBoxLayout(dialog);
    column->setContentsMargins(24, 22, 24, 18);
    column->setSpacing(16);
    column->addWidget(makeLabel(QStringLiteral("حذف السيريال"), theme::TextRole::titleLarge, 800));
    column->addWidget(makeLabel(deleteQuestion(code), theme::TextRole::bodyMedium));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    QPushButton* cancel = makeOutlinedButton(QStringLiteral("إلغاء"), dialog);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    QPushButton* confirm = makeFilledButton(QStringLiteral("حذف"), dialog);
    confirm->setObjectName(QStringLiteral("confirmButton"));
    confirm->setStyleSheet(QStringLiteral("QPushButton#confirmButton { background: %1; }")
                               .arg(QColor::fromRgba(theme::colors::danger).name()));
    buttons->addWidget(cancel);
    buttons->addWidget(confirm);
    column->addLayout(buttons);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    QObject::connect(confirm, &QPushButton::clicked, dialog, &QDialog::accept);
    dialog->setMinimumWidth(420);
    co_return co_await showDialog(dialog) == QDialog::Accepted;
}

} // namespace kavo::products
