#pragma once

#include "shared/di/provider_container.h"
#include "shared/errors/error_text.h"
#include "shared/models/json_read.h"
#include "shared/offline/queue_kind.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <exception>

namespace kavo {

// How a form's save ended. Every form and dialog that saves reads this one result.
struct SaveResult {
    enum class Outcome {
        saved,  // the server took the record
        queued, // the server was out of reach: the record waits in the offline queue
        failed, // nothing was saved; `error` says why
    };
    Outcome outcome = Outcome::failed;
    QString error; // never empty after a failure

    static SaveResult failure(std::exception_ptr error) { return {Outcome::failed, errorText(error)}; }
};

// The one way a form saves a new sale, purchase, expense, cash movement or transfer. The payload
// gets its "client_generated_id" before the first POST (an id already there is kept); a post that
// fails for lack of a connection queues that same payload, id included, through the
// synchronisation controller, so a replay after a lost answer is recognised by the server.
// Any other failure of the post, a failure to queue, and a kind with no registered record come
// back as `failed`: nothing was saved. Never throws.
QCoro::Task<SaveResult> saveOrQueue(ProviderContainer& container, QueueKind kind, Json payload);

// A save that is never queued (an edit, a new cash account): `saved` once it completed, else
// `failed` with the error's text. Never throws.
template <class T>
QCoro::Task<SaveResult> saveOnline(QCoro::Task<T> save)
{
    std::exception_ptr failure;
    try {
        co_await std::move(save);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        co_return SaveResult::failure(failure);
    co_return SaveResult{SaveResult::Outcome::saved, {}};
}

} // namespace kavo
