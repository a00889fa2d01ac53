/*
 * Turns the purchases from the repository into the cards, figures and filter flags that the
 * general invoice list page shows. fetchPurchases works out the result for each chip in advance,
 * and purchasesSetup passes it on together with the texts, permission checks and queue callbacks.
 * The numeric value of a chip's filter is the shared index into figures and passes, and
 * PurchasesPage::filter casts the chosen index back to that enum.
 */
#include "features/purchases/presentation/purchases_page.h"
#include "shared/theme/accent_colors.h"

#include "features/purchases/purchases_repository.h"
#include "shared/auth/permissions.h"

using namespace kavo::invoices;

namespace {

QCoro::Task<InvoiceListPage::Content> fetchPurchases(ProviderContainer& container, QString search)
{
    const kavo::PaginatedList<PurchaseEntity> page
        = co_await container.read(purchasesRepositoryProvider).fetchPurchases(search);
    InvoiceListPage::Content content;
    // The figures come from the fetched page, so they cover the purchases matching the search and
    // not just one chip.
    for (const auto& chip : purchasesFilterChips())
        content.figures.at(static_cast<int>(chip.filter)) = purchaseFigures(page, chip.filter);
    for (const PurchaseEntity& purchase : page.items) {
        // The flags start out empty and are filled per chip below, so a row records for each
        // filter whether it belongs there.
        InvoiceListPage::Row row{purchaseCard(purchase), {}};
        for (const auto& chip : purchasesFilterChips())
            row.passes.at(static_cast<int>(chip.filter)) = matchesPurchaseFilter(purchase, chip.filter);
        content.rows << row;
    }
    co_return content;
}

InvoiceListPage::Setup purchasesSetup()
{
    // The chip texts keep the order of purchasesFilterChips. That order has to match the enum
    // values, or a chosen chip would pick another filter's figures and rows.
    QStringList chips;
    for (const auto& chip : purchasesFilterChips())
        chips << chip.text;
    return {
        .canView = [](const AppUser* u) { return canViewPurchases(u); },
        .canCreate = [](const AppUser* u) { return canCreatePurchases(u); },
        .canEdit = [](const AppUser* u) { return canEditPurchases(u); },
        .forbiddenText = QStringLiteral("صلاحياتك لا تسمح بعرض المشتريات."),
        .deniedText = QStringLiteral("ليس لديك صلاحية لعرض المشتريات."),
        .loadingText = QStringLiteral("جاري تحميل المشتريات..."),
        .introTitle = QStringLiteral("المشتريات"),
        .introSubtitle = QStringLiteral("مراجعة فواتير الشراء، الموردين، وحالة السداد في مكان واحد."),
        .icon = kavo::IconKind::cart,
        .gradientStart = kavo::theme::colors::plum,
        .gradientEnd = kavo::theme::colors::violet,
        .totalLabel = QStringLiteral("إجمالي المشتريات"),
        .searchHint = QStringLiteral("ابحث برقم الفاتورة أو المورد"),
        .chips = chips,
        .addText = QStringLiteral("إضافة فاتورة شراء"),
        .addRoute = QStringLiteral("/purchases/new"),
        .queuedHeading = QStringLiteral("فواتير شراء محلية بانتظار المزامنة"),
        .metricColor = kavo::theme::colors::plum,
        .metricInCard = true,
        .retryWithSearch = true,
        .fetch = fetchPurchases,
        .panel = purchasesSyncPanel,
        .queued = queuedPurchaseCards,
    };
}

} // namespace

PurchasesPage::PurchasesPage(const PageContext& context, QWidget* parent)
    : InvoiceListPage(context, purchasesSetup(), parent)
{
    setObjectName(QStringLiteral("purchasesPage"));
}
