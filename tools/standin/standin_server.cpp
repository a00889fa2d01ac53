/*
 * Answers HTTP requests on a loopback port from an API object and can spoil chosen answers on
 * purpose, so a client's error handling can be tried out. Bytes from a socket go into that
 * connection's parser, processNext takes out one complete request at a time, and dispatch hands it
 * to the control routes, the label page or the API. API requests first pass the fault settings,
 * which may delay, replace or drop the answer. Work runs from Qt signals and timers, so an event
 * loop is needed, and code looks a connection up again in m_connections wherever it may have ended
 * meanwhile.
 */
#include "standin_server.h"

#include "standin_api_internal.h"

#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

namespace kavo::standin {

// State of one accepted socket. Both flags make processNext stop, but busy is temporary while
// closed is final.
struct StandinServer::Connection {
    // Holds the bytes of a half-received request between readyRead signals, so it cannot be shared
    // between sockets.
    HttpRequestParser parser;
    bool busy = false;   // an answer is being delayed; later requests wait their turn
    // Set as soon as no further request may be answered, which can be before the socket has really
    // disconnected; input arriving after that is ignored.
    bool closed = false;
};

namespace {

// record appends first and trims afterwards, so the 1001st entry pushes out the oldest one.
constexpr qsizetype kRequestLogLimit = 1000;

HttpResponse jsonAnswer(int status, const Json& body)
{
    HttpResponse r;
    r.status = status;
    r.body = json::dump(body);
    return r;
}

HttpResponse refusal(int status, const QString& message)
{
    return jsonAnswer(status, Json{{"success", false}, {"message", message.toStdString()}});
}

HttpResponse htmlPage(int status, const QByteArray& body)
{
    HttpResponse r;
    r.status = status;
    r.contentType = "text/html; charset=utf-8";
    r.body = body;
    return r;
}

HttpResponse controlOk(Json data) { return jsonAnswer(200, Json{{"success", true}, {"data", std::move(data)}}); }

// Text for a Status fault that brings no message of its own: 409 and 422 have their own wording,
// and another status such as 503 gets the general one.
QString defaultRefusal(int status)
{
    if (status == 409)
        return QStringLiteral("تعارض في البيانات: تم تعديل السجل أو حفظه من قبل.");
    if (status == 422)
        return QStringLiteral("البيانات المرسلة غير صالحة.");
    return QStringLiteral("تعذر تنفيذ الطلب على الخادم.");
}

} // namespace

StandinServer::StandinServer(DemoLogins logins, QObject* parent)
    : QObject(parent)
    , m_api(std::move(logins))
{
    connect(&m_server, &QTcpServer::newConnection, this, &StandinServer::onNewConnection);
}

StandinServer::~StandinServer()
{
    m_server.close();
    // Our handlers are detached before the abort because abort() emits disconnected, and that
    // handler would otherwise run on a server that is being destroyed.
    for (auto& [socket, c] : m_connections) {
        socket->disconnect(this);
        socket->abort();
    }
}

bool StandinServer::listen(quint16 port)
{
    // Port 0 lets the system pick a free port; origin() then reports the one really in use.
    if (!m_server.listen(QHostAddress(QHostAddress::LocalHost), port))
        return false;
    // Must follow a successful listen, since serverPort() is 0 until then.
    m_api.publicOrigin = origin();
    return true;
}

void StandinServer::close()
{
    // Closing the listener does not end sockets already accepted, so they are aborted one by one
    // below. Their map entries go later, when the event loop runs the deferred erase.
    m_server.close();
    // Copied first: each socket's disconnect handler works on the map.
    QList<QTcpSocket*> open;
    for (const auto& [socket, c] : m_connections)
        open.append(socket);
    for (QTcpSocket* socket : open)
        socket->abort();
}

QString StandinServer::origin() const
{
    return QStringLiteral("http://127.0.0.1:") + QString::number(m_server.serverPort());
}

QString StandinServer::baseUrl() const { return origin() + QStringLiteral("/mobile-api/index.php"); }

// The path segments in front of an API route. They have to match the path in baseUrl(), or
// dispatch answers the client's requests with 404.
QStringList StandinServer::apiPrefix() { return {QStringLiteral("mobile-api"), QStringLiteral("index.php")}; }

bool StandinServer::isAllowedPeer(const QHostAddress& address)
{
    if (address.isLoopback())
        return true;
    // An IPv4 loopback peer seen through a dual-stack socket.
    bool ok = false;
    const quint32 v4 = address.toIPv4Address(&ok);
    return ok && (v4 >> 24) == 127;
}

// Replaces rules, delay and release flag together. The API object holds its own copy of the
// release flag, so both are set here and must stay equal.
void StandinServer::setFaults(FaultSettings faults)
{
    m_faults = std::move(faults);
    m_api.releaseRequired = m_faults.releaseRequired;
}

void StandinServer::addFault(RouteFault fault) { m_faults.rules.append(std::move(fault)); }

void StandinServer::clearFaults() { setFaults({}); }

// A negative delay counts as 0. Requests already waiting on a timer keep the delay they started
// with.
void StandinServer::setDelay(int ms) { m_faults.delayMs = std::max(0, ms); }

void StandinServer::setReleaseRequired(bool required)
{
    m_faults.releaseRequired = required;
    m_api.releaseRequired = required;
}

// Connections stay open. A request still waiting out its delay is answered afterwards with the
// fault it had already been given, and then appears in the emptied log.
void StandinServer::reset()
{
    m_api.reset();
    clearFaults();
    m_requests.clear();
}

void StandinServer::onNewConnection()
{
    // One signal may stand for several waiting connections, so the queue is drained until it
    // returns null.
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        if (!isAllowedPeer(socket->peerAddress())) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        // The entry must exist before the handlers below are connected, because they ignore a
        // socket they cannot find in the map.
        m_connections[socket] = std::make_unique<Connection>();
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
            auto it = m_connections.find(socket);
            if (it == m_connections.end() || it->second->closed)
                return;
            // Bytes are fed even while an answer is being delayed. processNext then returns at
            // once, and the delay timer calls it again to pick up what was buffered.
            it->second->parser.feed(socket->readAll());
            processNext(socket);
        });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            auto it = m_connections.find(socket);
            if (it != m_connections.end())
                it->second->closed = true;
            // Removed later: the disconnect may come from inside our own handling of this socket.
            QTimer::singleShot(0, this, [this, socket] { m_connections.erase(socket); });
            // The deferred erase uses the pointer only as a key and does not dereference it, so it
            // does not depend on the socket still existing.
            socket->deleteLater();
        });
    }
}

