#include "shared/network/http_client.h"

#include "platform/app_info.h"
#include "shared/config/build_config.h"
#include "shared/logging/log_categories.h"
#include "shared/network/request_address.h"
#include "shared/storage/auth_storage.h"

#include <QCoro/QCoroNetworkReply>
#include <QHostAddress>
#include <QHostInfo>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QScopeGuard>
#include <QTimer>

#include <algorithm>
#include <coroutine>
#include <cstring>

namespace {

// Suspends for good: what awaited the call is never resumed, and its frame is left behind. For a
// call whose client has gone, whose callers went with it.
struct Abandon {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<>) const noexcept {}
    void await_resume() const noexcept {}
};

const QString kFallbackText = QStringLiteral("فشل الاتصال بالخادم.");

QString describe(HttpFailureKind kind)
{
    switch (kind) {
    case HttpFailureKind::connectionError:
        return QStringLiteral("تعذر الاتصال بالخادم. تحقق من اتصالك بالإنترنت.");
    case HttpFailureKind::connectTimeout:
        return QStringLiteral("انتهت مهلة الاتصال بالخادم.");
    case HttpFailureKind::sendTimeout:
        return QStringLiteral("انتهت مهلة إرسال الطلب إلى الخادم.");
    case HttpFailureKind::receiveTimeout:
        return QStringLiteral("انتهت مهلة انتظار رد الخادم.");
    case HttpFailureKind::badCertificate:
        return QStringLiteral("تعذر التحقق من شهادة أمان الخادم، فلم يتم الاتصال.");
    case HttpFailureKind::cancel:
        return QStringLiteral("أُلغي الطلب.");
    case HttpFailureKind::badResponse:
    case HttpFailureKind::unknown:
        break;
    }
    return kFallbackText;
}

// Keeps no cookies: requests carry only the headers set here.
class NoCookieJar : public QNetworkCookieJar {
public:
    using QNetworkCookieJar::QNetworkCookieJar;
    QList<QNetworkCookie> cookiesForUrl(const QUrl&) const override { return {}; }
    bool setCookiesFromUrl(const QList<QNetworkCookie>&, const QUrl&) override { return false; }
};

// Idle time-outs over one reply. Qt's own transfer time-out would report a cancel, so this watchdog
// aborts the reply itself and remembers in which phase the silence happened.
class ReplyWatchdog : public QObject {
public:
    enum class Phase { connecting, sending, receiving };

    ReplyWatchdog(QNetworkReply* reply, const HttpClient::Options& options, qint64 bodySize)
        : m_connect(options.connectTimeout), m_send(options.sendTimeout), m_receive(options.receiveTimeout),
          m_uploadTotal(bodySize)
    {
        m_timer.setSingleShot(true);
        QPointer<QNetworkReply> guarded(reply);
        connect(&m_timer, &QTimer::timeout, this, [this, guarded] {
            if (!guarded)
                return;
            m_timedOut = true;
            guarded->abort();
        });
        connect(reply, &QNetworkReply::socketStartedConnecting, this, [this] { enter(Phase::connecting); });
        connect(reply, &QNetworkReply::encrypted, this, [this] { enter(Phase::sending); });
        connect(reply, &QNetworkReply::uploadProgress, this, [this](qint64 sent, qint64 total) {
            m_uploadSent = sent;
            if (total > 0)
                m_uploadTotal = total;
            enter(uploading() || !m_requestSent ? Phase::sending : Phase::receiving);
        });
        connect(reply, &QNetworkReply::requestSent, this, [this] {
            m_requestSent = true;
            enter(uploading() ? Phase::sending : Phase::receiving);
        });
        connect(reply, &QNetworkReply::metaDataChanged, this, [this] { enter(Phase::receiving); });
        connect(reply, &QNetworkReply::readyRead, this, [this] { enter(Phase::receiving); });
        connect(reply, &QNetworkReply::finished, this, [this] { m_timer.stop(); });
        connect(reply, &QObject::destroyed, this, [this] { m_timer.stop(); });
        enter(Phase::connecting);
    }

