/*
 * Fills two tables read from the container: one with a record per kind of queued operation, one
 * with the fetches for reference data. Nothing is sent or fetched during registration. Each stored
 * callback receives a container when it is run and looks up its repository there, so registering
 * does not read any repository.
 */
#include "app/sync_features.h"

#include "features/cash/cash_repository.h"
#include "features/clients/clients_repository.h"
#include "features/dashboard/dashboard_repository.h"
#include "features/expenses/expenses_repository.h"
#include "features/products/products_repository.h"
#include "features/purchases/purchases_repository.h"
#include "features/sales/sales_repository.h"
#include "shared/sync/queue_kind_table.h"
#include "shared/sync/reference_fetches.h"
#include "shared/theme/app_theme.h"

using namespace Qt::StringLiterals;

namespace kavo {

namespace {

// The designated initialisers must keep the declaration order of the record's fields, and a field
// left out silently gets its default. makeOperation stores a function's address; it is not called
// here.
void registerQueueKinds(QueueKindTable& table)
{
    table.add({
        .kind = QueueKind::sale,
        .label = u"بيع"_s,
        .routePath = u"/sales"_s,
        .colour = theme::colors::orange,
        .savedLocallyMessage = u"تم حفظ فاتورة البيع محليًا وسيتم رفعها عند عودة الاتصال."_s,
        .makeOperation = &QueuedSyncOperation::sale,
        .post = [](ProviderContainer& c, Json payload) -> QCoro::Task<void> {
            // The payload is taken by value, so the coroutine keeps its own copy while suspended
            // and can move it on. The container is only referenced and must outlive the task.
            co_await c.read(salesRepositoryProvider).createSale(std::move(payload));
        },
    });
    table.add({
        .kind = QueueKind::purchase,
        .label = u"شراء"_s,
        .routePath = u"/purchases"_s,
        .colour = theme::colors::violet,
        .savedLocallyMessage = u"تم حفظ فاتورة الشراء محليًا وسيتم رفعها عند عودة الاتصال."_s,
        .makeOperation = &QueuedSyncOperation::purchase,
        .post = [](ProviderContainer& c, Json payload) -> QCoro::Task<void> {
            // Nothing is caught here, so an exception from the create call reaches whoever awaits
            // the task.
            co_await c.read(purchasesRepositoryProvider).createPurchase(std::move(payload));
        },
    });
    table.add({
        .kind = QueueKind::expense,
        .label = u"مصروف"_s,
        .routePath = u"/expenses"_s,
        .colour = theme::colors::copper,
        .savedLocallyMessage = u"تم حفظ المصروف محليًا وسيتم رفعه عند عودة الاتصال."_s,
        .makeOperation = &QueuedSyncOperation::expense,
        .post = [](ProviderContainer& c, Json payload) -> QCoro::Task<void> {
            co_await c.read(expensesRepositoryProvider).createExpense(std::move(payload));
        },
    });
    table.add({
        .kind = QueueKind::cashTransaction,
        .label = u"حركة نقدية"_s,
        .routePath = u"/cash"_s,
        .colour = theme::colors::teal,
        .savedLocallyMessage = u"تم حفظ الحركة النقدية محليًا وسيتم رفعها عند عودة الاتصال."_s,
        .makeOperation = &QueuedSyncOperation::cashTransaction,
        .post = [](ProviderContainer& c, Json payload) -> QCoro::Task<void> {
            co_await c.read(cashRepositoryProvider).createTransactionFromPayload(std::move(payload));
        },
    });
    // Transfers share the route, colour and repository of cash transactions, but need a kind of
    // their own because they are made by a different factory and posted through a different call.
    table.add({
        .kind = QueueKind::cashTransfer,
        .label = u"تحويل نقدي"_s,
        .routePath = u"/cash"_s,
        .colour = theme::colors::teal,
        .savedLocallyMessage = u"تم حفظ التحويل محليًا وسيتم رفعه عند عودة الاتصال."_s,
        .makeOperation = &QueuedSyncOperation::cashTransfer,
        .post = [](ProviderContainer& c, Json payload) -> QCoro::Task<void> {
            co_await c.read(cashRepositoryProvider).transferFundsFromPayload(std::move(payload));
        },
    });
}

// Started together by a refresh, in this order; each fetch saves what it received itself.
void registerReferenceFetches(ReferenceFetches& fetches)
{
    // The task returns nothing: whoever awaits it learns only that the fetch finished or threw,
    // not what it received.
    fetches.add(u"clients"_s, [](ProviderContainer& c) -> QCoro::Task<void> {
        co_await c.read(clientsRepositoryProvider).fetchClients();
    });
    fetches.add(u"products"_s, [](ProviderContainer& c) -> QCoro::Task<void> {
        co_await c.read(productsRepositoryProvider).fetchProducts();
    });
    fetches.add(u"cash_accounts"_s, [](ProviderContainer& c) -> QCoro::Task<void> {
        co_await c.read(cashRepositoryProvider).fetchAccounts();
    });
    fetches.add(u"dashboard"_s, [](ProviderContainer& c) -> QCoro::Task<void> {
        co_await c.read(dashboardRepositoryProvider).fetchDashboard();
    });
}

} // namespace

// KavoApp calls this before it reads the synchronisation controller, so both tables are filled by
// the time synchronisation starts.
void registerSyncFeatures(ProviderContainer& container)
{
    registerQueueKinds(container.read(queueKindTableProvider));
    registerReferenceFetches(container.read(referenceFetchesProvider));
}

} // namespace kavo
