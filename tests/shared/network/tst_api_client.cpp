/*
 * Drives ApiClient and the HttpClient under it against a local fake server, and checks both what
 * goes over the wire and what comes back to the caller. A test scripts the server's answers,
 * builds a Stack on its address, runs a call as a coroutine through runTask or startTask, then
 * inspects the outcome and the recorded requests. Answers must be scripted before the call that
 * needs them, and a Stack brings its own token store and app info, so cached values do not pass
 * between tests. Failures go through checkApiError, which compares the user-visible text exactly.
 */
#include "platform/app_info.h"
#include "platform/secure_store.h"
#include "shared/network/api_client.h"
#include "shared/network/http_client.h"
#include "shared/storage/auth_storage.h"
#include "support/fake_http_server.h"
#include "support/task_runner.h"
#include "support/test_certificate.h"

#include <QCoreApplication>
#include <QEvent>
#include <QNetworkReply>
#include <QSslSocket>
#include <QTest>

#include <functional>

#ifdef Q_OS_UNIX
#include <sys/socket.h>
#endif

using namespace std::chrono_literals;


namespace {

// These texts are compared character by character with what the client reports, so a change of
// wording there has to be made here as well.
const QString kConnectionFailed = QStringLiteral("فشل الاتصال بالخادم.");
const QString kUnexpected = QStringLiteral("حدث خطأ غير متوقع.");
const QString kRouteMissing = QStringLiteral("المسار المطلوب غير موجود.");
const QString kFeatureDisabled
    = QStringLiteral("هذه الميزة غير مفعلة على الخادم الحالي. حدّث مجلد mobile-api على السيرفر ليطابق نسخة التطبيق.");

// Supplies values padded with blanks, a tab and a newline, and counts version reads. The header
// tests expect 2.4.1 and 37, which holds only if the client trims both before sending them.
class CountingAppInfo : public AppInfo {
public:
    QString version() const override
    {
        ++versionReads;
        return QStringLiteral(" 2.4.1 ");
    }
    QString buildNumber() const override { return QStringLiteral("\t37\n"); }
    // Mutable because version() is const in the interface but still has to count its calls.
    mutable int versionReads = 0;
};

// A store whose reads never finish, as a keychain that stopped answering.
class StalledSecureStore : public SecureStore {
public:
    QCoro::Task<std::optional<QString>> read(QString) override
    {
        // Nothing in this class emits done, so the coroutine stays suspended here and the
        // co_return below is not reached.
        co_await qCoro(&m_never, &detail::Completion::done);
        co_return std::nullopt;
    }
    // Writes and removals end at once, so a test with this store stalls on reads alone.
    QCoro::Task<void> write(QString, QString) override { co_return; }
    QCoro::Task<void> remove(QString) override { co_return; }

private:
    detail::Completion m_never;
};

// Runs an action on a posted user event (a posted event, unlike a queued call, has a priority).
class EventAction : public QObject {
public:
    explicit EventAction(std::function<void()> action) : m_action(std::move(action)) {}
    bool event(QEvent* e) override
    {
        // Other event types keep QObject's own handling. Only QEvent::User runs the action, and it
        // does so during delivery, in the thread the object lives in.
        if (e->type() != QEvent::User)
            return QObject::event(e);
        m_action();
        return true;
    }

private:
    std::function<void()> m_action;
};

// One client stack against one fake server.
struct Stack {
    // The idle limits of the three phases.
    struct Limits {
        std::chrono::milliseconds connect = 20s;
        std::chrono::milliseconds send = 20s;
        std::chrono::milliseconds receive = 20s;
    };

    // Applies one limit to all three phases by delegating to the constructor below. Tests that
    // need a single short phase pass Limits instead.
    explicit Stack(const QString& base, std::chrono::milliseconds timeout = 20s, SecureStore* customStore = nullptr)
        : Stack(base, Limits{timeout, timeout, timeout}, customStore)
    {
    }

    // A custom store is used by reference and not owned, so the caller must keep it alive longer
    // than the Stack. With none given, storage works on the Stack's own store member.
    Stack(const QString& base, Limits limits, SecureStore* customStore = nullptr)
        : storage(customStore ? *customStore : store)
    {
        HttpClient::Options options;
        options.baseAddress = base;
        options.connectTimeout = limits.connect;
        options.sendTimeout = limits.send;
        options.receiveTimeout = limits.receive;
        // Fixed apart from the three phase limits, so shortening one of those for a test leaves
        // this value alone.
        options.hookTimeout = 300ms;
        http = std::make_unique<HttpClient>(storage, appInfo, options);
        api = std::make_unique<ApiClient>(*http);
    }

    // The order of these members matters. Each is built from ones above it, and destruction runs
    // backwards, so api goes before http, and http before the storage and app info it was handed.
    MemorySecureStore store;
    AuthStorage storage;
    CountingAppInfo appInfo;
    std::unique_ptr<HttpClient> http;
    std::unique_ptr<ApiClient> api;
};

// Verifies the type and all visible properties of a failed call. A status of -1 means the
// exception carries no status code. The QVERIFY and QCOMPARE macros return from this helper only,
// so a calling test still runs its next lines after a mismatch here.
void checkApiError(const TaskOutcome<Json>& out, const QString& message, int status, bool network, bool routeMissing)
{
    QVERIFY2(out.finished, "the call did not end");
    // The pointer refers to the exception held by the outcome, so it is used only while out is
    // alive.
    const auto* e = out.errorAs<ApiException>();
    QVERIFY2(e, "no ApiException");
    QCOMPARE(e->message(), message);
    QCOMPARE(e->statusCode().value_or(-1), status);
    QCOMPARE(e->isNetworkError(), network);
    QCOMPARE(e->isRouteMissing(), routeMissing);
    // The general error-to-text function must agree with the exception's own message, or screens
    // using one or the other would show different texts.
    QCOMPARE(kavo::errorText(*e), message);
}

// Why this machine cannot serve the fake server over TLS, if it cannot.
QString tlsServingUnavailable()
{
    // Checked first on every platform. An empty result means TLS can be served, while any other
    // text is used as the reason for skipping the test.
    if (!QSslSocket::supportsSsl())
        return QStringLiteral("no TLS backend");
#ifdef Q_OS_WIN
    // On Windows a reason is returned even when a TLS backend exists, so the tests that need a TLS
    // server are skipped there.
    return QStringLiteral(
        "the fake server cannot serve TLS through Schannel under Wine (its certificate chain search is a stub)");
#else
    return {};
#endif
}

} // namespace