// Answers requests sent back to back on one connection in the order they came. It ends when the
// parser needs more bytes, when the connection is closed or when an answer is being delayed.
void StandinServer::processNext(QTcpSocket* socket)
{
    for (;;) {
        // Looked up anew each round, because the dispatch of the previous round may have closed
        // the connection or marked it busy.
        auto it = m_connections.find(socket);
        if (it == m_connections.end() || it->second->closed || it->second->busy)
            return;
        Connection& c = *it->second;
        HttpRequest request;
        int errorStatus = 400;
        switch (c.parser.next(&request, &errorStatus)) {
        case HttpRequestParser::Result::NeedMore:
            return;
        case HttpRequestParser::Result::Error: {
            // After a parse error the start of the next request is unknown, so the connection
            // cannot go on. The refusal is not logged, as there is no complete request to record.
            c.closed = true;
            socket->write(refusal(errorStatus, QStringLiteral("طلب HTTP غير صالح.")).serialize(false));
            // Unlike abort(), this lets the written refusal go out before the socket closes.
            socket->disconnectFromHost();
            return;
        }
        case HttpRequestParser::Result::Ready:
            dispatch(socket, c, request);
            break;
        }
    }
}

// Picks the handler by path. Control and label requests are settled before the fault rules are
// consulted, so they neither use up a rule nor wait for a delay.
void StandinServer::dispatch(QTcpSocket* socket, Connection& c, const HttpRequest& request)
{
    const QStringList& seg = request.segments;
    if (!seg.isEmpty() && seg.first() == QLatin1String("__control")) {
        write(socket, request, control(request), {}, false); // test traffic stays out of the request log
        return;
    }
    if (seg.size() == 2 && seg.first() == QLatin1String("labels") && request.method == "GET") {
        write(socket, request, labelPage(request));
        return;
    }
    const QStringList prefix = apiPrefix();
    if (seg.size() < prefix.size() || seg.mid(0, prefix.size()) != prefix) {
        write(socket, request, refusal(404, QStringLiteral("المسار المطلوب غير موجود.")));
        return;
    }
    // For /mobile-api/index.php/sales/5 the route is {sales, 5} and the text to match is /sales/5.
    // The bare prefix gives an empty route and the text /.
    const QStringList route = seg.mid(prefix.size());
    const QString routeText = QLatin1Char('/') + route.join(QLatin1Char('/'));
    // Asked once, on arrival, and carried through the timer, so a request keeps its fault even if
    // the settings change while it waits.
    const std::optional<RouteFault> fault = m_faults.take(QString::fromLatin1(request.method), routeText);
    // The two delays add up: 200 ms for all requests and 1000 ms from the rule make 1200 ms.
    const int delay = m_faults.delayMs + (fault ? fault->delayMs : 0);
    if (delay <= 0) {
        answerApi(socket, request, route, fault);
        return;
    }
    // Keeps later requests on this connection from overtaking the delayed one.
    c.busy = true;
    QPointer<QTcpSocket> guard(socket);
    // The request, route and fault are captured by value because the caller's request is a local
    // that is gone when the timer fires. The raw pointer serves as map key, while the guard turns
    // null if the socket was deleted, even if a new socket reuses its address.
    QTimer::singleShot(delay, this, [this, guard, socket, request, route, fault] {
        auto it = m_connections.find(socket);
        if (!guard || it == m_connections.end() || it->second->closed) {
            // The client left during the delay: the API is not called, so no data changes, and the
            // log shows status 0.
            record(request, 0, fault ? faultKindName(fault->kind) : QString());
            return;
        }
        // Has to be cleared before processNext below, which would otherwise return at once and
        // leave buffered requests unanswered.
        it->second->busy = false;
        answerApi(socket, request, route, fault);
        processNext(socket);
    });
}

