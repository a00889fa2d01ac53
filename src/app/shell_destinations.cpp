/*
 * Turns a user's permissions into bar entries and finds the entry for a location. The dashboard
 * and account entries are added unconditionally, so a list built here has at least two entries and
 * the fallback index 0 is valid.
 */
#include "app/shell_destinations.h"

#include "shared/auth/permissions.h"

bool ShellDestination::matches(const QString& location) const
{
    // Prefixes end at no path boundary: "/sales/new?x=1" matches "/sales", and so would any other
    // location starting with those letters.
    for (const QString& prefix : prefixes)
        if (location.startsWith(prefix))
            return true;
    return false;
}

namespace kavo {

std::vector<ShellDestination> shellDestinations(const ShellRights& rights)
{
    using namespace Qt::StringLiterals;
    std::vector<ShellDestination> out;
    out.push_back({u"/dashboard"_s, IconKind::dashboard, u"الرئيسية"_s, {u"/dashboard"_s, u"/reports"_s, u"/cash"_s}});
    if (rights.manageClients)
        out.push_back({u"/clients"_s, IconKind::people, u"العملاء"_s, {u"/clients"_s}});
    if (rights.manageInventory)
        out.push_back({u"/products"_s, IconKind::inventory, u"المنتجات"_s, {u"/products"_s}});
    // A user who may only create opens the new-invoice form straight away.
    if (rights.viewSales || rights.createSales)
        out.push_back({rights.viewSales ? u"/sales"_s : u"/sales/new"_s, IconKind::receipt, u"المبيعات"_s, {u"/sales"_s}});
    // The prefix stays "/purchases" for both routes, so the new-purchase form also selects this
    // entry.
    if (rights.viewPurchases || rights.createPurchases)
        out.push_back({rights.viewPurchases ? u"/purchases"_s : u"/purchases/new"_s, IconKind::cart, u"المشتريات"_s,
                       {u"/purchases"_s}});
    out.push_back({u"/profile"_s, IconKind::account, u"الحساب"_s,
                   {u"/profile"_s, u"/sync"_s, u"/chat"_s, u"/suppliers"_s, u"/expenses"_s, u"/employees"_s,
                    u"/settings"_s, u"/logs"_s}});
    return out;
}

int selectedDestination(const std::vector<ShellDestination>& destinations, const QString& location)
{
    // Without any rights the list is dashboard, account: "/chat" gives 1, while "/clients" matches
    // nothing and gives 0.
    for (size_t i = 0; i < destinations.size(); ++i)
        if (destinations[i].matches(location))
            return static_cast<int>(i);
    return 0;
}

} // namespace kavo

namespace kavo {

ShellRights shellRightsFor(const AppUser* user)
{
    // Filled by position with six bools, so the order must follow the fields of ShellRights; a
    // swap would still compile.
    return ShellRights{canManageClients(user), canManageInventory(user), canViewSales(user),
                       canCreateSales(user),   canViewPurchases(user),   canCreatePurchases(user)};
}

} // namespace kavo
