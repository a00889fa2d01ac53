/*
 * Drives the sync controller through whole runs against a scripted HTTP server and checks what was
 * posted, what stays in the encrypted queue file and what the state reports. Rig builds one
 * client: seed() writes operations straight into the store, a run reads and posts them, and
 * posts(), stored() and the state are compared afterwards. Signed-in tests call start() before
 * they seed, so that the start-up run finds an empty queue and cannot send the operations early.
 * Two switches shared with the services, failSaves and beforeNextKeyRead, make saves fail or hold
 * a store call while the session or the queue changes. Several server handlers act in the middle
 * of a post and delay their answer so that the action lands first.
 */
#include "platform/app_info.h"
#include "platform/cipher.h"
#include "platform/connectivity.h"
#include "platform/documents_folder.h"
#include "platform/secure_store.h"
#include "platform/secure_store_provider.h"
#include "shared/async/fire_and_forget.h"
#include "shared/network/http_client.h"
#include "shared/offline/offline_store.h"
#include "shared/session/auth_controller.h"
#include "shared/storage/auth_storage.h"
#include "shared/sync/reference_fetches.h"
#include "shared/sync/sync_controller.h"
#include "features/sales/sales_repository.h"
#include "shared/models/finance_records.h"
#include "shared/network/api_client.h"
#include "support/fake_http_server.h"
#include "support/task_runner.h"
#include "support/test_services.h"

#include <QCoro/QCoroTask>
#include <algorithm>
#include <QCoro/QCoroTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Kept as the operation's error when no usable answer came back, which covers a dropped connection
// as well as a 200 whose body is not JSON.
const QString networkText = u"تعذر رفع الفاتورة الآن. سيعاد المحاولة تلقائيًا."_s;
// Recorded for an exception that is not an API error. Such a failure also stops the run.
const QString unexpectedText = u"حدث خطأ غير متوقع أثناء المزامنة."_s;
// Closes a run that leaves a conflict in the queue, also an older one it did not touch. It wins
// over the text for operations that were not sent.
const QString conflictSummary = u"هناك عمليات تحتاج مراجعة بسبب تعارض أثناء المزامنة."_s;
// Closes a run that stopped early, with later operations left untried.
const QString stoppedSummary = u"سيعاد استكمال المزامنة عند استقرار الاتصال."_s;
const QString successSummary = u"تمت المزامنة بنجاح."_s;
// Closes a run that went through the queue but left an operation queued, for example after a 500.
const QString notAllSentSummary = u"تعذرت مزامنة بعض العمليات، وستبقى في قائمة الانتظار."_s;
// The error of an operation the server accepted without a readable record. It becomes a conflict,
// since sending it again unasked might repeat it.
const QString acceptedUnreadableText
    = u"قبل الخادم العملية لكن تعذرت قراءة رده، فبقيت في قائمة المزامنة. تحقق من وصولها إلى الخادم ثم أعد المحاولة أو احذفها."_s;

// The real cipher, whose encryption can be switched off so that every save fails while reads work.
class SwitchableCipher : public Cipher {
public:
    // The flag is shared because the cipher is moved into the store, where the test can no longer
    // reach it; flipping the flag works at any time afterwards.
    explicit SwitchableCipher(std::shared_ptr<bool> failSaves) : m_failSaves(std::move(failSaves)) {}
    Sealed encrypt(const QByteArray& key, const QByteArray& nonce, const QByteArray& plain) override
    {
        // Throws before anything is encrypted, so the store has no new bytes to write and the file
        // keeps its earlier content.
        if (*m_failSaves)
            throw CipherError(u"تعذر التشفير"_s);
        return m_real.encrypt(key, nonce, plain);
    }
    std::optional<QByteArray> decrypt(const QByteArray& key, const QByteArray& nonce, const QByteArray& cipherText,
                                      const QByteArray& tag) override
    {
        return m_real.decrypt(key, nonce, cipherText, tag);
    }
    QByteArray randomBytes(int count) override { return m_real.randomBytes(count); }

private:
    AesGcmCipher m_real;
    std::shared_ptr<bool> m_failSaves;
};

// A keychain whose next read of an offline store key runs a step first and answers a moment
// later: the store call that reads it is held while the step changes the session.
class HoldingSecureStore : public MemorySecureStore {
public:
    // Works once: the read that runs it clears it first. A test that needs a second hold has to
    // set it again.
    std::function<void()> beforeNextKeyRead;
    // The key is taken by value because the coroutine still uses it after the wait, when a
    // caller's string may be gone.
    QCoro::Task<std::optional<QString>> read(QString key) override
    {
        // Reads of other keys, such as the token or the login code, pass at once and leave the
        // step armed.
        if (beforeNextKeyRead && key.startsWith(u"offline_store_key_")) {
            // Clears the hook before the step runs. The step may itself lead to a read of a store
            // key, which would otherwise run the step again and hold itself.
            const auto step = std::exchange(beforeNextKeyRead, nullptr);
            step();
            // Gives what the step started time to go on while the caller is still waiting for its
            // key.
            co_await QCoro::sleepFor(std::chrono::milliseconds(30));
        }
        // The value is looked up after the wait, so the caller gets what the keychain holds then.
        co_return co_await MemorySecureStore::read(key);
    }
};

// A sales repository that fails each sale (by its client_id) in a scripted way.
class FailingSales : public SalesRepository {
public:
    using SalesRepository::SalesRepository;
    // A function stored here is expected to throw. Tests add entries after the repository is
    // built, as it is read anew for each sale.
    QHash<int, std::function<void()>> failures;
    QCoro::Task<SaleEntity> createSale(Json payload) override
    {
        const int id = payload.value("client_id", 0);
        // A sale without an entry yields an empty function, which tests as false and goes on to
        // the real post. When the function throws, no request leaves the client.
        if (const auto fail = failures.value(id))
            fail();
        co_return co_await SalesRepository::createSale(std::move(payload));
    }
};

Json userJson(int id)
{
    return Json{{"id", id}, {"username", "u"}, {"full_name", "مستخدم"}, {"role", "admin"},
                {"permissions", Json::array()}};
}

// One client process: a container over the fake server, a memory keychain, a temporary documents
// folder and a connectivity watcher the test drives.
struct Rig {
    // The folder and the server are declared before the container, so they outlive the services
    // that use them.
    QTemporaryDir documents;
    FakeHttpServer server;
    ProviderContainer container;
    // Points into the container, which owns the object; it is valid for as long as the container
    // is.
    HoldingSecureStore* secure = nullptr;
    // Null until the provider is first read, because the watcher is built on demand. start() waits
    // for it.
    ManualConnectivity* connectivity = nullptr;
    std::shared_ptr<bool> failSaves = std::make_shared<bool>(false);

    // With a token stored the session restores itself as signed in under login code "A".
    explicit Rig(bool signedIn = true)
    {
        // Comes first so that the overrides below replace what it wires, not the other way round.
        wireTestServices(container, server.apiBase());
        auto holding = std::make_unique<HoldingSecureStore>();
        // Taken before the pointer is moved into the container; afterwards the test has no other
        // way to set keychain values or the hook.
        secure = holding.get();
        container.overrideWithValue<SecureStore>(secureStoreProvider, std::move(holding));
        // The login code decides which queue file the store uses. It is set for a signed-out rig
        // too, so seed() and stored() work there.
        secure->values[u"login_code"_s] = u"A"_s;
        secure->values[u"login_username"_s] = u"u"_s;
        if (signedIn)
            secure->values[u"auth_token"_s] = u"t1"_s;
        container.overrideWith<DocumentsFolder>(documentsFolderProvider, [this](ProviderContainer&) {
            return std::make_unique<FixedDocumentsFolder>(documents.path());
        });
        // The store reads its keychain, login hints and folder from the same container, so it sees
        // the session change as the controller does. Only the cipher is the test's own.
        container.overrideWith<OfflineStore>(offlineStoreProvider, [this](ProviderContainer& c) {
            return std::make_unique<OfflineStore>(c.read(secureStoreProvider), c.read(authStorageProvider),
                                                  c.read(documentsFolderProvider),
                                                  std::make_unique<SwitchableCipher>(failSaves));
        });
        container.overrideWith<Connectivity>(connectivityProvider, [this](ProviderContainer&) {
            auto manual = std::make_unique<ManualConnectivity>();
            connectivity = manual.get();
            return manual;
        });

        // Default answers for the session restore, the sign-out and the reference fetches. A test
        // registers its own answer for a route to replace one of these.
        server.on("GET", "/auth/me", FakeResponse::envelope(userJson(1)));
        server.on("POST", "/auth/logout", FakeResponse::envelope());
        server.on("GET", "/clients", FakeResponse::envelope(Json{{"items", Json::array()}}));
        server.on("GET", "/products", FakeResponse::envelope(Json{{"items", Json::array()}}));
        server.on("GET", "/cash-accounts", FakeResponse::envelope(Json::array()));
        server.on("GET", "/dashboard",
                  FakeResponse::envelope(Json{{"role", "admin"}, {"cards", Json::object()}, {"company_name", "ش"}}));
    }

