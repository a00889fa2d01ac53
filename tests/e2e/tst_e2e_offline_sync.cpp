// A sale entered while the server is down, replayed once the server is back, through the real client.

#include "e2e/e2e_client.h"
#include "e2e/e2e_helpers.h"
#include "e2e/e2e_payloads.h"

#include "features/auth/presentation/login_page.h"
#include "shared/offline/offline_store.h"
#include "standin_server.h"
#include "support/task_runner.h"

#include <QDate>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace Qt::StringLiterals;
using kavo::standin::FaultKind;
using kavo::standin::RouteFault;
using kavo::standin::StandinServer;

namespace {

// Limit in milliseconds for waits on a sign-in, a restart or a sync run.
constexpr int kWaitMs = 15000;
// Typed at sign-in, and must match the company of the server's demo logins.
const QString companyCode = u"100"_s;


// Returns a count and not a yes or no, so a sale stored twice under the same id shows up as 2.
int storedSalesWith(StandinServer& server, const std::string& clientGeneratedId)
{
    int n = 0;
    for (const auto& [id, s] : server.data().sales)
        n += s.clientGeneratedId == clientGeneratedId ? 1 : 0;
    return n;
}

// Counts the sale posts that reached the server, including those whose answer a fault dropped or
// emptied. Set against the number of stored sales, it tells a replay from a duplicate.
int salePosts(const StandinServer& server)
{
    int n = 0;
    for (const auto& r : server.requests())
        n += r.method == u"POST" && r.path.endsWith(u"/sales") ? 1 : 0;
    return n;
}

} // namespace

// The tests share one course: sign in online, close the server, restart the client, queue a sale,
// then open the server on its old port. They differ in how the first post is answered and in what
// starts the sync.
class TestE2eOfflineSync : public QObject {
    Q_OBJECT

private:
    // Both parts are needed: a time of last sync shows that a run has ended, the flag that none is
    // under way. After an earlier run it may be true at once, so it cannot tell whether a new one
    // has begun.
    void waitUntilQuiet(E2eClient& client)
    {
        QTRY_VERIFY_WITH_TIMEOUT(client.sync().state().lastSyncAt.has_value() && !client.sync().state().syncing, kWaitMs);
    }

