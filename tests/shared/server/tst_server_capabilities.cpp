/*
 * Tests how a controller works out which features a server offers, by asking seven routes in turn
 * whenever the session has a user. Only a 404 with one exact message marks a feature as missing;
 * other failures leave it present. While an answer is pending, or with nobody signed in, the full
 * set is shown. Most tests drive a hand-set session against a local fake server, wait for the
 * result and then count the requests; the last one wires up the real session controller instead.
 */
#include "shared/server/server_capabilities.h"

#include "shared/session/auth_controller.h"

#include "platform/app_info.h"
#include "platform/secure_store.h"
#include "shared/network/http_client.h"
#include "shared/storage/auth_storage.h"
#include "support/fake_http_server.h"
#include "support/task_runner.h"
#include "support/test_services.h"

#include <QCoro/QCoroTask>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The exact message that sets a missing route apart from any other 404. The rows of
// otherFailuresCountAsPresent show that a different text, or even one added blank, no longer
// counts.
const QString kRouteMissing = u"المسار المطلوب غير موجود."_s;

HttpClient::Options optionsFor(const FakeHttpServer& server)
{
    HttpClient::Options options;
    options.baseAddress = server.apiBase();
    return options;
}

// Members are built in this order and destroyed in reverse: http needs the server's address, the
// storage and the app info, and api needs http. Moving one up would use an object that isn't built
// yet.
struct Backend {
    FakeHttpServer server;
    MemorySecureStore store;
    AuthStorage storage{store};
    FixedAppInfo appInfo{u"1.0.0"_s, u"1"_s};
    HttpClient http{storage, appInfo, optionsFor(server)};
    ApiClient api{http};
};

// Stands in for the session controller: set() publishes a state at once, so a test decides exactly
// when the user changes.
class FakeSession : public StateHolder<AuthState> {
public:
    explicit FakeSession(AuthState initial = AuthState::initial()) : StateHolder<AuthState>(std::move(initial)) {}
    void set(AuthState next) { setState(std::move(next)); }
};

// Different ids give different users: 1 becomes "u1" and 2 becomes "u2".
AuthState signedIn(std::int64_t id)
{
    AppUser user;
    user.id = id;
    user.username = u"u%1"_s.arg(id);
    return AuthState{SessionStatus::authenticated, user, u"token"_s, std::nullopt};
}

std::set<ServerFeature> allBut(std::initializer_list<ServerFeature> missing)
{
    std::set<ServerFeature> features = ServerCapabilities::full().features;
    for (ServerFeature f : missing)
        features.erase(f);
    return features;
}

// The awaited result, or a failed comparison after the time limit rather than a hung test.
ServerCapabilities result(ServerCapabilitiesController& controller)
{
    const auto out = runTask(controller.waitForResult());
    return out.succeeded() ? *out.value : ServerCapabilities{};
}

// Index i here belongs to index i of kFeatures, so /reports/overview at 5 goes with reports. The
// order is also the one in which the probes are sent; keep both lists in step.
const QList<QByteArray> kRoutes{"/suppliers", "/expenses", "/employees", "/settings", "/logs", "/reports/overview", "/chat"};
const QList<ServerFeature> kFeatures{ServerFeature::suppliers, ServerFeature::expenses, ServerFeature::employees,
                                     ServerFeature::settings,  ServerFeature::logs,     ServerFeature::reports,
                                     ServerFeature::chat};

} // namespace

// Registers the set with Qt's meta-type system, which carries the test table columns. The macro
// has to stand outside any namespace.
Q_DECLARE_METATYPE(std::set<ServerFeature>)

class TestServerCapabilities : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void probesInOrder();
    void routeMissingOnOneProbe_data();
    void routeMissingOnOneProbe();
    void otherFailuresCountAsPresent_data();
    void otherFailuresCountAsPresent();
    void signedOutAsksNothing();
    void everySessionChangeWithUserProbesAgain();
    void onlyNewestComputationCounts_data();
    void onlyNewestComputationCounts();
    void severalWaitersGetTheResult();
    void followsTheRealSession();
};

