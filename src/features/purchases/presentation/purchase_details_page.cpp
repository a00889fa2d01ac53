/*
 * Sets up the common invoice page for purchases by handing it the purchase rights, texts, icons,
 * accent colour and a fetch function. The page's behaviour lives in the base class; this one adds
 * only its object name.
 */
#include "features/purchases/presentation/purchase_details_page.h"
#include "shared/theme/accent_colors.h"

#include "features/purchases/purchases_repository.h"
#include "shared/auth/permissions.h"

using namespace kavo::invoices;

namespace {

// Loads the purchase and converts it to the common details form. The user id is returned beside
// it, because the print right depends on an owner as well as on the current user.
QCoro::Task<InvoiceDetailsPage::Loaded> fetchPurchase(ProviderContainer& container, std::int64_t id)
{
    const PurchaseEntity purchase = co_await container.read(purchasesRepositoryProvider).fetchPurchase(id);
    co_return InvoiceDetailsPage::Loaded{purchaseDetails(purchase), purchase.userId};
}

} // namespace

// The differences go in as constructor arguments because the base is built before this class, when
// its overrides could not be called yet. Designated initialisers must keep the order in which the
// fields are declared.
PurchaseDetailsPage::PurchaseDetailsPage(const PageContext& context, std::int64_t id, QWidget* parent)
    : InvoiceDetailsPage(context, id,
                         {
                             .canView = [](const AppUser* u) { return canViewPurchases(u); },
                             .canEdit = [](const AppUser* u) { return canEditPurchases(u); },
                             .canPrint = [](const AppUser* u, std::int64_t owner) { return canPrintPurchase(u, owner); },
                             .forbiddenText = QStringLiteral("صلاحياتك لا تسمح بعرض تفاصيل فاتورة الشراء."),
                             .deniedText = QStringLiteral("ليس لديك صلاحية لعرض الفاتورة."),
                             .icon = kavo::IconKind::cart,
                             .paidIcon = kavo::IconKind::payments,
                             .remainingIcon = kavo::IconKind::inbox,
                             .lineAccent = kavo::theme::colors::plum,
                             .fetch = fetchPurchase,
                         },
                         parent)
{
    setObjectName(QStringLiteral("purchaseDetailsPage"));
}