    // Used while the server is up. It ends only when the sync after sign-in is over, and its
    // failures are seen by callers through currentTestFailed().
    void signInAsAdmin(E2eClient& client)
    {
        QTRY_VERIFY_WITH_TIMEOUT(client.page<LoginPage>() != nullptr, kWaitMs);
        E2eClient::settle();
        LoginPage* page = client.page<LoginPage>();
        QVERIFY(page);
        typeInto(page->codeField(), companyCode);
        typeInto(page->usernameField(), u"admin"_s);
        typeInto(page->passwordField(), u"admin123"_s);
        QTest::mouseClick(page->signInButton(), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(client.location(), u"/dashboard"_s, kWaitMs);
        waitUntilQuiet(client);
    }

    // The server goes down, the next start is an offline session from the stored user, and a sale
    // is queued in it.
    void queueSaleOffline(E2eClient& client, StandinServer& server, QueuedSyncOperation* queuedOp)
    {
        const Json payload = salePayload(server);
        QVERIFY2(payload.is_object(), "the demo company has no product to sell");
        // The order matters: with the server closed before the restart, the new start cannot reach
        // it and has to use the stored session.
        server.close();
        client.restart();
        QTRY_COMPARE_WITH_TIMEOUT(client.location(), u"/dashboard"_s, kWaitMs);
        QCOMPARE(client.status(), SessionStatus::authenticated);
        // The run made at the start must be over before the sale is queued, or it might pick the
        // sale up and change its state.
        waitUntilQuiet(client);
        if (QTest::currentTestFailed())
            return;

        auto queued = runTask(client.sync().queue(QueueKind::sale, payload));
        QVERIFY(queued.finished);
        QVERIFY(queued.succeeded());
        // Expects an empty queue on entry, so it can be called once per test. Further sales are
        // queued directly.
        QCOMPARE(client.sync().state().operations.size(), 1);
        const QueuedSyncOperation op = client.sync().state().operations.first();
        QCOMPARE(op.kind, QueueKind::sale);
        QCOMPARE(op.status, QueueStatus::queued);
        // A missing key falls back to an empty string and fails here. The tests use this id to
        // find the sale on the server.
        QVERIFY(!op.payload.value("client_generated_id", std::string()).empty());
        QCOMPARE(op.payload.value("items", Json::array()).size(), size_t(1));
        *queuedOp = op;
    }

private Q_SLOTS:
    void lostAnswerIsReplayedOnce()
    {
        StandinServer server(e2e::demoLogins());
        QVERIFY(server.listen(0));
        // Kept because the client goes on using the address it was built with.
        const quint16 port = server.port();
        E2eClient client(server.baseUrl());
        client.start();
        signInAsAdmin(client);
        if (QTest::currentTestFailed())
            return;
        const size_t salesBefore = server.data().sales.size();
        QueuedSyncOperation op;
        queueSaleOffline(client, server, &op);
        if (QTest::currentTestFailed())
            return;
        const std::string clientGeneratedId = op.payload.value("client_generated_id", std::string());

        // Back, but the first post's answer never arrives although the server stores the sale.
        QVERIFY2(server.listen(port), qPrintable(server.errorString()));
        RouteFault lost;
        lost.method = u"POST"_s;
        lost.path = u"/sales"_s;
        lost.kind = FaultKind::LostAnswer;
        // Only one post is affected, so the replay further down gets a normal answer.
        lost.times = 1;
        server.addFault(lost);

        auto first = runTask(client.sync().syncNow());
        QVERIFY(first.finished);
        // The run itself reports success although the answer was lost. The failure is noted on the
        // operation, which the checks below read.
        QVERIFY(first.succeeded());
        // The critical state: the server already has the sale while the client still holds it in
        // the queue.
        QCOMPARE(storedSalesWith(server, clientGeneratedId), 1);
        // Sent once: nothing below the controller posted the body again after the dropped answer.
        QCOMPARE(salePosts(server), 1);
        QCOMPARE(client.sync().state().operations.size(), 1);
        const QueuedSyncOperation afterLost = client.sync().state().operations.first();
        QCOMPARE(afterLost.localId, op.localId);
        // Still queued and not in conflict, so the next run sends it again without the user.
        QCOMPARE(afterLost.status, QueueStatus::queued);
        QCOMPARE(afterLost.attempts, std::int64_t(1));
        QVERIFY(afterLost.lastError.has_value() && !afterLost.lastError->isEmpty());
        // The id must survive the failed attempt. With a new one the server would take the replay
        // for another sale.
        QCOMPARE(afterLost.payload.value("client_generated_id", std::string()), clientGeneratedId);

        // The replay carries the same id; the server recognises it and records nothing new.
        auto second = runTask(client.sync().syncNow());
        QVERIFY(second.finished);
        QVERIFY(second.succeeded());
        QCOMPARE(salePosts(server), 2);
        // Two posts have arrived but one sale is stored, and the total has grown by one since the
        // start.
        QCOMPARE(storedSalesWith(server, clientGeneratedId), 1);
        QCOMPARE(server.data().sales.size(), salesBefore + 1);
        QVERIFY(client.sync().state().operations.isEmpty());
        QVERIFY(!client.sync().state().syncing);

        // The empty queue is what the encrypted file holds too: the next start finds nothing to send.
        client.restart();
        QTRY_COMPARE_WITH_TIMEOUT(client.location(), u"/dashboard"_s, kWaitMs);
        waitUntilQuiet(client);
        // Reads the queue from the store itself, not from the controller's state, so it shows what
        // was really kept.
        auto stored = runTask(client.container().read(offlineStoreProvider).readQueuedOperations());
        QVERIFY(stored.succeeded());
        QVERIFY(stored.value->isEmpty());
        QCOMPARE(storedSalesWith(server, clientGeneratedId), 1);
        // Still two posts after the restart, so the new start sent nothing.
        QCOMPARE(salePosts(server), 2);
    }

    // The server answers the first replay "success" without a record and stores nothing: that sale
    // stays as a conflict with its reason while the next one goes out; the user's retry stores it once.
    void acceptedWithoutARecordStaysUntilRetried()
    {
        StandinServer server(e2e::demoLogins());
        QVERIFY(server.listen(0));
        const quint16 port = server.port();
        E2eClient client(server.baseUrl());
        client.start();
        signInAsAdmin(client);
        if (QTest::currentTestFailed())
            return;
        QueuedSyncOperation first;
        queueSaleOffline(client, server, &first);
        if (QTest::currentTestFailed())
            return;
        // Queued after the first and still offline. The order matters, because the single fault is
        // meant to hit the first sale and leave the second alone.
        auto queuedSecond = runTask(client.sync().queue(QueueKind::sale, salePayload(server)));
        QVERIFY(queuedSecond.succeeded());
        QCOMPARE(client.sync().state().operations.size(), 2);
        const QueuedSyncOperation second = client.sync().state().operations.last();
        const std::string firstId = first.payload.value("client_generated_id", std::string());
        const std::string secondId = second.payload.value("client_generated_id", std::string());

        QVERIFY2(server.listen(port), qPrintable(server.errorString()));
        RouteFault nullData;
        nullData.method = u"POST"_s;
        nullData.path = u"/sales"_s;
        nullData.kind = FaultKind::NullData;
        // Used up by the first post, so both the second sale and the later retry are answered
        // normally.
        nullData.times = 1;
        server.addFault(nullData);
        auto run = runTask(client.sync().syncNow());
        QVERIFY(run.succeeded());
        // None for the first sale and one for the second: an operation that fails does not hold up
        // those behind it.
        QCOMPARE(storedSalesWith(server, firstId), 0);
        QCOMPARE(storedSalesWith(server, secondId), 1);
        QCOMPARE(client.sync().state().operations.size(), 1);
        const QueuedSyncOperation kept = client.sync().state().operations.first();
        QCOMPARE(kept.localId, first.localId);
        // Unlike after a lost answer, the entry is set to conflict and waits for the user.
        QCOMPARE(kept.status, QueueStatus::conflict);
        // The text tells the user that the server accepted the operation but its reply could not
        // be read, and to check there before retrying or deleting it.
        QCOMPARE(kept.lastError.value_or(QString()),
                 u"قبل الخادم العملية لكن تعذرت قراءة رده، فبقيت في قائمة المزامنة. تحقق من وصولها إلى الخادم ثم أعد المحاولة أو احذفها."_s);
        QCOMPARE(client.sync().state().lastMessage.value_or(QString()),
                 u"هناك عمليات تحتاج مراجعة بسبب تعارض أثناء المزامنة."_s);

        // Retries this one entry by its local id. With the fault spent, the sale is stored once
        // and the queue is empty.
        auto retry = runTask(client.sync().retryOperation(first.localId));
        QVERIFY(retry.succeeded());
        QCOMPARE(storedSalesWith(server, firstId), 1);
        QVERIFY(client.sync().state().operations.isEmpty());
    }

    // Nobody presses anything: the queue goes out when the connection changes or at the next start.
    void queuedSaleGoesOutByItself_data()
    {
        // Qt Test runs the test function of the same name once per row, with this column saying
        // which trigger to use.
        QTest::addColumn<bool>("restart");
        QTest::newRow("connection change") << false;
        QTest::newRow("next start") << true;
    }

    // Runs with a fresh server and client for each row. It never calls syncNow(), so the sale can
    // leave only through the trigger under test.
    void queuedSaleGoesOutByItself()
    {
        QFETCH(bool, restart);
        StandinServer server(e2e::demoLogins());
        QVERIFY(server.listen(0));
        const quint16 port = server.port();
        E2eClient client(server.baseUrl());
        client.start();
        signInAsAdmin(client);
        if (QTest::currentTestFailed())
            return;
        QueuedSyncOperation op;
        queueSaleOffline(client, server, &op);
        if (QTest::currentTestFailed())
            return;
        const std::string clientGeneratedId = op.payload.value("client_generated_id", std::string());

        // The server must listen before the trigger comes, or the run would find it closed and
        // leave the sale in the queue.
        QVERIFY2(server.listen(port), qPrintable(server.errorString()));
        if (restart)
            client.restart();
        else
            client.connectivity().notify();

        // The server is watched first, because the time of last sync is already set from before
        // and the quiet check alone could pass before the run begins. The next wait then lets the
        // client finish with the answer.
        QTRY_VERIFY_WITH_TIMEOUT(storedSalesWith(server, clientGeneratedId) == 1, kWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(client.sync().state().lastSyncAt && !client.sync().state().syncing, kWaitMs);
        QVERIFY(client.sync().state().operations.isEmpty());
        QCOMPARE(client.sync().state().lastMessage.value_or(QString()), u"تمت المزامنة بنجاح."_s);
        // One post in all, so the trigger did not send the sale twice.
        QCOMPARE(salePosts(server), 1);
        // The stored queue must be empty too, or the next start would send the sale again.
        auto stored = runTask(client.container().read(offlineStoreProvider).readQueuedOperations());
        QVERIFY(stored.succeeded());
        QVERIFY(stored.value->isEmpty());
    }
};

QTEST_MAIN(TestE2eOfflineSync)
#include "tst_e2e_offline_sync.moc"
