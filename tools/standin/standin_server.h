#pragma once

#include "http_message.h"
#include "standin_api.h"
#include "standin_faults.h"

#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QTcpServer>

#include <map>
#include <memory>

class QTcpSocket;

namespace kavo::standin {

// One handled (or refused) request, for tests that check what the client sent.
struct RequestRecord {
    QString method;
    QString path;  // the decoded path, prefix included
    QString query; // the raw query text
    int status = 0; // 0 when the connection was closed without an answer
    QString fault;  // the fault that caught it, empty when none
    QString appVersion, appBuild, appPlatform; // the client's X-App-* headers
    bool hasToken = false;                      // a Bearer token came along (its value is not kept)
    Json body;                                  // the JSON body with passwords masked; null when none
};

// The local stand-in for the business server: HTTP/1.1 on 127.0.0.1 only, the API under
// "/mobile-api/index.php", switchable faults, and control routes under "/__control/".
// Usable in-process (tests start it on port 0 and steer it by calls) or from kavo-standin.
class StandinServer : public QObject {
    Q_OBJECT
public:
    explicit StandinServer(DemoLogins logins = {}, QObject* parent = nullptr);
    ~StandinServer() override;

    // Binds to 127.0.0.1; port 0 picks a free one.
    bool listen(quint16 port = 0);
    // Stops listening and cuts every open connection, as a server that went down. Data, sessions
    // and faults stay: listen() on the same port brings the same server back.
    void close();
    QString errorString() const { return m_server.errorString(); }
    quint16 port() const { return m_server.serverPort(); }
    QString origin() const;  // "http://127.0.0.1:PORT"
    QString baseUrl() const; // origin + "/mobile-api/index.php"

    StandinApi& api() { return m_api; }
    StandinData& data() { return m_api.data(); }

    const FaultSettings& faults() const { return m_faults; }
    void setFaults(FaultSettings faults);
    void addFault(RouteFault fault);
    void clearFaults();
    void setDelay(int ms);
    void setReleaseRequired(bool required);

    // Seeded data again, no sessions, no faults, an empty request log.
    void reset();

    const QList<RequestRecord>& requests() const { return m_requests; }
    void clearRequests() { m_requests.clear(); }

    static bool isAllowedPeer(const QHostAddress& address);
    static QStringList apiPrefix();

Q_SIGNALS:
    void requestFinished(const QString& method, const QString& path, int status);

private:
    struct Connection;

    void onNewConnection();
    void processNext(QTcpSocket* socket);
    void dispatch(QTcpSocket* socket, Connection& c, const HttpRequest& request);
    void answerApi(QTcpSocket* socket, const HttpRequest& request, const QStringList& route,
                   const std::optional<RouteFault>& fault);
    void write(QTcpSocket* socket, const HttpRequest& request, const HttpResponse& response, const QString& fault = {},
               bool log = true);
    void record(const HttpRequest& request, int status, const QString& fault);
    HttpResponse control(const HttpRequest& request);
    HttpResponse labelPage(const HttpRequest& request);

    QTcpServer m_server;
    StandinApi m_api;
    FaultSettings m_faults;
    std::map<QTcpSocket*, std::unique_ptr<Connection>> m_connections;
    QList<RequestRecord> m_requests;
};

} // namespace kavo::standin
