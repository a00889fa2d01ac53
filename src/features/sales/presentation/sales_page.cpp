/*
 * Sets up the shared invoice list for sales. fetchSales turns one page of server records into
 * figures, cards and filter results, and salesSetup bundles it with the texts, routes and
 * permission checks. Both go through salesFilterChips, so a filter added there gets its label, its
 * figures and its row flags together.
 */
#include "features/sales/presentation/sales_page.h"
#include "shared/theme/accent_colors.h"

#include "features/sales/sales_repository.h"
#include "shared/auth/permissions.h"

using namespace kavo::invoices;

namespace {

QCoro::Task<InvoiceListPage::Content> fetchSales(ProviderContainer& container, QString search)
{
    const kavo::PaginatedList<SaleEntity> page = co_await container.read(salesRepositoryProvider).fetchSales(search);
    InvoiceListPage::Content content;
    // The slot is the filter's enum value, not the chip's position in the list.
    for (const auto& chip : salesFilterChips())
        content.figures.at(static_cast<int>(chip.filter)) = saleFigures(page, chip.filter);
    for (const SaleEntity& sale : page.items) {
        InvoiceListPage::Row row{saleCard(sale), {}};
        // Worked out for each filter now, so that a row's answer for another chip is at hand
        // without a new fetch.
        for (const auto& chip : salesFilterChips())
            row.passes.at(static_cast<int>(chip.filter)) = matchesSaleFilter(sale, chip.filter);
        content.rows << row;
    }
    co_return content;
}

InvoiceListPage::Setup salesSetup()
{
    // Labels are passed in list order, while figures and passes are stored by enum value and
    // SalesPage::filter casts the chosen index back to the enum. The chips therefore have to be
    // listed in enum order: the label at index 2 must belong to the filter with value 2.
    QStringList chips;
    for (const auto& chip : salesFilterChips())
        chips << chip.text;
    return {
        .canView = [](const AppUser* u) { return canViewSales(u); },
        .canCreate = [](const AppUser* u) { return canCreateSales(u); },
        .canEdit = [](const AppUser* u) { return canEditSales(u); },
        .forbiddenText = QStringLiteral("صلاحياتك لا تسمح بعرض المبيعات."),
        .deniedText = QStringLiteral("ليس لديك صلاحية لعرض المبيعات."),
        .loadingText = QStringLiteral("جاري تحميل المبيعات..."),
        .introTitle = QStringLiteral("المبيعات"),
        .introSubtitle = QStringLiteral("متابعة فواتير البيع، المبالغ المدفوعة، والعملاء المرتبطين بكل فاتورة."),
        .icon = kavo::IconKind::receipt,
        .gradientStart = kavo::theme::colors::umber,
        .gradientEnd = kavo::theme::colors::orange,
        .totalLabel = QStringLiteral("إجمالي المبيعات"),
        .searchHint = QStringLiteral("ابحث باسم العميل أو المنتج"),
        .chips = chips,
        .addText = QStringLiteral("إضافة فاتورة بيع"),
        .addRoute = QStringLiteral("/sales/new"),
        .queuedHeading = QStringLiteral("فواتير محلية بانتظار المزامنة"),
        .metricColor = kavo::theme::colors::brand,
        .metricInCard = false,
        .retryWithSearch = false,
        .fetch = fetchSales,
        .panel = salesSyncPanel,
        .queued = queuedSaleCards,
    };
}

} // namespace

SalesPage::SalesPage(const PageContext& context, QWidget* parent) : InvoiceListPage(context, salesSetup(), parent)
{
    setObjectName(QStringLiteral("salesPage"));
}
