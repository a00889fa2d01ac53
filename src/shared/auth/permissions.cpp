/*
 * Decides rights from the user's role and permission list. The named checks pass fixed keys
 * through has() or hasAny() to the two general lookups, which let the admin role through first and
 * then search the list. Checks on one record also compare the user's id with the recorder's.
 */
#include "shared/auth/permissions.h"

namespace {

bool has(const AppUser* user, const char* key) { return userHasPermission(user, QString::fromLatin1(key)); }

bool hasAny(const AppUser* user, const char* first, const char* second)
{
    return userHasAnyPermission(user, {QString::fromLatin1(first), QString::fromLatin1(second)});
}

} // namespace

// The match is exact: a role spelled "Admin" is not an admin.
bool isAdminUser(const AppUser* user) { return user && user->role == u"admin"; }

bool userHasPermission(const AppUser* user, const QString& key)
{
    if (isAdminUser(user))
        return true;
    return user && user->permissions.contains(key, Qt::CaseSensitive);
}

bool userHasAnyPermission(const AppUser* user, const QStringList& keys)
{
    // Tested before the keys, so an admin passes even with an empty list.
    if (isAdminUser(user))
        return true;
    if (!user)
        return false;
    for (const QString& key : keys) {
        if (user->permissions.contains(key, Qt::CaseSensitive))
            return true;
    }
    return false;
}

bool canViewCash(const AppUser* user) { return has(user, "cash.view"); }
bool canTransferCash(const AppUser* user) { return has(user, "cash.transfer"); }
bool canManageClients(const AppUser* user) { return has(user, "clients.manage"); }
bool canManageInventory(const AppUser* user) { return has(user, "inventory.manage"); }

// "sales.manage" covers viewing and editing but not creating, which needs "sales.create" itself.
bool canViewSales(const AppUser* user) { return hasAny(user, "sales.view", "sales.manage"); }
bool canCreateSales(const AppUser* user) { return has(user, "sales.create"); }
bool canEditSales(const AppUser* user) { return hasAny(user, "sales.edit", "sales.manage"); }

// With only "sales.view", user 7 prints a sale recorded by 7 but not one recorded by 9.
// "sales.manage" does not widen this; only the admin role does.
bool canPrintSale(const AppUser* user, std::int64_t saleUserId)
{
    // The view right comes first: even the recorder cannot print without it.
    return canViewSales(user) && (isAdminUser(user) || user->id == saleUserId);
}

bool canViewPurchases(const AppUser* user) { return hasAny(user, "purchases.view", "purchases.manage"); }
bool canCreatePurchases(const AppUser* user) { return has(user, "purchases.create"); }
// Unlike sales, purchases have no separate edit key here.
bool canEditPurchases(const AppUser* user) { return has(user, "purchases.manage"); }

bool canPrintPurchase(const AppUser* user, std::int64_t purchaseUserId)
{
    // The view check must stay first: it is false for a null user, and user->id is read after it.
    return canViewPurchases(user) && (isAdminUser(user) || user->id == purchaseUserId);
}

bool canViewExpenses(const AppUser* user) { return hasAny(user, "expenses.view", "expenses.manage"); }
bool canCreateExpense(const AppUser* user) { return has(user, "expenses.create"); }
bool canManageExpenses(const AppUser* user) { return has(user, "expenses.manage"); }

bool canEditExpense(const AppUser* user, std::int64_t expenseUserId)
{
    // An admin also leaves here, since canManageExpenses() passes the role.
    if (canManageExpenses(user))
        return true;
    // Without the manage right a user may edit only what they recorded, and only with the create right.
    return user && user->id == expenseUserId && canCreateExpense(user);
}

bool canManageEmployees(const AppUser* user) { return has(user, "employees.manage"); }
bool canManageSuppliers(const AppUser* user) { return has(user, "suppliers.manage"); }
bool canViewReports(const AppUser* user) { return has(user, "reports.view"); }
bool canViewLogs(const AppUser* user) { return has(user, "system.view_logs"); }
