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

} // namespace kavo