void TestServerCapabilities::probesInOrder()
{
    Backend backend;
    backend.server.setFallback(FakeResponse::envelope(Json::object()));
    FakeSession session(signedIn(1));
    ServerCapabilitiesController controller(session, backend.api);
    // The event loop hasn't run yet, so no answer can be in: loading starts in the constructor,
    // and shown() fills the gap with the full set.
    QVERIFY(controller.state().isLoading());
    QCOMPARE(controller.state().shown(), ServerCapabilities::full());

    QCOMPARE(result(controller), ServerCapabilities::full());
    QStringList targets;
    for (const RecordedRequest& r : backend.server.requests())
        targets << QString::fromUtf8(r.target);
    const QString base = u"/mobile-api/index.php"_s;
    // Comparing whole targets fixes the order as well as the query. The list routes ask for a
    // single entry, while settings, the report and chat take no paging.
    QCOMPARE(targets, (QStringList{base + u"/suppliers?page=1&per_page=1"_s, base + u"/expenses?page=1&per_page=1"_s,
                                   base + u"/employees?page=1&per_page=1"_s, base + u"/settings"_s,
                                   base + u"/logs?page=1&per_page=1"_s, base + u"/reports/overview"_s,
                                   base + u"/chat"_s}));
}

void TestServerCapabilities::routeMissingOnOneProbe_data()
{
    QTest::addColumn<QByteArray>("route");
    QTest::addColumn<std::set<ServerFeature>>("features");
    // productCodes and invoicePrint have no probe of their own and drop out as soon as any probe
    // finds its route missing. With /chat missing, the expected set lacks chat and these two.
    for (int i = 0; i < kRoutes.size(); ++i) {
        QTest::newRow(kRoutes[i].constData())
            << kRoutes[i] << allBut({kFeatures[i], ServerFeature::productCodes, ServerFeature::invoicePrint});
    }
}

void TestServerCapabilities::routeMissingOnOneProbe()
{
    QFETCH(QByteArray, route);
    QFETCH(std::set<ServerFeature>, features);

    Backend backend;
    backend.server.setFallback(FakeResponse::envelope(Json::object()));
    // Overrides the fallback for this one route; the other six probes still succeed.
    backend.server.on("GET", route, FakeResponse::failure(404, kRouteMissing));
    FakeSession session(signedIn(1));
    ServerCapabilitiesController controller(session, backend.api);

    const ServerCapabilities got = result(controller);
    QCOMPARE(got.features, features);
    QVERIFY(got.isPartial);
    QVERIFY(!got.supports(ServerFeature::productCodes));
    QCOMPARE(controller.state().shown(), got);
    // A missing route doesn't end the round: the remaining probes are still sent.
    QCOMPARE(backend.server.requests().size(), 7);
}

void TestServerCapabilities::otherFailuresCountAsPresent_data()
{
    QTest::addColumn<FakeResponse>("response");
    QTest::newRow("401") << FakeResponse::failure(401, u"انتهت الجلسة"_s);
    QTest::newRow("403") << FakeResponse::failure(403, u"لا تملك الصلاحية"_s);
    QTest::newRow("500") << FakeResponse::failure(500, u"خطأ"_s);
    QTest::newRow("plain 404") << FakeResponse::failure(404, u"غير موجود"_s);
    // One trailing blank is enough to make it an ordinary 404, so the message is compared whole
    // and untrimmed.
    QTest::newRow("route-missing text with a blank") << FakeResponse::failure(404, kRouteMissing + u" "_s);
    QTest::newRow("404 html page") << FakeResponse::text(404, "<html></html>");
    QTest::newRow("no connection") << FakeResponse::closeConnection();
    // Here the HTTP status is fine and only the envelope reports failure; that doesn't mean the
    // route is missing either.
    QTest::newRow("refused envelope") << FakeResponse::json(200, QByteArray(R"({"success": false})"));
}

