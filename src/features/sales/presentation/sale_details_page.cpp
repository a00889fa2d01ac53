/*
 * Describes a sale to the shared invoice details page: the rights checks, texts, icons and fetch
 * function are handed to the base class as one set of options, and the class adds only its object
 * name.
 */
#include "features/sales/presentation/sale_details_page.h"
#include "shared/theme/accent_colors.h"

#include "features/sales/sales_repository.h"
#include "shared/auth/permissions.h"

using namespace kavo::invoices;

namespace {

// The container is held by reference across the wait, so it must outlive the task. The sale's user
// id is returned beside the details; of the three rights checks below, only the one for printing
// takes an owner.
QCoro::Task<InvoiceDetailsPage::Loaded> fetchSale(ProviderContainer& container, std::int64_t id)
{
    const SaleEntity sale = co_await container.read(salesRepositoryProvider).fetchSale(id);
    co_return InvoiceDetailsPage::Loaded{saleDetails(sale), sale.userId};
}

} // namespace

SaleDetailsPage::SaleDetailsPage(const PageContext& context, std::int64_t id, QWidget* parent)
    : InvoiceDetailsPage(context, id,
                         {
                             .canView = [](const AppUser* u) { return canViewSales(u); },
                             .canEdit = [](const AppUser* u) { return canEditSales(u); },
                             .canPrint = [](const AppUser* u, std::int64_t owner) { return canPrintSale(u, owner); },
                             .forbiddenText = QStringLiteral("صلاحياتك لا تسمح بعرض تفاصيل فاتورة البيع."),
                             .deniedText = QStringLiteral("ليس لديك صلاحية لعرض الفاتورة."),
                             .icon = kavo::IconKind::receipt,
                             .paidIcon = kavo::IconKind::trendingUp,
                             .remainingIcon = kavo::IconKind::wallet,
                             .lineAccent = kavo::theme::colors::settled,
                             .fetch = fetchSale,
                         },
                         parent)
{
    setObjectName(QStringLiteral("saleDetailsPage"));
}