// Gives the real answer or the faulty one. Apart from Slow and LostAnswer, a fault never reaches
// the API, so the data stays as it was. A Slow fault is answered normally here because its delay
// was already spent in dispatch.
void StandinServer::answerApi(QTcpSocket* socket, const HttpRequest& request, const QStringList& route,
                              const std::optional<RouteFault>& fault)
{
    const QString name = fault ? faultKindName(fault->kind) : QString();
    if (!fault || fault->kind == FaultKind::Slow) {
        write(socket, request, m_api.handle(request, route), name);
        return;
    }
    switch (fault->kind) {
    case FaultKind::RouteMissing:
        write(socket, request, refusal(404, QStringLiteral("المسار المطلوب غير موجود.")), name);
        return;
    case FaultKind::Status:
        write(socket, request,
              refusal(fault->status, fault->message.isEmpty() ? defaultRefusal(fault->status) : fault->message), name);
        return;
    case FaultKind::Html500:
        write(socket, request,
              htmlPage(500, "<!DOCTYPE html><html><head><title>500 Internal Server Error</title></head>"
                            "<body><h1>Internal Server Error</h1><p>The server encountered an error.</p></body></html>"),
              name);
        return;
    // The status says success but the body is not JSON, so a client looking at the status alone
    // would not notice.
    case FaultKind::Html200:
        write(socket, request,
              htmlPage(200, "<!DOCTYPE html><html><head><title>Maintenance</title></head>"
                            "<body><h1>Site under maintenance</h1></body></html>"),
              name);
        return;
    // A well-formed success answer whose data is null, for clients that expect an object or a list
    // there.
    case FaultKind::NullData:
        write(socket, request, jsonAnswer(200, Json{{"success", true}, {"data", nullptr}}), name);
        return;
    case FaultKind::LostAnswer:
        m_api.handle(request, route); // the change happens; only the answer is lost
        [[fallthrough]];
    case FaultKind::Drop:
        // Stops processNext from answering further requests already buffered on this connection.
        if (auto it = m_connections.find(socket); it != m_connections.end())
            it->second->closed = true;
        // Status 0 marks a request that got no answer. The fault name tells a dropped request from
        // one whose change was made.
        record(request, 0, name);
        socket->abort();
        return;
    // Handled before the switch; listed here so that each kind has its case.
    case FaultKind::Slow:
        return;
    }
}

