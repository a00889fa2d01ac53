/*
 * Drives the authentication controller through restoring, signing in and signing out, using a
 * provider container wired to a fake HTTP server and an in-memory secure store. A test that needs
 * a stored session seeds the store and the server's answer first, then lets the event loop run,
 * because the restore happens on a later turn and not while the controller is being read. Sign-in
 * and sign-out are started only once that restore has left the initializing state. The checks then
 * compare the controller's state with the keys left in the store and, where it matters, with the
 * requests the server received.
 */
#include "shared/network/api_client.h"
#include "shared/session/auth_controller.h"
#include "shared/session/auth_repository.h"
#include "shared/storage/auth_storage.h"
#include "support/fake_http_server.h"
#include "support/task_runner.h"
#include "support/test_services.h"

#include <QSignalSpy>
#include <QTest>


namespace {

const QString kTokenKey = QStringLiteral("auth_token");
const QString kSnapshotKey = QStringLiteral("auth_user_snapshot");
// Holds id 5, while restore() has the server answer with id 9, so the id in the restored state
// tells which source the user came from.
const QString kSnapshot = QStringLiteral(R"({"id":5,"username":"old","full_name":"قديم","role":"admin","permissions":[]})");

Json userJson(int id, const char* name)
{
    return Json{{"id", id}, {"username", name}, {"full_name", "مستخدم"}, {"role", "cashier"},
                {"permissions", Json::array({"sales.view"})}};
}

// A fresh container per test over one fake server.
struct Session {
    // The initializer uses both server and container, so they must stay declared before store:
    // members are built in declaration order. The reverse order of destruction also takes the
    // container down while the server still exists.
    Session() : store(wireTestServices(container, server.apiBase(), std::chrono::milliseconds(2000))) {}

    AuthController& controller() { return container.read(authControllerProvider); }
    // Runs the event loop until the state leaves initializing, and returns false if that takes
    // more than 10 seconds, so callers wrap it in QVERIFY. Tests call it before signing in or out
    // so that the restore cannot overlap with the step under test.
    bool waitRestored()
    {
        return QTest::qWaitFor([&] { return controller().state().status != SessionStatus::initializing; }, 10000);
    }

    FakeHttpServer server;
    ProviderContainer container;
    MemorySecureStore& store;
};

} // namespace

// Qt Test runs each private slot as a test, except that a slot ending in _data supplies the rows
// for the test of the same name without that suffix.
class TestAuthController : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void restore_data();
    void restore();
    void restoreWhenStoringTheConfirmedUserFails();
    void restoreStartsAfterTheCurrentEventAndOnlyOnce();
    void signIn();
    void refusedSignInShowsMessageAndNextAttemptClearsIt();
    void signInAnswerShapes_data();
    void signInAnswerShapes();
    void signInWithSecureStoreFailure();
    void signOutOffline();
    void signOutSecureStoreFailureReachesCaller();
};

