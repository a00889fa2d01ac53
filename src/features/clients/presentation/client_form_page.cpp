/*
 * Fills in the general party form for clients: the field list and look go to the base constructor,
 * and the overrides supply permission, intro figures, loading and saving. An id selects edit mode,
 * and its absence selects creation. Field values travel by position, so clientFields and
 * fetchTexts have to keep the same order. Both loading and saving go through the clients
 * repository.
 */
#include "features/clients/presentation/client_form_page.h"

#include "features/clients/clients_repository.h"
#include "shared/auth/permissions.h"
#include "shared/session/auth_controller.h"
#include "shared/theme/app_theme.h"

namespace {

// The name has to stay first, because stats reads it with text(0). A field added or moved here
// needs the same change in the list that fetchTexts returns.
QList<PartyField> clientFields()
{
    return {{QStringLiteral("اسم العميل"), "name"},
            {QStringLiteral("الهاتف"), "phone"},
            {QStringLiteral("البريد الإلكتروني"), "email"},
            {QStringLiteral("العنوان"), "address"},
            {QStringLiteral("ملاحظات"), "notes", true}};
}

PartyFormLook clientLook(bool edit)
{
    return {edit ? QStringLiteral("تعديل العميل") : QStringLiteral("إضافة عميل جديد"),
            QStringLiteral("أدخل بيانات العميل الأساسية ثم احفظها لتظهر مباشرة في النظام."),
            edit ? kavo::IconKind::edit : kavo::IconKind::people,
            kavo::theme::color(kavo::theme::colors::brand),
            kavo::theme::color(kavo::theme::colors::brandDeep),
            QStringLiteral("البيانات الأساسية"),
            edit ? QStringLiteral("تحديث العميل") : QStringLiteral("حفظ العميل")};
}

} // namespace

ClientFormPage::ClientFormPage(const PageContext& context, std::optional<std::int64_t> id, QWidget* parent)
    : PartyFormPage(context, id, clientFields(), clientLook(id.has_value()), parent)
{
    setObjectName(QStringLiteral("clientFormPage"));
    watch(container().read(authControllerProvider));
    // Called from this body because virtual calls reach this class's overrides here, which they
    // would not do while the base constructor runs.
    begin();
}

bool ClientFormPage::allowed() const
{
    return canManageClients(currentUser());
}

QString ClientFormPage::forbiddenText() const
{
    return QStringLiteral("صلاحياتك لا تسمح بإضافة أو تعديل العملاء.");
}

std::vector<IntroStat> ClientFormPage::stats() const
{
    // Trimmed so that a name of spaces alone counts as empty and shows the placeholder, in edit
    // mode too.
    const QString name = text(0).trimmed();
    return {{QStringLiteral("الحالة"), isEdit() ? QStringLiteral("تعديل") : QStringLiteral("إضافة")},
            {QStringLiteral("الاسم"), name.isEmpty() ? QStringLiteral("عميل جديد") : name}};
}

QCoro::Task<QStringList> ClientFormPage::fetchTexts(std::int64_t id)
{
    const ClientEntity c = co_await container().read(clientsRepositoryProvider).fetchClient(id);
    co_return QStringList{c.name, c.phone, c.email, c.address, c.notes};
}

// The id and body are taken by value, so they live in the coroutine's frame and outlast the
// caller's arguments across the awaits.
QCoro::Task<void> ClientFormPage::send(std::optional<std::int64_t> id, Json body)
{
    auto& clients = container().read(clientsRepositoryProvider);
    if (id)
        co_await clients.updateClient(*id, std::move(body));
    else
        co_await clients.createClient(std::move(body));
}
