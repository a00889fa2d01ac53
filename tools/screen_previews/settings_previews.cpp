/*
 * Builds the settings page and the managed-user form over one canned overview. Both sample fetches
 * start from the same JSON document, so the user being edited matches the one in the settings
 * list. settingsPreview overrides the repository provider first and then picks the page by name,
 * so that the page finds the sample data when it loads.
 */
#include "settings_previews.h"

#include "features/settings/presentation/managed_user_form_page.h"
#include "features/settings/presentation/settings_page.h"
#include "features/settings/settings_repository.h"

using namespace Qt::StringLiterals;

namespace {

// Parses the text anew on each call, so a caller gets its own copy and cannot alter what the next
// one sees. Some values depend on others: reset_rows_count is the sum of the targets, 96 + 41 + 37
// + 40 = 214, and the users list has three entries with one admin, as the summary says.
Json sampleOverview()
{
    return Json::parse(R"({
      "summary": {"users_count": 3, "admins_count": 1, "permissions_count": 18},
      "printing": {"company_name": "متجر النور للإلكترونيات", "company_phone": "01001234567",
                   "company_address": "شارع التحرير، القاهرة", "print_show_company_name": true,
                   "print_show_company_phone": true, "print_show_company_address": false, "print_show_thanks": true,
                   "print_logo_url": "", "print_default_mode": "a4", "print_copies": 1, "print_page_margin_mm": 10,
                   "print_thermal_width_mm": 80, "print_autoprint": false, "label_show_company_name": true,
                   "label_show_product_name": true, "label_show_sku": true, "label_show_price": true,
                   "label_price_prefix": "السعر", "label_currency": "ج.م", "label_default_w_mm": 40,
                   "label_default_h_mm": 30, "label_default_barcode_h_mm": 20, "label_default_copies": 1},
      "maintenance": {"backup_limit_mb": 5, "reset_rows_count": 214,
                      "targets": [{"label": "فواتير البيع", "count": 96}, {"label": "فواتير الشراء", "count": 41},
                                  {"label": "المصروفات", "count": 37}, {"label": "سجل النشاط", "count": 40}]},
      "permission_groups": [
        {"label": "المبيعات", "permissions": [{"key": "sales.view", "label": "عرض المبيعات"},
                                              {"key": "sales.create", "label": "إنشاء فاتورة بيع"},
                                              {"key": "sales.edit", "label": "تعديل المبيعات"}]},
        {"label": "العملاء والمخزون", "permissions": [{"key": "clients.manage", "label": "إدارة العملاء"},
                                                     {"key": "inventory.manage", "label": "إدارة المخزون"}]},
        {"label": "الصندوق", "permissions": [{"key": "cash.view", "label": "عرض الصندوق"},
                                             {"key": "cash.transfer", "label": "تحويل بين الحسابات"}]}],
      "users": [
        {"id": 1, "username": "admin", "full_name": "مدير النظام", "role": "admin", "created_at": "2026-01-04 09:12:00",
         "permissions": []},
        {"id": 2, "username": "sales", "full_name": "سارة محمود", "role": "sales", "created_at": "2026-02-11 10:30:00",
         "permissions": ["sales.view", "sales.create", "sales.edit", "clients.manage", "inventory.manage",
                         "expenses.create", "reports.view"]},
        {"id": 3, "username": "omar", "full_name": "عمر حسن", "role": "sales", "created_at": "2026-06-20 14:05:00",
         "permissions": ["sales.view"]}]
    })");
}

class SampleSettings : public SettingsRepository {
public:
    using SettingsRepository::SettingsRepository;
    QCoro::Task<SettingsOverviewEntity> fetchOverview() override { co_return SettingsOverviewEntity::fromJson(sampleOverview()); }
    // The id is ignored and the entry at index 1 is returned, which is the user with id 2.
    // Reordering the users array would therefore change who appears in the edit form.
    QCoro::Task<ManagedUserEntity> fetchUser(std::int64_t) override
    {
        co_return ManagedUserEntity::fromJson(sampleOverview()["users"][1]);
    }
};

} // namespace

// "settings-narrow" has no branch of its own in settingsPreview and gives the same page as
// "settings". The narrow look depends on the size that the caller gives the widget.
QStringList settingsPreviewNames()
{
    return {u"settings"_s, u"settings-narrow"_s, u"settings-user-new"_s, u"settings-user-edit"_s};
}

QWidget* settingsPreview(const QString& name, ProviderContainer& container, const PageContext& context)
{
    // The sample repository is still built with the container's API client, because it inherits
    // the base constructor. Operations it does not override keep the base behaviour.
    container.overrideWith(settingsRepositoryProvider, [](ProviderContainer& c) -> std::unique_ptr<SettingsRepository> {
        return std::make_unique<SampleSettings>(c.read(apiClientProvider));
    });
    // No id means that the form starts without an existing user.
    if (name == u"settings-user-new"_s)
        return new ManagedUserFormPage(context, std::nullopt);
    // Id 2 agrees with the record that fetchUser returns, so keep the two in step.
    if (name == u"settings-user-edit"_s)
        return new ManagedUserFormPage(context, 2);
    // Also the result for a name that matches none of the branches, so a misspelt name shows the
    // settings page and gives no error.
    return new SettingsPage(context);
}