class TestApiClient : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void outcomes_data();
    void outcomes();
    void sendsBodyAndMethod_data();
    void sendsBodyAndMethod();
    void writeIsNeverSentTwiceAfterADroppedConnection_data();
    void writeIsNeverSentTwiceAfterADroppedConnection();
    void largeBodyArrivesWhole();
    void headersWithoutToken();
    void headersWithToken();
    void emptyTokenIsReadAgainAndNotSent();
    void metadataLoadedOncePerProcess();
    void stalledOrFailingTokenReadDoesNotHoldTheRequest();
    void queryOnTheWire_data();
    void queryOnTheWire();
    void connectionRefused();
    // Qt Test runs slots in the order of declaration. This pair has to stay above timeouts and
    // selfSignedCertificateIsRefused, because their https requests would otherwise go out first
    // and its rows rely on none having been sent.
    void serverByName_data();
    void serverByName();
    void timeouts_data();
    void timeouts();
    void slowButSteadyAnswerIsNoTimeout();
    void cancelledRequest();
    void clientDestroyedDuringARequest();
    void clientDestroyedAsTheAnswerArrives();
    void selfSignedCertificateIsRefused();
    void tokenDoesNotFollowRedirectToAnotherOrigin();
    void tokenFollowsRedirectOnTheSameOrigin();
    void wholeAddressGetsTokenOnlyOnTheServersOrigin();
};