    ~Rig()
    {
        // Let jobs still under way (a run, a reference refresh) end before the services go.
        if (container.exists(syncControllerProvider))
            (void)QTest::qWaitFor([this] { return !sync().state().syncing; }, 10000);
        // A reference refresh does not show in the syncing flag, so the event loop is given a
        // short time for it.
        QTest::qWait(50);
    }

    SyncController& sync() { return container.read(syncControllerProvider); }
    AuthController& auth() { return container.read(authControllerProvider); }
    OfflineStore& store() { return container.read(offlineStoreProvider); }

    // Builds the controller and waits for the start-up to settle: the restored session, then the
    // start-up run (which, for an empty queue, only stamps its time).
    void start()
    {
        // Reading the provider is what builds the controller and sets the start-up going.
        sync();
        // With a token, the time stamp marks the end of the start-up run. Without one there is no
        // run to wait for, so the settled session status is the sign instead.
        if (secure->values.contains(u"auth_token"_s)) {
            QTRY_VERIFY_WITH_TIMEOUT(sync().state().lastSyncAt.has_value(), 10000);
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(auth().state().status == SessionStatus::unauthenticated, 10000);
        }
        QTRY_VERIFY_WITH_TIMEOUT(connectivity != nullptr, 10000);
        QVERIFY(!sync().state().syncing);
    }

    // Writes past the controller, so no id is drawn, no message appears and the payload stays
    // exactly as given. It goes into the file of the login code remembered at that moment.
    void seed(const QString& kind, const QString& localId, const QString& createdAt, Json payload,
              const QString& status = u"queued"_s, std::int64_t attempts = 0,
              std::optional<QString> lastError = std::nullopt)
    {
        using Factory = QueuedSyncOperation (*)(const QString&, const QString&, const Json&);
        // Maps the stored kind names to their factories. The kind has to be one of these five, as
        // a missing entry would give a null function pointer.
        const QHash<QString, Factory> factories{{u"sale"_s, &QueuedSyncOperation::sale},
                                                {u"purchase"_s, &QueuedSyncOperation::purchase},
                                                {u"expense"_s, &QueuedSyncOperation::expense},
                                                {u"cash_transaction"_s, &QueuedSyncOperation::cashTransaction},
                                                {u"cash_transfer"_s, &QueuedSyncOperation::cashTransfer}};
        QueuedSyncOperation op = factories.value(kind)(createdAt, localId, payload);
        // The factory makes a fresh operation; this step puts it into the wanted past, with the
        // creation time reused as the update time. The status must be a known stored name because
        // the result is dereferenced.
        op = op.copyWith(*kavo::queueStatusFromStored(status), createdAt, {.attempts = attempts, .lastError = lastError});
        must(store().saveQueuedOperation(op));
    }

    // Reads through the store, not from the controller's state, and so follows the login code of
    // the moment: after a switch to B it shows B's queue.
    QList<QueuedSyncOperation> queue() { return must(store().readQueuedOperations()); }

    // Returns a copy, or nothing when the operation is gone. Tests that expect it to be gone check
    // for the empty result.
    std::optional<QueuedSyncOperation> stored(const QString& localId)
    {
        for (const auto& op : queue()) {
            if (op.localId == localId)
                return op;
        }
        return std::nullopt;
    }

    // Leaves out the session's own posts. A request the network layer sent twice appears twice,
    // which is why the replay table counts distinct sales instead.
    QList<RecordedRequest> posts() const
    {
        QList<RecordedRequest> out;
        for (const auto& r : server.requests()) {
            if (r.method == "POST" && !r.path().endsWith("/auth/logout") && !r.path().endsWith("/auth/login"))
                out.push_back(r);
        }
        return out;
    }

    // Matches the end of the path, so callers pass the route without the base of the API. It
    // counts requests of whatever method.
    int requestsTo(const QByteArray& suffix) const
    {
        int n = 0;
        for (const auto& r : server.requests())
            n += r.path().endsWith(suffix) ? 1 : 0;
        return n;
    }

    // Waits for the run to end and throws if the run failed. Tests that expect a failing run use
    // runTask and look at the error instead.
    void runSync() { must(sync().syncNow()); }
};

// Scripted answers of the sale route, one per queued sale (by its client_id, from 1), given to every
// request of that sale (the network layer may resend a request whose connection dropped); sales past
// the end of the list are accepted.
enum class Answer {
    // The refusals turn an operation into a conflict, as do the two accepted answers without a
    // record. server500, lostConnection and the two that are not valid JSON leave it queued.
    ok, refused422, refused409, notSuccess, server500, lostConnection, unreadableSuccess, nullData, htmlPage, brokenJson
};

FakeResponse answerFor(Answer a)
{
    switch (a) {
    case Answer::ok:
        return FakeResponse::envelope(Json{{"id", 1}});
    case Answer::refused422:
        return FakeResponse::failure(422, u"الكمية غير متاحة"_s);
    case Answer::refused409:
        return FakeResponse::failure(409, u"الفاتورة مسجلة من قبل"_s);
    case Answer::notSuccess:
        return FakeResponse::failure(200, u"رفض الخادم الفاتورة"_s);
    case Answer::server500:
        return FakeResponse::failure(500, u"خطأ في الخادم"_s);
    case Answer::lostConnection:
        return FakeResponse::closeConnection();
    case Answer::unreadableSuccess:
        // A correct envelope with success set, but its data is a text where a sale is expected.
        return FakeResponse::envelope(Json("not a sale"));
    case Answer::nullData:
        return FakeResponse::envelope(Json());
    case Answer::htmlPage:
        // Status 200 with a body that is no envelope at all, as a proxy or login page might send.
        return FakeResponse::text(200, "<html></html>");
    case Answer::brokenJson:
        // Cut off after the start of the data, so "success": true is in the bytes but the body
        // cannot be parsed.
        return FakeResponse::json(200, "{\"success\": true, \"data\": {");
    }
    return FakeResponse::envelope();
}

void scriptSales(FakeHttpServer& server, QList<Answer> answers)
{
    // The list is captured by value because the handler answers long after this function has
    // returned.
    server.on("POST", "/sales", [answers](const RecordedRequest& r) {
        const auto body = r.json();
        // A body that is missing or has no client_id counts as 0 and is accepted.
        const int n = body && body->contains("client_id") ? body->at("client_id").get<int>() : 0;
        // Sale n takes answers[n - 1]. With {ok, refused422}, sale 2 gets the 422 and sale 3, past
        // the end, gets ok.
        return answerFor(n >= 1 && n <= answers.size() ? answers[n - 1] : Answer::ok);
    });
}

// The distinct sales posted, in the order of their first request.
QList<int> postedSales(const QList<RecordedRequest>& posts)
{
    // Bodies for sales 1, 1, 2 give the list 1, 2, so a resend after a dropped connection does not
    // count as a further sale.
    QList<int> ids;
    for (const auto& post : posts) {
        const int id = post.json()->at("client_id").get<int>();
        if (!ids.contains(id))
            ids.push_back(id);
    }
    return ids;
}

// The client_id doubles as the number of the sale: scriptSales picks the answer by it and
// postedSales reads the order from it.
Json salePayload(int n)
{
    return Json{{"client_id", n}, {"client_name", "عميل"}, {"items", Json::array()}};
}

QString localIdOf(int n) { return u"op%1"_s.arg(n); }
// The number becomes the last digit of the seconds, so 3 gives 10:00:03.000. It has to stay
// between 0 and 9, or the text is no valid time and no longer sorts correctly.
QString timeOf(int n) { return u"2024-05-01T10:00:0%1.000"_s.arg(n); }

// What one operation looks like after a run: gone, or its status, attempts and error.
struct Expect {
    // When this is set, the other fields are not compared.
    bool removed = false;
    QString status;
    std::int64_t attempts = 0;
    std::optional<QString> lastError;
};

Expect gone() { return Expect{true, {}, 0, std::nullopt}; }
Expect left(const QString& status, std::int64_t attempts, std::optional<QString> error)
{
    return Expect{false, status, attempts, std::move(error)};
}

} // namespace

// These types are columns of the data tables below and have to be known to the meta-type system
// for that.
Q_DECLARE_METATYPE(Json)
Q_DECLARE_METATYPE(QList<Answer>)
Q_DECLARE_METATYPE(QList<Expect>)
Q_DECLARE_METATYPE(std::function<void()>)