    bool timedOut() const { return m_timedOut; }
    Phase phase() const { return m_phase; }

private:
    bool uploading() const { return m_uploadTotal > 0 && m_uploadSent < m_uploadTotal; }

    void enter(Phase phase)
    {
        // Aborting emits signals of its own; the phase that timed out stays.
        if (m_timedOut)
            return;
        m_phase = phase;
        m_timer.start(phase == Phase::connecting ? m_connect : phase == Phase::sending ? m_send : m_receive);
    }

    std::chrono::milliseconds m_connect;
    std::chrono::milliseconds m_send;
    std::chrono::milliseconds m_receive;
    QTimer m_timer;
    Phase m_phase = Phase::connecting;
    bool m_timedOut = false;
    bool m_requestSent = false;
    qint64 m_uploadSent = 0;
    qint64 m_uploadTotal = 0;
};

bool isJsonMediaType(const QByteArray& contentType)
{
    QByteArray type = contentType;
    if (const qsizetype semi = type.indexOf(';'); semi >= 0)
        type.truncate(semi);
    type = type.trimmed().toLower();
    if (type == "application/json" || type == "text/json")
        return true;
    const qsizetype slash = type.indexOf('/');
    return slash > 0 && type.endsWith("+json");
}

bool isTransportError(QNetworkReply::NetworkError error)
{
    // Connection and proxy errors: no usable answer, whatever part of it arrived.
    const int code = static_cast<int>(error);
    return (code >= 1 && code <= 99) || (code >= 101 && code <= 199);
}

bool sameOrigin(const QUrl& a, const QUrl& b)
{
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0
        && a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && a.port(-1) == b.port(-1);
}

HttpFailure unreadable() { return HttpFailure(HttpFailureKind::unknown, std::nullopt); }

// Qt loads its TLS backend (OpenSSL, its settings, the certificate folders: some megabytes) as an
// encrypted request is made, before the server's name is even looked up. Once it is in, it stays.
bool tlsLoaded = false;

bool isEncrypted(const QUrl& url) { return url.scheme().compare(u"https", Qt::CaseInsensitive) == 0; }

// Whether the request goes straight to the server, so that the client itself looks the name up:
// no proxy of the manager's own, and the first proxy of the process's settings is none.
bool connectsDirectly(const QNetworkAccessManager& network, const QUrl& url)
{
    if (network.proxyFactory() || network.proxy().type() != QNetworkProxy::DefaultProxy)
        return false;
#ifdef Q_OS_WIN
    // Windows' own proxy settings may mean an auto-detection that takes seconds: never asked on
    // the window's thread, so there the request looks the name up itself, as it always did.
    if (QNetworkProxyFactory::usesSystemConfiguration())
        return false;
#endif
    const QList<QNetworkProxy> proxies = QNetworkProxyFactory::proxyForQuery(QNetworkProxyQuery(url));
    return proxies.isEmpty() || proxies.first().type() == QNetworkProxy::NoProxy;
}

