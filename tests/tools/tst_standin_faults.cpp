/*
 * Runs a StandinServer inside the test process and checks how it behaves when told to fail: error
 * answers, dropped connections, lost answers, delays and a required release. init() gives each
 * test a new server and client and signs in, and the token it keeps goes with the API calls that
 * need one. A test sets up its faults directly on the server object or through the /__control
 * routes, then sends requests. The outcome is read from up to three sides: what the client
 * received, which sales are stored, and what the server's request log says.
 */
#include "standin_server.h"
#include "tools/standin_test_client.h"

#include <QTest>

#include <memory>

using namespace kavo::standin;

namespace {

// Compared with the whole message, so it has to match the server's wording character for
// character.
const QString kRouteMissing = QStringLiteral("المسار المطلوب غير موجود.");

// The last two arguments can only be reached by spelling out the ones before them: rule("GET",
// "/chat", FaultKind::Status, 422, {}, 0, 1) is a rule that catches one request. With times left
// at 0 the rule goes on matching until it is cleared. An empty method matches any method. Method
// and path are read as Latin-1, so non-Latin text belongs in message, which is already a QString.
RouteFault rule(const char* method, const char* path, FaultKind kind, int status = 422, const QString& message = {},
                int delayMs = 0, int times = 0)
{
    RouteFault f;
    f.method = QString::fromLatin1(method);
    f.path = QString::fromLatin1(path);
    f.kind = kind;
    f.status = status;
    f.message = message;
    f.delayMs = delayMs;
    f.times = times;
    return f;
}

} // namespace

class TestStandinFaults : public QObject {
    Q_OBJECT

    std::unique_ptr<StandinServer> server;
    // Declared after the server because members are destroyed in reverse order: the client goes
    // before the server it talks to, as in cleanup().
    std::unique_ptr<StandinTestClient> client;
    // Set anew by init() for each test. The /app-version and /__control requests are sent without
    // it.
    QString token;

    // Builds a sale of one unit at 120. With a null generatedId the client_generated_id key is
    // left out altogether, not sent as an empty text.
    Json saleBody(const char* generatedId)
    {
        Id cable = 0;
        // Looks the product up by sku, so that the tests do not depend on the id the server gave
        // it. A product that does not match leaves cable as it was; if none matches it stays 0 and
        // the sale would name product 0.
        for (const auto& [id, p] : server->data().products)
            cable = p.sku == "AC-CBL-C1" ? id : cable;
        Json body = {{"client_id", 0}, {"client_name", ""}, {"amount_paid", 0}, {"sale_date", ""}, {"cash_account_id", 0},
                     {"notes", ""}, {"items", Json::array({Json{{"product_id", cable}, {"quantity", 1}, {"unit_price", 120}}})}};
        if (generatedId)
            body["client_generated_id"] = generatedId;
        return body;
    }
    // Counts the stored sales that carry this generated id. The id is put into the query string as
    // it is, so it may hold only characters that need no escaping, such as those of "lost-1".
    int storedWith(const char* generatedId)
    {
        const HttpResult r = client->send("GET", QStringLiteral("/__control/sales?client_generated_id=") + QLatin1String(generatedId));
        return r.data()["count"].get<int>();
    }

private Q_SLOTS:
    void init()
    {
        server = std::make_unique<StandinServer>();
        // Port 0 lets the system pick a free port, so origin() is known only after listen() and
        // the client has to be created after it.
        QVERIFY(server->listen(0));
        client = std::make_unique<StandinTestClient>(server->origin());
        token = client->login(QStringLiteral("admin"), QStringLiteral("admin123"));
        // A failed check in init() makes Qt Test skip the test function, so the tests can rely on
        // having a token.
        QVERIFY(!token.isEmpty());
    }

    void cleanup()
    {
        client.reset();
        server.reset();
    }

    void answerFaults_data()
    {
        QTest::addColumn<int>("kind");
        // What the rule carries, while expectedStatus is what must come back. They differ for
        // kinds that bring their own status: a RouteMissing rule with 0 still answers 404.
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("expectedStatus");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QString>("expectedMessage");
        QTest::newRow("route missing") << int(FaultKind::RouteMissing) << 0 << QString() << 404
                                       << QByteArray("application/json") << kRouteMissing;
        QTest::newRow("409 with message") << int(FaultKind::Status) << 409 << QStringLiteral("تم تعديل السجل من جهاز آخر.")
                                          << 409 << QByteArray("application/json") << QStringLiteral("تم تعديل السجل من جهاز آخر.");
        // The rule has no message here, so the server fills in its own text for the status.
        QTest::newRow("422 standard text") << int(FaultKind::Status) << 422 << QString() << 422
                                           << QByteArray("application/json") << QStringLiteral("البيانات المرسلة غير صالحة.");
        QTest::newRow("500 html") << int(FaultKind::Html500) << 0 << QString() << 500 << QByteArray("text/html") << QString();
        // The status alone would pass for success; just the content type and the body show that
        // this is a web page.
        QTest::newRow("200 html") << int(FaultKind::Html200) << 0 << QString() << 200 << QByteArray("text/html") << QString();
    }

