/*
 * Checks how the authentication storage keeps the token, the user snapshot and the login hints in
 * a secure store, and when it answers from memory instead. Tests edit the store's map directly and
 * watch its read counter, which shows whether a call reached the store. Values that are present
 * are remembered after one read, while empty, missing or unreadable ones are looked up again. A
 * second store type holds reads back, so that a clear or save can happen in the middle of one.
 */
#include "platform/secure_store.h"
#include "shared/network/http_client.h"
#include "shared/storage/auth_storage.h"
#include "support/task_runner.h"

#include <QTest>

namespace {

// Fills every field that compareUsers checks, with a non-ASCII name and two permissions, so that a
// field lost or reordered on the way through JSON shows up.
AppUser sampleUser()
{
    AppUser u;
    u.id = 42;
    u.username = QStringLiteral("sara");
    u.fullName = QStringLiteral("سارة علي");
    u.role = QStringLiteral("cashier");
    u.permissions = {QStringLiteral("sales.view"), QStringLiteral("cash.view")};
    return u;
}

// A failing QCOMPARE marks the test as failed and returns from this helper only; the calling test
// continues.
void compareUsers(const AppUser& a, const AppUser& b)
{
    QCOMPARE(a.id, b.id);
    QCOMPARE(a.username, b.username);
    QCOMPARE(a.fullName, b.fullName);
    QCOMPARE(a.role, b.role);
    QCOMPARE(a.permissions, b.permissions);
}

// A store whose reads wait until opened, so writes can happen while a read is under way.
class GatedSecureStore : public MemorySecureStore {
public:
    // Takes the value before waiting, so the caller gets what the store held when the read began,
    // even if it changed since. The key is passed by value because the coroutine outlives the call
    // expression. Writes and removals are inherited and do not wait.
    QCoro::Task<std::optional<QString>> read(QString key) override
    {
        const std::optional<QString> value = values.contains(key) ? std::optional<QString>(values.value(key)) : std::nullopt;
        co_await qCoro(&gate, &detail::Completion::done);
        co_return value;
    }
    // Wakes only the reads already waiting. A read started afterwards waits for the next call, so
    // each started read needs its own open().
    void open() { Q_EMIT gate.done(); }
    detail::Completion gate;
};

} // namespace

class TestAuthStorage : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void tokenIsCachedOnceNonEmpty();
    void emptyTokenIsReadAgainEachTime();
    void userRoundTripAndCache();
    void unreadableSnapshotGivesNone_data();
    void unreadableSnapshotGivesNone();
    void clearKeepsLoginHints();
    void loginHintsAreReadOncePresent();
    void storeFailuresReachTheCaller();
    void writeDuringReadWins();
};

// Three reads give the same token but reach the store once; the other two come from memory.
void TestAuthStorage::tokenIsCachedOnceNonEmpty()
{
    MemorySecureStore store;
    store.values.insert(QStringLiteral("auth_token"), QStringLiteral("abc"));
    AuthStorage storage(store);
    for (int i = 0; i < 3; ++i) {
        const auto out = runTask(storage.readToken());
        QVERIFY(out.succeeded());
        QCOMPARE(out.value->value_or(QStringLiteral("<none>")), QStringLiteral("abc"));
    }
    QCOMPARE(store.readCount, 1);
}

void TestAuthStorage::emptyTokenIsReadAgainEachTime()
{
    MemorySecureStore store;
    AuthStorage storage(store);
    QVERIFY(runTask(storage.saveToken(QString())).succeeded());
    QCOMPARE(store.values.value(QStringLiteral("auth_token"), QStringLiteral("<none>")), QString());
    // Taken after the save, so that only the reads below are counted: two for the empty value,
    // then a third for the missing key.
    const int before = store.readCount;
    QVERIFY(runTask(storage.readToken()).succeeded());
    QVERIFY(runTask(storage.readToken()).succeeded());
    QCOMPARE(store.readCount, before + 2);
    // Missing entirely: also looked up every time, and none.
    store.values.clear();
    const auto out = runTask(storage.readToken());
    QVERIFY(out.succeeded());
    QVERIFY(!out.value->has_value());
    QCOMPARE(store.readCount, before + 3);
}

void TestAuthStorage::userRoundTripAndCache()
{
    MemorySecureStore store;
    {
        // The writer is gone before the reader is made, so the reader starts without a remembered
        // user and must parse the stored text.
        AuthStorage writer(store);
        QVERIFY(runTask(writer.saveUser(sampleUser())).succeeded());
    }
    // Fixes the stored format exactly, including key order, the full_name spelling and unescaped
    // Arabic. Snapshots already in a store have to remain readable, so a change here affects
    // existing sessions.
    QCOMPARE(store.values.value(QStringLiteral("auth_user_snapshot")),
             QStringLiteral(R"({"id":42,"username":"sara","full_name":"سارة علي","role":"cashier","permissions":["sales.view","cash.view"]})"));
    AuthStorage reader(store);
    for (int i = 0; i < 2; ++i) {
        const auto out = runTask(reader.readUser());
        QVERIFY(out.succeeded());
        QVERIFY(out.value->has_value());
        // The first dereference reaches the task's result, the second the optional user inside it.
        compareUsers(**out.value, sampleUser());
    }
    // One read in total: saving did not read the store, and the second readUser() was answered
    // from memory.
    QCOMPARE(store.readCount, 1);
}

