/*
 * Unless silenced, gathers the bytes of each loopback connection until one whole request has
 * arrived, records it and writes back a scripted answer. Control runs from incomingConnection() to
 * serve(), which connects the socket's signals, then through onData() to answerFor() and
 * respond(). An entry in m_buffers means that the socket's request is still being collected, and
 * its removal marks the request as taken. Socket signals and timers drive the work, so a test has
 * to keep its event loop spinning for an answer to go out. The FakeResponse builders only fill in
 * a value; respond() gives its fields their effect.
 */
#include "support/fake_http_server.h"

#include <QPointer>
#include <QSslSocket>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

namespace {

const QByteArray kApiPrefix = QByteArrayLiteral("/mobile-api/index.php");

QByteArray reasonFor(int status)
{
    switch (status) {
    case 200: return "OK";
    case 201: return "Created";
    case 204: return "No Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 307: return "Temporary Redirect";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 409: return "Conflict";
    case 422: return "Unprocessable Entity";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    default: return "Status";
    }
}

} // namespace

// The first match wins when a name occurs twice. An empty result can also mean a header sent with
// an empty value; hasHeader() tells the two apart.
QByteArray RecordedRequest::header(const QByteArray& name) const
{
    for (const auto& [n, v] : headers)
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            return v;
    return {};
}

bool RecordedRequest::hasHeader(const QByteArray& name) const
{
    for (const auto& h : headers)
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QByteArray RecordedRequest::path() const
{
    const qsizetype q = target.indexOf('?');
    return q < 0 ? target : target.left(q);
}

QByteArray RecordedRequest::query() const
{
    const qsizetype q = target.indexOf('?');
    return q < 0 ? QByteArray() : target.mid(q + 1);
}

std::optional<Json> RecordedRequest::json() const { return kavo::json::parse(body); }

FakeResponse FakeResponse::json(int status, const QByteArray& body)
{
    FakeResponse r;
    r.status = status;
    r.body = body;
    r.headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("application/json; charset=utf-8")));
    return r;
}

FakeResponse FakeResponse::jsonBody(int status, const Json& body) { return json(status, kavo::json::dump(body)); }

FakeResponse FakeResponse::envelope(const Json& data)
{
    Json body = Json::object();
    body["success"] = true;
    body["data"] = data;
    return jsonBody(200, body);
}

FakeResponse FakeResponse::failure(int status, const QString& message)
{
    Json body = Json::object();
    body["success"] = false;
    body["message"] = message.toStdString();
    return jsonBody(status, body);
}

FakeResponse FakeResponse::text(int status, const QByteArray& body, const QByteArray& contentType)
{
    FakeResponse r;
    r.status = status;
    r.body = body;
    if (!contentType.isEmpty())
        r.headers.append(qMakePair(QByteArray("Content-Type"), contentType));
    return r;
}

FakeResponse FakeResponse::closeConnection()
{
    FakeResponse r;
    r.action = Action::closeConnection;
    return r;
}

FakeResponse FakeResponse::hang()
{
    FakeResponse r;
    r.action = Action::hang;
    return r;
}

FakeResponse FakeResponse::raw(const QByteArray& bytes)
{
    FakeResponse r;
    r.action = Action::raw;
    r.rawBytes = bytes;
    return r;
}

FakeResponse& FakeResponse::withHeader(const QByteArray& name, const QByteArray& value)
{
    headers.append(qMakePair(name, value));
    return *this;
}

FakeResponse& FakeResponse::withDelay(int ms)
{
    delayMs = ms;
    return *this;
}

// Zero is a real value here: the head goes out alone and the whole body follows after the pause.
// Only a negative afterBytes, the default, means no pause.
FakeResponse& FakeResponse::withBodyPause(int afterBytes, int ms)
{
    pauseAfterBytes = afterBytes;
    pauseMs = ms;
    return *this;
}

FakeHttpServer::FakeHttpServer(QObject* parent)
    : QTcpServer(parent), m_fallback(FakeResponse::text(500, "unscripted request", "text/plain"))
{
    listen(QHostAddress::LocalHost, 0);
}

