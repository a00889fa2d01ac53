#pragma once

#include "shared/models/json_read.h"

class OfflineStore;

namespace kavo {

// A new sale, purchase, expense, cash movement or transfer carries "client_generated_id" from its
// first POST, so that a replay of the same payload after a lost answer is recognised by the server.
// Adds a fresh local id when the payload has none (absent, null or an empty text) and keeps an
// existing one; a payload that is not an object is returned unchanged.
Json withClientGeneratedId(Json payload, OfflineStore& store);

} // namespace kavo
