#pragma once

#include "shared/models/json_read.h"

#include <QByteArray>

class OfflineStore;

namespace kavo {

// A new sale, purchase, expense, cash movement or transfer carries "client_generated_id" from its
// first POST, so that a replay of the same payload after a lost answer is recognised by the server.
// Adds a fresh local id when the payload has none (absent, null or an empty text) and keeps an
// existing one; a payload that is not an object is returned unchanged.
Json withClientGeneratedId(Json payload, OfflineStore& store);

// The "client_generated_id" of one form or dialog across its saves. A failure that is not a lost
// connection (a 5xx, an answer that cannot be read) may come after the server stored the record:
// saving the same payload again must carry the same id, so that the server knows the second try
// for the first. A payload that differs from the last one stamped is another record: a new id.
class ClientGeneratedIdKeeper {
public:
    // The payload (an object; anything else comes back unchanged) with the kept id, or with a
    // fresh one when it differs from the last payload stamped. An id already in it is not compared.
    Json stamp(Json payload, OfflineStore& store);

private:
    QByteArray m_lastPayload; // the last payload stamped, without its id, as the JSON text it sends
    Json m_id;
};

} // namespace kavo
