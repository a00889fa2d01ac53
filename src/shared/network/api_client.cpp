/*
 * Sends API requests and gives callers either the "data" part of the answer or an ApiException.
 * The four verb methods differ only in what they hand to call(), which awaits the HTTP client. A
 * transport failure is turned into an exception by apiExceptionFromTransportError(); an answer
 * that arrives goes through extractEnvelopeData(), which can still reject it.
 */
#include "shared/network/api_client.h"

#include "shared/logging/log_categories.h"
#include "shared/network/http_client.h"

#include <QUrl>

namespace {

const QString kUnexpected = QStringLiteral("حدث خطأ غير متوقع.");
const QString kConnectionFailed = QStringLiteral("فشل الاتصال بالخادم.");
// Compared with the server's message as a whole, so a change of wording on either side ends the
// recognition of a missing route.
const QString kRouteMissingMessage = QStringLiteral("المسار المطلوب غير موجود.");
const QString kFeatureDisabled
    = QStringLiteral("هذه الميزة غير مفعلة على الخادم الحالي. حدّث مجلد mobile-api على السيرفر ليطابق نسخة التطبيق.");

const char* kindName(HttpFailureKind kind)
{
    // There is no default label, so a compiler with switch warnings on can point out a kind added
    // later. The unknown kind leaves the switch for the text below.
    switch (kind) {
    case HttpFailureKind::connectionError: return "connection error";
    case HttpFailureKind::connectTimeout: return "connect time-out";
    case HttpFailureKind::sendTimeout: return "send time-out";
    case HttpFailureKind::receiveTimeout: return "receive time-out";
    case HttpFailureKind::badCertificate: return "bad certificate";
    case HttpFailureKind::badResponse: return "error status";
    case HttpFailureKind::cancel: return "cancelled";
    case HttpFailureKind::unknown: break;
    }
    return "unreadable answer";
}

std::optional<QString> messageOf(const Json& object)
{
    if (const Json* message = kavo::json::find(object, "message"))
        return kavo::json::textForm(*message);
    return std::nullopt;
}

} // namespace

namespace kavo {

Json extractEnvelopeData(const std::optional<Json>& body)
{
    // A missing body is treated as an empty object and so fails for want of "success".
    const Json object = body ? *body : Json::object();
    if (object.is_object()) {
        const auto success = object.find("success");
        // Only the boolean true counts; 1 or "true" is a failure. Success without "data" gives a
        // JSON null, not an error.
        if (success != object.end() && success->is_boolean() && success->get<bool>()) {
            const auto data = object.find("data");
            return data == object.end() ? Json() : *data;
        }
    }
    // The status is 422 whatever the HTTP status was, since the refusal is read from the body.
    throw ApiException(object.is_object() ? messageOf(object).value_or(kUnexpected) : kUnexpected, 422, false, false);
}

ApiException apiExceptionFromTransportError(const HttpFailure& failure)
{
    const std::optional<HttpAnswer>& answer = failure.answer();
    // A JSON object in the answer outranks the failure kind: the server was reached, so its
    // message is used and the network flag stays false.
    if (answer && answer->json && answer->json->is_object()) {
        const std::optional<QString> message = messageOf(*answer->json);
        // Both conditions are needed: a 404 with another message, such as one for a missing
        // record, keeps that message and does not set the flag.
        const bool routeMissing = answer->status == 404 && message == kRouteMissingMessage;
        return ApiException(routeMissing ? kFeatureDisabled : message.value_or(kConnectionFailed), answer->status,
                            false, routeMissing);
    }
    bool network = false;
    switch (failure.kind()) {
    case HttpFailureKind::connectionError:
    case HttpFailureKind::connectTimeout:
    case HttpFailureKind::sendTimeout:
    case HttpFailureKind::receiveTimeout:
        network = true;
        break;
    case HttpFailureKind::unknown:
    case HttpFailureKind::badCertificate:
        // These two kinds count as network trouble only when no answer came. With an answer, its
        // status is passed on instead.
        network = !answer.has_value();
        break;
    case HttpFailureKind::badResponse:
    case HttpFailureKind::cancel:
        break;
    }
    return ApiException(failure.description().value_or(kConnectionFailed),
                        answer ? std::optional<int>(answer->status) : std::nullopt, network, false);
}

} // namespace kavo

ApiClient::ApiClient(HttpClient& http) : m_http(http) {}

QCoro::Task<Json> ApiClient::getData(QString path, QueryParams queryParameters)
{
    co_return co_await call(QByteArrayLiteral("GET"), std::move(path), std::move(queryParameters), std::nullopt);
}

QCoro::Task<Json> ApiClient::postData(QString path, Json body)
{
    co_return co_await call(QByteArrayLiteral("POST"), std::move(path), {}, std::move(body));
}

QCoro::Task<Json> ApiClient::putData(QString path, Json body)
{
    co_return co_await call(QByteArrayLiteral("PUT"), std::move(path), {}, std::move(body));
}

QCoro::Task<Json> ApiClient::deleteData(QString path)
{
    co_return co_await call(QByteArrayLiteral("DELETE"), std::move(path), {}, std::nullopt);
}

// The arguments are taken by value because the coroutine can outlive the caller's own variables
// while it waits.
QCoro::Task<Json> ApiClient::call(QByteArray method, QString path, QueryParams query, std::optional<Json> body)
{
    std::optional<HttpAnswer> answer;
    try {
        // The method and path are not moved, as the log line in the handler still reads them.
        answer = co_await m_http.send(method, path, std::move(query), std::move(body));
    } catch (const HttpFailure& failure) {
        // The route without any query part: a whole address given as the route may carry one.
        qCInfo(kavoHttp).nospace() << method.constData() << ' ' << QUrl(path).path()
                                   << " failed: " << kindName(failure.kind()) << ", status "
                                   << (failure.answer() ? failure.answer()->status : 0);
        throw kavo::apiExceptionFromTransportError(failure);
    }
    co_return kavo::extractEnvelopeData(answer->json);
}

// The client keeps a reference to the HTTP client it reads here, so that one must outlive it.
const Provider<ApiClient> apiClientProvider{"apiClient", [](ProviderContainer& c) {
    return std::make_unique<ApiClient>(c.read(httpClientProvider));
}};
