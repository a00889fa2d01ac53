/*
 * Sets up the shared invoice print page for sales with two callbacks: one asks whether the user
 * may view sales, the other fetches the print data of the given invoice from the sales repository.
 */
#include "features/sales/presentation/sale_print_page.h"

#include "features/sales/sales_repository.h"
#include "shared/auth/permissions.h"

SalePrintPage::SalePrintPage(const PageContext& context, std::int64_t id, QWidget* parent)
    : InvoicePrintPage(context, id,
                       {
                           .canView = [](const AppUser* u) { return canViewSales(u); },
                           .fetch = [](ProviderContainer& c, std::int64_t invoice) {
                               return c.read(salesRepositoryProvider).fetchSalePrint(invoice);
                           },
                       },
                       parent)
{
}
