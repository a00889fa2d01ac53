#include "shared/sync/save_or_queue.h"

#include "shared/network/api_exception.h"
#include "shared/offline/client_generated_id.h"
#include "shared/offline/offline_store.h"
#include "shared/sync/queue_kind_table.h"
#include "shared/sync/sync_controller.h"

#include <stdexcept>

namespace kavo {

QCoro::Task<SaveOutcome> saveOrQueue(ProviderContainer& container, QueueKind kind, Json payload)
{
    const QueueKindDescriptor* descriptor = container.read(queueKindTableProvider).find(kind);
    if (!descriptor)
        throw std::invalid_argument("not a queueable create");
    // Taken out of the table before the wait: the record is not needed once the post resumes.
    const QueueKindDescriptor::Post post = descriptor->post;
    payload = withClientGeneratedId(std::move(payload), container.read(offlineStoreProvider));
    bool offline = false;
    try {
        co_await post(container, payload);
    } catch (const ApiException& e) {
        if (!e.isNetworkError())
            throw;
        offline = true;
    }
    if (!offline)
        co_return SaveOutcome::saved;
    // Outside the handler: a coroutine cannot await inside one.
    co_await container.read(syncControllerProvider).queue(kind, std::move(payload));
    co_return SaveOutcome::queued;
}

} // namespace kavo