class TestSyncController : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void replayTable_data();
    void replayTable();
    void eachKindPostsItsPayloadToItsRoute();
    void acceptedWithoutARecordWaitsForTheUser();
    void twoTriggersMakeOneRun();
    void connectivityNotificationStartsARun();
    void storeFailureEndsTheRun();
    void failuresOutsideTheServersAnswers_data();
    void failuresOutsideTheServersAnswers();
    void removalFailingAfterASentPost();
    void lastOutcomeAndTheRefreshBothReachTheFile();
    void unknownKindWaitsAsAConflict();
    void sessionChangeDuringAStoreCallKeepsTheRunsFile_data();
    void sessionChangeDuringAStoreCallKeepsTheRunsFile();
    void signedOutDoesNothing();
    void emptyQueueOnlyStampsTheTime();
    void startupLoadsTheQueueAndWaitsForTheSession();
    void referenceRefreshFetchesAndIgnoresFailures();
    void queueCalls_data();
    void queueCalls();
    void queueCallKeepsAnIdTheFormAlreadySent();
    void queueCallDrawsFreshIdsEachTime();
    void queueCallRefusesBadPayloads();
    void retryConflictsRequeuesAndSendsInOrder();
    void retryAndDiscardOfUnknownIds();
    void retryOperationRequeuesOne();
    void retryOfOneRemovedMeanwhileSendsNothing_data();
    void retryOfOneRemovedMeanwhileSendsNothing();
    void discardDuringARunIsNotBroughtBack();
    void discardOfALaterOperationDuringARun();
    void removalBehindTheControllerDuringARun();
    void signInWithAnotherCodeStopsTheRun();
    void signOutStopsTheRun();
};

void TestSyncController::replayTable_data()
{
    // Three sales are seeded per row. The answers go to them by number, firstStatus is given to
    // the first one, and expected lists what becomes of 1, 2 and 3 in that order.
    QTest::addColumn<QList<Answer>>("answers");
    QTest::addColumn<QString>("firstStatus");
    QTest::addColumn<int>("expectedPosts");
    QTest::addColumn<QList<Expect>>("expected");
    QTest::addColumn<QString>("message");

    const QString queued = u"queued"_s;
    const QString conflict = u"conflict"_s;

    QTest::newRow("all sent") << QList<Answer>{} << queued << 3 << QList<Expect>{gone(), gone(), gone()}
                              << successSummary;
    // A refusal concerns one sale only: it becomes a conflict with one attempt and the server's
    // text, and the run goes on to the third.
    QTest::newRow("second refused with 422")
        << QList<Answer>{Answer::ok, Answer::refused422} << queued << 3
        << QList<Expect>{gone(), left(conflict, 1, u"الكمية غير متاحة"_s), gone()} << conflictSummary;
    QTest::newRow("second refused with 409")
        << QList<Answer>{Answer::ok, Answer::refused409} << queued << 3
        << QList<Expect>{gone(), left(conflict, 1, u"الفاتورة مسجلة من قبل"_s), gone()} << conflictSummary;
    // The status is 200, but the envelope says the sale was not accepted, which counts as a
    // refusal just like the 422.
    QTest::newRow("second not accepted by the envelope")
        << QList<Answer>{Answer::ok, Answer::notSuccess} << queued << 3
        << QList<Expect>{gone(), left(conflict, 1, u"رفض الخادم الفاتورة"_s), gone()} << conflictSummary;
    // Without a connection the later sales would fail too, so the run stops after the first. The
    // other two keep 0 attempts because they were not tried.
    QTest::newRow("network failure on the first")
        << QList<Answer>{Answer::lostConnection} << queued << 1
        << QList<Expect>{left(queued, 1, networkText), left(queued, 0, std::nullopt), left(queued, 0, std::nullopt)}
        << stoppedSummary;
    QTest::newRow("success page that is not JSON on the first")
        << QList<Answer>{Answer::htmlPage} << queued << 1
        << QList<Expect>{left(queued, 1, networkText), left(queued, 0, std::nullopt), left(queued, 0, std::nullopt)}
        << stoppedSummary;
    // An answer that is not JSON at all never got as far as an accepted envelope.
    QTest::newRow("broken JSON on the first")
        << QList<Answer>{Answer::brokenJson} << queued << 1
        << QList<Expect>{left(queued, 1, networkText), left(queued, 0, std::nullopt), left(queued, 0, std::nullopt)}
        << stoppedSummary;
    // The run goes on past a server error, but does not close with the success text.
    QTest::newRow("server error on the first")
        << QList<Answer>{Answer::server500} << queued << 3
        << QList<Expect>{left(queued, 1, u"خطأ في الخادم"_s), gone(), gone()} << notAllSentSummary;
    // Accepted without a record to show for it: kept for the user to check, and the run goes on.
    QTest::newRow("accepted but unreadable answer on the first")
        << QList<Answer>{Answer::unreadableSuccess} << queued << 3
        << QList<Expect>{left(conflict, 1, acceptedUnreadableText), gone(), gone()} << conflictSummary;
    // Data null is treated like an unreadable record; the sale before it and the one after it are
    // sent normally.
    QTest::newRow("accepted with data null on the second")
        << QList<Answer>{Answer::ok, Answer::nullData} << queued << 3
        << QList<Expect>{gone(), left(conflict, 1, acceptedUnreadableText), gone()} << conflictSummary;
    // Two posts, not three: a conflict waits for the user. Its attempts stay 0 and its old error
    // is kept, yet the run still closes with the conflict text.
    QTest::newRow("older conflict is skipped and still reported")
        << QList<Answer>{} << conflict << 2
        << QList<Expect>{left(conflict, 0, u"قديم"_s), gone(), gone()} << conflictSummary;
    // A run that ended abruptly can leave this status behind. If it were not picked up again, the
    // sale would stay in the file unsent.
    QTest::newRow("left syncing by an earlier run is sent again")
        << QList<Answer>{} << u"syncing"_s << 3 << QList<Expect>{gone(), gone(), gone()} << successSummary;
}

void TestSyncController::replayTable()
{
    QFETCH(QList<Answer>, answers);
    QFETCH(QString, firstStatus);
    QFETCH(int, expectedPosts);
    QFETCH(QList<Expect>, expected);
    QFETCH(QString, message);

    Rig rig;
    rig.start();
    // The answers are in place before the first seed, and both come after start(), whose run
    // therefore saw an empty queue.
    scriptSales(rig.server, answers);
    // A seeded conflict carries an old error, which the row expects to find unchanged afterwards.
    const std::optional<QString> firstError
        = firstStatus == u"conflict" ? std::optional<QString>(u"قديم"_s) : std::nullopt;
    rig.seed(u"sale"_s, localIdOf(1), timeOf(1), salePayload(1), firstStatus, 0, firstError);
    // Stored out of order: the run still goes by creation time.
    rig.seed(u"sale"_s, localIdOf(3), timeOf(3), salePayload(3));
    rig.seed(u"sale"_s, localIdOf(2), timeOf(2), salePayload(2));

    // Connected after the start-up, so the list holds just the changes of the run below.
    QList<bool> syncingSeen;
    connect(&rig.sync(), &StateNotifier::changed, this,
            [&] { syncingSeen.push_back(rig.sync().state().syncing); });
    rig.runSync();

    // Oldest first: the posted bodies carry the client ids in creation order.
    const QList<int> posted = postedSales(rig.posts());
    // Distinct sales are compared, since the dropped connection may have been tried more than
    // once.
    QCOMPARE(posted.size(), expectedPosts);
    for (int i = 1; i < posted.size(); ++i)
        QVERIFY(posted[i] > posted[i - 1]);
    // Entry i belongs to operation i + 1, as the local ids count from 1.
    for (int i = 0; i < expected.size(); ++i) {
        const auto op = rig.stored(localIdOf(i + 1));
        const Expect& e = expected[i];
        QCOMPARE(op.has_value(), !e.removed);
        if (!op)
            continue;
        QCOMPARE(kavo::storedText(op->status), e.status);
        QCOMPARE(op->attempts, e.attempts);
        QCOMPARE(op->lastError, e.lastError);
    }
    const auto& state = rig.sync().state();
    QVERIFY(!state.syncing);
    QCOMPARE(state.lastMessage, std::optional<QString>(message));
    QVERIFY(state.lastSyncAt.has_value());
    // The state must have caught up with the file by the end of the run, including operations that
    // were removed.
    QCOMPARE(state.operations.size(), rig.queue().size());
    // The first change of the run has to show it as under way and the last as ended, so a screen
    // neither misses the start nor stays busy.
    QVERIFY(!syncingSeen.isEmpty());
    QVERIFY(syncingSeen.first());
    QVERIFY(!syncingSeen.last());
}