// Maps one raw server answer per row to what the caller sees. Successful rows fill data and leave
// the error columns at neutral values, which outcomes() does not look at; failing rows do the
// reverse. The network column separates answers that could not be used at all from errors the
// server stated.
void TestApiClient::outcomes_data()
{
    QTest::addColumn<FakeResponse>("response");
    QTest::addColumn<bool>("succeeds");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("network");
    QTest::addColumn<bool>("routeMissing");

    const QByteArray html = "<html><body>error</body></html>";
    // The data keeps b before a and 1.0 does not turn into 1, so neither key sorting nor number
    // conversion may happen on the way.
    QTest::newRow("success true gives data")
        << FakeResponse::json(200, R"({"success":true,"data":{"b":2,"a":1.0}})") << true
        << QByteArray(R"({"b":2,"a":1.0})") << QString() << -1 << false << false;
    // A missing data field is not an error: the caller gets a JSON null, and a 201 counts as
    // success just like a 200.
    QTest::newRow("success true without data gives null")
        << FakeResponse::json(201, R"({"success":true})") << true << QByteArray("null") << QString() << -1 << false
        << false;
    // Only the JSON boolean true is success. The text "true" and the number 1 are refused, and a
    // refusal inside a 200 answer is reported with status 422.
    QTest::newRow("success as text is refused")
        << FakeResponse::json(200, R"({"success":"true","data":1})") << false << QByteArray() << kUnexpected << 422
        << false << false;
    QTest::newRow("success as 1 is refused") << FakeResponse::json(200, R"({"success":1,"data":1})") << false
                                             << QByteArray() << kUnexpected << 422 << false << false;
    QTest::newRow("success false with message")
        << FakeResponse::failure(200, QStringLiteral("الكمية غير متاحة")) << false << QByteArray()
        << QStringLiteral("الكمية غير متاحة") << 422 << false << false;
    QTest::newRow("numeric message is its text")
        << FakeResponse::json(200, R"({"success":false,"message":5})") << false << QByteArray() << QStringLiteral("5")
        << 422 << false << false;
    // The content type decides how an empty 200 body is read. Declared as JSON it counts as an
    // object without a success field and gives 422; declared as text, in the next row, it is a
    // connection failure without a status.
    QTest::newRow("empty JSON body is an empty envelope")
        << FakeResponse::json(200, QByteArray()) << false << QByteArray() << kUnexpected << 422 << false << false;
    QTest::newRow("empty body not declared JSON") << FakeResponse::text(200, QByteArray()) << false << QByteArray()
                                                  << kConnectionFailed << -1 << true << false;
    QTest::newRow("200 HTML page") << FakeResponse::text(200, html) << false << QByteArray() << kConnectionFailed << -1
                                   << true << false;
    // Valid JSON is not enough for a 200 answer: an array or a number at the top level is treated
    // like an HTML page, as a connection failure without a status.
    QTest::newRow("200 JSON array") << FakeResponse::json(200, "[1,2]") << false << QByteArray() << kConnectionFailed
                                    << -1 << true << false;
    QTest::newRow("200 JSON number") << FakeResponse::json(200, "5") << false << QByteArray() << kConnectionFailed
                                     << -1 << true << false;
    QTest::newRow("200 invalid JSON") << FakeResponse::json(200, "{\"success\":tru") << false << QByteArray()
                                      << kConnectionFailed << -1 << true << false;
    // A body declared as JSON that cannot be parsed loses its status code even on a 500. Compare
    // the 503 row below, where a parseable array keeps the 503.
    QTest::newRow("500 invalid JSON") << FakeResponse::json(500, "{oops") << false << QByteArray()
                                      << kConnectionFailed << -1 << true << false;
    // Both conditions are needed for a missing route: status 404 and exactly this text. The caller
    // then sees the feature-disabled message in place of the server's own.
    QTest::newRow("404 route missing") << FakeResponse::failure(404, kRouteMissing) << false << QByteArray()
                                       << kFeatureDisabled << 404 << false << true;
    // The comparison does not trim: one trailing blank makes it an ordinary 404, whose message is
    // passed on with the blank kept.
    QTest::newRow("404 route missing text and a blank")
        << FakeResponse::failure(404, kRouteMissing + QLatin1Char(' ')) << false << QByteArray()
        << QString(kRouteMissing + QLatin1Char(' ')) << 404 << false << false;
    QTest::newRow("404 other message") << FakeResponse::failure(404, QStringLiteral("المنتج غير موجود")) << false
                                       << QByteArray() << QStringLiteral("المنتج غير موجود") << 404 << false << false;
    // With status 400 the same text is passed through unchanged and the route-missing flag stays
    // false.
    QTest::newRow("route-missing text with another status")
        << FakeResponse::failure(400, kRouteMissing) << false << QByteArray() << kRouteMissing << 400 << false << false;
    QTest::newRow("401 refused token")
        << FakeResponse::failure(401, QStringLiteral("انتهت الجلسة")).withHeader("WWW-Authenticate", "Bearer")
        << false << QByteArray() << QStringLiteral("انتهت الجلسة") << 401 << false << false;
    QTest::newRow("403 forbidden") << FakeResponse::failure(403, QStringLiteral("غير مسموح")) << false << QByteArray()
                                   << QStringLiteral("غير مسموح") << 403 << false << false;
    QTest::newRow("422 with message") << FakeResponse::failure(422, QStringLiteral("البيانات ناقصة")) << false
                                      << QByteArray() << QStringLiteral("البيانات ناقصة") << 422 << false << false;
    // The message is the one used for connection failures, yet the status 500 is kept and the
    // network flag stays false, so code that branches on the flag sees a server error.
    QTest::newRow("500 JSON without message") << FakeResponse::json(500, R"({"success":false})") << false
                                              << QByteArray() << kConnectionFailed << 500 << false << false;
    // The object has no success field, and its message still reaches the caller along with the
    // 409.
    QTest::newRow("problem+json is JSON") << FakeResponse::json(409, R"({"message":"تعارض"})")
                                                 .withHeader("Content-Type", "application/problem+json")
                                          << false << QByteArray() << QStringLiteral("تعارض") << 409 << false << false;
    // For an error status without a JSON object, the page content is not shown. The message is
    // built from the status code, so 500 appears in the text itself.
    QTest::newRow("500 HTML page") << FakeResponse::text(500, html) << false << QByteArray()
                                   << QStringLiteral("ردّ الخادم بخطأ (رمز 500).") << 500 << false << false;
    QTest::newRow("503 JSON array") << FakeResponse::json(503, "[]") << false << QByteArray()
                                    << QStringLiteral("ردّ الخادم بخطأ (رمز 503).") << 503 << false << false;
    // The same empty JSON body that gives 422 under status 200 gives the coded message here,
    // because the error status takes precedence.
    QTest::newRow("500 empty JSON body") << FakeResponse::json(500, QByteArray()) << false << QByteArray()
                                         << QStringLiteral("ردّ الخادم بخطأ (رمز 500).") << 500 << false << false;
    // Without a readable HTTP answer there is no status to report, so the row expects -1 and a
    // network error with the advice to check the connection.
    QTest::newRow("connection closed without answer")
        << FakeResponse::closeConnection() << false << QByteArray()
        << QStringLiteral("تعذر الاتصال بالخادم. تحقق من اتصالك بالإنترنت.") << -1 << true << false;
    QTest::newRow("not an HTTP answer") << FakeResponse::raw("hello\r\n\r\n") << false << QByteArray()
                                        << QStringLiteral("تعذر الاتصال بالخادم. تحقق من اتصالك بالإنترنت.") << -1
                                        << true << false;
}

void TestApiClient::outcomes()
{
    QFETCH(FakeResponse, response);
    QFETCH(bool, succeeds);
    QFETCH(QByteArray, data);
    QFETCH(QString, message);
    QFETCH(int, status);
    QFETCH(bool, network);
    QFETCH(bool, routeMissing);

    FakeHttpServer server;
    // Every attempt gets the same answer: Qt sends a request again once when the connection drops early.
    server.setFallback(response);
    Stack stack(server.apiBase());
    const auto out = runTask(stack.api->getData(QStringLiteral("/things")));
    QVERIFY(out.finished);
    if (succeeds) {
        QVERIFY(out.succeeded());
        // Compares serialized bytes, not values, so a changed key order or 1.0 becoming 1 fails
        // the row.
        QCOMPARE(kavo::json::dump(*out.value), data);
    } else {
        checkApiError(out, message, status, network, routeMissing);
    }
}

// Covers the two methods that carry a body, since repeating such a request could record the same
// payment or sale change twice.
void TestApiClient::writeIsNeverSentTwiceAfterADroppedConnection_data()
{
    QTest::addColumn<QByteArray>("method");
    QTest::newRow("POST") << QByteArray("POST");
    QTest::newRow("PUT") << QByteArray("PUT");
}

void TestApiClient::writeIsNeverSentTwiceAfterADroppedConnection()
{
    QFETCH(QByteArray, method);
    FakeHttpServer server;
    // A fallback, unlike one queued answer, also covers a second attempt, so a repeated request
    // would be handled the same way and show up in the count.
    server.setFallback(FakeResponse::closeConnection());
    Stack stack(server.apiBase());
    const Json body = {{"amount", 5}};
    const auto out = runTask(method == "POST" ? stack.api->postData(QStringLiteral("/employees/1/payments"), body)
                                              : stack.api->putData(QStringLiteral("/sales/1"), body));
    QVERIFY(out.finished);
    checkApiError(out, QStringLiteral("تعذر الاتصال بالخادم. تحقق من اتصالك بالإنترنت."), -1, true, false);
    // A repeat could arrive after the call has already ended, so the test waits a little before
    // counting.
    QTest::qWait(100);
    QCOMPARE(server.requests().size(), 1);
    // The one attempt must have carried its full body, which shows that the drop came after the
    // request was received.
    QCOMPARE(server.requests()[0].body, QByteArray(R"({"amount":5})"));
}