// Each row gives the stored values, the server's answer to /auth/me and the expected result. An
// empty token or snapshot means the key is not stored at all, and userId -1 means no user. The
// sessionKept column is about the token key left in the store, not the state in memory, so it can
// differ from signedIn.
void TestAuthController::restore_data()
{
    QTest::addColumn<QString>("token");
    QTest::addColumn<QString>("snapshot");
    QTest::addColumn<FakeResponse>("meAnswer");
    QTest::addColumn<bool>("failRemoves");
    QTest::addColumn<bool>("failReads");
    QTest::addColumn<bool>("signedIn");
    QTest::addColumn<int>("userId");
    QTest::addColumn<bool>("sessionKept");

    const FakeResponse me = FakeResponse::envelope(userJson(9, "sara"));
    const FakeResponse offline = FakeResponse::closeConnection();
    const FakeResponse refused = FakeResponse::failure(401, QStringLiteral("انتهت الجلسة"));
    // A snapshot without a token does not sign anyone in, and no request is sent. The token column
    // is empty, so the final check expects the key to be absent although sessionKept is true.
    QTest::newRow("no token") << QString() << kSnapshot << me << false << false << false << -1 << true;
    QTest::newRow("server confirms the user") << QStringLiteral("t1") << QString() << me << false << false << true << 9
                                              << true;
    // With the server out of reach, the snapshot stands in for its answer: the user is id 5 and
    // the token stays.
    QTest::newRow("offline with a snapshot") << QStringLiteral("t1") << kSnapshot << offline << false << false << true
                                             << 5 << true;
    QTest::newRow("offline without a snapshot") << QStringLiteral("t1") << QString() << offline << false << false
                                                << false << -1 << false;
    // The id is text where a number is needed, so the snapshot counts as missing and the result
    // matches the row without one.
    QTest::newRow("offline with an unreadable snapshot")
        << QStringLiteral("t1") << QStringLiteral(R"({"id":"7"})") << offline << false << false << false << -1 << false;
    // A refusal outranks the snapshot: a good one is stored here, yet the session ends and the
    // token is deleted. Only a failed connection falls back to the snapshot.
    QTest::newRow("token refused") << QStringLiteral("t1") << kSnapshot << refused << false << false << false << -1
                                   << false;
    // An answer that arrives but cannot be read as a user ends the session too, even with a usable
    // snapshot in the store. The next row does the same with an object whose id is text.
    QTest::newRow("answer is not a user") << QStringLiteral("t1") << kSnapshot << FakeResponse::envelope("abc") << false
                                          << false << false << -1 << false;
    QTest::newRow("user with a text id") << QStringLiteral("t1") << kSnapshot
                                         << FakeResponse::envelope(Json{{"id", "9"}}) << false << false << false << -1
                                         << false;
    // The refused token cannot be removed, so it remains in the store, but the state must still
    // become unauthenticated instead of hanging in initializing.
    QTest::newRow("deleting the token fails") << QStringLiteral("t1") << kSnapshot << refused << true << false << false
                                              << -1 << true;
    // The read fails before any request can be made, so the server sees nothing. Removal still
    // works in this row, and the token key is expected to be gone afterwards.
    QTest::newRow("reading the token fails") << QStringLiteral("t1") << kSnapshot << me << false << true << false << -1
                                             << false;
}

void TestAuthController::restore()
{
    QFETCH(QString, token);
    QFETCH(QString, snapshot);
    QFETCH(FakeResponse, meAnswer);
    QFETCH(bool, failRemoves);
    QFETCH(bool, failReads);
    QFETCH(bool, signedIn);
    QFETCH(int, userId);
    QFETCH(bool, sessionKept);

    Session s;
    s.server.setFallback(meAnswer);
    if (!token.isEmpty())
        s.store.values.insert(kTokenKey, token);
    if (!snapshot.isEmpty())
        s.store.values.insert(kSnapshotKey, snapshot);
    // A sign-in hint that belongs to no session; it has to survive each row, including those that
    // drop the token.
    s.store.values.insert(QStringLiteral("login_code"), QStringLiteral("shop"));
    s.store.failRemoves = failRemoves;
    s.store.failReads = failReads;

    // The store is already filled, but no event has been processed yet, so the restore cannot have
    // changed the state.
    QCOMPARE(s.controller().state().status, SessionStatus::initializing);
    QVERIFY(s.waitRestored());
    const AuthState& state = s.controller().state();
    QCOMPARE(state.status, signedIn ? SessionStatus::authenticated : SessionStatus::unauthenticated);
    // Maps a missing user to -1 so that one comparison covers both the signed-in and the
    // signed-out rows.
    QCOMPARE(state.user ? int(state.user->id) : -1, userId);
    QCOMPARE(state.token.has_value(), signedIn);
    if (signedIn)
        QCOMPARE(*state.token, token);
    QVERIFY(!state.errorMessage);
    // A request is expected exactly when a token could be read. Only the first one is inspected,
    // and the count is a lower bound, so a row may cause more than one.
    if (!token.isEmpty() && !failReads) {
        QCOMPARE(s.server.requests().size() >= 1, true);
        QCOMPARE(s.server.requests().first().path(), QByteArray("/mobile-api/index.php/auth/me"));
        QCOMPARE(s.server.requests().first().header("Authorization"), "Bearer " + token.toUtf8());
    } else {
        QVERIFY(s.server.requests().isEmpty());
    }
    QCOMPARE(s.store.values.contains(kTokenKey), sessionKept && !token.isEmpty());
    QCOMPARE(s.store.values.value(QStringLiteral("login_code")), QStringLiteral("shop"));
    // Only the row where the server confirms the user gets here. Its snapshot column is empty, so
    // the text parsed below was written during the restore.
    if (signedIn && userId == 9) {
        // The confirmed user replaces the snapshot.
        const auto stored = kavo::json::parse(s.store.values.value(kSnapshotKey).toUtf8());
        QVERIFY(stored);
        QCOMPARE((*stored)["username"].get<std::string>(), std::string("sara"));
    }
}