// Sends an answer and logs it unless told not to. When the client did not ask to keep the
// connection, closed is set first so that later requests on it are ignored, and disconnectFromHost
// still sends what is pending.
void StandinServer::write(QTcpSocket* socket, const HttpRequest& request, const HttpResponse& response,
                          const QString& fault, bool log)
{
    socket->write(response.serialize(request.keepAlive));
    if (!request.keepAlive) {
        if (auto it = m_connections.find(socket); it != m_connections.end())
            it->second->closed = true;
        socket->disconnectFromHost();
    }
    if (log)
        record(request, response.status, fault);
}

// Adds one entry to the request log and announces it. Status 0 means that no answer was sent.
void StandinServer::record(const HttpRequest& request, int status, const QString& fault)
{
    // For the target /x?a=1 the mark is at 2 and the query is a=1. It is kept as sent, without
    // percent-decoding; without a mark it is empty.
    const qsizetype q = request.target.indexOf('?');
    RequestRecord r;
    r.method = QString::fromLatin1(request.method);
    r.path = request.path;
    r.query = q < 0 ? QString() : QString::fromUtf8(request.target.mid(q + 1));
    r.status = status;
    r.fault = fault;
    r.appVersion = QString::fromUtf8(request.header("x-app-version"));
    r.appBuild = QString::fromUtf8(request.header("x-app-build"));
    r.appPlatform = QString::fromUtf8(request.header("x-app-platform"));
    // Only whether a bearer token was sent is kept, not the token itself.
    r.hasToken = request.header("authorization").startsWith("Bearer ");
    // A JSON object is stored as JSON so its fields can be compared one by one. Other content,
    // JSON lists included, is stored as text.
    if (!request.body.isEmpty()) {
        auto parsed = json::parse(request.body);
        if (parsed && parsed->is_object()) {
            // Tests may read the log; secrets in it stay hidden.
            for (const char* key : {"password", "new_password", "confirm_password", "admin_password"}) {
                if (parsed->contains(key))
                    (*parsed)[key] = "***";
            }
            if (parsed->contains("sql") && (*parsed)["sql"].is_string() && (*parsed)["sql"].get<std::string>().size() > 4096)
                (*parsed)["sql"] = (*parsed)["sql"].get<std::string>().substr(0, 4096);
            r.body = std::move(*parsed);
        } else {
            // A cut at 4096 bytes may split a character. Going through QString turns the broken
            // end into a replacement character, so the stored text is valid UTF-8.
            r.body = QString::fromUtf8(request.body.left(4096)).toStdString();
        }
    }
    m_requests.append(r);
    if (m_requests.size() > kRequestLogLimit)
        m_requests.removeFirst();
    // Emitted after the entry is in the log, so a listener reading the log finds it there.
    Q_EMIT requestFinished(r.method, r.path, status);
}