// A request body that cannot be rewound once sending began. Qt sends a request again by itself when
// the connection drops before the answer; for a body it must rewind first, and this buffer refuses, so
// a write that may already have been applied (a payment, a sale) is never posted twice.
class OneShotBody : public QIODevice {
public:
    OneShotBody(QByteArray data, QObject* parent) : QIODevice(parent), m_data(std::move(data))
    {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    qint64 size() const override { return m_data.size(); }
    bool seek(qint64 to) override
    {
        if (to < m_pos || to > m_data.size() || !QIODevice::seek(to))
            return false;
        m_pos = to;
        return true;
    }
    bool reset() override { return m_pos == 0; }

protected:
    qint64 readData(char* out, qint64 max) override
    {
        const qint64 n = std::min<qint64>(max, m_data.size() - m_pos);
        if (n <= 0)
            return -1;
        std::memcpy(out, m_data.constData() + m_pos, static_cast<size_t>(n));
        m_pos += n;
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray m_data;
    qint64 m_pos = 0;
};

} // namespace

HttpFailure::HttpFailure(HttpFailureKind kind, std::optional<QString> description, std::optional<HttpAnswer> answer)
    : UserFacingError(description.value_or(kFallbackText)), m_kind(kind), m_description(std::move(description)),
      m_answer(std::move(answer))
{
}

namespace detail {

std::shared_ptr<SharedLoad<HeaderList>> AppRequestMeta::headers()
{
    // A failed load is tried again by the next request; a pending or finished one is shared.
    if (!m_load || (m_load->finished && !m_load->value))
        m_load = startLoad(load());
    return m_load;
}

QCoro::Task<HeaderList> AppRequestMeta::load()
{
    HeaderList headers;
    headers.append({QByteArrayLiteral("X-App-Version"), m_info.version().trimmed().toUtf8()});
    headers.append({QByteArrayLiteral("X-App-Build"), m_info.buildNumber().trimmed().toUtf8()});
    headers.append({QByteArrayLiteral("X-App-Platform"), QByteArrayLiteral("windows")});
    co_return headers;
}

} // namespace detail

HttpClient::HttpClient(AuthStorage& storage, AppInfo& appInfo, Options options, QObject* parent)
    : QObject(parent), m_storage(storage), m_meta(appInfo), m_options(std::move(options)),
      m_baseUrl(m_options.baseAddress, QUrl::TolerantMode)
{
    m_network.setCookieJar(new NoCookieJar(&m_network));
    // Idle time-outs are ours; Qt's would arrive as a cancel.
    m_network.setTransferTimeout(0);
}

HttpClient::~HttpClient() = default;

QCoro::Task<void> HttpClient::lookUpBeforeTls(QUrl url)
{
    // Offline, the first request ends at the name look-up: the TLS backend is loaded only once the
    // server's name resolves. The request then finds the answer in Qt's look-up cache.
    const QString host = url.host();
    if (tlsLoaded || !isEncrypted(url) || host.isEmpty() || !QHostAddress(host).isNull() || !connectsDirectly(m_network, url))
        co_return;
    detail::Completion done;
    std::optional<QHostInfo> found;
    const int id = QHostInfo::lookupHost(host, &done, [&found, &done](const QHostInfo& info) {
        found = info;
        Q_EMIT done.done();
    });
    if (!found)
        co_await qCoro(&done, &detail::Completion::done, m_options.connectTimeout);
    // The same failures as the request's own look-up: a silent one in the connecting phase is a
    // connect time-out, a name that does not resolve a connection error.
    if (!found) {
        QHostInfo::abortHostLookup(id);
        throw HttpFailure(HttpFailureKind::connectTimeout, describe(HttpFailureKind::connectTimeout));
    }
    if (found->error() != QHostInfo::NoError || found->addresses().isEmpty())
        throw HttpFailure(HttpFailureKind::connectionError, describe(HttpFailureKind::connectionError));
}

QCoro::Task<void> HttpClient::applyRequestHook(QNetworkRequest& request)
{
    const auto token = co_await detail::awaitBounded(detail::startLoad(m_storage.readToken()), m_options.hookTimeout);
    if (!token)
        qCWarning(kavoHttp) << "the session token could not be read in time; the request goes without it";
    // A whole address given as the route gets the token only on the server's own origin.
    const bool hasToken = token && *token && !(*token)->isEmpty() && sameOrigin(request.url(), m_baseUrl);
    if (hasToken)
        request.setRawHeader(QByteArrayLiteral("Authorization"), QByteArrayLiteral("Bearer ") + (**token).toUtf8());
    // The token must not follow a redirect to another origin.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         hasToken ? QNetworkRequest::SameOriginRedirectPolicy
                                  : QNetworkRequest::NoLessSafeRedirectPolicy);

    const auto meta = co_await detail::awaitBounded(m_meta.headers(), m_options.hookTimeout);
    if (meta) {
        for (const auto& [name, value] : *meta)
            request.setRawHeader(name, value);
    } else {
        qCWarning(kavoHttp) << "the client's version headers could not be read in time; the request goes without them";
    }
}

