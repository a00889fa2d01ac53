#pragma once

// A loopback HTTP/1.1 server for tests: answers each request with a scripted raw answer and records
// what it received. It listens on 127.0.0.1 on a free port, so tests can run in parallel.
//
//   FakeHttpServer server;
//   server.enqueue(FakeResponse::envelope(Json{{"id", 7}}));            // the next request, any route
//   server.on("GET", "/auth/me", [](const RecordedRequest&) {           // every GET of that route
//       return FakeResponse::failure(401, "انتهت الجلسة");
//   });
//   HttpClient::Options options;
//   options.baseAddress = server.apiBase();                             // http://127.0.0.1:PORT/mobile-api/index.php
//   ... make the call ...
//   QCOMPARE(server.requests().size(), 1);
//   QCOMPARE(server.requests()[0].header("authorization"), QByteArray("Bearer abc"));
//   QCOMPARE(server.requests()[0].target, QByteArray("/mobile-api/index.php/products?search=a+b"));
//
// Choice of answer: the latest matching route first (method and path; the path may leave out the
// "/mobile-api/index.php" prefix; the query is ignored), then the queue in order, then the fallback
// (status 500, text "unscripted request"). Every answer closes its connection afterwards.
// Scripted faults: withDelay (nothing for a while), withBodyPause (a pause inside the body),
// closeConnection (close without answering), hang (never answer), raw (exact bytes).
// useTls(certificate, key) serves HTTPS; setSilent(true) accepts connections and never reads or writes.

#include "shared/models/json_read.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMetaType>
#include <QPair>
#include <QSslCertificate>
#include <QSslKey>
#include <QString>
#include <QTcpServer>
#include <QUrl>

#include <functional>
#include <optional>

class QTcpSocket;

struct RecordedRequest {
    QByteArray method;
    QByteArray target; // path with query, exactly as sent
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;

    // The value of a header, by case-insensitive name; empty when absent.
    QByteArray header(const QByteArray& name) const;
    bool hasHeader(const QByteArray& name) const;
    QByteArray path() const;  // target without the query
    QByteArray query() const; // what follows "?", empty when none
    std::optional<Json> json() const;
};

struct FakeResponse {
    enum class Action { answer, closeConnection, hang, raw };

    Action action = Action::answer;
    int status = 200;
    QByteArray reason;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    QByteArray rawBytes;
    int delayMs = 0;          // before anything is written
    int pauseAfterBytes = -1; // body bytes written before the pause
    int pauseMs = 0;

    static FakeResponse json(int status, const QByteArray& body);
    static FakeResponse jsonBody(int status, const Json& body);
    // {"success": true, "data": data}
    static FakeResponse envelope(const Json& data = Json());
    // {"success": false, "message": message} with the given status
    static FakeResponse failure(int status, const QString& message);
    static FakeResponse text(int status, const QByteArray& body,
                             const QByteArray& contentType = QByteArrayLiteral("text/html; charset=utf-8"));
    static FakeResponse closeConnection();
    static FakeResponse hang();
    static FakeResponse raw(const QByteArray& bytes);

    FakeResponse& withHeader(const QByteArray& name, const QByteArray& value);
    FakeResponse& withDelay(int ms);
    FakeResponse& withBodyPause(int afterBytes, int ms);
};
// Table-driven tests take answers as data rows.
Q_DECLARE_METATYPE(FakeResponse)

class FakeHttpServer : public QTcpServer {
    Q_OBJECT
public:
    using Handler = std::function<FakeResponse(const RecordedRequest&)>;

    explicit FakeHttpServer(QObject* parent = nullptr);
    ~FakeHttpServer() override;

    // "http://127.0.0.1:PORT" (https with TLS), and the same followed by "/mobile-api/index.php".
    QString baseUrl() const;
    QString apiBase() const;
    quint16 port() const { return serverPort(); }

    void enqueue(FakeResponse response);
    void on(const QByteArray& method, const QByteArray& path, Handler handler);
    void on(const QByteArray& method, const QByteArray& path, FakeResponse response);
    void setFallback(FakeResponse response);

    void useTls(const QSslCertificate& certificate, const QSslKey& key);
    void setSilent(bool silent) { m_silent = silent; }

    const QList<RecordedRequest>& requests() const { return m_requests; }
    // The requests of `method` whose path (without the query) ends with `pathEnd`, oldest first;
    // an empty method takes every method.
    QList<RecordedRequest> requestsTo(const QByteArray& method, const QByteArray& pathEnd) const;
    // The JSON body of the newest such request; none when there is no such request or no JSON body.
    std::optional<Json> lastBody(const QByteArray& method, const QByteArray& pathEnd) const;
    void clearRequests() { m_requests.clear(); }
    // Spins the event loop until `count` requests arrived or the time ran out.
    bool waitForRequests(int count, int timeoutMs = 5000);
    int connectionCount() const { return m_connections; }

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    void serve(QTcpSocket* socket);
    void onData(QTcpSocket* socket);
    FakeResponse answerFor(const RecordedRequest& request);
    void respond(QTcpSocket* socket, const FakeResponse& response);

    QList<RecordedRequest> m_requests;
    QList<FakeResponse> m_queue;
    QList<std::tuple<QByteArray, QByteArray, Handler>> m_routes;
    FakeResponse m_fallback;
    QHash<QTcpSocket*, QByteArray> m_buffers;
    QSslCertificate m_certificate;
    QSslKey m_key;
    bool m_tls = false;
    bool m_silent = false;
    int m_connections = 0;
};
