/*
 * Checks the server's HTTP side below the level of the API client: splitting bytes into requests,
 * decoding targets, reading fault rules from text, filtering peer addresses and handling raw
 * connections. The table-driven tests call the parser, the option reader and the address filter
 * directly, with no socket involved. The last two tests start a real server on a free port and
 * talk to it through QTcpSocket, because an ordinary HTTP client would not send such malformed or
 * pipelined bytes. Nothing is shared between tests: each one creates the parser or server it
 * needs.
 */
#include "http_message.h"
#include "standin_faults.h"
#include "standin_server.h"

#include <QNetworkInterface>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTest>

using namespace kavo::standin;

namespace {

// Gives the rows a real QStringList, because Qt Test checks the type of each value against its
// column at run time.
QStringList names(std::initializer_list<const char*> list)
{
    QStringList out;
    for (const char* s : list)
        out.append(QString::fromUtf8(s));
    return out;
}

// Writes raw bytes to the server and collects everything it sends until it closes or goes quiet.
QByteArray exchange(quint16 port, const QByteArray& bytes, bool* closed = nullptr)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    // Blocking is fine here although the server lives in the same thread: the system completes the
    // connection in the listening socket's queue. If it fails, the result is empty and *closed is
    // left as it was.
    if (!socket.waitForConnected(5000))
        return {};
    socket.write(bytes);
    QByteArray got;
    bool ended = false;
    QObject::connect(&socket, &QTcpSocket::disconnected, [&] { ended = true; });
    // At most 50 rounds of 20 ms, about one second. Once the end of a head has been seen, the loop
    // still runs until i is 11, about 240 ms in all, so that a second answer or the closing of the
    // connection can arrive.
    for (int i = 0; i < 50 && !ended; ++i) {
        // qWait() keeps the event loop running, which a server in this thread needs in order to
        // read and answer.
        QTest::qWait(20);
        got += socket.readAll();
        if (got.contains("\r\n\r\n") && i > 10)
            break;
    }
    got += socket.readAll();
    if (closed)
        *closed = ended || socket.state() == QAbstractSocket::UnconnectedState;
    return got;
}

} // namespace

