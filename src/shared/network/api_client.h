#pragma once

#include "shared/di/provider_container.h"
#include "shared/models/json_read.h"
#include "shared/network/api_exception.h"
#include "shared/network/query_params.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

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
    QCoro::Task<Json> call(QByteArray method, QString path, QueryParams query, std::optional<Json> body);

    HttpClient& m_http;
};

class HttpFailure;

namespace kavo {
// The envelope rule for an answer with a success status: "data" when "success" is JSON true,
// else ApiException with status 422. No value counts as an empty object.
Json extractEnvelopeData(const std::optional<Json>& body);
// The ApiException a failed HTTP call becomes.
ApiException apiExceptionFromTransportError(const HttpFailure& failure);
} // namespace kavo

extern const Provider<ApiClient> apiClientProvider;