QCoro::Task<HttpAnswer> HttpClient::send(QByteArray method, QString route, QueryParams query, std::optional<Json> body)
{
    QPointer<HttpClient> self(this);
    QNetworkRequest request(kavo::http::buildUrl(m_options.baseAddress, route, query));
    request.setRawHeader(QByteArrayLiteral("Accept"), QByteArrayLiteral("application/json"));
    request.setRawHeader(QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/json"));
    co_await applyRequestHook(request);
    // Some QCoro versions resume a waiting call through the event loop, so a call may wake after its
    // client is gone: it is abandoned then, never resumed (nor failed) into callers that went too.
    if (!self)
        co_await Abandon{};
    co_await lookUpBeforeTls(request.url());
    if (!self)
        co_await Abandon{};
    if (isEncrypted(request.url()))
        tlsLoaded = true;

    QNetworkReply* created = nullptr;
    qint64 bodySize = 0;
    if (body) {
        const QByteArray bytes = kavo::json::dump(*body);
        bodySize = bytes.size();
        request.setHeader(QNetworkRequest::ContentLengthHeader, bytes.size());
        request.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
        auto* device = new OneShotBody(bytes, nullptr);
        created = m_network.sendCustomRequest(request, method, device);
        device->setParent(created);
    } else {
        created = m_network.sendCustomRequest(request, method);
    }
    QPointer<QNetworkReply> reply(created);
    auto release = qScopeGuard([reply] {
        if (reply)
            reply->deleteLater();
    });
    ReplyWatchdog watchdog(created, m_options, bodySize);

    // If the manager goes away with the reply, this call is abandoned rather than resumed.
    co_await qCoro(created).waitForFinished();
    if (!self)
        co_await Abandon{};
    if (!reply)
        throw HttpFailure(HttpFailureKind::cancel, describe(HttpFailureKind::cancel));

    const QNetworkReply::NetworkError error = reply->error();
    if (error == QNetworkReply::OperationCanceledError) {
        if (!watchdog.timedOut())
            throw HttpFailure(HttpFailureKind::cancel, describe(HttpFailureKind::cancel));
        const HttpFailureKind kind = watchdog.phase() == ReplyWatchdog::Phase::connecting ? HttpFailureKind::connectTimeout
            : watchdog.phase() == ReplyWatchdog::Phase::sending                          ? HttpFailureKind::sendTimeout
                                                                                         : HttpFailureKind::receiveTimeout;
        throw HttpFailure(kind, describe(kind));
    }
    if (error == QNetworkReply::SslHandshakeFailedError)
        throw HttpFailure(HttpFailureKind::badCertificate, describe(HttpFailureKind::badCertificate));
    // A dropped connection that Qt could not silently retry (the body is one-shot) is a lost connection.
    if ((isTransportError(error) && error != QNetworkReply::TooManyRedirectsError
         && error != QNetworkReply::InsecureRedirectError)
        || error == QNetworkReply::ContentReSendError)
        throw HttpFailure(HttpFailureKind::connectionError, describe(HttpFailureKind::connectionError));

    const QVariant statusValue = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!statusValue.isValid())
        throw unreadable();

    HttpAnswer answer;
    answer.status = statusValue.toInt();
    const QByteArray content = reply->readAll();
    answer.declaredJson = isJsonMediaType(reply->rawHeader(QByteArrayLiteral("Content-Type")));
    if (answer.declaredJson) {
        if (!content.isEmpty()) {
            answer.json = kavo::json::parse(content);
            if (!answer.json)
                throw unreadable();
        }
    } else {
        answer.text = QString::fromUtf8(content);
    }

    if (answer.status < 200 || answer.status > 299) {
        const QString description = QStringLiteral("ردّ الخادم بخطأ (رمز %1).").arg(answer.status);
        throw HttpFailure(HttpFailureKind::badResponse, description, std::move(answer));
    }
    // A success answer must be an envelope: a JSON object, or an empty JSON body.
    if (!answer.declaredJson || (answer.json && !answer.json->is_object()))
        throw unreadable();
    co_return answer;
}

const Provider<HttpClient> httpClientProvider{"httpClient", [](ProviderContainer& c) {
    HttpClient::Options options;
    options.baseAddress = kavo::build::baseAddress();
    return std::make_unique<HttpClient>(c.read(authStorageProvider), c.read(appInfoProvider), options);
}};