void TestAuthController::restoreWhenStoringTheConfirmedUserFails()
{
    // The server confirms the user, but the snapshot cannot be written: the session is not kept.
    Session s;
    s.server.setFallback(FakeResponse::envelope(userJson(9, "sara")));
    s.store.values.insert(kTokenKey, QStringLiteral("t1"));
    // Only writes fail. The token was put straight into the map beforehand, and removal still
    // works, which is what lets the last check expect the key to be gone.
    s.store.failWrites = true;
    QVERIFY(s.waitRestored());
    QCOMPARE(s.controller().state().status, SessionStatus::unauthenticated);
    QVERIFY(!s.controller().state().token);
    QVERIFY(!s.store.values.contains(kTokenKey));
}

void TestAuthController::restoreStartsAfterTheCurrentEventAndOnlyOnce()
{
    Session s;
    s.store.values.insert(kTokenKey, QStringLiteral("t1"));
    s.server.setFallback(FakeResponse::envelope(userJson(3, "a")));
    // Attached before the event loop runs, so it catches every change the restore announces. The
    // zero count below shows that nothing was announced while the controller was being read.
    QSignalSpy changes(&s.controller(), &StateNotifier::changed);
    QCOMPARE(changes.size(), 0);
    QVERIFY(s.waitRestored());
    // The token, then the confirmed user (setting "initializing" again changes nothing and is not announced).
    QCOMPARE(changes.size(), 2);
    QCOMPARE(s.controller().state().status, SessionStatus::authenticated);
    // A second call completes without doing the work again: still one request and two changes.
    QVERIFY(runTask(s.controller().restoreSession()).succeeded());
    QCOMPARE(s.server.requests().size(), 1);
    QCOMPARE(changes.size(), 2);
}

// Follows one successful sign-in through its effects: the state, the request body, the four stored
// keys and the header of a later request.
void TestAuthController::signIn()
{
    Session s;
    // The store is empty here, so the restore ends signed out without using the server.
    QVERIFY(s.waitRestored());
    s.server.on("POST", "/auth/login", FakeResponse::envelope(Json{{"token", "tok-9"}, {"user", userJson(9, "sara")}}));
    s.server.on("GET", "/auth/me", FakeResponse::envelope(userJson(9, "sara")));

    const auto out = runTask(s.controller().login(QStringLiteral("shop-1"), QStringLiteral("sara"), QStringLiteral("p@ss w")));
    QVERIFY(out.succeeded());
    // Two separate results: succeeded() says the task ended without an error, and the value says
    // whether the user was signed in. A refused sign-in has the first but not the second.
    QVERIFY(*out.value);
    const AuthState& state = s.controller().state();
    QCOMPARE(state.status, SessionStatus::authenticated);
    QCOMPARE(state.token.value_or(QString()), QStringLiteral("tok-9"));
    QCOMPARE(state.user->username, QStringLiteral("sara"));
    // Compared byte for byte, so the order of the keys and the device name are part of what is
    // checked. Taking the last request also shows that login() sends nothing after this one.
    QCOMPARE(s.server.requests().last().body,
             QByteArray(R"({"code":"shop-1","username":"sara","password":"p@ss w","device_name":"Zentrel KAVO"})"));
    QCOMPARE(s.store.values.value(QStringLiteral("login_code")), QStringLiteral("shop-1"));
    QCOMPARE(s.store.values.value(QStringLiteral("login_username")), QStringLiteral("sara"));
    QCOMPARE(s.store.values.value(kTokenKey), QStringLiteral("tok-9"));
    QVERIFY(s.store.values.value(kSnapshotKey).contains(QStringLiteral("\"username\":\"sara\"")));

    // Later requests carry the new token.
    QVERIFY(runTask(s.container.read(authRepositoryProvider).me()).succeeded());
    QCOMPARE(s.server.requests().last().header("Authorization"), QByteArray("Bearer tok-9"));
}