void TestApiClient::largeBodyArrivesWhole()
{
    // A restored backup can be megabytes of text; the one-shot body must stream it unchanged.
    std::string sql;
    // The running number makes each row of the text different, so a lost, doubled or swapped piece
    // changes the body. The loop stops once the text reaches 3 MiB.
    for (int i = 0; sql.size() < 3 * 1024 * 1024; ++i)
        sql += "INSERT INTO t VALUES (" + std::to_string(i) + ", 'سطر');\n";
    FakeHttpServer server;
    server.enqueue(FakeResponse::envelope(Json::object()));
    Stack stack(server.apiBase());
    const Json body = {{"sql", sql}};
    // Gives the runner an explicit limit of 30000 for the large transfer.
    const auto out = runTask(stack.api->postData(QStringLiteral("/settings/backup/restore"), body), 30000);
    QVERIFY(out.succeeded());
    QCOMPARE(server.requests().size(), 1);
    // The expected bytes come from the same dump function, applied to the same value, so the body
    // on the wire must match the serialized form exactly, Arabic text and escaped newlines
    // included.
    QVERIFY(server.requests()[0].body == kavo::json::dump(body));
}

void TestApiClient::sendsBodyAndMethod_data()
{
    QTest::addColumn<QByteArray>("method");
    QTest::newRow("GET") << QByteArray("GET");
    QTest::newRow("POST") << QByteArray("POST");
    QTest::newRow("PUT") << QByteArray("PUT");
    QTest::newRow("DELETE") << QByteArray("DELETE");
}

void TestApiClient::sendsBodyAndMethod()
{
    QFETCH(QByteArray, method);
    FakeHttpServer server;
    server.enqueue(FakeResponse::envelope(Json::array({1, 2})));
    Stack stack(server.apiBase());
    // Parsed from text with z before a and with 2.0, so that a client which sorts keys or shortens
    // numbers is noticed in the recorded body.
    const Json body = Json::parse(R"({"z":1,"a":[2.0,"س"]})");
    // Only the selected branch is evaluated, so one request goes out per row. The task is then
    // moved into the runner, as a coroutine task cannot be copied.
    QCoro::Task<Json> task = method == "GET" ? stack.api->getData(QStringLiteral("/sales"))
        : method == "POST"                  ? stack.api->postData(QStringLiteral("/sales"), body)
        : method == "PUT"                   ? stack.api->putData(QStringLiteral("/sales/3"), body)
                                            : stack.api->deleteData(QStringLiteral("/sales/3"));
    const auto out = runTask(std::move(task));
    QVERIFY(out.succeeded());
    // An array is as valid a data value as an object, although the envelope around it has to be an
    // object.
    QCOMPARE(kavo::json::dump(*out.value), QByteArray("[1,2]"));
    QCOMPARE(server.requests().size(), 1);
    const RecordedRequest& r = server.requests().first();
    QCOMPARE(r.method, method);
    // GET and DELETE must arrive with an empty body, so the sample body is expected for POST and
    // PUT alone.
    const bool hasBody = method == "POST" || method == "PUT";
    // Key order and 2.0 survive the trip.
    QCOMPARE(r.body, hasBody ? QByteArray(R"({"z":1,"a":[2.0,"س"]})") : QByteArray());
}

void TestApiClient::headersWithoutToken()
{
    FakeHttpServer server;
    server.enqueue(FakeResponse::envelope());
    Stack stack(server.apiBase());
    QVERIFY(runTask(stack.api->getData(QStringLiteral("/auth/me"))).succeeded());
    const RecordedRequest& r = server.requests().first();
    // The route is appended to the path of the base address and does not replace it.
    QCOMPARE(r.target, QByteArray("/mobile-api/index.php/auth/me"));
    QVERIFY(!r.hasHeader("Authorization"));
    QCOMPARE(r.header("Accept"), QByteArray("application/json"));
    // Expected even though this GET has no body.
    QCOMPARE(r.header("Content-Type"), QByteArray("application/json"));
    // The app info gives " 2.4.1 " and a build number wrapped in a tab and a newline; the headers
    // must hold the trimmed forms.
    QCOMPARE(r.header("X-App-Version"), QByteArray("2.4.1"));
    QCOMPARE(r.header("X-App-Build"), QByteArray("37"));
    // The expected platform name is fixed and does not depend on the system the test runs on.
    QCOMPARE(r.header("X-App-Platform"), QByteArray("windows"));
    QVERIFY(!r.hasHeader("Cookie"));
}

void TestApiClient::headersWithToken()
{
    FakeHttpServer server;
    // The first answer offers a session cookie. The loop below checks both requests, so the second
    // one proves that the cookie was not stored and sent back.
    server.enqueue(FakeResponse::envelope().withHeader("Set-Cookie", "PHPSESSID=abc; Path=/"));
    server.enqueue(FakeResponse::envelope());
    Stack stack(server.apiBase());
    // Put straight into the store, past AuthStorage, so the first request has to read it from
    // there and the read count starts from zero reads.
    stack.store.values.insert(QStringLiteral("auth_token"), QStringLiteral("tok-1"));
    QVERIFY(runTask(stack.api->getData(QStringLiteral("/auth/me"))).succeeded());
    QVERIFY(runTask(stack.api->postData(QStringLiteral("/auth/logout"), Json::object())).succeeded());
    QCOMPARE(server.requests().size(), 2);
    for (const RecordedRequest& r : server.requests()) {
        QCOMPARE(r.header("Authorization"), QByteArray("Bearer tok-1"));
        QCOMPARE(r.header("X-App-Platform"), QByteArray("windows"));
        QVERIFY(!r.hasHeader("Cookie"));
    }
    // The cached token serves the second request.
    QCOMPARE(stack.store.readCount, 1);
}

