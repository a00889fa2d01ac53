/*
 * Connects the general invoice print page to purchases by giving it two callbacks, one that
 * decides who may view and one that fetches the print data for an invoice id.
 */
#include "features/purchases/presentation/purchase_print_page.h"

#include "features/purchases/purchases_repository.h"
#include "shared/auth/permissions.h"

PurchasePrintPage::PurchasePrintPage(const PageContext& context, std::int64_t id, QWidget* parent)
    : InvoicePrintPage(context, id,
                       {
                           .canView = [](const AppUser* u) { return canViewPurchases(u); },
                           .fetch = [](ProviderContainer& c, std::int64_t invoice) {
                               return c.read(purchasesRepositoryProvider).fetchPurchasePrint(invoice);
                           },
                       },
                       parent)
{
}
