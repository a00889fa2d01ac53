#pragma once

#include "shared/models/json_read.h"

#include <QString>

#include <utility>

namespace kavo {

constexpr const char* clientGeneratedIdKey = "client_generated_id";

// Whether the payload already carries an id of its own request (a non-blank text or a number).
inline bool hasClientGeneratedId(const Json& payload)
{
    if (!payload.is_object())
        return false;
    const auto it = payload.find(clientGeneratedIdKey);
    if (it == payload.end())
        return false;
    if (it->is_number())
        return true;
    return it->is_string() && !QString::fromStdString(it->get<std::string>()).trimmed().isEmpty();
}

// The payload with its "client_generated_id": the one it carries is kept, so every attempt of the
// same request goes out under one id and the server can tell a repeat from a new record; only a
// payload without one gets a fresh id from `draw`.
template <class Draw>
Json withClientGeneratedId(Json payload, Draw draw)
{
    if (!hasClientGeneratedId(payload))
        payload[clientGeneratedIdKey] = draw().toStdString();
    return payload;
}

} // namespace kavo