    void answerFaults()
    {
        QFETCH(int, kind);
        QFETCH(int, status);
        QFETCH(QString, message);
        QFETCH(int, expectedStatus);
        QFETCH(QByteArray, contentType);
        QFETCH(QString, expectedMessage);
        server->addFault(rule("GET", "/dashboard", FaultKind(kind), status, message));
        const HttpResult r = client->api("GET", QStringLiteral("/dashboard"), std::nullopt, token);
        QCOMPARE(r.status, expectedStatus);
        // Compares the beginning only, so a charset after the type does not matter.
        QVERIFY2(r.contentType.startsWith(contentType), r.contentType.constData());
        // r.json is dereferenced only for the JSON rows; the HTML rows are checked on the raw
        // body.
        if (contentType == "application/json") {
            JSON_COMPARE((*r.json)["success"], Json(false));
            QCOMPARE(r.message(), expectedMessage);
        } else {
            QVERIFY(r.body.startsWith("<!DOCTYPE html>"));
        }
        // Other routes are not touched, and the rule keeps catching its own route.
        QCOMPARE(client->api("GET", QStringLiteral("/products"), std::nullopt, token).status, 200);
        QCOMPARE(client->api("GET", QStringLiteral("/dashboard"), std::nullopt, token).status, expectedStatus);
        // The last logged request is the repeated /dashboard call, so this check has to follow it
        // directly. A /products call in between would be the last entry instead.
        QCOMPARE(server->requests().last().fault, faultKindName(FaultKind(kind)));
    }

    void rulesMatchMethodPathAndCount()
    {
        server->addFault(rule("POST", "/sales", FaultKind::Status, 409));
        // The star needs something after "/products/": /products/1/serials is caught, across two
        // segments, while plain /products still answers 200 below.
        server->addFault(rule("", "/products/*", FaultKind::RouteMissing));
        server->addFault(rule("GET", "/chat", FaultKind::Status, 422, {}, 0, 1));
        // Same path as the first rule but another method, so it passes.
        QCOMPARE(client->api("GET", QStringLiteral("/sales"), std::nullopt, token).status, 200);
        QCOMPARE(client->api("POST", QStringLiteral("/sales"), saleBody(nullptr), token).status, 409);
        QCOMPARE(client->api("GET", QStringLiteral("/products"), std::nullopt, token).status, 200);
        const HttpResult serials = client->api("GET", QStringLiteral("/products/1/serials"), std::nullopt, token);
        QCOMPARE(serials.status, 404);
        QCOMPARE(serials.message(), kRouteMissing);
        // A counted rule is used up.
        QCOMPARE(client->api("GET", QStringLiteral("/chat"), std::nullopt, token).status, 422);
        QCOMPARE(client->api("GET", QStringLiteral("/chat"), std::nullopt, token).status, 200);
        // The spent /chat rule has left the list, so 2 of the 3 rules remain.
        QCOMPARE(server->faults().rules.size(), 2);
    }

    void droppedConnectionCreatesNothing()
    {
        const size_t before = server->data().sales.size();
        server->addFault(rule("POST", "/sales", FaultKind::Drop));
        const HttpResult r = client->api("POST", QStringLiteral("/sales"), saleBody("drop-1"), token);
        // Status 0 together with a network error is how the client reports that no HTTP answer
        // arrived.
        QCOMPARE(r.status, 0);
        QVERIFY(r.error != QNetworkReply::NoError);
        QCOMPARE(storedWith("drop-1"), 0);
        QCOMPARE(server->data().sales.size(), before);
        // storedWith() has sent a control request since, yet the last entry is still the sale:
        // control requests do not go into this log. Its status is 0 because no answer was sent.
        QCOMPARE(server->requests().last().status, 0);
    }