FakeHttpServer::~FakeHttpServer()
{
    close();
}

// The scheme follows m_tls at the time of the call, so call useTls() before handing the address to
// a client.
QString FakeHttpServer::baseUrl() const
{
    return QStringLiteral("%1://127.0.0.1:%2").arg(m_tls ? QStringLiteral("https") : QStringLiteral("http")).arg(serverPort());
}

QString FakeHttpServer::apiBase() const { return baseUrl() + QString::fromLatin1(kApiPrefix); }

void FakeHttpServer::enqueue(FakeResponse response) { m_queue.append(std::move(response)); }

void FakeHttpServer::on(const QByteArray& method, const QByteArray& path, Handler handler)
{
    m_routes.append({method.toUpper(), path, std::move(handler)});
}

void FakeHttpServer::on(const QByteArray& method, const QByteArray& path, FakeResponse response)
{
    on(method, path, [response](const RecordedRequest&) { return response; });
}

void FakeHttpServer::setFallback(FakeResponse response) { m_fallback = std::move(response); }

void FakeHttpServer::useTls(const QSslCertificate& certificate, const QSslKey& key)
{
    m_certificate = certificate;
    m_key = key;
    m_tls = true;
}

// Unlike route matching, this compares the method exactly as it was sent. The suffix test lets
// "/products" take "/mobile-api/index.php/products", but equally "/old/products".
QList<RecordedRequest> FakeHttpServer::requestsTo(const QByteArray& method, const QByteArray& pathEnd) const
{
    QList<RecordedRequest> out;
    for (const RecordedRequest& r : m_requests)
        if ((method.isEmpty() || r.method == method) && r.path().endsWith(pathEnd))
            out << r;
    return out;
}

std::optional<Json> FakeHttpServer::lastBody(const QByteArray& method, const QByteArray& pathEnd) const
{
    const QList<RecordedRequest> matching = requestsTo(method, pathEnd);
    if (matching.isEmpty())
        return std::nullopt;
    return matching.last().json();
}

// Counts every request still held in m_requests, so a second wait needs a higher count or
// clearRequests() first. Requests are recorded before they are answered, so true does not mean
// that the client has its answer.
bool FakeHttpServer::waitForRequests(int count, int timeoutMs)
{
    return QTest::qWaitFor([&] { return m_requests.size() >= count; }, timeoutMs);
}

void FakeHttpServer::incomingConnection(qintptr descriptor)
{
    ++m_connections;
    if (m_tls) {
        auto* socket = new QSslSocket(this);
        if (!socket->setSocketDescriptor(descriptor)) {
            delete socket;
            return;
        }
        socket->setLocalCertificate(m_certificate);
        socket->setPrivateKey(m_key);
        socket->setPeerVerifyMode(QSslSocket::VerifyNone);
        // The handlers are connected before the handshake starts, so that no decrypted data or
        // disconnect goes unheard.
        serve(socket);
        socket->startServerEncryption();
        return;
    }
    auto* socket = new QTcpSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        return;
    }
    serve(socket);
}

void FakeHttpServer::serve(QTcpSocket* socket)
{
    connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
        m_buffers.remove(socket);
        socket->deleteLater();
    });
    // A silent connection gets no buffer and no readyRead handler; only its clean-up on disconnect
    // stays connected. The flag is read once per connection, so changing it leaves open ones as
    // they were.
    if (m_silent)
        return;
    m_buffers.insert(socket, {});
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onData(socket); });
}

