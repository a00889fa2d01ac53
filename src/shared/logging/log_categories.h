#pragma once

#include <QLoggingCategory>

// Where a failure the client recovers from is told, so that it can still be traced: what failed and how
// (a status code, a route, the kind of error), never a token, a password, a payload or an answer's body.
Q_DECLARE_LOGGING_CATEGORY(kavoHttp)
Q_DECLARE_LOGGING_CATEGORY(kavoSync)
Q_DECLARE_LOGGING_CATEGORY(kavoStore)