// An empty token must count as no token, both in the header and in the cache. If an empty value
// were cached, the token stored later in this test would not be noticed.
void TestApiClient::emptyTokenIsReadAgainAndNotSent()
{
    FakeHttpServer server;
    server.enqueue(FakeResponse::envelope());
    server.enqueue(FakeResponse::envelope());
    server.enqueue(FakeResponse::envelope());
    Stack stack(server.apiBase());
    QVERIFY(runTask(stack.storage.saveToken(QString())).succeeded());
    // Taken after saveToken, so reads made while saving do not disturb the difference checked
    // below.
    const int readsBefore = stack.store.readCount;
    QVERIFY(runTask(stack.api->getData(QStringLiteral("/a"))).succeeded());
    QVERIFY(runTask(stack.api->getData(QStringLiteral("/b"))).succeeded());
    // Two requests add two reads, one each: the empty result was not kept after the first.
    QCOMPARE(stack.store.readCount, readsBefore + 2);
    QVERIFY(!server.requests()[0].hasHeader("Authorization"));
    QVERIFY(!server.requests()[1].hasHeader("Authorization"));
    // A token stored meanwhile is picked up by the next request.
    stack.store.values.insert(QStringLiteral("auth_token"), QStringLiteral("later"));
    QVERIFY(runTask(stack.api->getData(QStringLiteral("/c"))).succeeded());
    QCOMPARE(server.requests()[2].header("Authorization"), QByteArray("Bearer later"));
}

void TestApiClient::metadataLoadedOncePerProcess()
{
    FakeHttpServer server;
    for (int i = 0; i < 4; ++i)
        server.enqueue(FakeResponse::envelope(i));
    Stack stack(server.apiBase());
    // All three calls are started before the first is waited for, so they overlap while the app
    // metadata may still be loading. They must share one load instead of each starting its own.
    auto a = startTask(stack.api->getData(QStringLiteral("/one")));
    auto b = startTask(stack.api->getData(QStringLiteral("/two")));
    auto c = startTask(stack.api->getData(QStringLiteral("/three")));
    QVERIFY(waitForTask(a) && waitForTask(b) && waitForTask(c));
    QVERIFY(a->succeeded() && b->succeeded() && c->succeeded());
    // A fourth call, made after the others have ended, covers the other case: the loaded values
    // are reused later too.
    QVERIFY(runTask(stack.api->getData(QStringLiteral("/four"))).succeeded());
    QCOMPARE(stack.appInfo.versionReads, 1);
    for (const RecordedRequest& r : server.requests())
        QCOMPARE(r.header("X-App-Version"), QByteArray("2.4.1"));
}

// A token that cannot be read must not block or fail the call. The request goes out without
// Authorization, once for a store that never answers and once for a store whose reads fail.
void TestApiClient::stalledOrFailingTokenReadDoesNotHoldTheRequest()
{
    FakeHttpServer server;
    server.enqueue(FakeResponse::envelope(1));
    server.enqueue(FakeResponse::envelope(2));
    {
        // Declared before the Stack, so it is destroyed after it. The Stack holds only a reference
        // to this store.
        StalledSecureStore stalled;
        Stack stack(server.apiBase(), 20s, &stalled);
        const auto out = runTask(stack.api->getData(QStringLiteral("/auth/me")));
        QVERIFY(out.succeeded());
        // The server is shared by both blocks and its list of requests grows, so each block looks
        // at the last one.
        QVERIFY(!server.requests().last().hasHeader("Authorization"));
        // The app headers do not depend on the token read and are still sent.
        QCOMPARE(server.requests().last().header("X-App-Platform"), QByteArray("windows"));
    }
    {
        Stack stack(server.apiBase());
        stack.store.failReads = true;
        const auto out = runTask(stack.api->getData(QStringLiteral("/auth/me")));
        QVERIFY(out.succeeded());
        QVERIFY(!server.requests().last().hasHeader("Authorization"));
    }
}

// Fixes the exact bytes of the request target, because servers read encodings differently. The
// prefix is the path of the base address, with the route and the encoded query after it.
void TestApiClient::queryOnTheWire_data()
{
    QTest::addColumn<QString>("route");
    QTest::addColumn<QueryParams>("query");
    QTest::addColumn<QByteArray>("target");

    const QByteArray prefix = "/mobile-api/index.php";
    QTest::newRow("space as plus") << QStringLiteral("/products") << QueryParams{{QStringLiteral("search"), QStringLiteral("a b")}}
                                   << prefix + "/products?search=a+b";
    // A space is written as a plus, so a real plus must be escaped or it would be read back as a
    // space: 1+1&2=2 becomes 1%2B1%262%3D2. Names are escaped in the same way, so k&y becomes
    // k%26y.
    QTest::newRow("plus and ampersand encoded")
        << QStringLiteral("/products")
        << QueryParams{{QStringLiteral("q"), QStringLiteral("1+1&2=2")}, {QStringLiteral("k&y"), QStringLiteral("v")}}
        << prefix + "/products?q=1%2B1%262%3D2&k%26y=v";
    // Each Arabic letter takes two UTF-8 bytes, both percent-encoded: the first word's three
    // letters become %D9%82, %D9%84 and %D9%85. The space between the words is still a plus.
    QTest::newRow("Arabic as UTF-8") << QStringLiteral("/clients") << QueryParams{{QStringLiteral("search"), QStringLiteral("قلم أحمر")}}
                                     << prefix + "/clients?search=%D9%82%D9%84%D9%85+%D8%A3%D8%AD%D9%85%D8%B1";
    // A value of std::monostate sends the bare name, flag, while an empty string sends the name
    // with an equals sign, search=. Booleans are written as words, and the parameters keep their
    // given order.
    QTest::newRow("numbers, booleans, none, empty")
        << QStringLiteral("/sales")
        << QueryParams{{QStringLiteral("page"), std::int64_t(1)},
                       {QStringLiteral("per_page"), std::int64_t(100)},
                       {QStringLiteral("ratio"), 0.5},
                       {QStringLiteral("active"), true},
                       {QStringLiteral("flag"), std::monostate{}},
                       {QStringLiteral("search"), QString()}}
        << prefix + "/sales?page=1&per_page=100&ratio=0.5&active=true&flag&search=";
    // The route already has a query, so the new parameter is joined with an ampersand and not with
    // a second question mark.
    QTest::newRow("question mark already present")
        << QStringLiteral("/app-version?platform=windows") << QueryParams{{QStringLiteral("build"), std::int64_t(7)}}
        << prefix + "/app-version?platform=windows&build=7";
    // Repeated slashes collapse, the single dot is dropped, and old/.. cancels itself out, which
    // leaves /products/5. With no parameters, no question mark is added.
    QTest::newRow("doubled slashes and dot segments")
        << QStringLiteral("//products//./old/../5") << QueryParams{} << prefix + "/products/5";
}