void FakeHttpServer::onData(QTcpSocket* socket)
{
    auto it = m_buffers.find(socket);
    if (it == m_buffers.end()) {
        socket->readAll(); // one request per connection; later bytes are ignored
        return;
    }
    // TCP may deliver a request in pieces, so each call appends and parses again from the start,
    // returning early until the blank line after the head is there.
    it->append(socket->readAll());
    const QByteArray& buffer = *it;
    const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
    if (headEnd < 0)
        return;
    const QList<QByteArray> lines = buffer.left(headEnd).split('\n');
    RecordedRequest request;
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    request.method = requestLine.value(0);
    request.target = requestLine.value(1);
    qsizetype length = 0;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const qsizetype colon = line.indexOf(':');
        // Splitting at the first colon keeps later ones in the value: "Host: localhost:8080" gives
        // "localhost:8080". Lines with no colon, or with nothing before it, are skipped.
        if (colon <= 0)
            continue;
        const QByteArray name = line.left(colon).trimmed();
        const QByteArray value = line.mid(colon + 1).trimmed();
        request.headers.append(qMakePair(name, value));
        if (name.compare("content-length", Qt::CaseInsensitive) == 0)
            length = value.toLongLong();
    }
    // The 4 is the length of the blank-line marker. With a 50-byte head and Content-Length 10, the
    // request is complete at 64 bytes. Without that header, length stays 0 and the request is
    // complete as soon as its head is.
    if (buffer.size() - (headEnd + 4) < length)
        return;
    request.body = buffer.mid(headEnd + 4, length);
    // The body is copied out before this, since erasing the entry ends the life of buffer. Erasing
    // it before answering makes onData() drop whatever the client sends next, so the request is
    // recorded once.
    m_buffers.erase(it);
    m_requests.append(request);
    respond(socket, answerFor(request));
}

FakeResponse FakeHttpServer::answerFor(const RecordedRequest& request)
{
    const QByteArray path = request.path();
    // The latest route given for a method and path wins, so a test can replace a fixture's answer.
    for (auto it = m_routes.crbegin(); it != m_routes.crend(); ++it) {
        const auto& [method, routePath, handler] = *it;
        if (method != request.method.toUpper())
            continue;
        if (path == routePath || path == kApiPrefix + routePath)
            return handler(request);
    }
    // The queue is used up only by requests that no route matches: with a route for GET /auth/me,
    // such a request leaves an enqueued answer for a later one. The fallback is copied, so it can
    // serve repeatedly.
    if (!m_queue.isEmpty())
        return m_queue.takeFirst();
    return m_fallback;
}

void FakeHttpServer::respond(QTcpSocket* socket, const FakeResponse& response)
{
    QPointer<QTcpSocket> guarded(socket);
    // The lambda owns a copy of the response and watches the socket through QPointer, because with
    // a delay it runs after respond() has returned and the client may have hung up by then.
    auto write = [guarded, response] {
        if (!guarded)
            return;
        switch (response.action) {
        case FakeResponse::Action::hang:
            return;
        case FakeResponse::Action::closeConnection:
            guarded->abort();
            return;
        case FakeResponse::Action::raw:
            guarded->write(response.rawBytes);
            guarded->disconnectFromHost();
            return;
        case FakeResponse::Action::answer:
            break;
        }
        QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + ' '
            + (response.reason.isEmpty() ? reasonFor(response.status) : response.reason) + "\r\n";
        for (const auto& [name, value] : response.headers)
            head += name + ": " + value + "\r\n";
        head += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\nConnection: close\r\n\r\n";
        if (response.pauseAfterBytes < 0) {
            guarded->write(head + response.body);
            guarded->disconnectFromHost();
            return;
        }
        // With the body "hello world", a pause after 5 bytes sends the head with Content-Length 11
        // and "hello", then " world" once pauseMs has passed. flush() pushes the first part out
        // now instead of leaving it in the socket's write buffer.
        guarded->write(head + response.body.left(response.pauseAfterBytes));
        guarded->flush();
        QTimer::singleShot(response.pauseMs, guarded, [guarded, rest = response.body.mid(response.pauseAfterBytes)] {
            if (!guarded)
                return;
            guarded->write(rest);
            guarded->disconnectFromHost();
        });
    };
    if (response.delayMs > 0)
        QTimer::singleShot(response.delayMs, socket, write);
    else
        write();
}