void TestSyncController::eachKindPostsItsPayloadToItsRoute()
{
    Rig rig;
    rig.start();
    for (const char* route : {"/sales", "/purchases", "/expenses", "/cash-transactions", "/cash-transfers"})
        rig.server.on("POST", route, FakeResponse::envelope(Json{{"id", 9}}));
    // The payloads carry their own ids, so the posted body can be compared with them whole.
    const QList<std::pair<QString, Json>> ops{
        {u"sale"_s, Json{{"client_name", "أ"}, {"items", Json::array()}, {"client_generated_id", "c1"}}},
        {u"purchase"_s, Json{{"supplier_name", "ب"}, {"items", Json::array()}, {"client_generated_id", "c2"}}},
        {u"expense"_s, Json{{"title", "ج"}, {"amount", 5.5}, {"client_generated_id", "c3"}}},
        {u"cash_transaction"_s, Json{{"account_id", 1}, {"type", "withdraw"}, {"amount", 2.0}, {"client_generated_id", "c4"}}},
        {u"cash_transfer"_s, Json{{"from_account_id", 1}, {"to_account_id", 2}, {"amount", 3}, {"client_generated_id", "c5"}}},
    };
    // Creation times rise with the index, which fixes the order of the posts that the checks below
    // rely on.
    for (int i = 0; i < ops.size(); ++i)
        rig.seed(ops[i].first, localIdOf(i + 1), timeOf(i + 1), ops[i].second);
    rig.runSync();

    const auto posts = rig.posts();
    QCOMPARE(posts.size(), 5);
    const QList<QByteArray> routes{"/sales", "/purchases", "/expenses", "/cash-transactions", "/cash-transfers"};
    for (int i = 0; i < 5; ++i) {
        QVERIFY2(posts[i].path().endsWith(routes[i]), posts[i].path().constData());
        // Compared as dumped text: the run must send the stored payload without adding, dropping
        // or changing a field.
        QCOMPARE(kavo::json::dump(*posts[i].json()), kavo::json::dump(ops[i].second));
        QCOMPARE(posts[i].header("authorization"), QByteArray("Bearer t1"));
    }
    QVERIFY(rig.queue().isEmpty());
    QCOMPARE(rig.sync().state().lastMessage, std::optional<QString>(successSummary));
}

// "success" true with "data" null: nothing is removed until a record comes back or the user
// discards it. A plain run does not post it again; the user's retry posts the same payload, with
// the same "client_generated_id", and a readable answer then removes it.
void TestSyncController::acceptedWithoutARecordWaitsForTheUser()
{
    Rig rig;
    rig.start();
    scriptSales(rig.server, {Answer::nullData});
    Json payload = salePayload(1);
    payload["client_generated_id"] = "cg-1";
    rig.seed(u"sale"_s, localIdOf(1), timeOf(1), payload);
    rig.runSync();
    // The second run finds a conflict and passes over it, so the count stays at one post.
    rig.runSync();
    QCOMPARE(rig.posts().size(), 1);
    auto kept = rig.stored(localIdOf(1));
    QVERIFY(kept);
    QCOMPARE(kept->status, QueueStatus::conflict);
    QCOMPARE(kept->lastError, std::optional<QString>(acceptedUnreadableText));

    // The answer is still data null, so the retry sends the sale once more and it ends as a
    // conflict again instead of being removed.
    must(rig.sync().retryOperation(localIdOf(1)));
    QCOMPARE(rig.posts().size(), 2);
    QVERIFY(rig.stored(localIdOf(1)));
    QCOMPARE(kavo::json::dump(*rig.posts()[1].json()), kavo::json::dump(payload));

    // Replaces the route's answer; from here the server returns a record, which is what allows the
    // removal.
    scriptSales(rig.server, {Answer::ok});
    must(rig.sync().retryOperation(localIdOf(1)));
    QCOMPARE(rig.posts().size(), 3);
    QCOMPARE(kavo::json::dump(*rig.posts()[2].json()), kavo::json::dump(payload));
    QVERIFY(!rig.stored(localIdOf(1)));
    QCOMPARE(rig.sync().state().lastMessage, std::optional<QString>(successSummary));
}

void TestSyncController::twoTriggersMakeOneRun()
{
    Rig rig;
    rig.start();
    // A 500 leaves both sales queued, so a second run would show itself as further posts and as
    // attempts of 2.
    scriptSales(rig.server, {Answer::server500, Answer::server500});
    rig.seed(u"sale"_s, localIdOf(1), timeOf(1), salePayload(1));
    rig.seed(u"sale"_s, localIdOf(2), timeOf(2), salePayload(2));

    auto first = startTask(rig.sync().syncNow());
    // The flag is already set when the call returns at its first wait. Were it set later, the
    // second caller below could start a run of its own.
    QVERIFY(rig.sync().state().syncing);
    // A second caller (a pull-down, a notification) in the same moment gets a finished task at once.
    auto second = startTask(rig.sync().syncNow());
    // It finishes without waiting for the first run, so a caller must not take its end as proof
    // that the queue was sent.
    QVERIFY(second->finished);
    // The third trigger takes the same way as the second and must be ignored as well.
    rig.connectivity->notify();
    QVERIFY(waitForTask(first));
    QVERIFY(!first->error);

    // Two sales, one run: one post and one attempt for each.
    QCOMPARE(rig.posts().size(), 2);
    QCOMPARE(rig.stored(localIdOf(1))->attempts, 1);
    QCOMPARE(rig.stored(localIdOf(2))->attempts, 1);
}

void TestSyncController::connectivityNotificationStartsARun()
{
    Rig rig;
    rig.start();
    scriptSales(rig.server, {Answer::lostConnection});
    rig.seed(u"sale"_s, localIdOf(1), timeOf(1), salePayload(1));
    // Whatever it reports, the loss of every connection included.
    rig.connectivity->notify();
    // notify() hands back no task to wait for, so the closing message is the sign that the run has
    // ended.
    QTRY_VERIFY_WITH_TIMEOUT(rig.sync().state().lastMessage == std::optional<QString>(stoppedSummary), 10000);
    const auto op = rig.stored(localIdOf(1));
    QCOMPARE(op->attempts, 1);
    QCOMPARE(op->lastError, std::optional<QString>(networkText));
    QCOMPARE(op->status, QueueStatus::queued);
}

void TestSyncController::storeFailureEndsTheRun()
{
    Rig rig;
    rig.start();
    rig.seed(u"sale"_s, localIdOf(1), timeOf(1), salePayload(1));
    scriptSales(rig.server, {});
    // Kept so that a failed run can be shown not to count as a sync.
    const auto stampBefore = rig.sync().state().lastSyncAt;

    *rig.failSaves = true;
    // The run saves the operation as under way before it posts it. That save fails here, so the
    // error reaches the caller and nothing is sent.
    const auto failedRun = runTask(rig.sync().syncNow());
    QVERIFY(failedRun.finished);
    QVERIFY(failedRun.error);
    QVERIFY(!rig.sync().state().syncing);
    // The stamp must stay as it was, or the user would be told of a sync that did not happen.
    QCOMPARE(rig.sync().state().lastSyncAt, stampBefore);
    QCOMPARE(rig.posts().size(), 0);

    *rig.failSaves = false;
    // The operation was still whole in the file, so the next run sends it as if nothing had
    // happened.
    rig.runSync();
    QCOMPARE(rig.posts().size(), 1);
    QVERIFY(rig.queue().isEmpty());
    QCOMPARE(rig.sync().state().lastMessage, std::optional<QString>(successSummary));
}

void TestSyncController::failuresOutsideTheServersAnswers_data()
{
    QTest::addColumn<std::function<void()>>("failure");
    QTest::addColumn<int>("expectedPosts");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("message");
    // No posts: the first sale throws before its request and the run stops before the second.
    QTest::newRow("any other error stops the run")
        << std::function<void()>([] { throw std::runtime_error("boom"); }) << 0 << unexpectedText << stoppedSummary;
    // One post, that of the second sale. An API error without a status concerns its own operation,
    // which stays queued while the run goes on.
    QTest::newRow("an API error without a status goes on")
        << std::function<void()>([] { throw ApiException(u"رد غير معروف"_s, std::nullopt, false, false); }) << 1
        << u"رد غير معروف"_s << notAllSentSummary;
}

void TestSyncController::failuresOutsideTheServersAnswers()
{
    QFETCH(std::function<void()>, failure);
    QFETCH(int, expectedPosts);
    QFETCH(QString, error);
    QFETCH(QString, message);
    Rig rig;
    FailingSales* sales = nullptr;
    // Registered before start(), so that no service can have built the standard repository before.
    rig.container.overrideWith<SalesRepository>(salesRepositoryProvider, [&sales](ProviderContainer& c) {
        auto repo = std::make_unique<FailingSales>(c.read(apiClientProvider));
        sales = repo.get();
        return repo;
    });
    rig.start();
    // Forces the repository to be built now. The pointer is set inside the factory and would
    // otherwise still be null.
    rig.container.read(salesRepositoryProvider);
    QVERIFY(sales);
    sales->failures.insert(1, failure);
    scriptSales(rig.server, {});
    rig.seed(u"sale"_s, localIdOf(1), timeOf(1), salePayload(1));
    rig.seed(u"sale"_s, localIdOf(2), timeOf(2), salePayload(2));
    rig.runSync();

    QCOMPARE(rig.posts().size(), expectedPosts);
    const auto first = rig.stored(localIdOf(1));
    QVERIFY(first);
    QCOMPARE(first->status, QueueStatus::queued);
    QCOMPARE(first->attempts, 1);
    QCOMPARE(first->lastError, std::optional<QString>(error));
    // The second sale is left over exactly when the run stopped; a run that went on has sent and
    // removed it.
    QCOMPARE(rig.stored(localIdOf(2)).has_value(), expectedPosts == 0);
    QCOMPARE(rig.sync().state().lastMessage, std::optional<QString>(message));
}