// Shows a product's label as HTML. A segment that is not a number and an id that does not exist
// get the same 404 page.
HttpResponse StandinServer::labelPage(const HttpRequest& request)
{
    bool ok = false;
    const qint64 id = request.segments.at(1).toLongLong(&ok);
    const Product* p = ok ? findProduct(data(), id) : nullptr;
    if (!p)
        return htmlPage(404, "<!DOCTYPE html><html><body><p>Not found</p></body></html>");
    // A product without a SKU is labelled with its id, so product 12 shows 12.
    const QString value = QString::fromStdString(p->sku.empty() ? std::to_string(p->id) : p->sku);
    // All four values go into a single arg() call, which fills the markers in one pass. With
    // chained calls, a product name containing %2 would itself be filled in.
    const QString html = QStringLiteral("<!DOCTYPE html><html lang=\"ar\" dir=\"rtl\"><head><meta charset=\"utf-8\">"
                                        "<title>%1</title></head><body><h2>%1</h2><p>%2</p><p>%3</p>"
                                        "<p style=\"font-family:monospace;font-size:20px\">%4</p></body></html>")
                             .arg(QString::fromStdString(p->name).toHtmlEscaped(),
                                  QString::fromStdString(p->sku).toHtmlEscaped(),
                                  QString::fromStdString(moneyText(p->unitPrice)).toHtmlEscaped(), value.toHtmlEscaped());
    return htmlPage(200, html.toUtf8());
}

