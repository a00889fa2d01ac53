/*
 * Puts a client_generated_id on an outgoing payload. The free function respects a usable id
 * already there, while the keeper replaces it with its own and renews that only when the rest of
 * the payload changes.
 */
#include "shared/offline/client_generated_id.h"

#include "shared/offline/offline_store.h"

namespace kavo {

Json withClientGeneratedId(Json payload, OfflineStore& store)
{
    if (!payload.is_object())
        return payload;
    const auto it = payload.find("client_generated_id");
    const bool present = it != payload.end() && !it->is_null() && !json::textForm(*it).trimmed().isEmpty();
    if (!present)
        payload["client_generated_id"] = json::fromText(store.generateLocalId());
    return payload;
}

Json ClientGeneratedIdKeeper::stamp(Json payload, OfflineStore& store)
{
    if (!payload.is_object())
        return payload;
    // Erased before the comparison, or two equal payloads with different ids would count as
    // different records.
    payload.erase("client_generated_id");
    // Compared as the text it sends: 2 and 2.0 are different requests.
    QByteArray text = json::dump(payload);
    if (m_id.is_null() || text != m_lastPayload) {
        m_id = json::fromText(store.generateLocalId());
        m_lastPayload = std::move(text);
    }
    payload["client_generated_id"] = m_id;
    return payload;
}

} // namespace kavo