// Each answer is queued for one request, so the first attempt is refused and the second accepted
// within the same session.
void TestAuthController::refusedSignInShowsMessageAndNextAttemptClearsIt()
{
    Session s;
    QVERIFY(s.waitRestored());
    s.server.enqueue(FakeResponse::failure(401, QStringLiteral("بيانات الدخول غير صحيحة")));
    auto out = runTask(s.controller().login(QStringLiteral("shop"), QStringLiteral("sara"), QStringLiteral("bad")));
    QVERIFY(out.succeeded());
    QVERIFY(!*out.value);
    QCOMPARE(s.controller().state().status, SessionStatus::unauthenticated);
    QCOMPARE(s.controller().state().errorMessage.value_or(QString()), QStringLiteral("بيانات الدخول غير صحيحة"));
    // A refused sign-in changes nothing that is stored.
    QVERIFY(s.store.values.isEmpty());

    QList<AuthState> seen;
    // Records the state at each announcement, because the submitting state is gone by the time
    // runTask returns. The first entry must already be without the old message.
    connect(&s.controller(), &StateNotifier::changed, this, [&] { seen.append(s.controller().state()); });
    s.server.enqueue(FakeResponse::envelope(Json{{"token", "t"}, {"user", userJson(1, "sara")}}));
    out = runTask(s.controller().login(QStringLiteral("shop"), QStringLiteral("sara"), QStringLiteral("good")));
    QVERIFY(*out.value);
    QVERIFY(seen.size() >= 2);
    QCOMPARE(seen.first().status, SessionStatus::submitting);
    QVERIFY(!seen.first().errorMessage);
    QCOMPARE(seen.last().status, SessionStatus::authenticated);
}

// The first three rows are accepted although parts are missing or oddly typed; the last three are
// refused, each with its own message. A missing user is tolerated, but a user of the wrong type is
// not.
void TestAuthController::signInAnswerShapes_data()
{
    QTest::addColumn<FakeResponse>("answer");
    QTest::addColumn<bool>("signedIn");
    QTest::addColumn<QString>("token");
    QTest::addColumn<QString>("message");

    QTest::newRow("without token") << FakeResponse::envelope(Json{{"user", userJson(2, "b")}}) << true << QString()
                                   << QString();
    QTest::newRow("without user") << FakeResponse::envelope(Json{{"token", "t"}}) << true << QStringLiteral("t")
                                  << QString();
    // The number 123 becomes the text "123". This answer has no user either, so the row also goes
    // through the check for a blank user.
    QTest::newRow("numeric token is its text") << FakeResponse::envelope(Json{{"token", 123}}) << true
                                               << QStringLiteral("123") << QString();
    QTest::newRow("data is not an object") << FakeResponse::envelope(Json::array({1})) << false << QString()
                                           << QStringLiteral("تعذر قراءة بيانات الخادم (login).");
    QTest::newRow("user is not an object") << FakeResponse::envelope(Json{{"token", "t"}, {"user", "x"}}) << false
                                           << QString() << QStringLiteral("تعذر قراءة بيانات الخادم (user).");
    QTest::newRow("server unreachable") << FakeResponse::closeConnection() << false << QString()
                                        << QStringLiteral("تعذر الاتصال بالخادم. تحقق من اتصالك بالإنترنت.");
}

void TestAuthController::signInAnswerShapes()
{
    QFETCH(FakeResponse, answer);
    QFETCH(bool, signedIn);
    QFETCH(QString, token);
    QFETCH(QString, message);

    Session s;
    QVERIFY(s.waitRestored());
    s.server.setFallback(answer);
    const auto out = runTask(s.controller().login(QStringLiteral("c"), QStringLiteral("u"), QStringLiteral("p")));
    QVERIFY(out.succeeded());
    QCOMPARE(*out.value, signedIn);
    const AuthState& state = s.controller().state();
    // A failed sign-in leaves neither user nor token in the state and does not store the login
    // code. The checks after this block need a session, hence the return.
    if (!signedIn) {
        QCOMPARE(state.status, SessionStatus::unauthenticated);
        QCOMPARE(state.errorMessage.value_or(QString()), message);
        QVERIFY(!state.user && !state.token);
        QVERIFY(!s.store.values.contains(QStringLiteral("login_code")));
        return;
    }
    QCOMPARE(state.status, SessionStatus::authenticated);
    QCOMPARE(state.token.value_or(QStringLiteral("<none>")), token);
    // Picks the rows whose answer had no user. They still get a user object, with id 0 and blank
    // fields, so code that reads state.user finds one.
    if (!answer.body.contains("\"user\"")) {
        QCOMPARE(state.user->id, 0);
        QVERIFY(state.user->username.isEmpty() && state.user->fullName.isEmpty() && state.user->role.isEmpty());
        QVERIFY(state.user->permissions.isEmpty());
    }
    // An empty token means later requests carry no Authorization at all.
    s.server.setFallback(FakeResponse::envelope());
    QVERIFY(runTask(s.container.read(apiClientProvider).getData(QStringLiteral("/dashboard"))).succeeded());
    QCOMPARE(s.server.requests().last().hasHeader("Authorization"), !token.isEmpty());
}

