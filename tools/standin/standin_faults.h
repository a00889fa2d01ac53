#pragma once

#include "shared/models/json_read.h"

#include <QList>
#include <QString>

#include <optional>

namespace kavo::standin {

// How a request that a fault rule catches is answered.
enum class FaultKind {
    RouteMissing, // 404 with the server's route-not-found message
    Status,       // a JSON refusal with the rule's status (409, 422, ...) and message
    Html500,      // 500 with an HTML page
    Html200,      // 200 with an HTML page
    Slow,         // the normal answer, after the rule's delay
    Drop,         // the connection is closed before the request is handled
    LostAnswer,   // the request is handled, then the connection is closed without an answer
    NullData,     // 200 {"success":true,"data":null} without handling the request: nothing is stored
};

struct RouteFault {
    QString method;        // empty: every method
    QString path;          // a route such as "/sales"; a trailing "*" matches by prefix; "*" matches all
    FaultKind kind = FaultKind::Status;
    int status = 422;      // for Status
    QString message;       // for Status; empty: a standard refusal text
    int delayMs = 0;       // waited before the fault acts (Slow: before the normal answer)
    int times = 0;         // how many requests it catches; 0: all of them

    bool matches(const QString& requestMethod, const QString& route) const;
    Json toJson() const;
    // Reads {"method","path","kind","status","message","delay_ms","times"}; nullopt on a bad rule.
    static std::optional<RouteFault> fromJson(const Json& object, QString* error);
    // Reads the command-line form "[METHOD ]PATH=KIND[:ARG]", e.g. "POST /sales=lost",
    // "/chat=missing", "/sales=409", "/sales=422:نص الرسالة", "/dashboard=slow:3000".
    static std::optional<RouteFault> fromOption(const QString& text, QString* error);
};

QString faultKindName(FaultKind kind);
std::optional<FaultKind> faultKindFromName(const QString& name);

// Everything a test can switch at start or through the control route.
struct FaultSettings {
    QList<RouteFault> rules;
    int delayMs = 0;              // added before every API answer
    bool releaseRequired = false; // "/app-version" reports a required release

    // The first rule that catches the request; a rule with a count is used up by it.
    std::optional<RouteFault> take(const QString& method, const QString& route);
    Json toJson() const;
};

} // namespace kavo::standin