void TestServerCapabilities::otherFailuresCountAsPresent()
{
    QFETCH(FakeResponse, response);

    // Every probe gets the same failure.
    Backend backend;
    backend.server.setFallback(response);
    FakeSession session(signedIn(1));
    ServerCapabilitiesController controller(session, backend.api);

    QCOMPARE(result(controller), ServerCapabilities::full());
    // The network manager may repeat a GET whose connection closed; all seven were asked at least.
    QVERIFY(backend.server.requests().size() >= 7);
}

void TestServerCapabilities::signedOutAsksNothing()
{
    Backend backend;
    // A trap: if a probe did go out, its answer would make the result partial and the comparisons
    // below would fail.
    backend.server.setFallback(FakeResponse::failure(404, kRouteMissing));
    FakeSession session(AuthState::initial());
    ServerCapabilitiesController controller(session, backend.api);
    QVERIFY(!controller.state().isLoading());
    QCOMPARE(controller.state().value, std::optional<ServerCapabilities>(ServerCapabilities::full()));

    session.set(AuthState::signedOut());
    // A stored token without a user starts no probe; the user is what counts.
    session.set(AuthState::initial().copyWith(std::nullopt, u"stored-token"_s));
    QCOMPARE(controller.state().value, std::optional<ServerCapabilities>(ServerCapabilities::full()));
    // The value is already there, so waiting finishes without a request.
    QCOMPARE(result(controller), ServerCapabilities::full());
    // Gives the event loop time to deliver a request sent by mistake before they are counted.
    QTest::qWait(50);
    QCOMPARE(backend.server.requests().size(), 0);
}

void TestServerCapabilities::everySessionChangeWithUserProbesAgain()
{
    Backend backend;
    backend.server.setFallback(FakeResponse::envelope(Json::object()));
    // With chat missing, a probed result is partial and can't be mistaken for the full set shown
    // by default.
    backend.server.on("GET", "/chat", FakeResponse::failure(404, kRouteMissing));
    FakeSession session(AuthState::signedOut());
    ServerCapabilitiesController controller(session, backend.api);

    session.set(signedIn(1));
    QVERIFY(controller.state().isLoading());
    QVERIFY(result(controller).isPartial);
    QCOMPARE(backend.server.requests().size(), 7);

    // An intermediate change that keeps the user probes again; signing out gives the full set at once.
    session.set(session.state().copyWith(SessionStatus::submitting));
    // The earlier partial result isn't carried over: during the new round shown() is back to the
    // full set.
    QVERIFY(controller.state().isLoading());
    QCOMPARE(controller.state().shown(), ServerCapabilities::full());
    QVERIFY(result(controller).isPartial);
    // Two complete rounds of seven probes; the first result isn't reused although the user is the
    // same.
    QCOMPARE(backend.server.requests().size(), 14);

    // No wait is needed here: the full set is in place when set() returns, and the count stays at
    // 14.
    session.set(AuthState::signedOut());
    QCOMPARE(controller.state().value, std::optional<ServerCapabilities>(ServerCapabilities::full()));
    QCOMPARE(backend.server.requests().size(), 14);
}

void TestServerCapabilities::onlyNewestComputationCounts_data()
{
    QTest::addColumn<bool>("nextHasUser");
    QTest::newRow("another user signs in") << true;
    QTest::newRow("the user signs out") << false;
}