class TestStandinHttp : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void parser_data()
    {
        // Each chunk is one feed() call, so a row decides where the bytes are cut.
        QTest::addColumn<QByteArrayList>("chunks");
        // The number of complete requests the parser must hand out, not the number of chunks.
        QTest::addColumn<int>("requests");
        QTest::addColumn<int>("errorStatus"); // 0: no error
        QTest::addColumn<QByteArray>("lastBody");
        QTest::newRow("whole") << QByteArrayList{"GET /a HTTP/1.1\r\nHost: x\r\n\r\n"} << 1 << 0 << QByteArray();
        // The cuts fall inside a header name, inside the blank line and inside the body: "ab" and
        // "cde" have to come out as "abcde".
        QTest::newRow("head and body split byte-wise")
            << QByteArrayList{"POST /a HTTP/1.1\r\nContent-Le", "ngth: 5\r\n\r", "\nab", "cde"} << 1 << 0 << QByteArray("abcde");
        // Content-Length 2 takes just "hi", and the GET directly behind it is the second request.
        // That one has no body, so the last body is empty.
        QTest::newRow("two pipelined")
            << QByteArrayList{"POST /a HTTP/1.1\r\nContent-Length: 2\r\n\r\nhiGET /b HTTP/1.1\r\n\r\n"} << 2 << 0 << QByteArray();
        // Only 3 of the 9 announced bytes are there, which is neither a request nor an error: the
        // parser waits for more.
        QTest::newRow("body not complete yet") << QByteArrayList{"POST /a HTTP/1.1\r\nContent-Length: 9\r\n\r\nabc"} << 0 << 0
                                               << QByteArray();
        QTest::newRow("bad request line") << QByteArrayList{"HELLO\r\n\r\n"} << 0 << 400 << QByteArray();
        QTest::newRow("target without slash") << QByteArrayList{"GET a HTTP/1.1\r\n\r\n"} << 0 << 400 << QByteArray();
        QTest::newRow("negative length") << QByteArrayList{"POST /a HTTP/1.1\r\nContent-Length: -1\r\n\r\n"} << 0 << 400 << QByteArray();
        // Refused on the announced length alone, before any byte of the body has arrived.
        QTest::newRow("huge length") << QByteArrayList{"POST /a HTTP/1.1\r\nContent-Length: 999999999999\r\n\r\n"} << 0 << 413
                                     << QByteArray();
        // The parser takes a body only by Content-Length, so a chunked one is answered with 411.
        QTest::newRow("chunked upload") << QByteArrayList{"POST /a HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n"} << 0 << 411
                                        << QByteArray();
        // The blank line never comes. 70000 bytes are over the parser's limit for a head, so it
        // reports 431 instead of collecting on.
        QTest::newRow("endless head") << QByteArrayList{"GET /a HTTP/1.1\r\nX: " + QByteArray(70000, 'a')} << 0 << 431 << QByteArray();
    }

    void parser()
    {
        QFETCH(QByteArrayList, chunks);
        QFETCH(int, requests);
        QFETCH(int, errorStatus);
        QFETCH(QByteArray, lastBody);
        HttpRequestParser parser;
        int seen = 0;
        int error = 0;
        HttpRequest last;
        for (const QByteArray& chunk : chunks) {
            parser.feed(chunk);
            // One chunk can complete several requests, so next() is called until it returns
            // something other than Ready. Only then is the next chunk fed.
            for (;;) {
                HttpRequest r;
                int status = 0;
                const auto result = parser.next(&r, &status);
                if (result == HttpRequestParser::Result::Ready) {
                    ++seen;
                    last = r;
                    continue;
                }
                if (result == HttpRequestParser::Result::Error)
                    error = status;
                break;
            }
            // Nothing more is fed after an error; the inner break left only the loop over next().
            if (error)
                break;
        }
        QCOMPARE(seen, requests);
        QCOMPARE(error, errorStatus);
        // Without a complete request, last is still a default value and its body says nothing.
        if (requests > 0)
            QCOMPARE(last.body, lastBody);
    }

    void targetDecoding_data()
    {
        QTest::addColumn<QByteArray>("target");
        QTest::addColumn<QStringList>("segments");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::newRow("plus is a space") << QByteArray("/products?search=a+b") << names({"products"}) << "search" << "a b";
        // The plus sign has to become a space before the percent codes are decoded. The other way
        // round, %2B1 would first turn into "+1" and then into " 1".
        QTest::newRow("encoded plus") << QByteArray("/products?search=%2B1") << names({"products"}) << "search" << "+1";
        QTest::newRow("arabic") << QByteArray("/clients?search=%D9%85%D8%AD%D9%85%D8%AF") << names({"clients"}) << "search"
                                << QStringLiteral("محمد");
        // A key without "=" counts as present with an empty value, which is why hasQuery() is
        // checked besides the value.
        QTest::newRow("bare key") << QByteArray("/x?flag&search=") << names({"x"}) << "flag" << "";
        QTest::newRow("doubled slashes dropped") << QByteArray("/mobile-api//index.php/sales/") << names({"mobile-api", "index.php", "sales"})
                                                 << "none" << "";
        QTest::newRow("encoded path segment") << QByteArray("/reports/invoice%2Dprofit") << names({"reports", "invoice-profit"})
                                              << "none" << "";
    }

    void targetDecoding()
    {
        QFETCH(QByteArray, target);
        QFETCH(QStringList, segments);
        QFETCH(QString, key);
        QFETCH(QString, value);
        HttpRequestParser parser;
        parser.feed("GET " + target + " HTTP/1.1\r\n\r\n");
        HttpRequest r;
        int status = 0;
        QCOMPARE(parser.next(&r, &status), HttpRequestParser::Result::Ready);
        QCOMPARE(r.segments, segments);
        QCOMPARE(r.queryValue(key), value);
        // "none" marks the rows whose target has no query: the value must be empty there, and the
        // key is not expected to exist.
        if (key != QLatin1String("none"))
            QVERIFY(r.hasQuery(key));
    }

    void faultOption_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("delay");
        QTest::addColumn<QString>("message");
        // The text gives no status, so the rule keeps its default of 422, even for a kind that
        // sends no answer.
        QTest::newRow("lost answer on POST") << "POST /sales=lost" << true << "POST" << "/sales" << "lost" << 422 << 0 << "";
        QTest::newRow("missing on any method") << "/chat=missing" << true << "" << "/chat" << "missing" << 422 << 0 << "";
        // The method is turned into capitals, and a bare number stands for the kind "status" with
        // that number.
        QTest::newRow("status code") << "put /sales/*=409" << true << "PUT" << "/sales/*" << "status" << 409 << 0 << "";
        QTest::newRow("status with message") << "/sales=422:الكمية غير متاحة" << true << "" << "/sales" << "status" << 422 << 0
                                             << QStringLiteral("الكمية غير متاحة");
        // What follows the colon depends on the kind: milliseconds for slow, a message for a
        // status number.
        QTest::newRow("slow") << "/dashboard=slow:3000" << true << "" << "/dashboard" << "slow" << 422 << 3000 << "";
        // A lone star is a valid path without a leading slash, while "sales" in the relative path
        // row is refused.
        QTest::newRow("everything") << "*=html500" << true << "" << "*" << "html500" << 422 << 0 << "";
        // The refused rows still fill each column, since a row has to be complete, but
        // faultOption() returns before it reads the rest.
        QTest::newRow("no kind") << "/sales" << false << "" << "" << "" << 0 << 0 << "";
        QTest::newRow("unknown kind") << "/sales=explode" << false << "" << "" << "" << 0 << 0 << "";
        QTest::newRow("relative path") << "sales=drop" << false << "" << "" << "" << 0 << 0 << "";
        QTest::newRow("status out of range") << "/sales=99" << false << "" << "" << "" << 0 << 0 << "";
        QTest::newRow("bad delay") << "/sales=slow:soon" << false << "" << "" << "" << 0 << 0 << "";
    }

    void faultOption()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QString error;
        const auto f = RouteFault::fromOption(text, &error);
        // Compared first, so f is dereferenced below only when it holds a rule.
        QCOMPARE(f.has_value(), ok);
        if (!ok) {
            QVERIFY(!error.isEmpty());
            return;
        }
        QFETCH(QString, method);
        QFETCH(QString, path);
        QFETCH(QString, kind);
        QFETCH(int, status);
        QFETCH(int, delay);
        QFETCH(QString, message);
        QCOMPARE(f->method, method);
        QCOMPARE(f->path, path);
        QCOMPARE(faultKindName(f->kind), kind);
        QCOMPARE(f->status, status);
        QCOMPARE(f->delayMs, delay);
        QCOMPARE(f->message, message);
    }

    void peerFilter_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("127.0.0.1") << "127.0.0.1" << true;
        QTest::newRow("127.1.2.3") << "127.1.2.3" << true;
        QTest::newRow("::1") << "::1" << true;
        // A socket that serves both IPv4 and IPv6 reports IPv4 peers in this form, so the filter
        // has to judge the IPv4 address inside.
        QTest::newRow("mapped loopback") << "::ffff:127.0.0.1" << true;
        QTest::newRow("lan") << "192.168.1.20" << false;
        QTest::newRow("mapped lan") << "::ffff:10.0.0.5" << false;
        QTest::newRow("any") << "0.0.0.0" << false;
        QTest::newRow("public v6") << "2001:db8::1" << false;
    }

    void peerFilter()
    {
        QFETCH(QString, address);
        QFETCH(bool, allowed);
        QCOMPARE(StandinServer::isAllowedPeer(QHostAddress(address)), allowed);
    }

    void listensOnLoopbackOnly()
    {
        StandinServer server;
        QVERIFY(server.listen(0));
        QVERIFY(server.port() != 0);
        QHostAddress outside;
        // Ends with the last IPv4 address found off loopback; any of them would do.
        for (const QHostAddress& a : QNetworkInterface::allAddresses()) {
            if (a.protocol() == QAbstractSocket::IPv4Protocol && !a.isLoopback())
                outside = a;
        }
        if (outside.isNull())
            QSKIP("this machine has no address off loopback");
        QTcpSocket socket;
        QSignalSpy failed(&socket, &QTcpSocket::errorOccurred);
        socket.connectToHost(outside, server.port());
        // The refusal may come at once or, where packets are silently discarded, not at all, so
        // the wait ends after 3 seconds. In both cases the socket must be unconnected afterwards.
        QVERIFY(!socket.waitForConnected(3000) || socket.state() != QAbstractSocket::ConnectedState);
        QCOMPARE(socket.state(), QAbstractSocket::UnconnectedState);
    }

    void rawConnection()
    {
        StandinServer server;
        QVERIFY(server.listen(0));
        // Two requests in one write are answered in order on the same connection.
        bool closed = false;
        QByteArray got = exchange(server.port(),
                                  "GET /mobile-api/index.php/app-version HTTP/1.1\r\nHost: x\r\n\r\n"
                                  "GET /mobile-api/index.php/none HTTP/1.1\r\nHost: x\r\n\r\n",
                                  &closed);
        QVERIFY(got.startsWith("HTTP/1.1 200 OK\r\n"));
        // Greater than 0 and not just found: the 404 has to stand behind the 200, in the order the
        // requests were sent.
        QVERIFY(got.indexOf("HTTP/1.1 404 Not Found\r\n") > 0);
        // HTTP/1.1 keeps a connection open unless told otherwise, so exchange() must have stopped
        // because the server went quiet.
        QVERIFY(!closed);
        // "Connection: close" is honoured.
        got = exchange(server.port(), "GET /mobile-api/index.php/app-version HTTP/1.1\r\nConnection: close\r\n\r\n", &closed);
        QVERIFY(got.startsWith("HTTP/1.1 200 OK\r\n"));
        QVERIFY(got.contains("Connection: close\r\n"));
        QVERIFY(closed);
        // Garbage gets a 400 and the connection ends.
        got = exchange(server.port(), "NOT HTTP\r\n\r\n", &closed);
        QVERIFY(got.startsWith("HTTP/1.1 400 "));
        QVERIFY(closed);
        // A body that is not JSON is refused plainly.
        got = exchange(server.port(),
                       "POST /mobile-api/index.php/auth/login HTTP/1.1\r\nContent-Type: application/json\r\n"
                       "Content-Length: 5\r\n\r\n{oops");
        // "{oops" is exactly the 5 bytes announced, so the request is complete and fails on its
        // content, not on its length.
        QVERIFY(got.startsWith("HTTP/1.1 400 "));
        QVERIFY(got.contains("\"success\":false"));
    }
};

QTEST_GUILESS_MAIN(TestStandinHttp)
#include "tst_standin_http.moc"
