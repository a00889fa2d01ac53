#include "shared/sync/save_or_queue.h"

#include "features/cash/cash_repository.h"
#include "features/expenses/expenses_repository.h"
#include "features/purchases/purchases_repository.h"
#include "features/sales/sales_repository.h"
#include "shared/network/api_exception.h"
#include "shared/offline/client_generated_id.h"
#include "shared/offline/offline_store.h"
#include "shared/sync/sync_controller.h"

#include <stdexcept>

namespace kavo {

namespace {

QCoro::Task<void> post(ProviderContainer& c, QueueKind kind, Json payload)
{
    switch (kind) {
    case QueueKind::sale:
        co_await c.read(salesRepositoryProvider).createSale(std::move(payload));
        break;
    case QueueKind::purchase:
        co_await c.read(purchasesRepositoryProvider).createPurchase(std::move(payload));
        break;
    case QueueKind::expense:
        co_await c.read(expensesRepositoryProvider).createExpense(std::move(payload));
        break;
    case QueueKind::cashTransaction:
        co_await c.read(cashRepositoryProvider).createTransactionFromPayload(std::move(payload));
        break;
    case QueueKind::cashTransfer:
        co_await c.read(cashRepositoryProvider).transferFundsFromPayload(std::move(payload));
        break;
    case QueueKind::unknown:
        throw std::invalid_argument("not a queueable create");
    }
}

QCoro::Task<void> queue(SyncController& sync, QueueKind kind, Json payload)
{
    switch (kind) {
    case QueueKind::sale:
        return sync.queueSale(std::move(payload));
    case QueueKind::purchase:
        return sync.queuePurchase(std::move(payload));
    case QueueKind::expense:
        return sync.queueExpense(std::move(payload));
    case QueueKind::cashTransaction:
        return sync.queueCashTransaction(std::move(payload));
    case QueueKind::cashTransfer:
    case QueueKind::unknown:
        break;
    }
    return sync.queueCashTransfer(std::move(payload));
}

} // namespace

QCoro::Task<SaveOutcome> saveOrQueue(ProviderContainer& container, QueueKind kind, Json payload)
{
    if (kind == QueueKind::unknown)
        throw std::invalid_argument("not a queueable create");
    payload = withClientGeneratedId(std::move(payload), container.read(offlineStoreProvider));
    bool offline = false;
    try {
        co_await post(container, kind, payload);
    } catch (const ApiException& e) {
        if (!e.isNetworkError())
            throw;
        offline = true;
    }
    if (!offline)
        co_return SaveOutcome::saved;
    // Outside the handler: a coroutine cannot await inside one.
    co_await queue(container.read(syncControllerProvider), kind, std::move(payload));
    co_return SaveOutcome::queued;
}

} // namespace kavo