void TestApiClient::queryOnTheWire()
{
    QFETCH(QString, route);
    QFETCH(QueryParams, query);
    QFETCH(QByteArray, target);
    FakeHttpServer server;
    server.enqueue(FakeResponse::envelope());
    Stack stack(server.apiBase());
    QVERIFY(runTask(stack.api->getData(route, query)).succeeded());
    QCOMPARE(server.requests().first().target, target);
}

void TestApiClient::connectionRefused()
{
    quint16 port = 0;
    {
        // Opened only to obtain a port number. The block closes the server again before the client
        // connects, so nothing is listening there and the connection is refused.
        FakeHttpServer closed;
        port = closed.port();
    }
    Stack stack(QStringLiteral("http://127.0.0.1:%1/mobile-api/index.php").arg(port));
    const auto out = runTask(stack.api->getData(QStringLiteral("/auth/me")));
    checkApiError(out, QStringLiteral("تعذر الاتصال بالخادم. تحقق من اتصالك بالإنترنت."), -1, true, false);
}

void TestApiClient::serverByName_data()
{
    // The name ending in .invalid is reserved and does not resolve, so both schemes must give the
    // same unreachable message. The localhost row gets past name look-up and ends at the
    // certificate, which has a message of its own.
    QTest::addColumn<QString>("scheme");
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("message");
    const QString unreachable = QStringLiteral("تعذر الاتصال بالخادم. تحقق من اتصالك بالإنترنت.");
    // Run before any other encrypted request of this process: until one goes out, the client looks
    // the server's name up itself, and must end as the request's own look-up would.
    QTest::newRow("http, a name that does not resolve")
        << QStringLiteral("http") << QStringLiteral("kavo.invalid") << unreachable;
    QTest::newRow("https, a name that does not resolve")
        << QStringLiteral("https") << QStringLiteral("kavo.invalid") << unreachable;
    QTest::newRow("https, a name that resolves, to a server whose certificate is refused")
        << QStringLiteral("https") << QStringLiteral("localhost")
        << QStringLiteral("تعذر التحقق من شهادة أمان الخادم، فلم يتم الاتصال.");
}

void TestApiClient::serverByName()
{
    QFETCH(QString, scheme);
    QFETCH(QString, host);
    QFETCH(QString, message);
    FakeHttpServer server;
    // Only the localhost row needs a TLS server, so a machine that cannot serve TLS skips that row
    // and still runs the two look-up rows.
    if (host == QLatin1String("localhost")) {
        if (const QString why = tlsServingUnavailable(); !why.isEmpty())
            QSKIP(qPrintable(why));
        const TestCertificate cert = TestCertificate::selfSigned();
        server.useTls(cert.certificate, cert.key);
    }
    // A good answer is ready, so the expected failure can only come from the look-up or the
    // certificate.
    server.setFallback(FakeResponse::envelope());
    QString base = server.apiBase();
    base.replace(QStringLiteral("http://127.0.0.1"), scheme + QStringLiteral("://") + host);
    base.replace(QStringLiteral("https://127.0.0.1"), scheme + QStringLiteral("://") + host);
    Stack stack(base);
    const auto out = runTask(stack.api->getData(QStringLiteral("/auth/me")));
    checkApiError(out, message, -1, true, false);
    // Both kinds of failure happen before any HTTP request is sent, so the server must have
    // recorded none.
    QVERIFY(server.requests().isEmpty());
}

// Each row names the phase that falls silent and the message for it. Connecting and sending have
// their own texts, while a missing answer head and a pause within the body share one, as both are
// waits for the answer.
void TestApiClient::timeouts_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message");
    QTest::newRow("no connection in time") << QStringLiteral("connect") << QStringLiteral("انتهت مهلة الاتصال بالخادم.");
    QTest::newRow("no answer head in time") << QStringLiteral("head") << QStringLiteral("انتهت مهلة انتظار رد الخادم.");
    QTest::newRow("pause inside the body") << QStringLiteral("body") << QStringLiteral("انتهت مهلة انتظار رد الخادم.");
    QTest::newRow("request body not taken") << QStringLiteral("send")
                                            << QStringLiteral("انتهت مهلة إرسال الطلب إلى الخادم.");
}