    void lostAnswerStoresTheSaleOnce()
    {
        const size_t before = server->data().sales.size();
        // Unlike Drop, this kind lets the server handle the request and then withholds the answer.
        server->addFault(rule("POST", "/sales", FaultKind::LostAnswer));
        const HttpResult lost = client->api("POST", QStringLiteral("/sales"), saleBody("lost-1"), token);
        QCOMPARE(lost.status, 0);
        QVERIFY(lost.error != QNetworkReply::NoError);
        // The client saw nothing, but the sale exists (once, however often the request was resent).
        QCOMPARE(storedWith("lost-1"), 1);
        QCOMPARE(server->data().sales.size(), before + 1);

        // The rule was added without a count, so it would swallow the replay too if it stayed.
        server->clearFaults();
        const HttpResult replay = client->api("POST", QStringLiteral("/sales"), saleBody("lost-1"), token);
        // Sending the same generated id again succeeds and returns the stored sale instead of
        // adding another: the total stays at before + 1, not before + 2.
        QCOMPARE(replay.status, 200);
        QCOMPARE(storedWith("lost-1"), 1);
        QCOMPARE(server->data().sales.size(), before + 1);
        QCOMPARE(QString::fromStdString(replay.data()["client_generated_id"].get<std::string>()), QStringLiteral("lost-1"));
    }

    // Accepted without a record, and nothing stored: what a client must not take for a stored sale.
    void nullDataStoresNothing()
    {
        const size_t before = server->data().sales.size();
        // The last argument limits the rule to one request, so the second post of the same body
        // further down gets through.
        server->addFault(rule("POST", "/sales", FaultKind::NullData, 0, {}, 0, 1));
        const HttpResult r = client->api("POST", QStringLiteral("/sales"), saleBody("null-1"), token);
        QCOMPARE(r.status, 200);
        JSON_COMPARE((*r.json)["success"], Json(true));
        QVERIFY((*r.json)["data"].is_null());
        QCOMPARE(storedWith("null-1"), 0);
        QCOMPARE(server->data().sales.size(), before);
        QCOMPARE(server->requests().last().fault, QStringLiteral("nulldata"));
        // Used up: the next post is handled.
        QCOMPARE(client->api("POST", QStringLiteral("/sales"), saleBody("null-1"), token).status, 200);
        QCOMPARE(storedWith("null-1"), 1);
        QString error;
        // The option text uses the same word for this kind as the request log.
        const auto parsed = RouteFault::fromOption(QStringLiteral("POST /sales=nulldata"), &error);
        QVERIFY2(parsed, qPrintable(error));
        QCOMPARE(parsed->kind, FaultKind::NullData);
    }

    void slowAnswer()
    {
        // The delay is ten times the 150 ms limit of the first request, which leaves room for a
        // slow machine. The status of 0 plays no part: a Slow rule delays the normal answer.
        server->addFault(rule("GET", "/dashboard", FaultKind::Slow, 0, {}, 1500));
        // A client that waits less than the delay gives up without an answer...
        const HttpResult impatient = client->api("GET", QStringLiteral("/dashboard"), std::nullopt, token, 150);
        QCOMPARE(impatient.status, 0);
        QVERIFY(impatient.error != QNetworkReply::NoError);
        // ...one that waits gets the normal answer.
        const HttpResult patient = client->api("GET", QStringLiteral("/dashboard"), std::nullopt, token);
        // Works as long as the client's default time limit is longer than the 1500 ms delay.
        QCOMPARE(patient.status, 200);
        QVERIFY(patient.data()["cards"].is_object());
    }

    void delayAppliesToEveryRoute()
    {
        // No rule is added here: this delay belongs to the server as a whole, and setting it back
        // to 0 lifts it.
        server->setDelay(1500);
        QCOMPARE(client->api("GET", QStringLiteral("/products"), std::nullopt, token, 150).status, 0);
        server->setDelay(0);
        QCOMPARE(client->api("GET", QStringLiteral("/products"), std::nullopt, token, 5000).status, 200);
    }

    void requiredRelease()
    {
        // The same query is sent twice, so the change from false to true can only come from
        // setReleaseRequired().
        const QString route = QStringLiteral("/app-version?platform=windows&version=1.0.0&build=1");
        HttpResult r = client->api("GET", route);
        JSON_COMPARE(r.data()["update_required"], Json(false));
        server->setReleaseRequired(true);
        r = client->api("GET", route);
        JSON_COMPARE(r.data()["has_release"], Json(true));
        JSON_COMPARE(r.data()["update_required"], Json(true));
    }

