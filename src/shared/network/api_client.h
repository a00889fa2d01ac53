#pragma once

#include "shared/di/provider_container.h"
#include "shared/models/json_read.h"
#include "shared/network/api_exception.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <cstdint>
#include <utility>
#include <variant>
#include <vector>

// A query value: none (sent as the bare key), text, integer, decimal or boolean.
using QueryValue = std::variant<std::monostate, QString, std::int64_t, double, bool>;
// Query parameters in the order they are written.
using QueryParams = std::vector<std::pair<QString, QueryValue>>;

class HttpClient;

// The facade every repository calls: unwraps the envelope and turns every failure into ApiException.
// Each call returns the envelope's "data" (null Json when absent).
class ApiClient {
public:
    explicit ApiClient(HttpClient& http);
    QCoro::Task<Json> getData(QString path, QueryParams queryParameters = {});
    QCoro::Task<Json> postData(QString path, Json body);
    QCoro::Task<Json> putData(QString path, Json body);
    QCoro::Task<Json> deleteData(QString path);

private:
    HttpClient& m_http;
};

extern const Provider<ApiClient> apiClientProvider;