void TestApiClient::timeouts()
{
    QFETCH(QString, kind);
    QFETCH(QString, message);
#ifndef Q_OS_UNIX
    if (kind == QLatin1String("send"))
        QSKIP("needs the fake server's receive buffer made small, which only a POSIX socket option does here");
#endif
    FakeHttpServer server;
    QString base = server.apiBase();
    // Only the phase that falls silent has a short limit: the phases before it may take what a
    // loaded machine takes, and an expiry in the wrong phase gives the wrong message.
    Stack::Limits limits;
    // The limits not chosen keep their 20 seconds. The head and body rows both shorten the receive
    // limit.
    if (kind == QLatin1String("connect"))
        limits.connect = 300ms;
    else if (kind == QLatin1String("send"))
        limits.send = 300ms;
    else
        limits.receive = 300ms;
    if (kind == QLatin1String("connect")) {
        // The TLS handshake never gets an answer: the connection is never made.
        server.setSilent(true);
        // The server itself speaks plain HTTP here. Only the client's address is switched to
        // https, which makes it start a handshake that the silent server does not answer.
        base.replace(QStringLiteral("http://"), QStringLiteral("https://"));
    } else if (kind == QLatin1String("head")) {
        server.enqueue(FakeResponse::hang());
    } else if (kind == QLatin1String("send")) {
        // The server never reads: a body far larger than its small socket buffers stops moving.
        server.setSilent(true);
#ifdef Q_OS_UNIX
        // Set before the client exists, so the small size is in place when the connection is made.
        // The body of 16 MiB is about four thousand times this size and cannot disappear into the
        // buffers.
        const int small = 4096;
        ::setsockopt(int(server.socketDescriptor()), SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
#endif
    } else {
        // The pause of 5000 ms is far longer than the 300 ms receive limit, and it comes after
        // part of the body has been sent, so the limit must also apply once the answer has begun.
        server.enqueue(FakeResponse::json(200, R"({"success":true,"data":"0123456789"})").withBodyPause(10, 5000));
    }
    Stack stack(base, limits);
    // The send row gives the runner a much larger limit of its own, so that the client's timeout
    // ends the call and not the runner's.
    const auto out = kind == QLatin1String("send")
        ? runTask(stack.api->postData(QStringLiteral("/big"), Json{{"blob", std::string(16 * 1024 * 1024, 'x')}}), 90000)
        : runTask(stack.api->getData(QStringLiteral("/slow")));
    checkApiError(out, message, -1, true, false);
}

void TestApiClient::slowButSteadyAnswerIsNoTimeout()
{
    FakeHttpServer server;
    // Each silence stays under the limit though the whole answer takes longer.
    server.enqueue(FakeResponse::json(200, R"({"success":true,"data":"done"})").withDelay(700).withBodyPause(8, 700));
    // The limit is 1200 ms. The two silences of 700 ms add up to 1400 ms, so a limit on the total
    // time would fail this call, while one that starts anew when data arrives lets it finish.
    Stack stack(server.apiBase(), 1200ms);
    const auto out = runTask(stack.api->getData(QStringLiteral("/steady")));
    QVERIFY(out.succeeded());
    QCOMPARE(kavo::json::dump(*out.value), QByteArray("\"done\""));
}

void TestApiClient::cancelledRequest()
{
    FakeHttpServer server;
    server.enqueue(FakeResponse::hang());
    Stack stack(server.apiBase());
    auto out = startTask(stack.api->getData(QStringLiteral("/hang")));
    // Waits until the request has reached the server, so that its reply object exists and is still
    // open when it is looked up.
    QVERIFY(server.waitForRequests(1));
    // Replies are children of the network manager that created them, which lets the test find the
    // one in flight without help from the client.
    const auto replies = stack.http->network().findChildren<QNetworkReply*>();
    QCOMPARE(replies.size(), 1);
    replies.first()->abort();
    QVERIFY(waitForTask(out));
    // A cancelled call has its own message and is not a network error, so callers can tell it
    // apart from a lost connection. There is no status, as no answer came.
    checkApiError(*out, QStringLiteral("أُلغي الطلب."), -1, false, false);
    // The finished reply is released.
    QTRY_VERIFY(stack.http->network().findChildren<QNetworkReply*>().isEmpty());
}

void TestApiClient::clientDestroyedDuringARequest()
{
    FakeHttpServer server;
    server.enqueue(FakeResponse::hang());
    // A short limit on the answer, which would fire within the wait below if its timer outlived the
    // client; the request itself may take its time to arrive.
    auto stack = std::make_unique<Stack>(server.apiBase(), Stack::Limits{20s, 20s, 200ms});
    // The outcome is held outside the Stack, so it can still be inspected after the client has
    // been destroyed.
    auto out = startTask(stack->api->getData(QStringLiteral("/hang")));
    QVERIFY(server.waitForRequests(1));
    stack.reset();
    // The abandoned call is never resumed into the destroyed client, and no timer fires into it.
    QTest::qWait(500);
    // The wait of 500 ms is longer than the 200 ms receive limit, so a timer that had survived the
    // client would have fired by now and could have ended the call.
    QVERIFY(!out->finished);
}

void TestApiClient::clientDestroyedAsTheAnswerArrives()
{
    FakeHttpServer server;
    server.enqueue(FakeResponse::envelope(1));
    auto stack = std::make_unique<Stack>(server.apiBase());
    auto out = startTask(stack->api->getData(QStringLiteral("/one")));
    // The reply may not be there as soon as the call is started, so the test waits for it before
    // connecting to its finished signal.
    QTRY_COMPARE(stack->http->network().findChildren<QNetworkReply*>().size(), 1);
    // The client goes the moment the answer is in, before any event queued behind it: a call that
    // QCoro wakes through the event loop (0.12 does, with a receiver of its own) wakes after its
    // client has gone.
    EventAction drop([&] { stack.reset(); });
    // The client is not destroyed in the signal handler itself, as that would delete the reply
    // while it is still emitting. The posted event lets the emission end first, and its high
    // priority puts it ahead of events of normal priority that are already queued.
    QObject::connect(stack->http->network().findChild<QNetworkReply*>(), &QNetworkReply::finished, &drop,
                     [&] { QCoreApplication::postEvent(&drop, new QEvent(QEvent::User), Qt::HighEventPriority); });
    // The Stack is empty only once the event has run, so the pause below starts after the client
    // is gone and gives a late wake-up time to show itself.
    QTRY_VERIFY(!stack);
    QTest::qWait(200);
    // Either the call ended with its answer while the client was there, or it is never resumed:
    // nothing is raised into callers that went with the client.
    QVERIFY(!out->finished || out->succeeded());
}

void TestApiClient::selfSignedCertificateIsRefused()
{
    if (const QString why = tlsServingUnavailable(); !why.isEmpty())
        QSKIP(qPrintable(why));
    const TestCertificate cert = TestCertificate::selfSigned();
    // Checked first, so that a certificate or key that could not be made is reported as such and
    // not as a wrong error message further down.
    QVERIFY(!cert.certificate.isNull());
    QVERIFY(!cert.key.isNull());
    FakeHttpServer server;
    server.useTls(cert.certificate, cert.key);
    server.enqueue(FakeResponse::envelope(QStringLiteral("secret").toStdString()));
    Stack stack(server.apiBase());
    // A token is stored so that a client which accepted the certificate would send it. The empty
    // request list at the end shows that neither the request nor its token left the client.
    stack.store.values.insert(QStringLiteral("auth_token"), QStringLiteral("tok"));
    const auto out = runTask(stack.api->getData(QStringLiteral("/auth/me")));
    checkApiError(out, QStringLiteral("تعذر التحقق من شهادة أمان الخادم، فلم يتم الاتصال."), -1, true, false);
    QVERIFY(server.requests().isEmpty());
}

void TestApiClient::tokenDoesNotFollowRedirectToAnotherOrigin()
{
    FakeHttpServer other;
    other.setFallback(FakeResponse::envelope(QStringLiteral("elsewhere").toStdString()));
    FakeHttpServer server;
    // The two servers share scheme and address and differ only in port, which is enough to make
    // them different origins.
    const QByteArray location = (other.apiBase() + QStringLiteral("/auth/me")).toUtf8();
    // The redirect is a fallback because both blocks below run into it.
    server.setFallback(FakeResponse::text(302, "moved").withHeader("Location", location));

    {
        // With a token stored, the 302 itself becomes the result: its code appears in the message
        // and the status, and it is not a network error.
        Stack stack(server.apiBase());
        stack.store.values.insert(QStringLiteral("auth_token"), QStringLiteral("tok"));
        const auto out = runTask(stack.api->getData(QStringLiteral("/auth/me")));
        // The redirect is refused as an error answer; the other origin is never asked.
        checkApiError(out, QStringLiteral("ردّ الخادم بخطأ (رمز 302)."), 302, false, false);
        QVERIFY(other.requests().isEmpty());
    }
    {
        // Without a token there is nothing to leak: the redirect is followed.
        Stack stack(server.apiBase());
        // The new Stack has its own empty store, so the token of the first block is not present
        // here.
        const auto out = runTask(stack.api->getData(QStringLiteral("/auth/me")));
        QVERIFY(out.succeeded());
        QCOMPARE(kavo::json::dump(*out.value), QByteArray("\"elsewhere\""));
        QVERIFY(!other.requests().isEmpty());
    }
}

void TestApiClient::tokenFollowsRedirectOnTheSameOrigin()
{
    FakeHttpServer server;
    // The Location is a whole address on the same server, so scheme, host and port all match those
    // of the first request.
    server.on("GET", "/old", FakeResponse::text(302, "moved").withHeader("Location", (server.apiBase() + QStringLiteral("/new")).toUtf8()));
    server.on("GET", "/new", FakeResponse::envelope(7));
    Stack stack(server.apiBase());
    stack.store.values.insert(QStringLiteral("auth_token"), QStringLiteral("tok"));
    const auto out = runTask(stack.api->getData(QStringLiteral("/old")));
    QVERIFY(out.succeeded());
    // The first request is the one for the old route and the second is the redirected one, so the
    // token is checked on index 1.
    QCOMPARE(server.requests().size(), 2);
    QCOMPARE(server.requests()[1].header("Authorization"), QByteArray("Bearer tok"));
}

// A route may also be a whole address, which is then used in place of the base address. The token
// is attached by comparing origins, not by how the route is written.
void TestApiClient::wholeAddressGetsTokenOnlyOnTheServersOrigin()
{
    FakeHttpServer server;
    FakeHttpServer other;
    server.setFallback(FakeResponse::envelope());
    other.setFallback(FakeResponse::envelope());
    Stack stack(server.apiBase());
    stack.store.values.insert(QStringLiteral("auth_token"), QStringLiteral("tok"));
    QVERIFY(runTask(stack.api->getData(other.apiBase() + QStringLiteral("/x"))).succeeded());
    // The token is in the store, so its absence here is the client's decision and not a lack of
    // something to send.
    QVERIFY(!other.requests().first().hasHeader("Authorization"));
    // Only the token is held back from the other origin; the app headers are still sent.
    QCOMPARE(other.requests().first().header("X-App-Platform"), QByteArray("windows"));
    // The same Stack calls its own server, again by whole address, to show that this form alone
    // does not cost the request its token.
    QVERIFY(runTask(stack.api->getData(server.apiBase() + QStringLiteral("/x"))).succeeded());
    QCOMPARE(server.requests().first().header("Authorization"), QByteArray("Bearer tok"));
}

// Provides a core application without a GUI, whose event loop the sockets, timers and posted
// events in these tests depend on.
QTEST_GUILESS_MAIN(TestApiClient)
#include "tst_api_client.moc"
