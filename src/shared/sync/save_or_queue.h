#pragma once

#include "shared/di/provider_container.h"
#include "shared/models/json_read.h"
#include "shared/offline/queue_kind.h"

#include <QCoro/QCoroTask>

namespace kavo {

enum class SaveOutcome {
    saved,  // the server took the record
    queued, // the server was out of reach: the record waits in the offline queue
};

// The one way a form saves a new sale, purchase, expense, cash movement or transfer. The payload
// gets its "client_generated_id" before the first POST (an id already there is kept); a post that
// fails for lack of a connection queues that same payload, id included, through the
// synchronisation controller, so a replay after a lost answer is recognised by the server.
// Any other failure of the post, and a failure to queue, reaches the caller: nothing was saved.
// A kind with no registered record (QueueKind::unknown never has one) throws std::invalid_argument.
QCoro::Task<SaveOutcome> saveOrQueue(ProviderContainer& container, QueueKind kind, Json payload);

} // namespace kavo