void TestAuthStorage::unreadableSnapshotGivesNone_data()
{
    QTest::addColumn<QString>("snapshot");
    QTest::newRow("id as text") << QStringLiteral(R"({"id":"7","username":"a"})");
    QTest::newRow("not JSON") << QStringLiteral("{id:7");
    QTest::newRow("JSON list") << QStringLiteral("[1]");
    // The key is stored with an empty value here, which differs from having no key; both give no
    // user.
    QTest::newRow("empty text") << QString();
    QTest::newRow("permissions not a list") << QStringLiteral(R"({"id":1,"permissions":"all"})");
}

void TestAuthStorage::unreadableSnapshotGivesNone()
{
    QFETCH(QString, snapshot);
    MemorySecureStore store;
    store.values.insert(QStringLiteral("auth_user_snapshot"), snapshot);
    AuthStorage storage(store);
    auto out = runTask(storage.readUser());
    QVERIFY(out.succeeded());
    QVERIFY(!out.value->has_value());
    // Nothing was kept: a later good snapshot is read.
    store.values.insert(QStringLiteral("auth_user_snapshot"), QStringLiteral(R"({"id":7})"));
    // An object with only a numeric id is enough, so the other fields may be missing, although a
    // permissions value of the wrong type is refused.
    out = runTask(storage.readUser());
    QVERIFY(out.succeeded());
    QCOMPARE(out.value->value().id, 7);
}

void TestAuthStorage::clearKeepsLoginHints()
{
    MemorySecureStore store;
    AuthStorage storage(store);
    QVERIFY(runTask(storage.saveLoginHints(QStringLiteral("shop-1"), QStringLiteral("sara"))).succeeded());
    QVERIFY(runTask(storage.saveToken(QStringLiteral("abc"))).succeeded());
    QVERIFY(runTask(storage.saveUser(sampleUser())).succeeded());
    // Has to drop the remembered copies as well as the stored keys: the token and user were just
    // saved, and the reads below must not find them in memory.
    QVERIFY(runTask(storage.clear()).succeeded());

    QVERIFY(!store.values.contains(QStringLiteral("auth_token")));
    QVERIFY(!store.values.contains(QStringLiteral("auth_user_snapshot")));
    QVERIFY(!runTask(storage.readToken()).value->has_value());
    QVERIFY(!runTask(storage.readUser()).value->has_value());
    const auto hints = runTask(storage.readLoginHints());
    QCOMPARE(hints.value->code.value_or(QString()), QStringLiteral("shop-1"));
    QCOMPARE(hints.value->username.value_or(QString()), QStringLiteral("sara"));
    // A fresh process reads them from the store.
    AuthStorage restarted(store);
    const auto again = runTask(restarted.readLoginHints());
    QCOMPARE(again.value->code.value_or(QString()), QStringLiteral("shop-1"));
    QCOMPARE(again.value->username.value_or(QString()), QStringLiteral("sara"));
}

void TestAuthStorage::loginHintsAreReadOncePresent()
{
    MemorySecureStore store;
    AuthStorage storage(store);
    QVERIFY(!runTask(storage.readLoginHints()).value->code.has_value());
    // One call reads two keys, the code and the username. Neither is there, so nothing is
    // remembered and the next call reads both again, making 4. Once present they come from memory
    // and the count stays at 4.
    QCOMPARE(store.readCount, 2);
    store.values.insert(QStringLiteral("login_code"), QStringLiteral("c"));
    store.values.insert(QStringLiteral("login_username"), QStringLiteral("u"));
    QCOMPARE(runTask(storage.readLoginHints()).value->code.value_or(QString()), QStringLiteral("c"));
    QCOMPARE(store.readCount, 4);
    QCOMPARE(runTask(storage.readLoginHints()).value->username.value_or(QString()), QStringLiteral("u"));
    QCOMPARE(store.readCount, 4);
}

// Turns on one kind of failure at a time. The reads come first, while nothing is remembered,
// because a remembered token would be returned without touching the failing store.
void TestAuthStorage::storeFailuresReachTheCaller()
{
    MemorySecureStore store;
    AuthStorage storage(store);
    store.failReads = true;
    QVERIFY(runTask(storage.readToken()).errorAs<SecureStoreError>());
    QVERIFY(runTask(storage.readUser()).errorAs<SecureStoreError>());
    store.failReads = false;
    store.failWrites = true;
    QVERIFY(runTask(storage.saveToken(QStringLiteral("t"))).errorAs<SecureStoreError>());
    store.failWrites = false;
    store.failRemoves = true;
    QVERIFY(runTask(storage.clear()).errorAs<SecureStoreError>());
}

void TestAuthStorage::writeDuringReadWins()
{
    GatedSecureStore store;
    store.values.insert(QStringLiteral("auth_token"), QStringLiteral("old"));
    AuthStorage storage(store);
    // The read has already picked up "old" and is waiting at the gate when clear() runs, so the
    // stale value arrives after the clear.
    auto read = startTask(storage.readToken());
    QVERIFY(runTask(storage.clear()).succeeded());
    store.open();
    QVERIFY(waitForTask(read));
    // The read began before the sign-out; the cleared copy must not come back.
    QVERIFY(!read->value->has_value());
    // The late value must not be remembered either, or the next readToken() would bring the old
    // session back.
    QVERIFY(!storage.cachedToken().has_value());

    // The reverse case: the store is empty when this read begins, so it comes back with nothing,
    // yet the token saved meanwhile must be returned.
    auto read2 = startTask(storage.readToken());
    QVERIFY(runTask(storage.saveToken(QStringLiteral("new"))).succeeded());
    store.open();
    QVERIFY(waitForTask(read2));
    QCOMPARE(read2->value->value_or(QString()), QStringLiteral("new"));
}

QTEST_GUILESS_MAIN(TestAuthStorage)
#include "tst_auth_storage.moc"
