#pragma once

#include "shared/di/provider_container.h"
#include "shared/errors/error_text.h"
#include "shared/models/json_read.h"
#include "shared/network/query_params.h"

#include <QByteArray>
#include <QCoro/QCoroSignal>
#include <QCoro/QCoroTask>
#include <QList>
#include <QNetworkAccessManager>
#include <QObject>
#include <QPair>
#include <QString>
#include <QUrl>

#include <chrono>
#include <exception>
#include <memory>
#include <optional>

class AppInfo;
class AuthStorage;
class QNetworkRequest;

// An answer as the HTTP client decoded it. `json` holds the value of a body declared as JSON
// (none for an empty body); `text` the body as UTF-8 text otherwise.
struct HttpAnswer {
    int status = 0;
    bool declaredJson = false;
    std::optional<Json> json;
    QString text;
};

enum class HttpFailureKind {
    connectionError,
    connectTimeout,
    sendTimeout,
    receiveTimeout,
    badCertificate,
    badResponse, // an answer with an error status
    cancel,
    unknown,
};

// A failed HTTP call: its kind, the client's own description (none for some unclassified failures)
// and the answer when one came.
class HttpFailure : public kavo::UserFacingError {
public:
    HttpFailure(HttpFailureKind kind, std::optional<QString> description, std::optional<HttpAnswer> answer = {});
    HttpFailureKind kind() const { return m_kind; }
    const std::optional<QString>& description() const { return m_description; }
    const std::optional<HttpAnswer>& answer() const { return m_answer; }

private:
    HttpFailureKind m_kind;
    std::optional<QString> m_description;
    std::optional<HttpAnswer> m_answer;
};

namespace detail {

class Completion : public QObject {
    Q_OBJECT
Q_SIGNALS:
    void done();
};

// A load that several awaiters may share, and that keeps running when one of them stops waiting.
template <class T>
struct SharedLoad {
    std::optional<T> value;
    bool finished = false;
    std::unique_ptr<Completion> signal = std::make_unique<Completion>();
};

template <class T>
std::shared_ptr<SharedLoad<T>> startLoad(QCoro::Task<T> task)
{
    auto load = std::make_shared<SharedLoad<T>>();
    [](std::shared_ptr<SharedLoad<T>> state, QCoro::Task<T> t) -> QCoro::Task<void> {
        try {
            state->value = co_await std::move(t);
        } catch (...) {
            state->value.reset();
        }
        state->finished = true;
        Q_EMIT state->signal->done();
    }(load, std::move(task));
    return load;
}

// The load's value, or none when it failed or did not finish within `limit`.
template <class T>
QCoro::Task<std::optional<T>> awaitBounded(std::shared_ptr<SharedLoad<T>> load, std::chrono::milliseconds limit)
{
    if (!load->finished)
        co_await qCoro(load->signal.get(), &Completion::done, limit);
    if (!load->finished)
        co_return std::nullopt;
    // A copy: QCoro moves from a non-const lvalue given to co_return.
    std::optional<T> copy = load->value;
    co_return copy;
}

using HeaderList = QList<QPair<QByteArray, QByteArray>>;

// The three headers that describe the client, loaded once per process. The pending load itself is
// stored, so requests that start together share it.
class AppRequestMeta {
public:
    explicit AppRequestMeta(AppInfo& info) : m_info(info) {}
    std::shared_ptr<SharedLoad<HeaderList>> headers();

private:
    QCoro::Task<HeaderList> load();

    AppInfo& m_info;
    std::shared_ptr<SharedLoad<HeaderList>> m_load;
};

} // namespace detail

// The one HTTP client of the process: JSON requests to the business server with the session token and
// the client headers, idle time-outs for connecting, sending and receiving, and classified failures.
class HttpClient : public QObject {
    Q_OBJECT
public:
    struct Options {
        QString baseAddress;
        std::chrono::milliseconds connectTimeout{20000};
        std::chrono::milliseconds sendTimeout{20000};
        std::chrono::milliseconds receiveTimeout{20000};
        // Bound on reading the token and the release data before a request; past it the request goes without.
        std::chrono::milliseconds hookTimeout{5000};
    };

    HttpClient(AuthStorage& storage, AppInfo& appInfo, Options options, QObject* parent = nullptr);
    ~HttpClient() override;

    // Sends one request. A success status gives the answer, whose `json` is then an object or none;
    // everything else throws HttpFailure.
    QCoro::Task<HttpAnswer> send(QByteArray method, QString route, QueryParams query = {},
                                 std::optional<Json> body = std::nullopt);

    const Options& options() const { return m_options; }
    QNetworkAccessManager& network() { return m_network; }

private:
    QCoro::Task<void> applyRequestHook(QNetworkRequest& request);
    // Before the process's first encrypted request: looks the server's name up, and fails the call
    // as the request would when it does not resolve.
    QCoro::Task<void> lookUpBeforeTls(QUrl url);

    AuthStorage& m_storage;
    detail::AppRequestMeta m_meta;
    Options m_options;
    QUrl m_baseUrl;
    QNetworkAccessManager m_network;
};

extern const Provider<HttpClient> httpClientProvider;
