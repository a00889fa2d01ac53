/*
 * Holds the map from the application's paths to its pages. Each row joins a path pattern to the
 * pattern of its parent, the frame the page is shown in and a function that makes the page from
 * the route's arguments. makeTable builds the rows, and routeTable keeps one copy of them for the
 * whole program and hands it to the router. No page is made while the table is built: a row holds
 * only the function, which runs when it is called with the arguments of a route.
 */
#include "app/app_routes.h"

#include "features/app_update/presentation/force_update_page.h"
#include "features/auth/presentation/login_page.h"
#include "features/auth/presentation/profile_page.h"
#include "features/auth/presentation/splash_page.h"
#include "features/cash/presentation/cash_account_details_page.h"
#include "features/cash/presentation/cash_accounts_page.h"
#include "features/chat/presentation/chat_page.h"
#include "features/clients/presentation/client_details_page.h"
#include "features/clients/presentation/client_form_page.h"
#include "features/clients/presentation/clients_page.h"
#include "features/dashboard/presentation/dashboard_page.h"
#include "features/employees/presentation/employee_details_page.h"
#include "features/employees/presentation/employee_form_page.h"
#include "features/employees/presentation/employee_payment_page.h"
#include "features/employees/presentation/employee_raise_page.h"
#include "features/employees/presentation/employees_page.h"
#include "features/expenses/presentation/expense_details_page.h"
#include "features/expenses/presentation/expense_form_page.h"
#include "features/expenses/presentation/expenses_page.h"
#include "features/logs/presentation/logs_page.h"
#include "features/products/presentation/product_details_page.h"
#include "features/products/presentation/product_serials_page.h"
#include "features/products/presentation/products_page.h"
#include "features/purchases/presentation/purchase_details_page.h"
#include "features/purchases/presentation/purchase_form_page.h"
#include "features/purchases/presentation/purchase_print_page.h"
#include "features/purchases/presentation/purchases_page.h"
#include "features/reports/presentation/report_details_page.h"
#include "features/reports/presentation/reports_page.h"
#include "features/sales/presentation/sale_details_page.h"
#include "features/sales/presentation/sale_form_page.h"
#include "features/sales/presentation/sale_print_page.h"
#include "features/sales/presentation/sales_page.h"
#include "features/settings/presentation/managed_user_form_page.h"
#include "features/settings/presentation/settings_page.h"
#include "features/suppliers/presentation/supplier_details_page.h"
#include "features/suppliers/presentation/supplier_form_page.h"
#include "features/suppliers/presentation/suppliers_page.h"
#include "features/sync/presentation/sync_center_page.h"

