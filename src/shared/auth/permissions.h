/*
 * Offers the permission checks in two forms: functions taking a user pointer, which hold the
 * rules, and inline overloads taking an optional user. Each overload turns its optional into a
 * pointer through userPtr() and calls the function of the same name, so a rule is changed in one
 * place and both forms follow. A new check needs both declarations if callers holding an optional
 * are to use it.
 */
#pragma once

#include "shared/models/app_user.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

// What the signed-in user may see or do, decided from the rights the server sent with the user.
// No user (nullptr or an empty optional) passes no check; the role "admin" passes every check.
// Record checks take the id of the user who recorded the record (0 when the record names none).

bool isAdminUser(const AppUser* user);
// Keys are compared whole and case-sensitively: "cash" does not match "cash.view", and neither
// does "Cash.View".
bool userHasPermission(const AppUser* user, const QString& key);
// True when the user holds at least one of the keys; an empty list passes only an admin.
bool userHasAnyPermission(const AppUser* user, const QStringList& keys);

bool canViewCash(const AppUser* user);
// Independent of canViewCash(): a user holding only "cash.transfer" passes this check and fails
// that one.
bool canTransferCash(const AppUser* user);
bool canManageClients(const AppUser* user);
bool canManageInventory(const AppUser* user);
// Passes with either "sales.view" or "sales.manage".
bool canViewSales(const AppUser* user);
bool canCreateSales(const AppUser* user);
bool canEditSales(const AppUser* user);
// Needs the right to view sales and, unless the user is an admin, that `saleUserId` is the user's
// own id.
bool canPrintSale(const AppUser* user, std::int64_t saleUserId);
bool canViewPurchases(const AppUser* user);
bool canCreatePurchases(const AppUser* user);
// Needs "purchases.manage"; "purchases.create" alone does not let a user edit what they created.
bool canEditPurchases(const AppUser* user);
bool canPrintPurchase(const AppUser* user, std::int64_t purchaseUserId);
bool canViewExpenses(const AppUser* user);
bool canCreateExpense(const AppUser* user);
bool canManageExpenses(const AppUser* user);
// Passes for any expense with "expenses.manage". With only "expenses.create", user 7 may edit an
// expense recorded by 7 but not one recorded by 9.
bool canEditExpense(const AppUser* user, std::int64_t expenseUserId);
bool canManageEmployees(const AppUser* user);
bool canManageSuppliers(const AppUser* user);
bool canViewReports(const AppUser* user);
bool canViewLogs(const AppUser* user);

// The same checks for the session's user as AuthState holds it.
namespace kavo::detail {
// The pointer refers into the optional itself, so it holds only while that optional lives and
// keeps its value. The overloads below use it just for the length of one call.
inline const AppUser* userPtr(const std::optional<AppUser>& user) { return user ? &*user : nullptr; }
} // namespace kavo::detail

// Passing a `const AppUser*` on selects the pointer function, so the overload does not call
// itself. A plain AppUser argument also lands here, through a temporary optional that copies the
// user.
inline bool isAdminUser(const std::optional<AppUser>& u) { return isAdminUser(kavo::detail::userPtr(u)); }
inline bool userHasPermission(const std::optional<AppUser>& u, const QString& key)
{
    return userHasPermission(kavo::detail::userPtr(u), key);
}
inline bool userHasAnyPermission(const std::optional<AppUser>& u, const QStringList& keys)
{
    return userHasAnyPermission(kavo::detail::userPtr(u), keys);
}
inline bool canViewCash(const std::optional<AppUser>& u) { return canViewCash(kavo::detail::userPtr(u)); }
inline bool canTransferCash(const std::optional<AppUser>& u) { return canTransferCash(kavo::detail::userPtr(u)); }
inline bool canManageClients(const std::optional<AppUser>& u) { return canManageClients(kavo::detail::userPtr(u)); }
inline bool canManageInventory(const std::optional<AppUser>& u) { return canManageInventory(kavo::detail::userPtr(u)); }
inline bool canViewSales(const std::optional<AppUser>& u) { return canViewSales(kavo::detail::userPtr(u)); }
inline bool canCreateSales(const std::optional<AppUser>& u) { return canCreateSales(kavo::detail::userPtr(u)); }
inline bool canEditSales(const std::optional<AppUser>& u) { return canEditSales(kavo::detail::userPtr(u)); }
inline bool canPrintSale(const std::optional<AppUser>& u, std::int64_t saleUserId)
{
    return canPrintSale(kavo::detail::userPtr(u), saleUserId);
}
inline bool canViewPurchases(const std::optional<AppUser>& u) { return canViewPurchases(kavo::detail::userPtr(u)); }
inline bool canCreatePurchases(const std::optional<AppUser>& u) { return canCreatePurchases(kavo::detail::userPtr(u)); }
inline bool canEditPurchases(const std::optional<AppUser>& u) { return canEditPurchases(kavo::detail::userPtr(u)); }
inline bool canPrintPurchase(const std::optional<AppUser>& u, std::int64_t purchaseUserId)
{
    return canPrintPurchase(kavo::detail::userPtr(u), purchaseUserId);
}
inline bool canViewExpenses(const std::optional<AppUser>& u) { return canViewExpenses(kavo::detail::userPtr(u)); }
inline bool canCreateExpense(const std::optional<AppUser>& u) { return canCreateExpense(kavo::detail::userPtr(u)); }
inline bool canManageExpenses(const std::optional<AppUser>& u) { return canManageExpenses(kavo::detail::userPtr(u)); }
// An empty optional becomes nullptr and fails like any missing user, whatever the id.
inline bool canEditExpense(const std::optional<AppUser>& u, std::int64_t expenseUserId)
{
    return canEditExpense(kavo::detail::userPtr(u), expenseUserId);
}
inline bool canManageEmployees(const std::optional<AppUser>& u) { return canManageEmployees(kavo::detail::userPtr(u)); }
inline bool canManageSuppliers(const std::optional<AppUser>& u) { return canManageSuppliers(kavo::detail::userPtr(u)); }
inline bool canViewReports(const std::optional<AppUser>& u) { return canViewReports(kavo::detail::userPtr(u)); }
inline bool canViewLogs(const std::optional<AppUser>& u) { return canViewLogs(kavo::detail::userPtr(u)); }
