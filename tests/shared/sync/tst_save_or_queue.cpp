// The one save path of the queueable creates, against the local stand-in server: posted online,
// queued with the id of its first post when the server is out of reach, never queued after a
// refusal, and recorded once on the server when a lost answer is replayed.

#include "platform/connectivity.h"
#include "shared/network/api_exception.h"
#include "shared/session/auth_controller.h"
#include "shared/sync/save_or_queue.h"
#include "shared/sync/sync_controller.h"
#include "standin_ledger.h"
#include "standin_server.h"
#include "support/task_runner.h"
#include "support/test_services.h"

#include <QtTest>

#include <algorithm>

using namespace Qt::StringLiterals;
using kavo::SaveResult;
using kavo::standin::FaultKind;
using kavo::standin::StandinServer;

// Registers QueueKind with Qt's meta-type system so that it can be a column of the data table and
// be fetched back by type.
Q_DECLARE_METATYPE(QueueKind)

namespace {

// The 422 fault answers with this text, and the test later compares it unchanged with the error
// the form would show.
const QString refusalText = u"الكمية المطلوبة غير متاحة."_s;

struct Kind {
    QString route;
};

// Gives the route whose POST the fault rule matches. QueueKind::unknown shares the exit below the
// switch with cashTransfer, so it maps to the transfer route instead of failing.
Kind kindOf(QueueKind kind)
{
    switch (kind) {
    case QueueKind::sale:
        return {u"/sales"_s};
    case QueueKind::purchase:
        return {u"/purchases"_s};
    case QueueKind::expense:
        return {u"/expenses"_s};
    case QueueKind::cashTransaction:
        return {u"/cash-transactions"_s};
    case QueueKind::cashTransfer:
    case QueueKind::unknown:
        break;
    }
    return {u"/cash-transfers"_s};
}

// Works on the server's record maps alike, as long as a row has clientGeneratedId. The ids keep
// the iteration order of the map, and callers take back() as the newest record, so new records
// have to iterate last.
template <class Rows>
std::vector<std::string> idsOf(const Rows& rows)
{
    std::vector<std::string> ids;
    for (const auto& [id, row] : rows)
        ids.push_back(row.clientGeneratedId);
    return ids;
}

// The "client_generated_id" of every record of that kind on the server, one entry per record.
std::vector<std::string> storedIds(StandinServer& server, QueueKind kind)
{
    const auto& d = server.data();
    switch (kind) {
    case QueueKind::sale:
        return idsOf(d.sales);
    case QueueKind::purchase:
        return idsOf(d.purchases);
    case QueueKind::expense:
        return idsOf(d.expenses);
    case QueueKind::cashTransaction:
        return idsOf(d.movements);
    case QueueKind::cashTransfer:
    case QueueKind::unknown:
        break;
    }
    // Reached for cashTransfer and also for unknown, in step with kindOf above.
    return idsOf(d.transfers);
}

// What each form sends, built from the demo company's own products and accounts.
Json payloadFor(QueueKind kind, StandinServer& server)
{
    const auto& d = server.data();
    // A product in stock without serial numbers: a line of one needs nothing more.
    const kavo::standin::Product* found = &d.products.begin()->second;
    // Falls back to the first product when none fits, so the map must not be empty. The first
    // product with stock, a price above zero and no serial row of its own wins.
    for (const auto& [id, p] : d.products) {
        const bool hasSerials = std::any_of(d.serials.begin(), d.serials.end(),
                                            [&](const auto& s) { return s.second.productId == id; });
        if (p.quantity >= 1 && p.unitPrice > 0 && !hasSerials) {
            found = &p;
            break;
        }
    }
    const auto& product = *found;
    std::vector<std::int64_t> accounts;
    for (const auto& [id, a] : d.cashAccounts)
        accounts.push_back(id);
    // Richest account first: the deposit goes to accounts[0], and the transfer moves 1 from
    // accounts[0] to accounts[1], so the source is the account likeliest to cover it. The transfer
    // needs two accounts, as at(1) throws otherwise.
    std::sort(accounts.begin(), accounts.end(),
              [&](auto a, auto b) { return kavo::standin::accountBalance(d, a) > kavo::standin::accountBalance(d, b); });
    switch (kind) {
    case QueueKind::sale: {
        // One piece, so the line total equals the unit price.
        Json line{{"product_id", product.id}, {"quantity", 1}, {"unit_price", product.unitPrice}, {"line_total", product.unitPrice}};
        return Json{{"client_id", 0}, {"client_name", "عميل نقدي"}, {"amount_paid", 0}, {"sale_date", "2026-01-05"},
                    {"cash_account_id", 0}, {"notes", ""}, {"items", Json::array({line})}};
    }
    case QueueKind::purchase: {
        // Two pieces at 3.5 give the line total of 7.0; the figures have to agree if either is
        // changed.
        Json line{{"product_id", product.id}, {"quantity", 2}, {"unit_cost", 3.5}, {"line_total", 7.0}};
        return Json{{"supplier_name", "مورد"}, {"warehouse_id", 0}, {"order_date", "2026-01-05"}, {"due_date", ""},
                    {"amount_paid", 0}, {"cash_account_id", 0}, {"notes", ""}, {"items", Json::array({line})}};
    }
    case QueueKind::expense:
        return Json{{"title", "كهرباء"}, {"description", ""}, {"amount", 12.5}, {"expense_date", "2026-01-05"},
                    {"priority", "important"}, {"cash_account_id", 0}};
    case QueueKind::cashTransaction:
        return Json{{"account_id", accounts.at(0)}, {"type", "deposit"}, {"amount", 5}, {"description", "إيداع"}};
    case QueueKind::cashTransfer:
    case QueueKind::unknown:
        break;
    }
    return Json{{"from_account_id", accounts.at(0)}, {"to_account_id", accounts.at(1)}, {"amount", 1}, {"description", "تحويل"}};
}

// A signed-in client process over the stand-in.
struct Client {
    Client()
    {
        // Port 0 lets the system choose a free port, so listening has to come before baseUrl() is
        // read on the next line.
        server.listen(0);
        wireTestServices(container, server.baseUrl(), std::chrono::milliseconds(3000));
        // Replaces the platform's connectivity watcher with a manual one, so a network change on
        // the test machine cannot start a run in the middle of a check.
        container.overrideWith(connectivityProvider, [](ProviderContainer&) -> std::unique_ptr<Connectivity> {
            return std::make_unique<ManualConnectivity>();
        });
    }
    // Gives a run still under way up to 10 seconds to end before the container and the server are
    // destroyed. The result is dropped because a destructor has no way to report it.
    ~Client() { (void)QTest::qWaitFor([this] { return !sync().state().syncing; }, 10000); }