// Lets a test inspect and steer the server under /__control. Each block checks both path and
// method; what matches none, such as PUT on faults, falls through to the 404 at the end.
HttpResponse StandinServer::control(const HttpRequest& request)
{
    const QStringList& seg = request.segments;
    const QString what = seg.size() >= 2 ? seg.at(1) : QString();
    const QByteArray& method = request.method;
    StandinData& d = data();

    if (seg.size() == 2 && what == QLatin1String("state") && method == "GET") {
        Json accounts = Json::array();
        for (const auto& [id, a] : d.cashAccounts)
            accounts.push_back(Json{{"id", id}, {"name", a.name}, {"balance", accountBalance(d, id)}});
        qint64 directMovements = 0;
        // Counts only movements with no source kind, the same test the cash-transactions list
        // below uses, so both figures agree.
        for (const auto& [id, m] : d.movements)
            directMovements += m.sourceKind.empty();
        Json out = Json::object();
        out["sales_count"] = static_cast<qint64>(d.sales.size());
        out["purchases_count"] = static_cast<qint64>(d.purchases.size());
        out["expenses_count"] = static_cast<qint64>(d.expenses.size());
        out["cash_transactions_count"] = directMovements;
        out["cash_transfers_count"] = static_cast<qint64>(d.transfers.size());
        out["clients_count"] = static_cast<qint64>(d.clients.size());
        out["suppliers_count"] = static_cast<qint64>(d.suppliers.size());
        out["products_count"] = static_cast<qint64>(d.products.size());
        out["employees_count"] = static_cast<qint64>(d.employees.size());
        out["chat_count"] = static_cast<qint64>(d.chat.size());
        out["sessions_count"] = m_api.activeSessions();
        // Control requests are not logged, so asking for this number does not change it.
        out["requests_count"] = static_cast<qint64>(m_requests.size());
        out["accounts"] = std::move(accounts);
        out["faults"] = m_faults.toJson();
        return controlOk(std::move(out));
    }
    if (seg.size() == 2 && method == "GET"
        && (what == QLatin1String("sales") || what == QLatin1String("purchases") || what == QLatin1String("expenses")
            || what == QLatin1String("cash-transactions") || what == QLatin1String("cash-transfers"))) {
        const std::string cgid = request.queryValue(QStringLiteral("client_generated_id")).toStdString();
        // Without the parameter all records are listed. With it present but empty, only records
        // whose own id is empty match.
        const bool any = !request.hasQuery(QStringLiteral("client_generated_id"));
        Json items = Json::array();
        const auto pick = [&](const std::string& id) { return any || id == cgid; };
        if (what == QLatin1String("sales")) {
            for (const auto& [id, s] : d.sales)
                if (pick(s.clientGeneratedId))
                    items.push_back(m_api.saleJson(id));
        } else if (what == QLatin1String("purchases")) {
            for (const auto& [id, p] : d.purchases)
                if (pick(p.clientGeneratedId))
                    items.push_back(m_api.purchaseJson(id));
        } else if (what == QLatin1String("expenses")) {
            for (const auto& [id, e] : d.expenses)
                if (pick(e.clientGeneratedId))
                    items.push_back(m_api.expenseJson(id));
        } else if (what == QLatin1String("cash-transactions")) {
            for (const auto& [id, m] : d.movements)
                if (m.sourceKind.empty() && pick(m.clientGeneratedId))
                    items.push_back(m_api.movementJson(id));
        } else {
            for (const auto& [id, t] : d.transfers)
                if (pick(t.clientGeneratedId))
                    items.push_back(m_api.transferJson(id));
        }
        // Taken before items is moved into the answer.
        const qint64 count = static_cast<qint64>(items.size());
        return controlOk(Json{{"count", count}, {"items", std::move(items)}});
    }
    if (seg.size() == 2 && what == QLatin1String("faults")) {
        if (method == "GET")
            return controlOk(m_faults.toJson());
        if (method == "DELETE") {
            clearFaults();
            return controlOk(m_faults.toJson());
        }
        if (method == "POST") {
            // An empty body counts as an empty object, so a bare POST clears the rules and keeps
            // the delay and the release flag.
            auto body = json::parse(request.body.isEmpty() ? QByteArray("{}") : request.body);
            if (!body || !body->is_object())
                return refusal(400, QStringLiteral("the body must be a JSON object"));
            // Changes are made on a copy that takes effect only at setFaults below. If the third
            // of five rules is malformed, the request is refused and the active settings stay as
            // they were.
            FaultSettings next = m_faults;
            const Json* append = json::find(*body, "append");
            // Rules are replaced unless append is exactly true. With two rules active, posting one
            // more gives three with append and one without.
            if (!(append && append->is_boolean() && append->get<bool>()))
                next.rules.clear();
            if (const Json* rules = json::find(*body, "faults")) {
                if (!rules->is_array())
                    return refusal(400, QStringLiteral("faults must be a list"));
                for (const Json& r : *rules) {
                    QString error;
                    auto rule = RouteFault::fromJson(r, &error);
                    if (!rule)
                        return refusal(400, error);
                    next.rules.append(*rule);
                }
            }
            if (const Json* delay = json::find(*body, "delay_ms")) {
                // The type is checked first so that the value is read only from an integer. The
                // upper limit is ten minutes and fits an int.
                if (!delay->is_number_integer() || delay->get<std::int64_t>() < 0 || delay->get<std::int64_t>() > 600000)
                    return refusal(400, QStringLiteral("delay_ms must be 0 to 600000"));
                next.delayMs = static_cast<int>(delay->get<std::int64_t>());
            }
            if (const Json* release = json::find(*body, "release_required")) {
                if (!release->is_boolean())
                    return refusal(400, QStringLiteral("release_required must be true or false"));
                next.releaseRequired = release->get<bool>();
            }
            // Goes through setFaults rather than a plain assignment so that the API's copy of the
            // release flag follows.
            setFaults(next);
            return controlOk(m_faults.toJson());
        }
    }
    if (seg.size() == 2 && what == QLatin1String("reset") && method == "POST") {
        reset();
        return controlOk(Json{{"reset", true}});
    }
    if (seg.size() == 2 && what == QLatin1String("requests")) {
        if (method == "DELETE") {
            m_requests.clear();
            return controlOk(Json{{"count", 0}});
        }
        if (method == "GET") {
            Json items = Json::array();
            // Entries come out oldest first, with the named password fields already masked when
            // they were recorded.
            for (const RequestRecord& r : m_requests) {
                items.push_back(Json{{"method", r.method.toStdString()},
                                     {"path", r.path.toStdString()},
                                     {"query", r.query.toStdString()},
                                     {"status", r.status},
                                     {"fault", r.fault.toStdString()},
                                     {"app_version", r.appVersion.toStdString()},
                                     {"app_build", r.appBuild.toStdString()},
                                     {"app_platform", r.appPlatform.toStdString()},
                                     {"has_token", r.hasToken},
                                     {"body", r.body}});
            }
            return controlOk(Json{{"count", static_cast<qint64>(m_requests.size())}, {"items", std::move(items)}});
        }
    }
    return refusal(404, QStringLiteral("unknown control route"));
}

} // namespace kavo::standin