namespace kavo::nav {
namespace {

// Short names that keep each row of the table on one line. Only the forced update, splash and
// login rows use this frame; the other rows use the shell, from the dashboard to the profile.
constexpr RouteFrame window = RouteFrame::window;
constexpr RouteFrame shell = RouteFrame::shell;

// A parent is written exactly as the pattern of another row, or left empty for a top-level page.
// Following the parents gives the way back: /sales/:id/edit leads to /sales/:id, then to /sales,
// which has none. The user forms name /settings directly, because no row exists for
// /settings/users. When a pattern is renamed, the rows that name it as their parent must change
// with it. Fixed paths such as /clients/new stand before /clients/:id, whose shape they also fit;
// keep new rows in that order.
std::vector<RouteDef> makeTable()
{
    // Copies both literals into QStrings, so a row owns its text, and moves the factory in. The
    // braces fill RouteDef by position: pattern, parent, frame, factory. The factories capture
    // nothing and take what they need from their arguments. Forms that serve two rows tell them
    // apart by the id: /clients/new passes nullopt, /clients/:id/edit passes the id from the path.
    // The cash account page also takes the extra object sent along with the navigation, and the
    // report page reads its text by the name "key", which must match the :key in its pattern. Each
    // factory returns a new widget and keeps no pointer to it.
    auto r = [](const char16_t* pattern, const char16_t* parent, RouteFrame frame, PageFactory build) {
        return RouteDef{QString::fromUtf16(pattern), QString::fromUtf16(parent), frame, std::move(build)};
    };
    // One line per route. A ":id" is a record id (a whole number), a ":key" is text.
    return {
        r(u"/force-update", u"", window, [](const RouteArgs& a) -> QWidget* { return new ForceUpdatePage(a.page); }),
        r(u"/splash", u"", window, [](const RouteArgs&) -> QWidget* { return new SplashPage; }),
        r(u"/login", u"", window, [](const RouteArgs& a) -> QWidget* { return new LoginPage(a.page); }),

        r(u"/dashboard", u"", shell, [](const RouteArgs& a) -> QWidget* { return new DashboardPage(a.page); }),
        r(u"/clients", u"", shell, [](const RouteArgs& a) -> QWidget* { return new ClientsPage(a.page); }),
        r(u"/clients/new", u"/clients", shell, [](const RouteArgs& a) -> QWidget* { return new ClientFormPage(a.page, std::nullopt); }),
        r(u"/clients/:id", u"/clients", shell, [](const RouteArgs& a) -> QWidget* { return new ClientDetailsPage(a.page, a.id()); }),
        r(u"/clients/:id/edit", u"/clients/:id", shell, [](const RouteArgs& a) -> QWidget* { return new ClientFormPage(a.page, a.id()); }),
        r(u"/products", u"", shell, [](const RouteArgs& a) -> QWidget* { return new ProductsPage(a.page); }),
        r(u"/products/:id", u"/products", shell, [](const RouteArgs& a) -> QWidget* { return new ProductDetailsPage(a.page, a.id()); }),
        r(u"/products/:id/serials", u"/products/:id", shell, [](const RouteArgs& a) -> QWidget* { return new ProductSerialsPage(a.page, a.id()); }),
        r(u"/sales", u"", shell, [](const RouteArgs& a) -> QWidget* { return new SalesPage(a.page); }),
        r(u"/sales/new", u"/sales", shell, [](const RouteArgs& a) -> QWidget* { return new SaleFormPage(a.page, std::nullopt); }),
        r(u"/sales/:id", u"/sales", shell, [](const RouteArgs& a) -> QWidget* { return new SaleDetailsPage(a.page, a.id()); }),
        r(u"/sales/:id/edit", u"/sales/:id", shell, [](const RouteArgs& a) -> QWidget* { return new SaleFormPage(a.page, a.id()); }),
        r(u"/sales/:id/print", u"/sales/:id", shell, [](const RouteArgs& a) -> QWidget* { return new SalePrintPage(a.page, a.id()); }),
        r(u"/purchases", u"", shell, [](const RouteArgs& a) -> QWidget* { return new PurchasesPage(a.page); }),
        r(u"/purchases/new", u"/purchases", shell, [](const RouteArgs& a) -> QWidget* { return new PurchaseFormPage(a.page, std::nullopt); }),
        r(u"/purchases/:id", u"/purchases", shell, [](const RouteArgs& a) -> QWidget* { return new PurchaseDetailsPage(a.page, a.id()); }),
        r(u"/purchases/:id/edit", u"/purchases/:id", shell, [](const RouteArgs& a) -> QWidget* { return new PurchaseFormPage(a.page, a.id()); }),
        r(u"/purchases/:id/print", u"/purchases/:id", shell, [](const RouteArgs& a) -> QWidget* { return new PurchasePrintPage(a.page, a.id()); }),
        r(u"/cash", u"", shell, [](const RouteArgs& a) -> QWidget* { return new CashAccountsPage(a.page); }),
        r(u"/cash/:id", u"/cash", shell, [](const RouteArgs& a) -> QWidget* { return new CashAccountDetailsPage(a.page, a.id(), a.extraAs<CashAccountEntity>()); }),
        r(u"/suppliers", u"", shell, [](const RouteArgs& a) -> QWidget* { return new SuppliersPage(a.page); }),
        r(u"/suppliers/new", u"/suppliers", shell, [](const RouteArgs& a) -> QWidget* { return new SupplierFormPage(a.page, std::nullopt); }),
        r(u"/suppliers/:id", u"/suppliers", shell, [](const RouteArgs& a) -> QWidget* { return new SupplierDetailsPage(a.page, a.id()); }),
        r(u"/suppliers/:id/edit", u"/suppliers/:id", shell, [](const RouteArgs& a) -> QWidget* { return new SupplierFormPage(a.page, a.id()); }),
        r(u"/employees", u"", shell, [](const RouteArgs& a) -> QWidget* { return new EmployeesPage(a.page); }),
        r(u"/employees/new", u"/employees", shell, [](const RouteArgs& a) -> QWidget* { return new EmployeeFormPage(a.page, std::nullopt); }),
        r(u"/employees/:id", u"/employees", shell, [](const RouteArgs& a) -> QWidget* { return new EmployeeDetailsPage(a.page, a.id()); }),
        r(u"/employees/:id/edit", u"/employees/:id", shell, [](const RouteArgs& a) -> QWidget* { return new EmployeeFormPage(a.page, a.id()); }),
        r(u"/employees/:id/payment", u"/employees/:id", shell, [](const RouteArgs& a) -> QWidget* { return new EmployeePaymentPage(a.page, a.id()); }),
        r(u"/employees/:id/raise", u"/employees/:id", shell, [](const RouteArgs& a) -> QWidget* { return new EmployeeRaisePage(a.page, a.id()); }),
        r(u"/settings", u"", shell, [](const RouteArgs& a) -> QWidget* { return new SettingsPage(a.page); }),
        r(u"/settings/users/new", u"/settings", shell, [](const RouteArgs& a) -> QWidget* { return new ManagedUserFormPage(a.page, std::nullopt); }),
        r(u"/settings/users/:id/edit", u"/settings", shell, [](const RouteArgs& a) -> QWidget* { return new ManagedUserFormPage(a.page, a.id()); }),
        r(u"/logs", u"", shell, [](const RouteArgs& a) -> QWidget* { return new LogsPage(a.page); }),
        r(u"/chat", u"", shell, [](const RouteArgs& a) -> QWidget* { return new ChatPage(a.page); }),
        r(u"/expenses", u"", shell, [](const RouteArgs& a) -> QWidget* { return new ExpensesPage(a.page); }),
        r(u"/expenses/new", u"/expenses", shell, [](const RouteArgs& a) -> QWidget* { return new ExpenseFormPage(a.page, std::nullopt); }),
        r(u"/expenses/:id", u"/expenses", shell, [](const RouteArgs& a) -> QWidget* { return new ExpenseDetailsPage(a.page, a.id()); }),
        r(u"/expenses/:id/edit", u"/expenses/:id", shell, [](const RouteArgs& a) -> QWidget* { return new ExpenseFormPage(a.page, a.id()); }),
        r(u"/reports", u"", shell, [](const RouteArgs& a) -> QWidget* { return new ReportsPage(a.page); }),
        r(u"/reports/:key", u"/reports", shell,
          [](const RouteArgs& a) -> QWidget* { return new ReportDetailsPage(a.page, a.param(QStringLiteral("key"))); }),
        r(u"/sync", u"", shell, [](const RouteArgs& a) -> QWidget* { return new SyncCenterPage(a.page); }),
        r(u"/profile", u"", shell, [](const RouteArgs& a) -> QWidget* { return new ProfilePage(a.page); }),
    };
}

} // namespace

// Answers the same table on each call, by reference, so callers can hold on to it without a copy.
// It is const because all of them share the one object: a route is added in makeTable, not at run
// time.
const std::vector<RouteDef>& routeTable()
{
    // Built on the first call, and only once even if several threads arrive together, as the
    // language guarantees for a local static. Building it here and not as a global also means that
    // code running during static initialisation in another source file would still find a complete
    // table.
    static const std::vector<RouteDef> table = makeTable();
    return table;
}

} // namespace kavo::nav