void TestSyncController::removalFailingAfterASentPost()
{
    Rig rig;
    rig.start();
    rig.seed(u"sale"_s, localIdOf(1), timeOf(1), salePayload(1));
    // The server takes the sale; the first time, the store then refuses to write.
    bool first = true;
    rig.server.on("POST", "/sales", [&](const RecordedRequest&) {
        // The save that marks the sale as under way has succeeded by the time the request arrives,
        // so what fails is the removal after the answer. The exchange limits this to the first
        // post.
        if (std::exchange(first, false))
            *rig.failSaves = true;
        return FakeResponse::envelope(Json{{"id", 1}});
    });
    const auto failedRun = runTask(rig.sync().syncNow());
    QVERIFY(failedRun.finished);
    // The run has to report the failed removal, although the server did take the sale.
    QVERIFY(failedRun.error);
    QVERIFY(!rig.sync().state().syncing);
    // Still there, marked as under way: the next run posts it again with the same id, which the
    // server recognises.
    const auto kept = rig.stored(localIdOf(1));
    QVERIFY(kept);
    // The removal failed, so the file still holds what was saved before the post: under way, with
    // that attempt counted.
    QCOMPARE(kept->status, QueueStatus::syncing);
    QCOMPARE(kept->attempts, 1);

    *rig.failSaves = false;
    rig.runSync();
    const auto posts = rig.posts();
    QCOMPARE(posts.size(), 2);
    // The repeat has to be the same body, as a changed one could be taken for a new sale.
    QCOMPARE(kavo::json::dump(*posts[0].json()), kavo::json::dump(*posts[1].json()));
    QVERIFY(rig.queue().isEmpty());
}

void TestSyncController::lastOutcomeAndTheRefreshBothReachTheFile()
{
    Rig rig;
    rig.start();
    rig.seed(u"sale"_s, localIdOf(1), timeOf(1), salePayload(1));
    rig.seed(u"sale"_s, localIdOf(2), timeOf(2), salePayload(2));
    scriptSales(rig.server, {Answer::ok, Answer::refused422});
    // Replaces the empty list set up by the rig, so the refresh brings an account that can be
    // recognised in the file.
    rig.server.on("GET", "/cash-accounts", FakeResponse::envelope(Json::array({Json{{"id", 7}, {"name", "الصندوق"}}})));
    // Drops the requests of the start-up, so the count below belongs to this run alone.
    rig.server.clearRequests();
    rig.runSync();
    // One refresh for the whole run, not one per sale sent.
    QCOMPARE(rig.requestsTo("/cash-accounts"), 1);
    QCOMPARE(rig.sync().state().operations.size(), 1);

    // The refresh is written while the last outcome is: a store reading the file anew finds both.
    OfflineStore fresh(rig.container.read(secureStoreProvider), rig.container.read(authStorageProvider),
                       rig.container.read(documentsFolderProvider), std::make_unique<SwitchableCipher>(rig.failSaves));
    // This store shares no memory with the rig's own, so it finds just what reached the file. If
    // one of the two writes had overwritten the other, the queue or the account would be stale
    // here.
    const auto queue = must(fresh.readQueuedOperations());
    QCOMPARE(queue.size(), 1);
    QCOMPARE(queue.front().localId, localIdOf(2));
    QCOMPARE(queue.front().status, QueueStatus::conflict);
    const auto accounts = must(fresh.readCashAccounts());
    QCOMPARE(accounts.size(), 1);
    QCOMPARE(accounts.front().id, 7);
}

void TestSyncController::unknownKindWaitsAsAConflict()
{
    Rig rig;
    rig.start();
    scriptSales(rig.server, {});
    // Written by a newer build, or damaged: this build cannot send it and must not drop it.
    const auto unknown = QueuedSyncOperation::fromJson(
        Json{{"local_id", "odd"}, {"kind", "refund"}, {"payload", {{"amount", 5}}}, {"created_at", timeOf(1).toStdString()}});
    // Saved directly, because the controller's queue() refuses a kind it has no record for.
    must(rig.store().saveQueuedOperation(unknown));
    rig.seed(u"sale"_s, localIdOf(2), timeOf(2), salePayload(2));
    rig.runSync();

    // The one post is the sale that follows: an operation that cannot be sent does not block the
    // queue.
    QCOMPARE(rig.posts().size(), 1);
    const auto kept = rig.stored(u"odd"_s);
    QVERIFY(kept);
    QCOMPARE(kept->status, QueueStatus::conflict);
    // The original kind text survives the load and the save, so a build that knows it can still
    // make sense of the entry.
    QCOMPARE(kept->kindText(), u"refund"_s);
    QVERIFY(kept->lastError && !kept->lastError->isEmpty());
    // The payload is untouched too, though this build cannot read a meaning into it.
    QCOMPARE(kavo::json::dump(kept->payload), kavo::json::dump(unknown.payload));
    QCOMPARE(rig.sync().state().lastMessage, std::optional<QString>(conflictSummary));
    // Only the user removes it.
    must(rig.sync().discardOperation(u"odd"_s));
    QVERIFY(rig.queue().isEmpty());
}

void TestSyncController::sessionChangeDuringAStoreCallKeepsTheRunsFile_data()
{
    QTest::addColumn<bool>("retry");
    QTest::newRow("a run") << false;
    QTest::newRow("a retry of one") << true;
}

void TestSyncController::sessionChangeDuringAStoreCallKeepsTheRunsFile()
{
    QFETCH(bool, retry);
    Rig rig;
    rig.start();
    scriptSales(rig.server, {});
    // The retry starts from a conflict, as a user's retry would, and the run from a normally
    // queued sale.
    rig.seed(u"sale"_s, localIdOf(1), timeOf(1), salePayload(1), retry ? u"conflict"_s : u"queued"_s);
    auto& hints = rig.container.read(authStorageProvider);
    // The next read of a store key is held while login code B is remembered in place of A (the
    // code is set before the first wait of the save).
    const auto holdAndSwitch = [&] {
        // Only the remembered login code changes, without a sign-in. The store call already under
        // way must finish with the file it began with instead of picking up B's.
        rig.secure->beforeNextKeyRead = [&] { kavo::fireAndForget(hints.saveLoginHints(u"B"_s, u"u"_s)); };
    };
    if (retry) {
        // The retry's read of the queue is held.
        holdAndSwitch();
        must(rig.sync().retryOperation(localIdOf(1)));
        // The retry may go on into a run, so the checks wait until the controller is idle.
        QTRY_VERIFY_WITH_TIMEOUT(!rig.sync().state().syncing, 10000);
    } else {
        // Once the run has read its queue, its next store call is held.
        connect(&rig.sync(), &StateNotifier::changed, this, [&] {
            // Arms the hook once: the queue must have been read, no hold may be pending and the
            // code must still be A. After the switch to B the last condition fails, so later
            // changes do not arm it again.
            if (rig.sync().state().syncing && !rig.sync().state().operations.isEmpty()
                && !rig.secure->beforeNextKeyRead && rig.secure->values.value(u"login_code"_s) == u"A")
                holdAndSwitch();
        });
        rig.runSync();
    }

    // B's file holds nothing of A's; A's operation is still in A's file, not sent.
    QVERIFY(rig.queue().isEmpty());
    // The operation belongs to A, so it must not go out once the code is B.
    QCOMPARE(rig.posts().size(), 0);
    // Back to A, so that queue() reads A's file again.
    must(hints.saveLoginHints(u"A"_s, u"u"_s));
    const auto ofA = rig.queue();
    QCOMPARE(ofA.size(), 1);
    QCOMPARE(ofA[0].localId, localIdOf(1));
    // The retry's change from conflict to queued was made in A's file, where the operation came
    // from.
    if (retry)
        QCOMPARE(ofA[0].status, QueueStatus::queued);
}

void TestSyncController::signedOutDoesNothing()
{
    Rig rig(false);
    // Seeding before start() is possible here because no run can send the sale while nobody is
    // signed in.
    rig.seed(u"sale"_s, localIdOf(1), timeOf(1), salePayload(1));
    rig.start();
    // Counted after the start-up, so requests made while the session settled are left out.
    const int before = rig.server.requests().size();
    QSignalSpy changes(&rig.sync(), &StateNotifier::changed);

    auto run = startTask(rig.sync().syncNow());
    // Finished at once instead of waiting for a sign-in, and without an error.
    QVERIFY(run->finished);
    must(rig.sync().cacheReferenceData());
    rig.connectivity->notify();
    // The notification has nothing to wait on, so a run it had wrongly started gets time to show
    // up.
    QTest::qWait(50);

    QCOMPARE(rig.server.requests().size(), before);
    // Not even a brief syncing state may appear, since a screen would flicker for a run that does
    // nothing.
    QCOMPARE(changes.count(), 0);
    QVERIFY(!rig.sync().state().lastSyncAt.has_value());
    QCOMPARE(rig.stored(localIdOf(1))->attempts, 0);
}