    // Returns true once the login was accepted and the run that follows it has ended. Without that
    // wait the sign-in's own run could overlap the save under test and take its queued operation.
    bool signIn()
    {
        // Builds the controller before the login, so that it is there to see the session change
        // and stamp lastSyncAt.
        sync();
        auto in = runTask(container.read(authControllerProvider).login(u"100"_s, u"admin"_s, u"admin123"_s));
        // A finished task is not yet a login: its value must be true as well. The wait then needs
        // both a stamp and no run under way.
        return in.succeeded() && *in.value
            && QTest::qWaitFor([this] { return sync().state().lastSyncAt && !sync().state().syncing; }, 10000);
    }
    SyncController& sync() { return container.read(syncControllerProvider); }

    // Declared before the container, so it is destroyed after it and the services can still reach
    // their server while they go.
    StandinServer server{[] {
        kavo::standin::DemoLogins logins;
        logins.companyCode = u"100"_s;
        return logins;
    }()};
    ProviderContainer container;
};

} // namespace

class TestSaveOrQueue : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void saveOrQueue_data()
    {
        QTest::addColumn<QueueKind>("kind");
        QTest::addColumn<QString>("fault");       // what happens to the first post
        QTest::addColumn<bool>("shapeRefused");   // a payload the queue does not take
        QTest::addColumn<QString>("outcome");     // saved, queued or an error
        QTest::addColumn<int>("storedByPost");
        QTest::addColumn<int>("storedAfterReplay");

        QTest::newRow("online") << QueueKind::sale << QString() << false << u"saved"_s << 1 << 1;
        // A dropped post leaves nothing on the server (0) and one queued operation; the replay
        // then records it (1).
        QTest::newRow("no connection: queued") << QueueKind::sale << u"drop"_s << false << u"queued"_s << 0 << 1;
        QTest::newRow("refused: not queued") << QueueKind::sale << u"422"_s << false << u"error"_s << 0 << 0;
        // The drop makes the save turn to the queue, and the queue then refuses the payload's
        // shape. Both ways fail, so nothing is stored now or after the replay.
        QTest::newRow("queueing fails: error") << QueueKind::sale << u"drop"_s << true << u"error"_s << 0 << 0;
        // The server records the sale but its answer is lost, so the client queues it although one
        // record exists. The count must stay 1 after the replay; 2 would mean a duplicate. The
        // rows below repeat this for the other kinds.
        QTest::newRow("sale, lost answer") << QueueKind::sale << u"lost"_s << false << u"queued"_s << 1 << 1;
        QTest::newRow("purchase, lost answer") << QueueKind::purchase << u"lost"_s << false << u"queued"_s << 1 << 1;
        QTest::newRow("expense, lost answer") << QueueKind::expense << u"lost"_s << false << u"queued"_s << 1 << 1;
        QTest::newRow("cash transaction, lost answer")
            << QueueKind::cashTransaction << u"lost"_s << false << u"queued"_s << 1 << 1;
        QTest::newRow("cash transfer, lost answer")
            << QueueKind::cashTransfer << u"lost"_s << false << u"queued"_s << 1 << 1;
        QTest::newRow("transfer online") << QueueKind::cashTransfer << QString() << false << u"saved"_s << 1 << 1;
    }

    void saveOrQueue()
    {
        QFETCH(QueueKind, kind);
        QFETCH(QString, fault);
        QFETCH(bool, shapeRefused);
        QFETCH(QString, outcome);
        QFETCH(int, storedByPost);
        QFETCH(int, storedAfterReplay);

        Client client;
        QVERIFY(client.signIn());
        StandinServer& server = client.server;
        Json payload = payloadFor(kind, server);
        // Breaks the payload after it was built, so "items" is a text where the queue expects a
        // list.
        if (shapeRefused)
            payload["items"] = "none";
        if (!fault.isEmpty()) {
            kavo::standin::RouteFault rule;
            rule.method = u"POST"_s;
            rule.path = kindOf(kind).route;
            // "drop" and "lost" pick their own kinds, and what remains, "422", becomes a plain
            // status answer with the code and text set below.
            rule.kind = fault == u"drop"_s ? FaultKind::Drop : fault == u"lost"_s ? FaultKind::LostAnswer : FaultKind::Status;
            rule.status = 422;
            rule.message = refusalText;
            // The rule is spent after one request, so the replay further down meets a server that
            // answers normally.
            rule.times = 1;
            server.addFault(rule);
        }
        // Counts are compared as differences from here, so records the server already holds do not
        // disturb them.
        const size_t before = storedIds(server, kind).size();

        // Every outcome, a failure too, comes back as the result: nothing is thrown at the form.
        auto saved = runTask(kavo::saveOrQueue(client.container, kind, payload));
        QVERIFY(saved.succeeded());
        const SaveResult result = *saved.value;
        // A copy, taken before the replay empties the queue.
        const auto operations = client.sync().state().operations;
        std::vector<std::string> ids = storedIds(server, kind);
        QCOMPARE(int(ids.size() - before), storedByPost);

        std::string id;
        if (outcome == u"error"_s) {
            QCOMPARE(result.outcome, SaveResult::Outcome::failed);
            QVERIFY(!result.error.trimmed().isEmpty());
            QVERIFY(operations.isEmpty());
            // The server's own refusal is what the form shows.
            if (fault == u"422"_s)
                QCOMPARE(result.error, refusalText);
        } else if (outcome == u"saved"_s) {
            QCOMPARE(result.outcome, SaveResult::Outcome::saved);
            QVERIFY(result.error.isEmpty());
            QVERIFY(operations.isEmpty());
            // The post has just added one record, so the last id is the one this save sent. It is
            // looked up again after the replay.
            id = ids.back();
            QVERIFY(!id.empty()); // given before the first post
        } else {
            QCOMPARE(result.outcome, SaveResult::Outcome::queued);
            QVERIFY(result.error.isEmpty());
            QCOMPARE(operations.size(), 1);
            QCOMPARE(operations.first().kind, kind);
            // The default turns a missing field into a failed check on the next line instead of an
            // exception.
            id = operations.first().payload.value("client_generated_id", std::string());
            QVERIFY(!id.empty());
            if (storedByPost == 1)
                QCOMPARE(ids.back(), id); // what the first post carried is what the queue keeps
        }

        // Runs for each outcome. After a save or a refusal the queue is empty, so this also shows
        // that a run adds nothing then.
        auto replay = runTask(client.sync().syncNow());
        QVERIFY(replay.succeeded());
        ids = storedIds(server, kind);
        QCOMPARE(int(ids.size() - before), storedAfterReplay);
        // In the error rows no id was taken, so there is nothing to look for. Otherwise exactly
        // one record may carry the id, which the difference in counts alone would not prove.
        if (!id.empty())
            QCOMPARE(int(std::count(ids.begin(), ids.end(), id)), 1);
        QVERIFY(client.sync().state().operations.isEmpty());
    }

    void aKindWithoutARecordSavesNothing()
    {
        Client client;
        QVERIFY(client.signIn());
        const size_t before = storedIds(client.server, QueueKind::sale).size();
        // A valid sale payload, so the failure below can come only from the kind and not from the
        // data.
        const Json payload = payloadFor(QueueKind::sale, client.server);
        auto saved = runTask(kavo::saveOrQueue(client.container, QueueKind::unknown, payload));
        QVERIFY(saved.succeeded());
        QCOMPARE(saved.value->outcome, SaveResult::Outcome::failed);
        QVERIFY(!saved.value->error.isEmpty());
        // Compares the sale records, since a sale is what this payload would have become if the
        // kind had been guessed.
        QCOMPARE(storedIds(client.server, QueueKind::sale).size(), before);
        QVERIFY(client.sync().state().operations.isEmpty());
    }

    void anIdTheFormGaveIsKept()
    {
        Client client;
        QVERIFY(client.signIn());
        Json payload = payloadFor(QueueKind::sale, client.server);
        // Set before the save, as a form does that already sent the payload once. Replacing it
        // would hide from the server that both posts are the same sale.
        payload["client_generated_id"] = "form-7";
        auto saved = runTask(kavo::saveOrQueue(client.container, QueueKind::sale, payload));
        QVERIFY(saved.succeeded());
        QCOMPARE(saved.value->outcome, SaveResult::Outcome::saved);
        QCOMPARE(storedIds(client.server, QueueKind::sale).back(), std::string("form-7"));
    }
};

QTEST_MAIN(TestSaveOrQueue)
#include "tst_save_or_queue.moc"