    // One long sequence in which later counts build on earlier steps, so moving a step changes the
    // numbers expected after it.
    void controlRoutes()
    {
        HttpResult set = client->send("POST", QStringLiteral("/__control/faults"),
                                      Json{{"faults", Json::array({Json{{"path", "/chat"}, {"kind", "missing"}},
                                                                   Json{{"method", "POST"}, {"path", "/sales"}, {"kind", "status"},
                                                                        {"status", 409}, {"message", "مكرر"}, {"times", 1}}})},
                                           {"release_required", true}});
        QCOMPARE(set.status, 200);
        QCOMPARE(set.data()["faults"].size(), size_t(2));
        QCOMPARE(client->api("GET", QStringLiteral("/chat"), std::nullopt, token).message(), kRouteMissing);
        // Besides being refused, this request uses up the /sales rule, which was posted with times
        // 1.
        const HttpResult refused = client->api("POST", QStringLiteral("/sales"), saleBody("c-1"), token);
        QCOMPARE(refused.status, 409);
        QCOMPARE(refused.message(), QStringLiteral("مكرر"));
        JSON_COMPARE(client->api("GET", QStringLiteral("/app-version")).data()["update_required"], Json(true));

        // Appending keeps the rules there are; a bad rule changes nothing.
        set = client->send("POST", QStringLiteral("/__control/faults"),
                           Json{{"append", true}, {"faults", Json::array({Json{{"path", "/logs"}, {"kind", "html500"}}})}});
        // One rule was left after the 409 above, and the appended one makes 2 again.
        QCOMPARE(set.data()["faults"].size(), size_t(2));
        // This post has no append flag, so a list emptied before the new rule is checked would
        // show in the count below.
        QCOMPARE(client->send("POST", QStringLiteral("/__control/faults"),
                              Json{{"faults", Json::array({Json{{"path", "/x"}, {"kind", "explode"}}})}})
                     .status,
                 400);
        QCOMPARE(server->faults().rules.size(), 2);

        // Clears the rules and also takes back release_required, as the two checks after it show.
        QCOMPARE(client->send("DELETE", QStringLiteral("/__control/faults")).status, 200);
        QCOMPARE(client->api("GET", QStringLiteral("/chat"), std::nullopt, token).status, 200);
        JSON_COMPARE(client->api("GET", QStringLiteral("/app-version")).data()["update_required"], Json(false));

        // State, lookup by generated id, request log and reset.
        const int salesBefore = client->send("GET", QStringLiteral("/__control/state")).data()["sales_count"].get<int>();
        QCOMPARE(client->api("POST", QStringLiteral("/sales"), saleBody("c-2"), token).status, 200);
        const HttpResult state = client->send("GET", QStringLiteral("/__control/state"));
        QCOMPARE(state.data()["sales_count"].get<int>(), salesBefore + 1);
        const HttpResult found = client->send("GET", QStringLiteral("/__control/sales?client_generated_id=c-2"));
        QCOMPARE(found.data()["items"][0]["client_generated_id"].get<std::string>(), std::string("c-2"));
        const HttpResult log = client->send("GET", QStringLiteral("/__control/requests"));
        // The log holds the full path as sent, while api() and the fault rules leave out the
        // /mobile-api/index.php part.
        QCOMPARE(log.data()["items"].back()["path"].get<std::string>(), std::string("/mobile-api/index.php/sales"));
        QCOMPARE(log.data()["items"].back()["status"].get<int>(), 200);
        JSON_COMPARE(log.data()["items"].back()["has_token"], Json(true));
        JSON_COMPARE(log.data()["items"].back()["body"]["client_generated_id"], Json("c-2"));
        // The sign-in is logged without its password.
        const std::string everything = log.data().dump();
        // init() signed in with this password, so the request is in the log. The masked value is
        // looked for as well, because the first check alone would also pass if the sign-in had not
        // been logged at all.
        QVERIFY(everything.find("admin123") == std::string::npos);
        QVERIFY(everything.find("\"password\":\"***\"") != std::string::npos);

        QCOMPARE(client->send("POST", QStringLiteral("/__control/reset"), Json::object()).status, 200);
        QCOMPARE(client->send("GET", QStringLiteral("/__control/state")).data()["sales_count"].get<int>(), salesBefore);
        // The reset ends the sessions too: the token from init() is refused from here on, so a
        // step that needs it must come earlier.
        QCOMPARE(client->api("GET", QStringLiteral("/auth/me"), std::nullopt, token).status, 401);
    }
};

// Sockets need an event loop but nothing here needs a window, so the main function with a core
// application is enough.
QTEST_GUILESS_MAIN(TestStandinFaults)
#include "tst_standin_faults.moc"