// A store that cannot be written turns a sign-in the server accepted into a refused one. The error
// becomes a message in the state and a false result, whereas a failed removal during sign-out is
// thrown to the caller.
void TestAuthController::signInWithSecureStoreFailure()
{
    Session s;
    QVERIFY(s.waitRestored());
    s.server.setFallback(FakeResponse::envelope(Json{{"token", "t"}, {"user", userJson(1, "a")}}));
    s.store.failWrites = true;
    const auto out = runTask(s.controller().login(QStringLiteral("c"), QStringLiteral("u"), QStringLiteral("p")));
    QVERIFY(out.succeeded());
    QVERIFY(!*out.value);
    QCOMPARE(s.controller().state().status, SessionStatus::unauthenticated);
    QCOMPARE(s.controller().state().errorMessage.value_or(QString()), QStringLiteral("تعذر الوصول إلى التخزين الآمن."));
}

// The closed connection matters twice: the restore has to fall back to the snapshot, and the
// sign-out request fails without stopping the local sign-out. The token and snapshot go, while
// both login hints stay for the next sign-in.
void TestAuthController::signOutOffline()
{
    Session s;
    s.store.values.insert(kTokenKey, QStringLiteral("t1"));
    s.store.values.insert(kSnapshotKey, kSnapshot);
    s.store.values.insert(QStringLiteral("login_code"), QStringLiteral("shop"));
    s.store.values.insert(QStringLiteral("login_username"), QStringLiteral("old"));
    s.server.setFallback(FakeResponse::closeConnection());
    QVERIFY(s.waitRestored());
    QCOMPARE(s.controller().state().status, SessionStatus::authenticated);

    const auto out = runTask(s.controller().logout());
    QVERIFY(out.succeeded());
    QCOMPARE(s.controller().state().status, SessionStatus::unauthenticated);
    QVERIFY(!s.controller().state().user);
    QCOMPARE(s.server.requests().last().path(), QByteArray("/mobile-api/index.php/auth/logout"));
    QCOMPARE(s.server.requests().last().body, QByteArray("{}"));
    QVERIFY(!s.store.values.contains(kTokenKey));
    QVERIFY(!s.store.values.contains(kSnapshotKey));
    QCOMPARE(s.store.values.value(QStringLiteral("login_code")), QStringLiteral("shop"));
    QCOMPARE(s.store.values.value(QStringLiteral("login_username")), QStringLiteral("old"));
}

void TestAuthController::signOutSecureStoreFailureReachesCaller()
{
    Session s;
    s.store.values.insert(kTokenKey, QStringLiteral("t1"));
    s.server.setFallback(FakeResponse::envelope(userJson(4, "d")));
    QVERIFY(s.waitRestored());
    QCOMPARE(s.controller().state().status, SessionStatus::authenticated);
    // Set only after the restore, so that the session is established normally and just the
    // sign-out meets the failure.
    s.store.failRemoves = true;
    QSignalSpy changes(&s.controller(), &StateNotifier::changed);

    const auto out = runTask(s.controller().logout());
    // Checks finished and not succeeded(), since the task is expected to end with an exception.
    // The state must stay authenticated with no change announced, so that it still matches the
    // token left in the store.
    QVERIFY(out.finished);
    QVERIFY(out.errorAs<SecureStoreError>());
    QCOMPARE(s.controller().state().status, SessionStatus::authenticated);
    QCOMPARE(changes.size(), 0);

    // Once the store works again, signing out succeeds.
    s.store.failRemoves = false;
    QVERIFY(runTask(s.controller().logout()).succeeded());
    QCOMPARE(s.controller().state().status, SessionStatus::unauthenticated);
}

// Needs no GUI, only a QCoreApplication for the event loop. The .moc include after it is required
// because the Q_OBJECT class is defined in this .cpp file.
QTEST_GUILESS_MAIN(TestAuthController)
#include "tst_auth_controller.moc"