void TestSyncController::emptyQueueOnlyStampsTheTime()
{
    Rig rig;
    rig.start();
    // Discarding an id that does not exist still sets a message. This gives the run an earlier
    // message it must leave alone.
    must(rig.sync().discardOperation(u"none"_s));
    const auto message = rig.sync().state().lastMessage;
    QVERIFY(message.has_value());
    const int before = rig.server.requests().size();
    rig.runSync();
    // No success text for an empty queue: nothing was sent, and the message of the last real
    // action stays visible.
    QCOMPARE(rig.sync().state().lastMessage, message);
    QVERIFY(rig.sync().state().lastSyncAt.has_value());
    // Nothing is fetched for an empty queue.
    QCOMPARE(rig.server.requests().size(), before);
}

void TestSyncController::startupLoadsTheQueueAndWaitsForTheSession()
{
    Rig rig(false);
    rig.seed(u"sale"_s, localIdOf(1), timeOf(1), salePayload(1));
    rig.start();
    // The queue is read from the file without a session, so the user can see what is waiting
    // before signing in.
    QCOMPARE(rig.sync().state().operations.size(), 1);
    QCOMPARE(rig.posts().size(), 0);

    // Signing in refreshes the reference data, then replays the queue.
    rig.server.on("POST", "/auth/login",
                  FakeResponse::envelope(Json{{"token", "t9"}, {"user", userJson(2)}}));
    scriptSales(rig.server, {});
    // The same code A as before, so the login opens the file in which the sale is waiting.
    QVERIFY(must(rig.auth().login(u"A"_s, u"u"_s, u"p"_s)));
    QTRY_VERIFY_WITH_TIMEOUT(rig.posts().size() == 1, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(rig.sync().state().lastMessage == std::optional<QString>(successSummary), 10000);
    // The replay uses the token of the new login, which shows that it waited for the session.
    QCOMPARE(rig.posts()[0].header("authorization"), QByteArray("Bearer t9"));
    // At least one, as both the refresh at sign-in and the one after a run may ask for the
    // clients.
    QVERIFY(rig.requestsTo("/clients") >= 1);
    QVERIFY(rig.queue().isEmpty());
}

void TestSyncController::referenceRefreshFetchesAndIgnoresFailures()
{
    Rig rig;
    rig.start();
    // The start-up's own requests are dropped so that the counts of one below are exact.
    rig.server.clearRequests();
    must(rig.sync().cacheReferenceData());
    QCOMPARE(rig.requestsTo("/clients"), 1);
    QCOMPARE(rig.requestsTo("/products"), 1);
    QCOMPARE(rig.requestsTo("/cash-accounts"), 1);
    QCOMPARE(rig.requestsTo("/dashboard"), 1);
    // The fetches run side by side, so the clients request is looked up rather than taken first.
    const auto requests = rig.server.requests();
    const auto clientsRequest = std::find_if(requests.begin(), requests.end(),
                                             [](const auto& r) { return r.path().endsWith("/clients"); });
    QVERIFY(clientsRequest != requests.end());
    QVERIFY(clientsRequest->query().contains("search="));

    // The refresh runs what is registered: a fetch registered in place of the dashboard's runs
    // instead of it, and its failure, of whatever kind, is swallowed like the others.
    bool replacedRan = false;
    auto& fetches = rig.container.read(referenceFetchesProvider);
    // Adding under a name already in use takes the place of the earlier fetch, as the missing
    // dashboard request below shows.
    fetches.add(u"dashboard"_s, [&replacedRan](ProviderContainer&) -> QCoro::Task<void> {
        replacedRan = true;
        throw std::runtime_error("refused");
        // Not reached, but needed: it makes the lambda a coroutine, so the exception ends up in
        // the returned task. Without it the throw would escape from the call itself.
        co_return;
    });
    rig.server.clearRequests();
    must(rig.sync().cacheReferenceData());
    QVERIFY(replacedRan);
    QCOMPARE(rig.requestsTo("/dashboard"), 0);
    // The failing fetch must not keep its neighbours from running.
    QCOMPARE(rig.requestsTo("/clients"), 1);
    QCOMPARE(rig.requestsTo("/cash-accounts"), 1);

    // Every failure is swallowed, without a message.
    for (const char* route : {"/clients", "/products", "/cash-accounts", "/dashboard"})
        rig.server.on("GET", route, FakeResponse::failure(500, u"عطل"_s));
    // Taken before the failing refresh, which must neither change the message nor notify the
    // listeners.
    const auto message = rig.sync().state().lastMessage;
    QSignalSpy changes(&rig.sync(), &StateNotifier::changed);
    must(rig.sync().cacheReferenceData());
    QCOMPARE(changes.count(), 0);
    QCOMPARE(rig.sync().state().lastMessage, message);
}

void TestSyncController::queueCalls_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<Json>("payload");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("message");

    QTest::newRow("sale") << u"sale"_s << Json{{"client_name", "سعيد"}, {"items", Json::array()}} << u"سعيد"_s
                          << u"تم حفظ فاتورة البيع محليًا وسيتم رفعها عند عودة الاتصال."_s;
    // The supplier name is just a space, so the title falls back to a fixed text; a sale with a
    // real client name, above, uses that name.
    QTest::newRow("purchase") << u"purchase"_s << Json{{"supplier_name", " "}, {"items", Json::array()}}
                              << u"مورد محلي"_s << u"تم حفظ فاتورة الشراء محليًا وسيتم رفعها عند عودة الاتصال."_s;
    QTest::newRow("expense") << u"expense"_s << Json{{"title", "إيجار"}, {"amount", 100}} << u"إيجار"_s
                             << u"تم حفظ المصروف محليًا وسيتم رفعه عند عودة الاتصال."_s;
    // The title comes from the type: "withdraw" gives the text for a cash withdrawal.
    QTest::newRow("cash transaction") << u"cash_transaction"_s << Json{{"type", "withdraw"}, {"amount", 7}}
                                      << u"سحب نقدي"_s
                                      << u"تم حفظ الحركة النقدية محليًا وسيتم رفعها عند عودة الاتصال."_s;
    QTest::newRow("cash transfer") << u"cash_transfer"_s << Json{{"amount", 7}} << u"تحويل بين الصناديق"_s
                                   << u"تم حفظ التحويل محليًا وسيتم رفعه عند عودة الاتصال."_s;
}

void TestSyncController::queueCalls()
{
    QFETCH(QString, kind);
    QFETCH(Json, payload);
    QFETCH(QString, title);
    QFETCH(QString, message);

    Rig rig;
    rig.start();
    auto& sync = rig.sync();
    // Goes through the controller as a form does, unlike seed(), so the title, the ids and the
    // message are its work.
    must(sync.queue(kavo::queueKindFromStored(kind), payload));

    const auto queue = rig.queue();
    QCOMPARE(queue.size(), 1);
    const auto& op = queue[0];
    QCOMPARE(op.kindText(), kind);
    QCOMPARE(op.title, title);
    QCOMPARE(op.status, QueueStatus::queued);
    QCOMPARE(op.attempts, 0);
    // Both times come from the same moment, as nothing has happened to the operation since it was
    // made.
    QCOMPARE(op.createdAt, op.updatedAt);
    const QString clientId = QString::fromStdString(op.payload.at("client_generated_id").get<std::string>());
    QVERIFY(!clientId.isEmpty());
    // Two ids with two uses: the local one finds the entry in the queue, the other travels to the
    // server.
    QVERIFY(clientId != op.localId);
    // The rest of the payload is kept as the screen built it.
    Json rest = op.payload;
    // The id is the one thing the controller may add, so with it removed the payload must match
    // again.
    rest.erase("client_generated_id");
    QCOMPARE(kavo::json::dump(rest), kavo::json::dump(payload));

    QCOMPARE(sync.state().operations.size(), 1);
    // The message names the kind of record saved, so each row expects its own text.
    QCOMPARE(sync.state().lastMessage, std::optional<QString>(message));
    // Queueing does not start a run.
    QTest::qWait(20);
    QCOMPARE(rig.posts().size(), 0);
}

void TestSyncController::queueCallKeepsAnIdTheFormAlreadySent()
{
    Rig rig;
    rig.start();
    // The form's first attempt went out with this id and its answer was lost; the replay must
    // carry the same id, and so must every later attempt.
    const Json payload{{"client_name", "ع"}, {"items", Json::array()}, {"client_generated_id", "form-1"}};
    must(rig.sync().queue(QueueKind::sale, payload));
    QCOMPARE(rig.queue()[0].payload.at("client_generated_id").get<std::string>(), std::string("form-1"));

    // The first run finds the server out of reach, the second reaches it.
    auto offline = std::make_shared<bool>(true);
    // The flag is shared with the handler, so it can be flipped between the runs without
    // registering the route again.
    rig.server.on("POST", "/sales", [offline](const RecordedRequest&) {
        return *offline ? FakeResponse::closeConnection() : FakeResponse::envelope(Json{{"id", 1}});
    });
    rig.runSync();
    // Confirms that the first run really failed on the network, as otherwise the second would
    // prove nothing.
    QCOMPARE(rig.queue()[0].lastError, std::optional<QString>(networkText));
    *offline = false;
    rig.runSync();
    const auto posts = rig.posts();
    // At least two: one per run, and more if the network layer resent the dropped request.
    QVERIFY(posts.size() >= 2);
    for (const auto& post : posts)
        QCOMPARE(post.json()->at("client_generated_id").get<std::string>(), std::string("form-1"));
    QVERIFY(rig.queue().isEmpty());
}

