#include "shared/sync/save_or_queue.h"

#include "shared/network/api_exception.h"
#include "shared/offline/client_generated_id.h"
#include "shared/offline/offline_store.h"
#include "shared/sync/queue_kind_table.h"
#include "shared/sync/sync_controller.h"

namespace kavo {

QCoro::Task<SaveResult> saveOrQueue(ProviderContainer& container, QueueKind kind, Json payload)
{
    const QueueKindDescriptor* descriptor = container.read(queueKindTableProvider).find(kind);
    // A kind this build cannot send: the form that asked is wrong, and nothing is saved.
    if (!descriptor)
        co_return SaveResult{SaveResult::Outcome::failed, QStringLiteral("حدث خطأ غير متوقع.")};
    // Taken out of the table before the wait: the record is not needed once the post resumes.
    const QueueKindDescriptor::Post post = descriptor->post;
    std::exception_ptr failure;
    bool offline = false;
    try {
        payload = withClientGeneratedId(std::move(payload), container.read(offlineStoreProvider));
        co_await post(container, payload);
    } catch (const ApiException& e) {
        if (e.isNetworkError())
            offline = true;
        else
            failure = std::current_exception();
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        co_return SaveResult::failure(failure);
    if (!offline)
        co_return SaveResult{SaveResult::Outcome::saved, {}};
    // Outside the handler: a coroutine cannot await inside one.
    try {
        co_await container.read(syncControllerProvider).queue(kind, std::move(payload));
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        co_return SaveResult::failure(failure);
    co_return SaveResult{SaveResult::Outcome::queued, {}};
}

} // namespace kavo