// Replaces a computation while its first probe is still pending. A second user leads to 8
// requests, the pending one plus a new round of seven; signing out leaves just the pending one.
void TestServerCapabilities::onlyNewestComputationCounts()
{
    QFETCH(bool, nextHasUser);

    // The first computation's first probe answers late, with "route missing"; later probes succeed.
    Backend backend;
    // Counts calls to /suppliers, so that only the first gets the delayed 404 and the probe of the
    // next round succeeds.
    int served = 0;
    backend.server.on("GET", "/suppliers", [&served](const RecordedRequest&) {
        return served++ == 0 ? FakeResponse::failure(404, kRouteMissing).withDelay(300)
                             : FakeResponse::envelope(Json::object());
    });
    backend.server.setFallback(FakeResponse::envelope(Json::object()));
    FakeSession session(signedIn(1));
    ServerCapabilitiesController controller(session, backend.api);
    // The old probe must have reached the server before the session changes. Otherwise the new
    // round could receive the delayed 404 and the test would check the wrong computation.
    QVERIFY(backend.server.waitForRequests(1));

    QList<ServerCapabilitiesState> seen;
    // Records each published state, because a partial result that is soon overwritten would not
    // show in the final one.
    connect(&controller, &StateNotifier::changed, this, [&] { seen << controller.state(); });
    session.set(nextHasUser ? signedIn(2) : AuthState::signedOut());
    QCOMPARE(result(controller), ServerCapabilities::full());

    // Let the late answer of the replaced computation arrive; it must change nothing.
    QTest::qWait(500);
    QCOMPARE(controller.state().value, std::optional<ServerCapabilities>(ServerCapabilities::full()));
    // A state without a value is one still loading and is allowed; a value must never be partial,
    // as that could only come from the replaced round.
    for (const ServerCapabilitiesState& s : seen)
        QVERIFY(!s.value || !s.value->isPartial);
    // The replaced computation stops after its pending probe.
    QCOMPARE(backend.server.requests().size(), nextHasUser ? 8 : 1);
}

void TestServerCapabilities::severalWaitersGetTheResult()
{
    Backend backend;
    backend.server.setFallback(FakeResponse::envelope(Json::object()));
    backend.server.on("GET", "/logs", FakeResponse::failure(404, kRouteMissing));
    FakeSession session(signedIn(1));
    ServerCapabilitiesController controller(session, backend.api);

    std::optional<ServerCapabilities> first;
    std::optional<ServerCapabilities> second;
    // Both waits begin before the event loop runs, so they are pending together on the same round.
    // QTRY_VERIFY then spins the loop until both callbacks have fired.
    QCoro::connect(controller.waitForResult(), this, [&](ServerCapabilities c) { first = c; });
    QCoro::connect(controller.waitForResult(), this, [&](ServerCapabilities c) { second = c; });
    QTRY_VERIFY(first && second);
    QCOMPARE(first->features, allBut({ServerFeature::logs, ServerFeature::productCodes, ServerFeature::invoicePrint}));
    QCOMPARE(*second, *first);
}

void TestServerCapabilities::followsTheRealSession()
{
    // A stored session restored against a server without the chat module.
    FakeHttpServer server;
    ProviderContainer container;
    MemorySecureStore& store = wireTestServices(container, server.apiBase());
    // The token has to be stored before the session controller is first read, or there would be
    // nothing to restore.
    store.values.insert(QString::fromLatin1(AuthStorage::tokenKey), u"abc"_s);
    server.on("GET", "/auth/me", FakeResponse::envelope(Json{{"id", 3}, {"username", "sara"}, {"role", "user"}}));
    server.on("GET", "/chat", FakeResponse::failure(404, kRouteMissing));
    server.setFallback(FakeResponse::envelope(Json::object()));

    // The capabilities are read before the session has restored its user, so the controller has to
    // pick up the sign-in from a later change.
    auto& capabilities = container.read(serverCapabilitiesProvider);
    auto& session = container.read(authControllerProvider);
    QCOMPARE(capabilities.state().shown(), ServerCapabilities::full());
    QTRY_VERIFY(session.state().isAuthenticated());

    const ServerCapabilities got = result(capabilities);
    QCOMPARE(got.features, allBut({ServerFeature::chat, ServerFeature::productCodes, ServerFeature::invoicePrint}));
    QVERIFY(got.isPartial);
    for (const RecordedRequest& r : server.requests()) {
        // The request to /auth/me is left out of this check; the others, the probes, must carry
        // the restored token.
        if (r.path() != "/mobile-api/index.php/auth/me")
            QCOMPARE(r.header("authorization"), QByteArray("Bearer abc"));
    }
    // Reading the provider again must return the same object, not a new controller that would
    // probe afresh.
    QCOMPARE(&container.read(serverCapabilitiesProvider), &capabilities);
}

QTEST_GUILESS_MAIN(TestServerCapabilities)
#include "tst_server_capabilities.moc"