void TestSyncController::queueCallDrawsFreshIdsEachTime()
{
    Rig rig;
    rig.start();
    const Json payload{{"client_name", "ع"}, {"items", Json::array()}, {"client_generated_id", ""}};
    must(rig.sync().queue(QueueKind::sale, payload));
    // The same payload object again, as when a user enters two equal sales. They must stay two
    // operations.
    must(rig.sync().queue(QueueKind::sale, payload));
    const auto queue = rig.queue();
    QCOMPARE(queue.size(), 2);
    // With equal local ids, the second save would replace the first entry instead of adding one.
    QVERIFY(queue[0].localId != queue[1].localId);
    const auto id0 = queue[0].payload.at("client_generated_id").get<std::string>();
    const auto id1 = queue[1].payload.at("client_generated_id").get<std::string>();
    QVERIFY(!id0.empty());
    // With equal ids, the server would take the second sale for a repeat of the first and the sale
    // would be lost.
    QVERIFY(id0 != id1);
}

void TestSyncController::queueCallRefusesBadPayloads()
{
    Rig rig;
    rig.start();
    // Sets a message first, so that "unchanged" below is checked against a real text.
    must(rig.sync().discardOperation(u"none"_s));
    const auto message = rig.sync().state().lastMessage;
    // Three wrong shapes: items that are not a list, a list instead of an object, and a plain
    // text.
    for (const Json& bad : {Json{{"items", "x"}}, Json::array(), Json("text")}) {
        bool failed = false;
        try {
            must(rig.sync().queue(QueueKind::sale, bad));
        } catch (const kavo::UserFacingError& e) {
            // The error has to be of the kind shown to users and must carry a text, so another
            // exception type is not accepted here.
            failed = !e.message().isEmpty();
        }
        QVERIFY(failed);
    }
    QVERIFY(rig.queue().isEmpty());
    // A refused payload must not leave the message that it was saved.
    QCOMPARE(rig.sync().state().lastMessage, message);

    // A kind with no registered record is refused the same way: this build could never send it.
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                             must(rig.sync().queue(QueueKind::unknown, Json{{"amount", 1}})));
    QVERIFY(rig.queue().isEmpty());
    QCOMPARE(rig.sync().state().lastMessage, message);

    // A failed save reaches the form too.
    *rig.failSaves = true;
    // Here any standard exception will do: what matters is that the failure is not swallowed, as
    // the form would otherwise report the expense as saved.
    bool failed = false;
    try {
        must(rig.sync().queue(QueueKind::expense, Json{{"amount", 1}}));
    } catch (const std::exception&) {
        failed = true;
    }
    QVERIFY(failed);
    *rig.failSaves = false;
    // Read after saves work again: the failed save must not have left a trace that appears later.
    QVERIFY(rig.queue().isEmpty());
}

void TestSyncController::retryConflictsRequeuesAndSendsInOrder()
{
    Rig rig;
    rig.start();
    // The later sale is stored first, so the order of the posts can come only from the creation
    // times.
    rig.seed(u"sale"_s, localIdOf(2), timeOf(2), salePayload(2), u"conflict"_s, 3, u"رفض"_s);
    rig.seed(u"sale"_s, localIdOf(1), timeOf(1), salePayload(1), u"conflict"_s, 1, u"رفض"_s);

    // What the state shows while each one is posted.
    QList<std::pair<QString, std::int64_t>> seen;
    // Looks at the state from inside the handler, the one moment at which the run is known to be
    // posting this very sale.
    rig.server.on("POST", "/sales", [&](const RecordedRequest& r) {
        const QString id = localIdOf(r.json()->at("client_id").get<int>());
        for (const auto& op : rig.sync().state().operations) {
            // Writes "error" in place of the status when an old error is still there, so the
            // expected "queued" also proves that the retry cleared it.
            if (op.localId == id)
                seen.push_back({op.lastError ? u"error"_s : kavo::storedText(op.status), op.attempts});
        }
        return FakeResponse::envelope(Json{{"id", 1}});
    });
    must(rig.sync().retryConflicts());

    const auto posts = rig.posts();
    QCOMPARE(posts.size(), 2);
    QCOMPARE(posts[0].json()->at("client_id").get<int>(), 1);
    QCOMPARE(posts[1].json()->at("client_id").get<int>(), 2);
    // During the run the state shows the queue as read at its start: queued, attempts kept.
    QCOMPARE(seen.size(), 2);
    // The retry keeps the attempts made so far, 1 and 3 as seeded; starting again from 0 would
    // hide how often the server was tried.
    QCOMPARE(seen[0], (std::pair<QString, std::int64_t>{u"queued"_s, 1}));
    QCOMPARE(seen[1], (std::pair<QString, std::int64_t>{u"queued"_s, 3}));
    QVERIFY(rig.queue().isEmpty());
    QCOMPARE(rig.sync().state().lastMessage, std::optional<QString>(successSummary));
}

void TestSyncController::retryAndDiscardOfUnknownIds()
{
    Rig rig;
    rig.start();
    rig.seed(u"sale"_s, localIdOf(1), timeOf(1), salePayload(1), u"conflict"_s, 1, u"رفض"_s);
    const int before = rig.server.requests().size();
    QSignalSpy changes(&rig.sync(), &StateNotifier::changed);
    // An id that is not in the queue, for example from a list that is out of date, ends the call
    // without an error, a notification or a run.
    must(rig.sync().retryOperation(u"missing"_s));
    QCOMPARE(changes.count(), 0);
    QCOMPARE(rig.server.requests().size(), before);
    QCOMPARE(rig.stored(localIdOf(1))->status, QueueStatus::conflict);

    must(rig.sync().discardOperation(u"missing"_s));
    // Discarding is judged by its result: the operation is not in the queue, so the message is the
    // same whether or not it was there.
    QCOMPARE(rig.sync().state().lastMessage, std::optional<QString>(u"تم حذف العملية المحلية من قائمة المزامنة."_s));
    QCOMPARE(rig.queue().size(), 1);

    must(rig.sync().discardOperation(localIdOf(1)));
    QVERIFY(rig.queue().isEmpty());
    QVERIFY(rig.sync().state().operations.isEmpty());
    // Discarding is a local matter, and the retry of a missing id did not start a run either.
    QCOMPARE(rig.server.requests().size(), before);
}

void TestSyncController::retryOperationRequeuesOne()
{
    Rig rig;
    rig.start();
    scriptSales(rig.server, {Answer::server500});
    rig.seed(u"sale"_s, localIdOf(1), timeOf(1), salePayload(1), u"conflict"_s, 2, u"رفض"_s);
    rig.seed(u"sale"_s, localIdOf(2), timeOf(2), salePayload(2), u"conflict"_s, 1, u"رفض"_s);
    // Collects the messages as they appear, because the run that follows the retry replaces the
    // first one with its closing text.
    QList<std::optional<QString>> messages;
    connect(&rig.sync(), &StateNotifier::changed, this, [&] { messages.push_back(rig.sync().state().lastMessage); });

    must(rig.sync().retryOperation(localIdOf(1)));

    QVERIFY(messages.contains(std::optional<QString>(u"تمت إعادة جدولة العملية للمزامنة."_s)));
    // The other conflict is not sent along: a retry of one must leave the user's decision about
    // the second open.
    QCOMPARE(rig.posts().size(), 1);
    const auto first = rig.stored(localIdOf(1));
    QCOMPARE(first->status, QueueStatus::queued);
    // The two earlier attempts are kept and this one is added, so 2 becomes 3.
    QCOMPARE(first->attempts, 3);
    QCOMPARE(first->lastError, std::optional<QString>(u"خطأ في الخادم"_s));
    QCOMPARE(rig.stored(localIdOf(2))->status, QueueStatus::conflict);
    // The retried sale is queued again after its 500, but the second is still a conflict, and that
    // decides the closing text.
    QCOMPARE(rig.sync().state().lastMessage, std::optional<QString>(conflictSummary));
}

void TestSyncController::retryOfOneRemovedMeanwhileSendsNothing_data()
{
    QTest::addColumn<bool>("all");
    QTest::newRow("retry of one") << false;
    QTest::newRow("retry of every conflict") << true;
}

