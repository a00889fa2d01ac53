/*
 * Supplies the supplier's side of the party form: its fields, its wording and colours for adding
 * or editing, and its server calls. The presence of an id decides between editing and adding, both
 * in the look chosen at construction and in the request that send() makes.
 */
#include "features/suppliers/presentation/supplier_form_page.h"

#include "features/suppliers/suppliers_repository.h"
#include "shared/theme/accent_colors.h"
#include "shared/theme/app_theme.h"

namespace {

// The order matters: fetchTexts() returns bare texts without keys, matched to these fields by
// position alone.
QList<PartyField> supplierFields()
{
    return {{QStringLiteral("اسم المورد"), "name"},
            {QStringLiteral("اسم المسؤول"), "contact_name"},
            {QStringLiteral("الهاتف"), "phone"},
            {QStringLiteral("البريد الإلكتروني"), "email"},
            {QStringLiteral("العنوان"), "address"},
            {QStringLiteral("ملاحظات"), "notes", true}};
}

PartyFormLook supplierLook(bool edit)
{
    return {edit ? QStringLiteral("تعديل المورد") : QStringLiteral("إضافة مورد جديد"),
            QStringLiteral("أدخل بيانات المورد الأساسية لتظهر مباشرة في فواتير الشراء."),
            edit ? kavo::IconKind::edit : kavo::IconKind::add,
            kavo::theme::color(kavo::theme::colors::plum),
            kavo::theme::color(kavo::theme::colors::violet),
            QString(),
            edit ? QStringLiteral("تحديث المورد") : QStringLiteral("حفظ المورد"),
            // The supplier is saved only from its button.
            false};
}

} // namespace

SupplierFormPage::SupplierFormPage(const PageContext& context, std::optional<std::int64_t> id, QWidget* parent)
    : PartyFormPage(context, id, supplierFields(), supplierLook(id.has_value()), parent)
{
    setObjectName(QStringLiteral("supplierFormPage"));
    // Called here and not in the base constructor, where virtual calls would not yet reach the
    // overrides of this class.
    begin();
}

QCoro::Task<QStringList> SupplierFormPage::fetchTexts(std::int64_t id)
{
    const SupplierEntity s = co_await container().read(suppliersRepositoryProvider).fetchSupplier(id);
    // Same order as supplierFields(); a field added there needs its text here.
    co_return QStringList{s.name, s.contactName, s.phone, s.email, s.address, s.notes};
}

QCoro::Task<void> SupplierFormPage::send(std::optional<std::int64_t> id, Json body)
{
    auto& suppliers = container().read(suppliersRepositoryProvider);
    // The record in the answer is dropped; a failure leaves through the task as an exception.
    if (id)
        co_await suppliers.updateSupplier(*id, std::move(body));
    else
        co_await suppliers.createSupplier(std::move(body));
}
