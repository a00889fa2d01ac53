#pragma once

// The "client_generated_id" that each recorded request to a route carried, in order ("" for a
// request without one): what tells whether a retry was the same record to the server.

#include "support/fake_http_server.h"

#include <QStringList>

inline QStringList generatedIds(const FakeHttpServer& server, const QByteArray& method, const QByteArray& pathEnd)
{
    QStringList ids;
    for (const RecordedRequest& r : server.requests()) {
        if (r.method != method || !r.path().endsWith(pathEnd))
            continue;
        const std::optional<Json> body = r.json();
        const bool has = body && body->is_object() && body->contains("client_generated_id")
                         && body->at("client_generated_id").is_string();
        ids << (has ? QString::fromStdString(body->at("client_generated_id").get<std::string>()) : QString());
    }
    return ids;
}