// Removed (discarded, or sent by another window) after the retry read the queue and before it
// wrote the operation back: it must not come back and be sent again.
void TestSyncController::retryOfOneRemovedMeanwhileSendsNothing()
{
    QFETCH(bool, all);
    Rig rig;
    rig.start();
    scriptSales(rig.server, {});
    rig.seed(u"sale"_s, localIdOf(1), timeOf(1), salePayload(1), u"conflict"_s, 1, u"رفض"_s);
    // The retry's read has the file's bytes when its key read is held; the removal runs then.
    rig.secure->beforeNextKeyRead = [&] { kavo::fireAndForget(rig.store().removeQueuedOperation(localIdOf(1))); };
    if (all)
        must(rig.sync().retryConflicts());
    else
        must(rig.sync().retryOperation(localIdOf(1)));
    // A retry that did start a run gets time to finish, so that a wrong post would be seen below.
    QTRY_VERIFY(!rig.sync().state().syncing);
    QVERIFY(rig.queue().isEmpty());
    // A post here would mean that the retry had written the removed sale back into the queue.
    QCOMPARE(rig.posts().size(), 0);
    // Nothing was requeued, and nothing says so.
    const QString message = rig.sync().state().lastMessage.value_or(QString());
    QVERIFY(message != u"تمت إعادة جدولة العملية للمزامنة."_s && message != u"تم تجهيز العمليات المتعارضة لمحاولة جديدة."_s);
}

void TestSyncController::discardDuringARunIsNotBroughtBack()
{
    Rig rig;
    rig.start();
    rig.seed(u"sale"_s, localIdOf(1), timeOf(1), salePayload(1));
    rig.seed(u"sale"_s, localIdOf(2), timeOf(2), salePayload(2));
    // While the first is being posted the user throws it away; the server then refuses it.
    rig.server.on("POST", "/sales", [&](const RecordedRequest& r) {
        if (r.json()->at("client_id").get<int>() == 1) {
            // Started as soon as the request arrives, while the answer waits 200 ms, so the
            // discard is done before the run learns of the failure.
            kavo::fireAndForget(rig.sync().discardOperation(localIdOf(1)));
            return FakeResponse::failure(500, u"خطأ"_s).withDelay(200);
        }
        return FakeResponse::envelope(Json{{"id", 2}});
    });
    rig.runSync();
    QCOMPARE(rig.posts().size(), 2);
    // After a 500 the run records the attempt and the error. Doing that for a discarded sale
    // without looking for it first would put it back into the file.
    QVERIFY(!rig.stored(localIdOf(1)).has_value());
    QVERIFY(rig.queue().isEmpty());
    // The failed sale is gone by the user's wish, so nothing is left unsent and the run may close
    // as a success.
    QCOMPARE(rig.sync().state().lastMessage, std::optional<QString>(successSummary));
}

void TestSyncController::discardOfALaterOperationDuringARun()
{
    Rig rig;
    rig.start();
    rig.seed(u"sale"_s, localIdOf(1), timeOf(1), salePayload(1));
    rig.seed(u"sale"_s, localIdOf(2), timeOf(2), salePayload(2));
    rig.server.on("POST", "/sales", [&](const RecordedRequest&) {
        // Removes the second sale while the first is still waiting for its answer, after the run
        // has read both from the file.
        kavo::fireAndForget(rig.sync().discardOperation(localIdOf(2)));
        return FakeResponse::envelope(Json{{"id", 1}}).withDelay(100);
    });
    rig.runSync();
    // The run must look again before each post; going by the list it read at the start would send
    // the discarded sale.
    QCOMPARE(rig.posts().size(), 1);
    QVERIFY(rig.queue().isEmpty());
}

void TestSyncController::removalBehindTheControllerDuringARun()
{
    // Operations taken out of the file by anything but this controller (another window of the
    // client, say) while a run is under way are neither sent nor brought back.
    Rig rig;
    rig.start();
    rig.seed(u"sale"_s, localIdOf(1), timeOf(1), salePayload(1));
    rig.seed(u"sale"_s, localIdOf(2), timeOf(2), salePayload(2));
    rig.server.on("POST", "/sales", [&](const RecordedRequest&) {
        // Straight through the store, so the controller is not told and can notice the removal
        // only in the file.
        kavo::fireAndForget(rig.store().removeQueuedOperation(localIdOf(1)));
        kavo::fireAndForget(rig.store().removeQueuedOperation(localIdOf(2)));
        // A failure, not a success, because recording its outcome is the step that could bring the
        // first sale back.
        return FakeResponse::failure(500, u"خطأ"_s).withDelay(100);
    });
    rig.runSync();
    QCOMPARE(rig.posts().size(), 1);
    QVERIFY(rig.queue().isEmpty());
}

void TestSyncController::signInWithAnotherCodeStopsTheRun()
{
    Rig rig;
    rig.start();
    rig.seed(u"sale"_s, localIdOf(1), timeOf(1), salePayload(1));
    rig.seed(u"sale"_s, localIdOf(2), timeOf(2), salePayload(2));
    rig.server.on("POST", "/auth/login",
                  FakeResponse::envelope(Json{{"token", "t2"}, {"user", userJson(5)}}));
    // While the first sale of code A is under way, someone signs in with code B.
    rig.server.on("POST", "/sales", [&](const RecordedRequest&) {
        // The controller is passed as a parameter, not captured: the lambda object is gone after
        // this statement, while the coroutine goes on after its first wait and may use just what
        // its own frame holds.
        kavo::fireAndForget([](AuthController& auth) -> QCoro::Task<void> {
            co_await auth.login(u"B"_s, u"v"_s, u"p"_s);
        }(rig.auth()));
        // The delay leaves the login time to complete, so the answer for A's sale comes back under
        // B's session.
        return FakeResponse::failure(500, u"خطأ"_s).withDelay(300);
    });
    rig.runSync();
    // The sign-in starts work of its own, so the checks wait until that has settled as well.
    QTRY_VERIFY_WITH_TIMEOUT(!rig.sync().state().syncing, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(rig.auth().state().status == SessionStatus::authenticated, 10000);

    const auto posts = rig.posts();
    QCOMPARE(posts.size(), 1);
    // The post went out before the switch and so carries A's token; a second post under B's token
    // would have booked A's sale in B's company.
    QCOMPARE(posts[0].header("authorization"), QByteArray("Bearer t1"));
    // Nothing of A's queue leaked into B's file.
    QVERIFY(rig.queue().isEmpty());

    // Code A's file is as the stop left it: the first waits to be sent again with the server's
    // answer recorded, the second untouched.
    MemorySecureStore secureOfA;
    // Copies the keychain, store keys included, and changes just the login code, so the rig's own
    // session stays with B.
    secureOfA.values = rig.secure->values;
    secureOfA.values[u"login_code"_s] = u"A"_s;
    AuthStorage authOfA(secureOfA);
    FixedDocumentsFolder folder(rig.documents.path());
    // A separate store over the same folder, reading with the unswitched cipher what the rig's
    // store encrypted.
    OfflineStore storeOfA(secureOfA, authOfA, folder, std::make_unique<AesGcmCipher>());
    const auto queueOfA = must(storeOfA.readQueuedOperations());
    QCOMPARE(queueOfA.size(), 2);
    QCOMPARE(queueOfA[0].localId, localIdOf(1));
    // The late answer was still recorded, and in A's file although B was signed in by then.
    QCOMPARE(queueOfA[0].attempts, 1);
    QCOMPARE(queueOfA[0].status, QueueStatus::queued);
    QCOMPARE(queueOfA[0].lastError, std::optional<QString>(u"خطأ"_s));
    // The run stopped before the second sale, so no attempt was counted for it.
    QCOMPARE(queueOfA[1].attempts, 0);
    QCOMPARE(queueOfA[1].status, QueueStatus::queued);
}

void TestSyncController::signOutStopsTheRun()
{
    Rig rig;
    rig.start();
    rig.seed(u"sale"_s, localIdOf(1), timeOf(1), salePayload(1));
    rig.seed(u"sale"_s, localIdOf(2), timeOf(2), salePayload(2));
    rig.server.on("POST", "/sales", [&](const RecordedRequest&) {
        // The sign-out starts while the first sale is with the server, and the answer follows 300
        // ms later.
        kavo::fireAndForget(rig.auth().logout());
        return FakeResponse::envelope(Json{{"id", 1}}).withDelay(300);
    });
    rig.runSync();
    QTRY_VERIFY_WITH_TIMEOUT(rig.auth().state().status == SessionStatus::unauthenticated, 10000);
    // Without a session the second sale must not be posted.
    QCOMPARE(rig.posts().size(), 1);
    // The sale the server took is gone; the rest stays for the next sign-in with this code.
    QVERIFY(!rig.stored(localIdOf(1)).has_value());
    // The login code outlives the sign-out, so this lookup still finds the same file.
    const auto second = rig.stored(localIdOf(2));
    QVERIFY(second.has_value());
    QCOMPARE(second->attempts, 0);
    QVERIFY(!rig.sync().state().syncing);
}

// Needs no graphical application, so the tests run on a machine without a display.
QTEST_GUILESS_MAIN(TestSyncController)
#include "tst_sync_controller.moc"
