#pragma once

#include "shared/di/provider_container.h"
#include "shared/models/json_read.h"
#include "shared/sync/save_or_queue.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

// The save of the sale and purchase entry forms, without widgets. A new invoice goes through the
// one save-or-queue service (its "client_generated_id" from the first post, queued with the same
// id when the server cannot be reached); an edit is sent to the server only, never queued.
namespace kavo::invoice {

enum class InvoiceKind { sale, purchase };

// The server update of an edited invoice: its id and the new payload.
using InvoiceUpdate = std::function<QCoro::Task<void>(ProviderContainer&, std::int64_t, Json)>;

// Never throws: every failure, a failed queueing included, comes back as `failed` with the text
// the form's error box shows.
QCoro::Task<SaveResult> saveInvoice(ProviderContainer& container, InvoiceKind kind, InvoiceUpdate update,
                                    std::optional<std::int64_t> id, Json payload);

} // namespace kavo::invoice
