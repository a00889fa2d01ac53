/*
 * Turns the user, the server's capabilities and the dashboard's card figures into the texts, quick
 * links and column counts that the screen shows. The functions work from their arguments and keep
 * nothing between calls, so a redraw simply asks again. Quick links are settled in two steps:
 * quickLinks picks them by right and server feature when the screen is built, and quickLinkTarget
 * settles the route when one is tapped.
 */
#include "features/dashboard/presentation/dashboard_summary.h"
#include "shared/theme/accent_colors.h"

#include "shared/auth/permissions.h"
#include "shared/widgets/formatters.h"

#include <QLocale>

using namespace Qt::StringLiterals;

namespace kavo::dashboard {

QString displayName(const QString& companyName, const AppUser* user)
{
    const QString company = companyName.trimmed();
    if (!company.isEmpty())
        return company;
    // A null user counts as one without a name, so the fallback is still reached.
    const QString full = user ? user->fullName.trimmed() : QString();
    return full.isEmpty() ? u"مستخدم النظام"_s : full;
}

QString rolePillText(const QString& role)
{
    return role == u"admin"_s ? u"مدير النظام"_s : u"مستخدم"_s;
}

QString formatUpdateTime(const QDateTime& time)
{
    // Digits by hand: the Arabic locale would write Arabic-Indic ones. Only the month's name is its.
    const QDate d = time.date();
    const QTime t = time.time();
    // Pads to two places: 7 becomes "07" and 12 stays "12", so 9:07 is written "09:07".
    auto two = [](int n) { return QString::number(n).rightJustified(2, u'0'); };
    const QString month = QLocale(QLocale::Arabic, QLocale::Egypt).monthName(d.month(), QLocale::LongFormat);
    return two(d.day()) + u' ' + month + u' ' + QString::number(d.year()).rightJustified(4, u'0') + u" - "_s
           + two(t.hour()) + u':' + two(t.minute());
}

std::vector<Highlight> buildHighlights(const Json& cards)
{
    // Only the value is taken from the metric. Label and icon are given here, so a chip may be
    // worded differently from its card while showing the same figure.
    auto make = [&](const QString& label, const char* key, MetricIcon icon) {
        return Highlight{label, toMetric(QString::fromUtf8(key), cardValue(cards, key)).value, icon};
    };
    return {
        make(u"النقدية المتاحة"_s, "total_cash", MetricIcon::wallet),
        make(u"مستحقات العملاء"_s, "outstanding_receivables", MetricIcon::payments),
        make(u"مستحقات الموردين"_s, "outstanding_payables", MetricIcon::truck),
    };
}

SyncNotice syncNotice(int conflictCount)
{
    // Zero or less means no conflict. A notice comes back either way, so whether to show one is
    // for the caller to decide.
    if (conflictCount < 1)
        return {u"هناك عمليات محفوظة محليًا"_s,
                u"التطبيق يحتفظ بعمليات لم تُرفع بعد وسيكمل مزامنتها عند استقرار الاتصال."_s};
    return {u"هناك عمليات تحتاج مراجعة"_s, u"بعض العمليات لم تُرفع بسبب تعارض وتحتاج تدخلًا من شاشة المزامنة."_s};
}

std::vector<QuickLink> quickLinks(const AppUser* user, const ServerCapabilities& modules, int queuedCount,
                                  int conflictCount)
{
    // Either right is enough for the tile; quickLinkTarget then sends someone who may only create
    // to the form.
    const bool expenses = canViewExpenses(user) || canCreateExpense(user);
    auto has = [&](ServerFeature f) { return modules.supports(f); };
    std::vector<QuickLink> out;
    // This link and the account link at the end have no condition, so the list is never empty.
    // Subtitle and badge follow different counts: 3 queued and 0 conflicts give the automatic
    // upload text with a badge for 3.
    out.push_back({u"المزامنة"_s,
                   conflictCount < 1 ? u"متابعة الرفع التلقائي والحالة الحالية"_s : u"إدارة التعارضات والعمليات المحلية"_s,
                   IconKind::sync, kavo::theme::colors::navy, u"/sync"_s,
                   queuedCount > 0 ? formatCompactNumber(queuedCount) + u" عملية"_s : QString()});
    // Cash depends on the user's right alone, and chat further down on the server alone.
    if (canViewCash(user))
        out.push_back({u"الصناديق"_s, u"الأرصدة والحركات والتحويلات"_s, IconKind::wallet, kavo::theme::colors::deepBlue, u"/cash"_s, {}});
    if (has(ServerFeature::suppliers) && canManageSuppliers(user))
        out.push_back({u"الموردون"_s, u"ملفات الموردين ومستحقاتهم"_s, IconKind::truck, kavo::theme::colors::plum, u"/suppliers"_s, {}});
    if (has(ServerFeature::employees) && canManageEmployees(user))
        out.push_back({u"الموظفون"_s, u"ملفات الموظفين والرواتب"_s, IconKind::badge, kavo::theme::colors::deepTeal, u"/employees"_s, {}});
    if (has(ServerFeature::expenses) && expenses)
        out.push_back({u"المصروفات"_s, u"المصاريف المسجلة وحالتها"_s, IconKind::receipt, kavo::theme::colors::rust, u"/expenses"_s, {}});
    if (has(ServerFeature::reports) && canViewReports(user))
        out.push_back({u"التقارير"_s, u"ملخص الأداء المالي والتشغيلي"_s, IconKind::analytics, kavo::theme::colors::reportsNavy, u"/reports"_s, {}});
    if (has(ServerFeature::chat))
        out.push_back({u"الدردشة"_s, u"رسائل الفريق والتنبيهات الداخلية"_s, IconKind::forum, kavo::theme::colors::slate, u"/chat"_s, {}});
    if (isAdminUser(user) && has(ServerFeature::settings))
        out.push_back({u"الإعدادات"_s, u"المستخدمون والطباعة"_s, IconKind::settings, kavo::theme::colors::slate, u"/settings"_s, {}});
    if (canViewLogs(user) && has(ServerFeature::logs))
        out.push_back({u"السجل"_s, u"مراجعة آخر العمليات"_s, IconKind::history, kavo::theme::colors::dusk, u"/logs"_s, {}});
    out.push_back({u"الحساب"_s, u"الملف الشخصي والصلاحيات"_s, IconKind::account, kavo::theme::colors::slate, u"/profile"_s, {}});
    return out;
}

QString quickLinkTarget(const QuickLink& link, const AppUser* user)
{
    // The right to view is read at the tap, so a change since the tile was built is followed.
    // Other routes pass through unchanged.
    if (link.route == u"/expenses"_s && !canViewExpenses(user))
        return u"/expenses/new"_s;
    return link.route;
}

int linkColumns(int width)
{
    // The limits belong to the wider layout: 640 gives 3 columns, 639 gives 2.
    return width >= 900 ? 4 : width >= 640 ? 3 : 2;
}

int metricColumns(int width)
{
    return width >= 1180 ? 3 : width >= 760 ? 2 : 1;
}

} // namespace kavo::dashboard
