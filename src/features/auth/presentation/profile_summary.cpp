/*
 * Derives what the account page displays from the user's permissions and the server's
 * capabilities, without widgets or stored state. accessFlags() folds the permission checks into a
 * few booleans, which the caption, the colour and several quick links reuse. The progress value
 * and the permission list work from the raw list instead.
 */
#include "features/auth/presentation/profile_summary.h"

#include "shared/auth/permissions.h"
#include "shared/theme/app_theme.h"

#include <algorithm>

namespace kavo::profile {

AccessFlags accessFlags(const AppUser& user)
{
    AccessFlags f;
    // One of the four checks is enough. The flag affects the caption and the colour but opens no
    // link; quickLinks() asks the specific checks again.
    f.broadAccess = isAdminUser(&user) || canViewLogs(&user) || canManageSuppliers(&user) || canManageEmployees(&user);
    f.cash = canViewCash(&user);
    f.reports = canViewReports(&user);
    // Viewing or creating is enough to set this; quickLinks() then chooses the route that fits.
    f.expenses = canViewExpenses(&user) || canCreateExpense(&user);
    return f;
}

int permissionCount(const AppUser& user) { return static_cast<int>(user.permissions.size()); }

double accessProgress(const AppUser& user)
{
    // The 12.0 makes this a floating-point division: 3 permissions give 0.25, where integer
    // division would give 0. With 18 the quotient is 1.5, which the clamp lowers to 1.0.
    return std::clamp(permissionCount(user) / 12.0, 0.0, 1.0);
}

QString accessCaption(const AccessFlags& flags)
{
    return flags.broadAccess ? QStringLiteral("هذا الحساب لديه صلاحيات تشغيلية أو إدارية واسعة.")
                             : QStringLiteral("هذا الحساب يعمل ضمن نطاق تشغيلي محدود.");
}

QColor accessColor(const AccessFlags& flags)
{
    return QColor::fromRgba(flags.broadAccess ? theme::colors::gold : theme::colors::slate);
}

// Takes the first twelve in the list's own order without ranking them; a shorter list comes back
// whole.
QStringList topPermissions(const AppUser& user) { return user.permissions.mid(0, 12); }

std::vector<QuickLink> quickLinks(const AppUser& user, const ServerCapabilities& caps)
{
    const AccessFlags flags = accessFlags(user);
    std::vector<QuickLink> links;
    // Appends a link when its gate holds, so the order of the calls below is the order of the
    // tiles.
    auto add = [&](bool gate, const char16_t* title, const char16_t* subtitle, IconKind icon, QRgb accent,
                   const QString& route) {
        if (gate)
            links.push_back({QString::fromUtf16(title), QString::fromUtf16(subtitle), icon, accent, route, {}});
    };
    add(true, u"مركز المزامنة", u"متابعة العمليات المحلية والتعارضات", IconKind::sync, theme::colors::brand,
        QStringLiteral("/sync"));
    // This gate rests on the user's right alone, without asking the server's capabilities.
    add(flags.cash, u"الصناديق النقدية", u"متابعة الأرصدة والحركات اليومية", IconKind::wallet, theme::colors::teal,
        QStringLiteral("/cash"));
    add(canManageSuppliers(&user) && caps.supports(ServerFeature::suppliers), u"الموردون",
        u"إدارة الموردين ومتابعة مستحقاتهم", IconKind::truck, theme::colors::violet, QStringLiteral("/suppliers"));
    add(canManageEmployees(&user) && caps.supports(ServerFeature::employees), u"الموظفون",
        u"إدارة الموظفين وحركات الرواتب", IconKind::badge, theme::colors::navy, QStringLiteral("/employees"));
    // Someone who may create expenses but not view them is sent straight to the entry form; anyone
    // who may view them gets the list.
    add(flags.expenses && caps.supports(ServerFeature::expenses), u"المصروفات", u"تسجيل المصروفات ومراجعتها",
        IconKind::receipt, theme::colors::copper,
        canViewExpenses(&user) ? QStringLiteral("/expenses") : QStringLiteral("/expenses/new"));
    add(flags.reports && caps.supports(ServerFeature::reports), u"التقارير", u"ملخص الأداء المالي والتشغيلي",
        IconKind::analytics, theme::colors::orange, QStringLiteral("/reports"));
    // Depends on the server alone, with no permission check on the user.
    add(caps.supports(ServerFeature::chat), u"الدردشة الداخلية", u"مراسلة سريعة بين مستخدمي النظام",
        IconKind::forum, theme::colors::settled, QStringLiteral("/chat"));
    add(isAdminUser(&user) && caps.supports(ServerFeature::settings), u"الإعدادات", u"إدارة المستخدمين والطباعة",
        IconKind::settings, theme::colors::slate, QStringLiteral("/settings"));
    add(canViewLogs(&user) && caps.supports(ServerFeature::logs), u"سجل النشاط", u"مراجعة عمليات النظام",
        IconKind::history, theme::colors::slateSoft, QStringLiteral("/logs"));
    return links;
}

} // namespace kavo::profile
