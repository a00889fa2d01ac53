/*
 * Exercises the encrypted offline store from its calls down to the bytes on disk. A test usually
 * builds an Env, which holds a temporary documents folder, an in-memory secure store and a cipher
 * that counts its work, then starts store calls as tasks and uses must to run them to their result
 * or exception. The outcome is checked through the store's own readers and also by opening the
 * file independently with openEnvelopeFile. Window adds a second store on the same folder and
 * secure store, and main can turn this binary into a child process that saves, for the tests that
 * need real separate processes.
 */
#include "offline_test_util.h"

#include "platform/cipher.h"
#include "platform/documents_folder.h"
#include "platform/secure_store.h"
#include "shared/models/catalogue_records.h"
#include "shared/models/finance_records.h"
#include "shared/models/oversight_records.h"
#include "shared/models/party_records.h"
#include "shared/offline/offline_serializers.h"
#include "shared/offline/offline_store.h"
#include "platform/store_lock.h"
#include "shared/storage/auth_storage.h"
#include "support/test_services.h"

#include <QCoreApplication>
#include <QCoro/QCoroTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <atomic>
#include <chrono>
#include <iostream>
#include <utility>

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace {

// A secure store that answers from the event loop, as a real keychain does, so that operations
// started together really overlap.
class SlowSecureStore : public MemorySecureStore {
public:
    QCoro::Task<std::optional<QString>> read(QString key) override
    {
        // Suspends until a timer fires in the event loop, so a test that starts two store calls
        // has both under way before the first one learns its key.
        co_await QCoro::sleepFor(1ms);
        co_return co_await MemorySecureStore::read(key);
    }
    QCoro::Task<void> write(QString key, QString value) override
    {
        // The pause widens the gap between choosing a new key and having it stored. In that gap a
        // second save could find no key and make its own if the store did not run its calls one
        // after another.
        co_await QCoro::sleepFor(1ms);
        co_await MemorySecureStore::write(key, value);
    }
};

// The real cipher, counting its decryptions (a read that finds the file unchanged decrypts
// nothing), and able to fail its next encryption.
struct CipherLog {
    int decrypts = 0;
    std::atomic<int> encrypts = 0; // counted on the writer thread too
    // How long an encryption takes once counted: a write still under way.
    std::atomic<int> encryptPauseMs = 0;
    // Works once: encrypt sets it back to false as it throws, so the encryption after the failed
    // one succeeds. sharedWriteFailureReachesEverySave counts on this.
    bool failNextEncrypt = false;
};

// Wraps the real AES-GCM cipher, so the files written in the tests can be opened with the key by
// other code. The log is kept by reference and must outlive the store that owns the cipher; Env
// and Window declare the log before the store for that reason.
class CountingCipher : public AesGcmCipher {
public:
    explicit CountingCipher(CipherLog& log) : m_log(log) {}
    Sealed encrypt(const QByteArray& key, const QByteArray& nonce, const QByteArray& plain) override
    {
        // Counted before the pause and before a possible failure. A test can therefore wait for
        // the count to rise and know that the write has begun but not ended.
        ++m_log.encrypts;
        QThread::msleep(static_cast<unsigned long>(m_log.encryptPauseMs.load()));
        if (std::exchange(m_log.failNextEncrypt, false))
            throw CipherError(QStringLiteral("encryption failed"));
        return AesGcmCipher::encrypt(key, nonce, plain);
    }
    std::optional<QByteArray> decrypt(const QByteArray& key, const QByteArray& nonce, const QByteArray& cipherText,
                                      const QByteArray& tag) override
    {
        // Counts the attempt whether or not it succeeds, so a count that stays the same proves
        // that the store answered from memory.
        ++m_log.decrypts;
        return AesGcmCipher::decrypt(key, nonce, cipherText, tag);
    }

private:
    CipherLog& m_log;
};

// The order of the members matters. They are built from top to bottom and destroyed in reverse, so
// the store, which is given the secure store, the session storage, the folder and the cipher log,
// is built last and goes first.
struct Env {
    QTemporaryDir tmp;
    SlowSecureStore secure;
    AuthStorage auth{secure};
    FixedDocumentsFolder docs;
    CipherLog cipher;
    OfflineStore store;

    // A code is put straight into the secure store, as if remembered from an earlier login, before
    // a store call can ask for it. The documents path is a subfolder that is not created here,
    // which lets tests see whether a call creates it.
    explicit Env(std::optional<QString> code = std::nullopt)
        : docs(tmp.path() + QStringLiteral("/Documents")),
          store(secure, auth, docs, std::make_unique<CountingCipher>(cipher))
    {
        if (code) {
            secure.values.insert(QStringLiteral("login_code"), *code);
            secure.values.insert(QStringLiteral("login_username"), QStringLiteral("user"));
        }
    }

    // Expects the namespace in its escaped form as it appears in the file name: for the code "my
    // shop/2" that is "my%20shop%2F2". The same holds for keyEntry and key.
    QString file(const QString& ns = QStringLiteral("default")) const
    {
        return docs.path() + QStringLiteral("/kavo_offline_") + ns + QStringLiteral(".enc");
    }
    QString keyEntry(const QString& ns = QStringLiteral("default")) const
    {
        return QStringLiteral("offline_store_key_") + ns;
    }
    QByteArray key(const QString& ns = QStringLiteral("default")) const
    {
        // Gives empty bytes when the entry is missing, because value then returns an empty string.
        return QByteArray::fromBase64(secure.values.value(keyEntry(ns)).toLatin1());
    }
    // A missing file and an empty one both give empty bytes. This lets a test compare before and
    // after without caring whether the file existed.
    QByteArray bytes() const
    {
        QFile f(file());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void writeBytes(const QByteArray& b) const
    {
        // The folder has to be made first, since opening a QFile does not create folders. The
        // write goes past the store: it takes no lock and does not raise the generation in the
        // lock file, so the store has to notice the change from the file itself.
        QDir().mkpath(docs.path());
        QFile f(file());
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(b);
    }
    QStringList asideCopies() const
    {
        return QDir(docs.path()).entryList({QStringLiteral("kavo_offline_default.enc.unreadable-*")}, QDir::Files);
    }
    // The stored queue's local ids in stored order, read with plain OpenSSL.
    QStringList storedIds() const
    {
        QStringList ids;
        auto opened = openEnvelopeFile(file(), key());
        // A marker instead of an empty list, so that a file which cannot be opened fails a
        // comparison even where an empty queue is expected.
        if (!opened)
            return {QStringLiteral("<unreadable>")};
        // Content without a queue counts as an empty queue, which is the state of a file that has
        // only had cached lists saved into it.
        for (const Json& op : opened->content.value("queued_operations", Json::array()))
            ids << QString::fromStdString(op.at("local_id").get<std::string>());
        return ids;
    }
};

// Builds a sale with the given number of lines, each 2 × 7.5 = 15.0. The default creation time is
// the same for every call, so operations made without a time of their own are read back in the
// order of their local ids.
QueuedSyncOperation saleOp(const QString& id, const QString& createdAt = QStringLiteral("2024-05-01T10:00:00.000"),
                           int lines = 1)
{
    Json items = Json::array();
    for (int i = 0; i < lines; ++i)
        items.push_back({{"product_id", i + 1}, {"quantity", 2}, {"unit_price", 7.5}, {"line_total", 15.0}});
    return QueuedSyncOperation::sale(createdAt, id, Json{{"client_name", "عميل"}, {"items", items}});
}

QStringList idsOf(const QList<QueuedSyncOperation>& ops)
{
    QStringList ids;
    for (const auto& op : ops)
        ids << op.localId;
    return ids;
}

// Sets just the fields the search tests look at and leaves the others at their defaults. The
// category comes last and may be left out because one row alone needs it, to show that it is not
// searched.
ProductEntity product(std::int64_t id, const char* name, const char* sku, const char* warehouse,
                      const char* category = "")
{
    ProductEntity p;
    p.id = id;
    p.name = QString::fromUtf8(name);
    p.sku = QString::fromUtf8(sku);
    p.warehouseName = QString::fromUtf8(warehouse);
    p.categoryName = QString::fromUtf8(category);
    return p;
}

ClientEntity client(std::int64_t id, const char* name, const char* phone, const char* email, const char* address)
{
    ClientEntity c;
    c.id = id;
    c.name = QString::fromUtf8(name);
    c.phone = QString::fromUtf8(phone);
    c.email = QString::fromUtf8(email);
    c.address = QString::fromUtf8(address);
    return c;
}

// Joins the ids in the order given, for example "7,6", so one text comparison checks which records
// came back and in what order. An empty list gives an empty text.
template <class T>
QString idText(const QList<T>& records)
{
    QStringList ids;
    for (const T& r : records)
        ids << QString::number(r.id);
    return ids.join(u',');
}

// Another window of the client: its own store on the same documents folder and secure store.
struct Window {
    // A session storage and a cipher log of its own, so decryptions are counted per window. The
    // secure store and the folder belong to the Env, which must outlive the window.
    AuthStorage auth;
    CipherLog cipher;
    OfflineStore store;
    explicit Window(Env& env)
        : auth(env.secure), store(env.secure, auth, env.docs, std::make_unique<CountingCipher>(cipher))
    {
    }
};

// Keeps the order of the records. The converter may be a plain function or a lambda, as both are
// used below.
template <class T, class ToJson>
Json listOf(const QList<T>& records, ToJson toJson)
{
    Json list = Json::array();
    for (const T& r : records)
        list.push_back(toJson(r));
    return list;
}

// Everything the store answers, as one text.
QByteArray everything(OfflineStore& store)
{
    // Calls all five readers in turn and shows a missing dashboard as null. Two stores are
    // compared by this text rather than by Json equality, so a difference between 2 and 2.0 would
    // show as well.
    Json all = Json::object();
    all["products"] = listOf(must(store.readProducts()), &productEntityToJson);
    all["clients"] = listOf(must(store.readClients()), &clientEntityToJson);
    all["cash_accounts"] = listOf(must(store.readCashAccounts()), &cashAccountEntityToJson);
    const std::optional<DashboardData> dashboard = must(store.readDashboard());
    all["dashboard"] = dashboard ? dashboardDataToJson(*dashboard) : Json();
    all["queue"] = listOf(must(store.readQueuedOperations()), [](const QueuedSyncOperation& op) { return op.toJson(); });
    return kavo::json::dump(all);
}

// Child mode of this binary: saves `count` operations named `prefix`-n into `dir`, one after another.
int runSaves(const QString& dir, const QString& keyBase64, const QString& prefix, int count)
{
    // The secure store lives in memory and is not shared between processes, so the key comes in as
    // an argument. Children with different keys would each take the other's file for an unreadable
    // one.
    MemorySecureStore secure;
    secure.values.insert(QStringLiteral("offline_store_key_default"), keyBase64);
    AuthStorage auth(secure);
    FixedDocumentsFolder docs(dir);
    OfflineStore store(secure, auth, docs, std::make_unique<AesGcmCipher>());
    // The ids run from prefix-0 to prefix-(count-1). Children with different prefixes therefore
    // never replace each other's operations, and the number stored at the end shows whether one
    // was lost.
    for (int i = 0; i < count; ++i)
        must(store.saveQueuedOperation(saleOp(prefix + QLatin1Char('-') + QString::number(i))));
    return 0;
}

// Child mode of this binary: saves into `dir` in a loop and reports each finished save, until killed.
int runSaveLoop(const QString& dir, const QString& keyBase64)
{
    MemorySecureStore secure;
    secure.values.insert(QStringLiteral("offline_store_key_default"), keyBase64);
    AuthStorage auth(secure);
    FixedDocumentsFolder docs(dir);
    OfflineStore store(secure, auth, docs, std::make_unique<AesGcmCipher>());
    // A long note makes the file large, so that the kill often lands inside the write itself.
    const std::string note(1 << 20, 'n');
    // The ids cycle through op-0, op-1 and op-2, so the queue grows to three operations and then
    // stays there: the fourth save replaces op-0. The file thus keeps its size bounded however
    // long the loop runs.
    for (int i = 0;; ++i) {
        QueuedSyncOperation op = saleOp(QStringLiteral("op-%1").arg(i % 3), QStringLiteral("2024-05-01T10:00:00.000"), 5);
        op.payload["notes"] = note;
        // Makes each save differ from the one it replaces, while the five lines and the note stay
        // the same for the parent to check.
        op.attempts = i;
        must(store.saveQueuedOperation(op));
        // Printed after the save has finished and flushed at once by std::endl. The parent may
        // therefore count on every save it reads about being in the file.
        std::cout << "saved " << (i + 1) << std::endl;
    }
}

} // namespace

class TestOfflineStore : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void namespaceNamesFileAndKey_data()
    {
        // Kept apart from the code itself, so that "nothing remembered" and "an empty code is
        // remembered" are two different rows. Both must lead to the default namespace.
        QTest::addColumn<bool>("hasCode");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("ns");
        QTest::newRow("no remembered code") << false << QString() << "default";
        QTest::newRow("empty code") << true << QString() << "default";
        QTest::newRow("blanks only") << true << QStringLiteral("   \t ") << "default";
        QTest::newRow("blanks around") << true << QStringLiteral("  shop-12  ") << "shop-12";
        QTest::newRow("unreserved marks kept") << true << QStringLiteral("A.b_c~9") << "A.b_c~9";
        // The blank becomes %20 and the slash %2F. Without the second, part of the code would name
        // a folder instead of a file.
        QTest::newRow("blank and slash") << true << QStringLiteral("my shop/2") << "my%20shop%2F2";
        // Escapes work on UTF-8 bytes, not on characters: four letters of two bytes each give
        // eight escapes.
        QTest::newRow("non-ASCII over UTF-8") << true << QStringLiteral("متجر") << "%D9%85%D8%AA%D8%AC%D8%B1";
        // Dots are kept, but with the slash escaped they cannot lead out of the folder. The
        // percent sign is escaped too, so that a code containing the text %2F does not end up with
        // the same name as a code containing a slash.
        QTest::newRow("percent and dots") << true << QStringLiteral("../%x") << "..%2F%25x";
    }

    void namespaceNamesFileAndKey()
    {
        QFETCH(bool, hasCode);
        QFETCH(QString, code);
        QFETCH(QString, ns);
        Env env(hasCode ? std::optional<QString>(code) : std::nullopt);
        // It has to be a save: a read creates neither the file nor the key whose names are checked
        // here.
        must(env.store.saveQueuedOperation(saleOp(QStringLiteral("1"))));

        QCOMPARE(QDir(env.docs.path()).entryList(QDir::Files), QStringList{QStringLiteral("kavo_offline_") + ns + QStringLiteral(".enc")});
        const QString keyText = env.secure.values.value(env.keyEntry(ns));
        // 32 bytes are ten groups of three and two bytes more, which makes eleven groups of four
        // Base64 characters: 44, the last one a padding sign.
        QCOMPARE(keyText.size(), 44);
        QCOMPARE(QByteArray::fromBase64(keyText.toLatin1()).size(), 32);
        QCOMPARE(must(env.store.readQueuedOperations()).size(), 1);
    }

    void switchingCodeSwitchesFile()
    {
        Env env(QStringLiteral("alpha"));
        must(env.store.saveQueuedOperation(saleOp(QStringLiteral("a1"))));
        // Changes the code under a store that is already in use. The next call must look at the
        // code again instead of keeping the namespace it worked with before, so it finds no queue
        // for beta.
        must(env.auth.saveLoginHints(QStringLiteral("beta"), QStringLiteral("u")));
        QVERIFY(must(env.store.readQueuedOperations()).isEmpty());
        must(env.store.saveQueuedOperation(saleOp(QStringLiteral("b1"))));
        // The blanks around the code are trimmed, so this leads back to the file of alpha and to
        // the operation saved there at the start.
        must(env.auth.saveLoginHints(QStringLiteral(" alpha "), QStringLiteral("u")));
        QCOMPARE(idsOf(must(env.store.readQueuedOperations())), QStringList{QStringLiteral("a1")});
        QVERIFY(env.secure.values.value(env.keyEntry(QStringLiteral("alpha")))
                != env.secure.values.value(env.keyEntry(QStringLiteral("beta"))));
    }

    void providerFollowsTheRememberedCode()
    {
        ProviderContainer container;
        MemorySecureStore& secure = wireTestServices(container, QStringLiteral("http://127.0.0.1:9"));
        secure.values.insert(QStringLiteral("login_code"), QStringLiteral(" shop 1 "));
        OfflineStore& store = container.read(offlineStoreProvider);
        // The container hands out one and the same store. Two separate ones would not share the
        // order of their calls or the content they hold in memory.
        QVERIFY(&store == &container.read(offlineStoreProvider));
        must(store.saveQueuedOperation(saleOp(QStringLiteral("1"))));
        const QString folder = container.read(documentsFolderProvider).path();
        QVERIFY(QFileInfo::exists(folder + QStringLiteral("/kavo_offline_shop%201.enc")));
        QCOMPARE(secure.values.value(QStringLiteral("offline_store_key_shop%201")).size(), 44);
        // The session storage comes first: the store is built on it.
        const auto order = container.creationOrder();
        const auto auth = std::find(order.begin(), order.end(), "authStorage");
        const auto offline = std::find(order.begin(), order.end(), "offlineStore");
        // Both must have been found before their positions are compared, since a missing name
        // gives the end position and would make the comparison meaningless.
        QVERIFY(auth != order.end() && offline != order.end() && auth < offline);
    }

    void missingFileReadsEmptyWithoutMintingKey()
    {
        Env env;
        QVERIFY(must(env.store.readQueuedOperations()).isEmpty());
        // A key is needed only once something is written. Reading an absent file must not leave a
        // key behind for a file that does not exist.
        QCOMPARE(env.secure.writeCount, 0);
        QVERIFY(!QFileInfo::exists(env.docs.path())); // nothing is created by a read
    }

    void emptyKeyEntryIsReplaced()
    {
        Env env;
        // An entry that is there but empty counts as no key, so a save makes a new one. That
        // differs from an entry with unusable text, which makes saves fail in
        // invalidStoredKeyFailsSaves.
        env.secure.values.insert(env.keyEntry(), QString());
        must(env.store.saveQueuedOperation(saleOp(QStringLiteral("1"))));
        QCOMPARE(env.key().size(), 32);
        QCOMPARE(env.storedIds(), QStringList{QStringLiteral("1")});
    }

    void firstSavesTogetherCreateOneKey()
    {
        Env env;
        QVERIFY(!QFileInfo::exists(env.docs.path()));
        // Both saves are started before either is waited for, and neither file nor key exists yet.
        // If each made its own key, the file written under one could not be opened with the other;
        // one write to the secure store and two stored ids rule that out.
        auto first = env.store.saveQueuedOperation(saleOp(QStringLiteral("1")));
        auto second = env.store.saveQueuedOperation(saleOp(QStringLiteral("2")));
        must(std::move(first));
        must(std::move(second));
        QCOMPARE(env.secure.writeCount, 1);
        QCOMPARE(env.storedIds(), (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
    }

    void operationsStartedTogetherRunInCallOrder()
    {
        Env env;
        must(env.store.saveQueuedOperation(saleOp(QStringLiteral("0"))));
        // The calls are ordered by when they were made, not by when they are waited for. The first
        // read stands between a and b and must see "0" and "a" but not "b"; the last read comes
        // after the removal and must miss "0".
        auto a = env.store.saveQueuedOperation(saleOp(QStringLiteral("a")));
        auto readAfterA = env.store.readQueuedOperations();
        auto b = env.store.saveQueuedOperation(saleOp(QStringLiteral("b")));
        auto removeZero = env.store.removeQueuedOperation(QStringLiteral("0"));
        auto c = env.store.saveQueuedOperation(saleOp(QStringLiteral("c")));
        auto readLast = env.store.readQueuedOperations();
        must(std::move(a));
        must(std::move(b));
        must(std::move(removeZero));
        must(std::move(c));
        // The operations share one creation time, so the ids decide the order of reading, and "0"
        // sorts before "a".
        QCOMPARE(idsOf(must(std::move(readAfterA))), (QStringList{QStringLiteral("0"), QStringLiteral("a")}));
        QCOMPARE(idsOf(must(std::move(readLast))), (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
        QCOMPARE(env.storedIds(), (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
    }

    void lockHandsOverInOrderAfterAThrow()
    {
        AsyncFifoLock lock;
        QStringList log;
        // The guard gives the lock back when the coroutine's body is left, by its end or by an
        // exception. The lambda uses its captures by reference, so it and the lock must outlive
        // the three tasks.
        auto job = [&](QString name, bool fail) -> QCoro::Task<void> {
            auto guard = co_await lock.lock();
            log << name + QStringLiteral(" in");
            co_await QCoro::sleepFor(1ms);
            if (fail)
                throw std::runtime_error("boom");
            log << name + QStringLiteral(" out");
        };
        auto one = job(QStringLiteral("1"), false);
        auto two = job(QStringLiteral("2"), true);
        auto three = job(QStringLiteral("3"), false);
        must(std::move(one));
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, must(std::move(two)));
        must(std::move(three));
        // The second job has an "in" and no "out", and the third still gets its turn after it. No
        // job enters while another is between its two entries, even though each one sleeps while
        // holding the lock.
        QCOMPARE(log, (QStringList{QStringLiteral("1 in"), QStringLiteral("1 out"), QStringLiteral("2 in"),
                                   QStringLiteral("3 in"), QStringLiteral("3 out")}));
        QVERIFY(!lock.isHeld());
    }

    // A store file written before the queue's kinds and statuses became enums: every record reads
    // back as it was and a rewrite of the queue gives the same content, byte for byte.
    void storeFileOfEarlierBuildReadsBackAndSavesUnchanged()
    {
        // The variable must name the root of the source tree; without it the fixture is not found
        // and the check on the original fails.
        const QString fixture = qEnvironmentVariable("KAVO_SOURCE_DIR") + u"/tests/shared/offline/fixtures/queue_store.enc"_s;
        const QByteArray key = QByteArray::fromHex("00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff");
        const auto original = openEnvelopeFile(fixture, key);
        QVERIFY(original);
        Env env;
        // The store must find the fixture's own key under its entry before the first read, or it
        // would take the file for an unreadable one.
        env.secure.values.insert(env.keyEntry(), QString::fromLatin1(key.toBase64()));
        QFile source(fixture);
        QVERIFY(source.open(QIODevice::ReadOnly));
        env.writeBytes(source.readAll());

        const auto queue = must(env.store.readQueuedOperations());
        QStringList seen;
        for (const auto& op : queue)
            seen << op.kindText() + u'/' + kavo::storedText(op.status);
        QCOMPARE(seen, (QStringList{u"sale/queued"_s, u"purchase/conflict"_s, u"expense/syncing"_s,
                                    u"cash_transaction/queued"_s, u"cash_transfer/queued"_s, u"stock_count/queued"_s}));
        QCOMPARE(queue[1].lastError, u"الكمية غير متاحة"_s);
        // The stored text "stock_count" has no value of its own in the enum. It becomes unknown,
        // yet kindText still gives the stored text, which is what lets the rewrites below keep it.
        QCOMPARE(queue[5].kind, QueueKind::unknown);

        // Each rewrites the whole queue: an absent id removes nothing, the last one saved again stays last.
        must(env.store.removeQueuedOperation(u"absent"_s));
        auto rewritten = openEnvelopeFile(env.file(), key);
        QVERIFY(rewritten);
        // The decrypted content is compared and not the file, because each write draws a new nonce
        // and so changes the encrypted bytes even when the content is the same.
        QCOMPARE(rewritten->plain, original->plain);
        must(env.store.saveQueuedOperation(queue[5]));
        rewritten = openEnvelopeFile(env.file(), key);
        QVERIFY(rewritten);
        QCOMPARE(rewritten->plain, original->plain);
    }

    void replaceAndRemoveQueuedOperations()
    {
        Env env;
        // Saved in the order x, y, z but created in the order y, x, z, so that the stored order
        // and the order of reading can be told apart.
        must(env.store.saveQueuedOperation(saleOp(QStringLiteral("x"), QStringLiteral("2024-05-01T10:00:02.000"))));
        must(env.store.saveQueuedOperation(saleOp(QStringLiteral("y"), QStringLiteral("2024-05-01T10:00:01.000"))));
        must(env.store.saveQueuedOperation(saleOp(QStringLiteral("z"), QStringLiteral("2024-05-01T10:00:03.000"))));
        // Replacing moves the operation to the end of the stored list; reading still sorts.
        QueuedSyncOperation changed = saleOp(QStringLiteral("x"), QStringLiteral("2024-05-01T10:00:02.000"))
                                          .copyWith(QueueStatus::conflict, QStringLiteral("2024-05-02T00:00:00.000"),
                                                    {.attempts = 3, .lastError = QStringLiteral("مرفوض")});
        must(env.store.saveQueuedOperation(changed));
        QCOMPARE(env.storedIds(), (QStringList{QStringLiteral("y"), QStringLiteral("z"), QStringLiteral("x")}));
        const auto sorted = must(env.store.readQueuedOperations());
        QCOMPARE(idsOf(sorted), (QStringList{QStringLiteral("y"), QStringLiteral("x"), QStringLiteral("z")}));
        QCOMPARE(sorted[1].status, QueueStatus::conflict);
        QCOMPARE(sorted[1].attempts, 3);
        QCOMPARE(sorted[1].lastError, QStringLiteral("مرفوض"));

        // An id that is not stored rewrites the file with the same queue.
        const QByteArray before = env.bytes();
        must(env.store.removeQueuedOperation(QStringLiteral("nope")));
        // The content is the same but the nonce is new, so different bytes prove that the file was
        // written again. The replay step below behaves differently: when it changes nothing, it
        // does not write.
        QVERIFY(env.bytes() != before);
        QCOMPARE(env.storedIds(), (QStringList{QStringLiteral("y"), QStringLiteral("z"), QStringLiteral("x")}));

        must(env.store.removeQueuedOperation(QStringLiteral("z")));
        QCOMPARE(idsOf(must(env.store.readQueuedOperations())), (QStringList{QStringLiteral("y"), QStringLiteral("x")}));
    }

    // A replay's step: the sent operation leaves and the next is marked, in one write; an update
    // of an operation no longer stored brings nothing back, and a step that changes nothing writes nothing.
    void replayStepRemovesAndMarksInOneWrite()
    {
        Env env;
        for (const char* id : {"x", "y", "z"})
            must(env.store.saveQueuedOperation(saleOp(QString::fromLatin1(id))));
        const QueuedSyncOperation syncing
            = saleOp(u"y"_s).copyWith(QueueStatus::syncing, u"2024-05-02T00:00:00.000"_s, {.attempts = 1});
        // The first argument is the id to remove, the second the operations to update. The answer
        // has one value for each update in the order given: true for "y", which is stored, and
        // false for "gone", which is not and must not be added.
        const QList<bool> stored
            = must(env.store.changeQueuedOperations(u"x"_s, {syncing, saleOp(u"gone"_s)}));
        QCOMPARE(stored, (QList<bool>{true, false}));
        // From x, y, z the first leaves, and the updated y moves behind z, as with a replacing
        // save. Reading gives y before z again because their creation times are equal.
        QCOMPARE(env.storedIds(), (QStringList{u"z"_s, u"y"_s}));
        const auto queue = must(env.store.readQueuedOperations());
        QCOMPARE(queue.size(), 2);
        QCOMPARE(queue[0].localId, u"y"_s);
        QCOMPARE(queue[0].status, QueueStatus::syncing);
        QCOMPARE(queue[0].attempts, 1);

        const QByteArray before = env.bytes();
        QCOMPARE(must(env.store.changeQueuedOperations(u"x"_s, {saleOp(u"gone"_s)})), QList<bool>{false});
        // A write of the same content would still change the bytes through its new nonce, so equal
        // bytes prove that nothing was written.
        QCOMPARE(env.bytes(), before);
        // Only the removal: the file is rewritten without it.
        QCOMPARE(must(env.store.changeQueuedOperations(u"z"_s, {})), QList<bool>{});
        QCOMPARE(env.storedIds(), QStringList{u"y"_s});
    }

    void equalCreationTimesOrderByLocalId()
    {
        Env env;
        const QString t = QStringLiteral("2024-05-01T10:00:00.000");
        // The ids are compared as text. Both have 19 digits, so text order and number order agree
        // here: the one ending in 100 comes before the one ending in 200, although it was saved
        // later.
        must(env.store.saveQueuedOperation(saleOp(QStringLiteral("1714000000000000200"), t)));
        must(env.store.saveQueuedOperation(saleOp(QStringLiteral("1714000000000000100"), t)));
        // The time decides first: 09:59:59 lies before 10:00:00, whatever the ids are. The longer
        // fraction makes no difference, because the texts already differ at the hour.
        must(env.store.saveQueuedOperation(saleOp(QStringLiteral("0"), QStringLiteral("2024-05-01T09:59:59.999999"))));
        QCOMPARE(idsOf(must(env.store.readQueuedOperations())),
                 (QStringList{QStringLiteral("0"), QStringLiteral("1714000000000000100"), QStringLiteral("1714000000000000200")}));
    }

    void searchRule_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("ids");
        QTest::newRow("empty search gives all products") << "products" << "" << "1,2,3,4,5";
        QTest::newRow("blank search gives all") << "products" << "   " << "1,2,3,4,5";
        // After trimming and without regard to case this finds product 1 by its name, 2 by its
        // warehouse and 3 by its sku. Product 4 has "Blue tools" as its category and must not
        // appear.
        QTest::newRow("upper case with blanks: name, sku, warehouse") << "products" << "  BLUE " << "1,2,3";
        QTest::newRow("category is not searched") << "products" << "tools" << "";
        QTest::newRow("part of a word") << "products" << "pen" << "1,2";
        QTest::newRow("Arabic name") << "products" << QStringLiteral("أقلام") << "5";
        // Trimming takes away outer blanks alone. The text matches across two words in "Red
        // pencil", so the search is not split into words.
        QTest::newRow("inner blank kept") << "products" << "d p" << "2";
        QTest::newRow("client by part of a phone") << "clients" << "555 12" << "1";
        QTest::newRow("client by email in other case") << "clients" << "mail.COM" << "2";
        QTest::newRow("client address is not searched") << "clients" << "cairo" << "";
        QTest::newRow("all clients") << "clients" << "" << "1,2";
    }

    void searchRule()
    {
        QFETCH(QString, list);
        QFETCH(QString, search);
        Env env;
        must(env.store.saveProducts({product(1, "Blue Pen", "BP-01", "Main"),
                                        product(2, "Red pencil", "RP-02", "Blue Store"),
                                        product(3, "Eraser", "ER-BLUE", "Main"),
                                        product(4, "Ruler", "RU-04", "Side", "Blue tools"),
                                        product(5, "أقلام ملونة", "AR-05", "فرع")}));
        must(env.store.saveClients({client(1, "Ahmed", "0100 555 1234", "a@x.org", "Cairo"),
                                       client(2, "Sara", "0122", "SARA@MAIL.com", "Giza")}));
        const QString found = list == u"products" ? idText(must(env.store.readProducts(search)))
                                                   : idText(must(env.store.readClients(search)));
        // QTEST compares with the row's "ids" column. The ids are joined in order, so a search
        // must also keep the order in which the records were saved.
        QTEST(found, "ids");
    }

    void cacheAndQueueSavesStartedTogetherKeepEachOther()
    {
        Env env;
        DashboardData dashboard;
        dashboard.role = QStringLiteral("admin");
        dashboard.cards = Json::parse(R"({"sales":2.0,"count":3})");
        dashboard.companyName = QStringLiteral("شركة");
        CashAccountEntity account;
        account.id = 8;
        account.name = QStringLiteral("الخزنة");

        // Each save changes a different part of one file, and all are started before one is
        // finished. If two of them worked from the same old content, the later write would drop
        // what the earlier one added.
        auto products = env.store.saveProducts({product(1, "Pen", "P1", "Main")});
        auto queued = env.store.saveQueuedOperation(saleOp(QStringLiteral("q1")));
        auto clients = env.store.saveClients({client(2, "Sara", "0122", "", "")});
        auto accounts = env.store.saveCashAccounts({account});
        auto dash = env.store.saveDashboard(dashboard);
        must(std::move(products));
        must(std::move(queued));
        must(std::move(clients));
        must(std::move(accounts));
        must(std::move(dash));
        QCOMPARE(env.secure.writeCount, 1);

        QCOMPARE(idText(must(env.store.readProducts())), QStringLiteral("1"));
        QCOMPARE(idText(must(env.store.readClients())), QStringLiteral("2"));
        QCOMPARE(idText(must(env.store.readCashAccounts())), QStringLiteral("8"));
        QCOMPARE(idsOf(must(env.store.readQueuedOperations())), QStringList{QStringLiteral("q1")});
        const std::optional<DashboardData> cached = must(env.store.readDashboard());
        QVERIFY(cached);
        QCOMPARE(cached->companyName, dashboard.companyName);
        QCOMPARE(cached->cards.dump(), dashboard.cards.dump());

        // The content map, opened with plain OpenSSL: keys in the order of their first save, each
        // list in its cached form, times as local time text.
        auto opened = openEnvelopeFile(env.file(), env.key());
        QVERIFY(opened);
        std::vector<std::string> keys;
        for (auto it = opened->content.begin(); it != opened->content.end(); ++it)
            keys.push_back(it.key());
        const std::vector<std::string> expected{"products", "products_synced_at", "queued_operations", "clients",
                                                "clients_synced_at", "cash_accounts", "cash_accounts_synced_at",
                                                "dashboard", "dashboard_synced_at"};
        QVERIFY(keys == expected);
        QVERIFY(opened->content["products"][0] == productEntityToJson(product(1, "Pen", "P1", "Main")));
        QVERIFY(opened->content["clients"][0] == clientEntityToJson(client(2, "Sara", "0122", "", "")));
        QVERIFY(opened->content["cash_accounts"][0] == cashAccountEntityToJson(account));
        QVERIFY(opened->content["dashboard"] == dashboardDataToJson(dashboard));
        // Checked in the text of the content, since a comparison of JSON values would not notice
        // 2.0 turning into 2.
        QVERIFY(opened->plain.contains(R"("cards":{"sales":2.0,"count":3})"));
        static const QRegularExpression localTime(
            QStringLiteral("\\A[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}\\.[0-9]{3}([0-9]{3})?\\z"));
        const std::string firstStamp = opened->content["products_synced_at"].get<std::string>();
        QVERIFY(localTime.match(QString::fromStdString(firstStamp)).hasMatch());

        // A later save replaces its own list in place and stamps a later time.
        QTest::qWait(2);
        must(env.store.saveProducts({product(7, "Ink", "I7", "Main"), product(6, "Pad", "P6", "Main")}));
        // 7 before 6: the list is kept as it was given and not sorted by id.
        QCOMPARE(idText(must(env.store.readProducts())), QStringLiteral("7,6"));
        auto again = openEnvelopeFile(env.file(), env.key());
        QVERIFY(again);
        QCOMPARE(again->content.begin().key(), std::string("products"));
        // The stamps can be compared as text because they run from the year down to the fraction
        // with fixed widths. The short wait before the save moves the clock on by more than the
        // last of the three digits.
        QVERIFY(again->content["products_synced_at"].get<std::string>() > firstStamp);
        QCOMPARE(idText(must(env.store.readClients())), QStringLiteral("2"));
    }

    // Cached lists saved in turns that follow each other are written once; a save separated from
    // them by another operation still waits for it, and the read between sees the older list.
    void entrySavesInTurnsThatFollowShareOneWrite()
    {
        Env env;
        // Makes the key and the file beforehand, so that the encryptions counted from here on
        // belong to the saves under test.
        must(env.store.saveQueuedOperation(saleOp(u"q"_s)));
        const int before = env.cipher.encrypts;
        DashboardData dashboard;
        dashboard.companyName = u"شركة"_s;
        CashAccountEntity account;
        account.id = 8;
        auto products = env.store.saveProducts({product(1, "Pen", "P1", "Main")});
        auto clients = env.store.saveClients({client(2, "Sara", "0122", "", "")});
        auto dash = env.store.saveDashboard(dashboard);
        auto readBetween = env.store.readProducts();
        auto accounts = env.store.saveCashAccounts({account});
        auto productsAgain = env.store.saveProducts({product(7, "Ink", "I7", "Main")});
        must(std::move(products));
        must(std::move(clients));
        must(std::move(dash));
        QCOMPARE(idText(must(std::move(readBetween))), u"1"_s);
        must(std::move(accounts));
        must(std::move(productsAgain));
        // Five saves make two writes. Products, clients and dashboard follow each other and share
        // the first; the read ends that group; the cash accounts and the second product list share
        // the other.
        QCOMPARE(env.cipher.encrypts - before, 2);

        auto opened = openEnvelopeFile(env.file(), env.key());
        QVERIFY(opened);
        // The second product list is in the file, while the read between the two writes answered
        // with the first one.
        QVERIFY(opened->content["products"][0] == productEntityToJson(product(7, "Ink", "I7", "Main")));
        QVERIFY(opened->content["clients"][0] == clientEntityToJson(client(2, "Sara", "0122", "", "")));
        QVERIFY(opened->content["cash_accounts"][0] == cashAccountEntityToJson(account));
        QCOMPARE(opened->content["dashboard"]["company_name"].get<std::string>(), std::string("شركة"));
        for (const char* key : {"products_synced_at", "clients_synced_at", "cash_accounts_synced_at", "dashboard_synced_at"})
            QVERIFY2(opened->content.contains(key), key);
        QCOMPARE(idsOf(must(env.store.readQueuedOperations())), QStringList{u"q"_s});
    }

    // A shared write that fails fails every save in it, and leaves the file as it was.
    void sharedWriteFailureReachesEverySave()
    {
        Env env;
        must(env.store.saveProducts({product(1, "Pen", "P1", "Main")}));
        const QByteArray file = env.bytes();
        // Fails one encryption and no more. If the two saves below were written separately, the
        // second would succeed and the count of failures would be 1 instead of 2.
        env.cipher.failNextEncrypt = true;
        auto products = env.store.saveProducts({product(7, "Ink", "I7", "Main")});
        auto clients = env.store.saveClients({client(2, "Sara", "0122", "", "")});
        int failed = 0;
        // Each task is waited for on its own and its exception caught, so that the failure of the
        // first does not hide what the second one reports.
        for (auto* task : {&products, &clients}) {
            try {
                must(std::move(*task));
            } catch (const CipherError&) {
                ++failed;
            }
        }
        QCOMPARE(failed, 2);
        QCOMPARE(env.bytes(), file);
        // The store must answer from what the file still holds, not from the lists it was about to
        // write: product 1 is back and there are no clients.
        QCOMPARE(idText(must(env.store.readProducts())), u"1"_s);
        QVERIFY(must(env.store.readClients()).isEmpty());
    }

    // A store that goes (its window closed) while a cached list is being written waits for the
    // write and never resumes that save into itself.
    void storeGoneWhileACachedListIsWrittenResumesNothing()
    {
        auto env = std::make_unique<Env>();
        must(env->store.saveQueuedOperation(saleOp(u"q"_s)));
        const int before = env->cipher.encrypts;
        // Keeps the encryption busy long enough for the store to be destroyed in the middle of it.
        env->cipher.encryptPauseMs = 300;
        auto pending = env->store.saveProducts({product(1, "Pen", "P1", "Main")});
        // Runs the event loop until the writer has counted its encryption, which happens before
        // its pause. From then on the write is known to be under way.
        QTRY_COMPARE(env->cipher.encrypts.load(), before + 1);
        env.reset();
        // Gives the event loop time to deliver a resumption that might still be waiting. The task
        // must stay unfinished, as going on would touch a store that no longer exists.
        QTest::qWait(20);
        QVERIFY(!pending.isReady());
    }

    void dashboardAbsentOrNotAnObject_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("none cached") << QByteArray("{}");
        // For the dashboard a value that is not an object means that none is cached. The cached
        // lists are stricter: there a wrong form makes the read fail, as
        // malformedCacheFailsItsRead shows.
        QTest::newRow("null") << QByteArray(R"({"dashboard":null})");
        QTest::newRow("a list") << QByteArray(R"({"dashboard":[1]})");
        QTest::newRow("a text") << QByteArray(R"({"dashboard":"x"})");
    }

    void dashboardAbsentOrNotAnObject()
    {
        QFETCH(QByteArray, content);
        Env env;
        QVERIFY(!must(env.store.readDashboard()));
        // Done for its side effect: the save makes the key that sealEnvelope needs to build a file
        // the store can decrypt.
        must(env.store.saveQueuedOperation(saleOp(QStringLiteral("x"))));
        env.writeBytes(sealEnvelope(env.key(), content, QByteArray(12, 'd')));
        QVERIFY(!must(env.store.readDashboard()));
    }

    void malformedCacheFailsItsRead_data()
    {
        QTest::addColumn<QByteArray>("content");
        // Each row damages all three lists in the same way, so one row can check all three
        // readers.
        QTest::newRow("element not an object") << QByteArray(R"({"products":[1],"clients":[1],"cash_accounts":[1]})");
        QTest::newRow("element of wrong types") << QByteArray(R"({"products":[{"id":"a"}],"clients":[{"total_sales":"1"}],"cash_accounts":[{"balance":"0"}]})");
        QTest::newRow("list not a list") << QByteArray(R"({"products":{},"clients":3,"cash_accounts":"x"})");
    }

    void malformedCacheFailsItsRead()
    {
        QFETCH(QByteArray, content);
        Env env;
        must(env.store.saveQueuedOperation(saleOp(QStringLiteral("x"))));
        // The file decrypts without trouble and just its content has the wrong form. It is
        // therefore not set aside as unreadable; the readers report the error instead.
        env.writeBytes(sealEnvelope(env.key(), content, QByteArray(12, 'm')));
        QVERIFY_THROWS_EXCEPTION(kavo::JsonReadError, must(env.store.readProducts()));
        QVERIFY_THROWS_EXCEPTION(kavo::JsonReadError, must(env.store.readClients()));
        QVERIFY_THROWS_EXCEPTION(kavo::JsonReadError, must(env.store.readCashAccounts()));
        // Saving a list replaces the bad one; the others are kept as they were.
        must(env.store.saveProducts({product(1, "Pen", "P1", "Main")}));
        QCOMPARE(idText(must(env.store.readProducts())), QStringLiteral("1"));
        // The save of the products neither needed to understand the other lists nor repaired them,
        // so the clients still fail as before.
        QVERIFY_THROWS_EXCEPTION(kavo::JsonReadError, must(env.store.readClients()));
    }

    void unreadableFileReadsEmptyAndIsKeptAside_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<bool>("keptAside");
        QTest::newRow("tampered mac") << "mac" << true;
        QTest::newRow("tampered cipher text") << "cipher" << true;
        QTest::newRow("another key in the store") << "wrong key" << true;
        QTest::newRow("key entry lost") << "lost key" << true;
        QTest::newRow("cut-off file") << "cut" << true;
        QTest::newRow("not JSON") << "garbage" << true;
        QTest::newRow("JSON list") << "list" << true;
        QTest::newRow("nonce of 11 bytes") << "short nonce" << true;
        QTest::newRow("mac of 15 bytes") << "short mac" << true;
        QTest::newRow("nonce not Base64") << "bad base64" << true;
        QTest::newRow("members missing") << "empty object" << true;
        QTest::newRow("content not an object") << "content list" << true;
        // There is nothing in a blank or empty file worth keeping, so the next save simply writes
        // over it without leaving a copy.
        QTest::newRow("blank file") << "blank" << false;
        QTest::newRow("empty file") << "empty" << false;
    }

    void unreadableFileReadsEmptyAndIsKeptAside()
    {
        QFETCH(QString, damage);
        QFETCH(bool, keptAside);
        Env env;
        must(env.store.saveQueuedOperation(saleOp(QStringLiteral("old"))));
        const QByteArray good = env.bytes();
        Json envelope = Json::parse(good.toStdString());
        // The two helpers change the decoded bytes of one member and encode them again. The
        // envelope stays well formed, so what the store meets is the damage the row names and not
        // broken JSON.
        auto setMember = [&](const char* k, const QByteArray& raw) { envelope[k] = raw.toBase64().toStdString(); };
        auto member = [&](const char* k) { return QByteArray::fromBase64(QByteArray::fromStdString(envelope[k].get<std::string>())); };
        QByteArray damaged = good;
        if (damage == u"mac") {
            QByteArray m = member("mac");
            // One changed bit is enough: the mac no longer matches and AES-GCM refuses the whole
            // text.
            m[3] = char(m[3] ^ 0x01);
            setMember("mac", m);
            damaged = QByteArray::fromStdString(envelope.dump());
        } else if (damage == u"cipher") {
            QByteArray c = member("cipher_text");
            c[0] = char(c[0] ^ 0x80);
            setMember("cipher_text", c);
            damaged = QByteArray::fromStdString(envelope.dump());
        } else if (damage == u"wrong key") {
            // Here and for the lost key the file itself stays intact and the secure store changes.
            // The following save works with the key now stored, or makes a new one if there is
            // none, and must first move the old file out of the way.
            env.secure.values.insert(env.keyEntry(), QString::fromLatin1(AesGcmCipher().randomBytes(32).toBase64()));
        } else if (damage == u"lost key") {
            env.secure.values.remove(env.keyEntry());
        } else if (damage == u"cut") {
            damaged = good.left(good.size() / 2);
        } else if (damage == u"garbage") {
            damaged = "not json {";
        } else if (damage == u"list") {
            damaged = "[1,2]";
        } else if (damage == u"short nonce") {
            setMember("nonce", member("nonce").left(11));
            damaged = QByteArray::fromStdString(envelope.dump());
        } else if (damage == u"short mac") {
            setMember("mac", member("mac").left(15));
            damaged = QByteArray::fromStdString(envelope.dump());
        } else if (damage == u"bad base64") {
            // As long as the Base64 of a 12-byte nonce, 16 characters, but with one that is not in
            // the alphabet. A decoder that skips such characters would not notice what is wrong,
            // so this asks for a strict one.
            envelope["nonce"] = "AAAA*AAAAAAAAAAA";
            damaged = QByteArray::fromStdString(envelope.dump());
        } else if (damage == u"empty object") {
            damaged = "{}";
        } else if (damage == u"content list") {
            // Properly encrypted under the right key, so decryption succeeds and the list inside
            // is the reason for refusing it.
            damaged = sealEnvelope(env.key(), "[1]", QByteArray(12, 'n'));
        } else if (damage == u"blank") {
            damaged = " \n\t  ";
        } else if (damage == u"empty") {
            damaged.clear();
        }
        env.writeBytes(damaged);

        // Reading comes first and must not fail or move anything by itself that the checks below
        // would miss: after the save there is exactly one copy, or none.
        QVERIFY(must(env.store.readQueuedOperations()).isEmpty());
        must(env.store.saveQueuedOperation(saleOp(QStringLiteral("new"))));
        QCOMPARE(env.storedIds(), QStringList{QStringLiteral("new")});
        QCOMPARE(idsOf(must(env.store.readQueuedOperations())), QStringList{QStringLiteral("new")});

        const QStringList aside = env.asideCopies();
        QCOMPARE(aside.size(), keptAside ? 1 : 0);
        if (keptAside) {
            QFile copy(env.docs.path() + u'/' + aside.first());
            QVERIFY(copy.open(QIODevice::ReadOnly));
            // The copy must hold the unreadable bytes exactly as they were, so that they could
            // still be opened if the right key turned up.
            QCOMPARE(copy.readAll(), damaged);
            // A later save of a readable file keeps no further copy.
            must(env.store.saveQueuedOperation(saleOp(QStringLiteral("newer"))));
            QCOMPARE(env.asideCopies().size(), 1);
        }
    }

    void asideCopiesNeverOverwriteEachOther()
    {
        Env env;
        // Three unreadable files follow each other within moments. Each must get a name of its
        // own, or a later copy would replace an earlier one.
        for (int i = 0; i < 3; ++i) {
            env.writeBytes("broken " + QByteArray::number(i));
            must(env.store.saveQueuedOperation(saleOp(QStringLiteral("n"))));
        }
        QCOMPARE(env.asideCopies().size(), 3);
    }

    void invalidStoredKeyFailsSaves_data()
    {
        QTest::addColumn<QString>("storedKey");
        QTest::newRow("not Base64") << "not a key!";
        // 16 bytes would do for AES with a shorter key, but the store works with 32 and refuses
        // other lengths, shorter or longer.
        QTest::newRow("16 bytes") << QString::fromLatin1(QByteArray(16, 'k').toBase64());
        QTest::newRow("33 bytes") << QString::fromLatin1(QByteArray(33, 'k').toBase64());
    }

    void invalidStoredKeyFailsSaves()
    {
        QFETCH(QString, storedKey);
        Env env;
        must(env.store.saveQueuedOperation(saleOp(QStringLiteral("kept"))));
        const QByteArray before = env.bytes();
        env.secure.values.insert(env.keyEntry(), storedKey);

        // The read answers with an empty queue, while the saves below refuse. Making a new key in
        // place of the bad entry, or moving the file aside, would give up a file whose key might
        // still be restored.
        QVERIFY(must(env.store.readQueuedOperations()).isEmpty());
        QVERIFY_THROWS_EXCEPTION(OfflineStoreError, must(env.store.saveQueuedOperation(saleOp(QStringLiteral("x")))));
        QVERIFY_THROWS_EXCEPTION(OfflineStoreError, must(env.store.removeQueuedOperation(QStringLiteral("kept"))));
        QCOMPARE(env.bytes(), before);
        QCOMPARE(env.secure.values.value(env.keyEntry()), storedKey);
        QVERIFY(env.asideCopies().isEmpty());
    }

    void secureStoreFailureMintsNoKey_data()
    {
        QTest::addColumn<bool>("withFile");
        QTest::addColumn<bool>("failReads");
        // Reads that fail must not be taken for a missing key. Otherwise a save would make a new
        // key over the one that still opens the existing file.
        QTest::newRow("read fails, no file yet") << false << true;
        QTest::newRow("read fails, file exists") << true << true;
        QTest::newRow("key write fails") << false << false;
    }

    void secureStoreFailureMintsNoKey()
    {
        QFETCH(bool, withFile);
        QFETCH(bool, failReads);
        // The code "default" leads to the same namespace as having no code, so the helpers of Env
        // work without an argument.
        Env env(QStringLiteral("default"));
        must(env.auth.readLoginHints()); // remembered before the secure store starts failing
        QByteArray before;
        QString keyBefore;
        if (withFile) {
            must(env.store.saveQueuedOperation(saleOp(QStringLiteral("kept"))));
            before = env.bytes();
            keyBefore = env.secure.values.value(env.keyEntry());
        }
        const int writesBefore = env.secure.writeCount;
        env.secure.failReads = failReads;
        // One of the two fails at a time. With failing writes the key entry can be looked up and
        // is found missing, and it is the storing of the new key that goes wrong.
        env.secure.failWrites = !failReads;

        // The key is asked for only when there is a file to open. Without one the read answers
        // empty even though the secure store is failing.
        if (withFile)
            QVERIFY_THROWS_EXCEPTION(SecureStoreError, must(env.store.readQueuedOperations()));
        else
            QVERIFY(must(env.store.readQueuedOperations()).isEmpty());
        QVERIFY_THROWS_EXCEPTION(SecureStoreError, must(env.store.saveQueuedOperation(saleOp(QStringLiteral("x")))));
        QCOMPARE(env.secure.values.value(env.keyEntry()), keyBefore);
        // Compared for failing reads alone: there a save must not get as far as storing a key,
        // while in the other row the attempt to store one is what is being tested.
        if (failReads)
            QCOMPARE(env.secure.writeCount, writesBefore);
        QCOMPARE(env.bytes(), before);
        QVERIFY(env.asideCopies().isEmpty());

        // Once the store answers again, the old file is read under its old key.
        env.secure.failReads = env.secure.failWrites = false;
        // With a file the operation saved at the start is there again, which shows that the key
        // and the file still belong together. Without one there is nothing to find, as the failed
        // save left no file.
        QCOMPARE(must(env.store.readQueuedOperations()).size(), withFile ? 1 : 0);
    }

    void malformedQueueFailsQueueCalls_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("queue not a list") << QByteArray(R"({"queued_operations":{"a":1}})");
        QTest::newRow("element not an object") << QByteArray(R"({"queued_operations":[1]})");
        QTest::newRow("element of wrong types") << QByteArray(R"({"queued_operations":[{"attempts":"2"}]})");
    }

    void malformedQueueFailsQueueCalls()
    {
        QFETCH(QByteArray, content);
        Env env;
        must(env.store.saveQueuedOperation(saleOp(QStringLiteral("x"))));
        // The content decrypts but the queue in it has the wrong form. Saving would have to
        // rewrite a queue it cannot read, so saves and removals fail as well and the file stays as
        // it is.
        env.writeBytes(sealEnvelope(env.key(), content, QByteArray(12, 'q')));
        const QByteArray before = env.bytes();
        QVERIFY_THROWS_EXCEPTION(kavo::JsonReadError, must(env.store.readQueuedOperations()));
        QVERIFY_THROWS_EXCEPTION(kavo::JsonReadError, must(env.store.saveQueuedOperation(saleOp(QStringLiteral("y")))));
        QVERIFY_THROWS_EXCEPTION(kavo::JsonReadError, must(env.store.removeQueuedOperation(QStringLiteral("x"))));
        QCOMPARE(env.bytes(), before);
        // The store is not left locked by the failures.
        QVERIFY_THROWS_EXCEPTION(kavo::JsonReadError, must(env.store.readQueuedOperations()));
    }

    void pinnedNamespaceHoldsWhileTheCodeChanges()
    {
        Env env(QStringLiteral("A"));
        must(env.store.saveQueuedOperation(saleOp(QStringLiteral("a0"))));
        // A caller takes the namespace once and passes it to its later calls. Calls without it
        // follow whatever code is remembered when they run.
        const QString nsOfA = must(env.store.currentNamespace());
        QCOMPARE(nsOfA, QStringLiteral("A"));
        // Called together: the later calls wait behind the first while code B is remembered.
        auto first = env.store.saveQueuedOperation(saleOp(QStringLiteral("a1")), nsOfA);
        auto changeCode = env.auth.saveLoginHints(QStringLiteral("B"), QStringLiteral("u"));
        auto second = env.store.saveQueuedOperation(saleOp(QStringLiteral("a2")), nsOfA);
        // Pinned to A like the two saves. Without the argument it could run after the change of
        // code and look for "a0" in the file of B.
        auto removal = env.store.removeQueuedOperation(QStringLiteral("a0"), nsOfA);
        must(std::move(first));
        must(std::move(changeCode));
        must(std::move(second));
        must(std::move(removal));
        QCOMPARE(must(env.store.currentNamespace()), QStringLiteral("B"));
        QVERIFY(must(env.store.readQueuedOperations()).isEmpty());
        QVERIFY(!QFileInfo::exists(env.file(QStringLiteral("B"))));
        // The new code B has no queue and no file, while the file of A has taken both saves and
        // the removal made during the change.
        QCOMPARE(idsOf(must(env.store.readQueuedOperations(nsOfA))), (QStringList{QStringLiteral("a1"), QStringLiteral("a2")}));
    }

    void otherProcessHoldingTheFileMakesSaveWaitThenFail()
    {
        Env env;
        must(env.store.saveQueuedOperation(saleOp(QStringLiteral("x"))));
        const QByteArray before = env.bytes();
        // Shortens the wait so that the test does not have to sit through the usual one.
        env.store.setLockTimeout(std::chrono::milliseconds(200));
        // A second lock object on the same path plays the part of the other process; it takes the
        // lock directly, without a store.
        kavo::StoreLockFile other(kavo::StoreLockFile::pathFor(env.file()));
        QCOMPARE(other.tryLock(), kavo::StoreLockFile::Attempt::taken);
        QElapsedTimer waited;
        waited.start();
        try {
            must(env.store.saveQueuedOperation(saleOp(QStringLiteral("y"))));
            QFAIL("the save did not fail");
        } catch (const OfflineStoreError& e) {
            QVERIFY(!e.message().isEmpty());
        }
        // Somewhat below the 200 ms set above, which leaves room for coarse timers and still
        // proves that the save waited instead of failing at once.
        QVERIFY(waited.elapsed() >= 150);
        QCOMPARE(env.bytes(), before);
        // Saves of cached lists take the same lock as saves of the queue, so they time out in the
        // same way, even with an empty list.
        QVERIFY_THROWS_EXCEPTION(OfflineStoreError, must(env.store.saveProducts({})));
        // Reads do not wait for it; once released, saves go through.
        QCOMPARE(must(env.store.readQueuedOperations()).size(), 1);
        other.unlock();
        must(env.store.saveQueuedOperation(saleOp(QStringLiteral("y"))));
        // The save that timed out left nothing behind: "y" is stored once, by the save made after
        // the release.
        QCOMPARE(env.storedIds(), (QStringList{QStringLiteral("x"), QStringLiteral("y")}));
    }

    void twoProcessesSavingTogetherKeepEachOthersOperations()
    {
        QTemporaryDir dir;
        // Made here and handed to both children, because each has a secure store of its own in
        // memory.
        const QByteArray key = AesGcmCipher().randomBytes(32);
        const QString keyText = QString::fromLatin1(key.toBase64());
        const int each = 15;
        QList<QProcess*> children;
        for (const char* prefix : {"p", "q"}) {
            auto* child = new QProcess(this);
            // Starts this same program again; main sees --saves and runs runSaves instead of the
            // tests. Both children are started before either is waited for, so their saves
            // overlap.
            child->start(QCoreApplication::applicationFilePath(),
                         {QStringLiteral("--saves"), dir.path(), keyText, QString::fromLatin1(prefix), QString::number(each)});
            children << child;
        }
        for (QProcess* child : children) {
            QVERIFY(child->waitForFinished(60000));
            QCOMPARE(child->exitCode(), 0);
            delete child;
        }
        auto opened = openEnvelopeFile(dir.path() + QStringLiteral("/kavo_offline_default.enc"), key);
        QVERIFY(opened);
        // Two children with 15 saves each, under ids p-0 to p-14 and q-0 to q-14, must leave 30
        // operations. If one had written over the other's file from old content, some would be
        // missing.
        QCOMPARE(opened->content.at("queued_operations").size(), size_t(2 * each));
    }

    void fileThatCannotBeReadFailsAndWritesNothing()
    {
        Env env;
        QVERIFY(QDir().mkpath(env.file())); // a folder where the file should be: it exists but cannot be read
        QVERIFY_THROWS_EXCEPTION(OfflineStoreError, must(env.store.readQueuedOperations()));
        QVERIFY_THROWS_EXCEPTION(OfflineStoreError, must(env.store.saveQueuedOperation(saleOp(QStringLiteral("x")))));
        QVERIFY_THROWS_EXCEPTION(OfflineStoreError, must(env.store.saveProducts({})));
        QVERIFY(QFileInfo(env.file()).isDir());
        QCOMPARE(QDir(env.docs.path()).entryList(QDir::Files), QStringList());
        // The failure comes before a key is made, so the secure store is as untouched as the
        // folder.
        QVERIFY(!env.secure.values.contains(env.keyEntry()));
    }

    void failedMoveAsideRefusesTheSave()
    {
        // A copy's name that is too long for the file system: the unreadable file cannot be kept.
        const QString code = QString(220, QLatin1Char('c'));
        Env env(code);
        QDir().mkpath(env.docs.path());
        QFile garbage(env.file(code));
        QVERIFY(garbage.open(QIODevice::WriteOnly));
        garbage.write("not an envelope");
        garbage.close();
        QVERIFY(must(env.store.readQueuedOperations()).isEmpty());
        // When the copy cannot be made the save has to give up, because writing would destroy the
        // one remaining version of the old file. Its bytes and the number of files are checked
        // next.
        QVERIFY_THROWS_EXCEPTION(OfflineStoreError, must(env.store.saveQueuedOperation(saleOp(QStringLiteral("x")))));
        QVERIFY(garbage.open(QIODevice::ReadOnly));
        QCOMPARE(garbage.readAll(), QByteArray("not an envelope"));
        QCOMPARE(QDir(env.docs.path()).entryList(QDir::Files).size(), 1);
    }

    void unusableDocumentsFolderFailsSave()
    {
        Env env;
        QFile blocker(env.docs.path());
        QVERIFY(blocker.open(QIODevice::WriteOnly)); // a plain file where the folder should be
        blocker.close();
        // The folder cannot be created where a file already has its name. The save must report
        // this as the store's own error instead of seeming to succeed.
        QVERIFY_THROWS_EXCEPTION(OfflineStoreError, must(env.store.saveQueuedOperation(saleOp(QStringLiteral("x")))));
    }

    // The envelope's members are the Base64 that Qt writes (padded, standard alphabet) for every
    // length of the sealed content: one row per remainder of its length by three.
    void envelopeMembersAreStandardBase64_data()
    {
        QTest::addColumn<int>("extra");
        // Base64 takes three bytes at a time. Three lengths in a row therefore cover the three
        // possible endings: no padding, one padding sign and two.
        QTest::newRow("length + 0") << 0;
        QTest::newRow("length + 1") << 1;
        QTest::newRow("length + 2") << 2;
    }
    void envelopeMembersAreStandardBase64()
    {
        QFETCH(int, extra);
        Env env;
        QueuedSyncOperation op = saleOp(QStringLiteral("1"));
        // Each x adds one byte to the content, and the encrypted text is as long as the content,
        // so the rows shift its length by 0, 1 and 2.
        op.payload["client_name"] = std::string(static_cast<std::size_t>(extra), 'x');
        must(env.store.saveQueuedOperation(op));
        auto opened = openEnvelopeFile(env.file(), env.key());
        QVERIFY(opened);
        const auto text = [&](const char* k) {
            return QByteArray::fromStdString(opened->envelope.at(k).get<std::string>());
        };
        // The nonce and the mac have fixed lengths: 12 bytes give 16 characters without padding,
        // and 16 bytes give 24 characters ending in two padding signs.
        QCOMPARE(text("nonce"), opened->nonce.toBase64());
        QCOMPARE(text("cipher_text"), opened->cipherText.toBase64());
        QCOMPARE(text("mac"), opened->mac.toBase64());
        QVERIFY(opened->content.at("queued_operations").at(0).at("payload").at("client_name") == op.payload["client_name"]);
    }

    void fileOpensWithPlainOpenSsl()
    {
        Env env;
        // The last item has no line_total and adds nothing to the sum, but it still counts as an
        // item. This gives 10 + 20.5 = 30.5 and an item count of 3, as checked below.
        QueuedSyncOperation op = QueuedSyncOperation::sale(
            QStringLiteral("2024-05-01T13:45:12.123456"), QStringLiteral("171457111212345612345678"),
            Json::parse(R"({"client_name":"عميل","items":[{"line_total":10},{"line_total":20.5},{}],"client_generated_id":"9"})"));
        must(env.store.saveQueuedOperation(op));
        must(env.store.saveQueuedOperation(saleOp(QStringLiteral("2"))));

        const QString keyText = env.secure.values.value(env.keyEntry());
        QCOMPARE(keyText.size(), 44);
        auto opened = openEnvelopeFile(env.file(), env.key());
        QVERIFY(opened);
        std::vector<std::string> members;
        for (auto it = opened->envelope.begin(); it != opened->envelope.end(); ++it)
            members.push_back(it.key());
        QVERIFY((members == std::vector<std::string>{"nonce", "cipher_text", "mac"}));
        QCOMPARE(opened->nonce.size(), 12);
        QCOMPARE(opened->mac.size(), 16);
        // AES-GCM does not pad, so both have the same length, and the mac is kept in a member of
        // its own instead of at the end of the text.
        QCOMPARE(opened->cipherText.size(), opened->plain.size());
        QVERIFY(!opened->plain.contains('\n')); // compact JSON
        QVERIFY(opened->content.is_object());
        // A store that has saved nothing but operations holds the queue and no empty lists for the
        // rest.
        QCOMPARE(opened->content.size(), 1u);
        const Json& stored = opened->content.at("queued_operations");
        QCOMPARE(stored.size(), 2u);
        QVERIFY(stored[0] == op.toJson());
        QVERIFY(opened->plain.contains(R"("total_amount":30.5,"item_count":3)"));
        QVERIFY(opened->plain.contains(R"("attempts":0,"last_error":null})"));

        // Every write draws a new nonce.
        must(env.store.removeQueuedOperation(QStringLiteral("2")));
        auto again = openEnvelopeFile(env.file(), env.key());
        QVERIFY(again);
        // With AES-GCM a nonce must not be used twice under one key, since that would reveal how
        // the contents relate and weaken the mac. The key stays the same between saves, so the
        // nonce has to change.
        QVERIFY(again->nonce != opened->nonce);
    }

    // A file and its key as the store wrote them before its text forms were reworked.
    void filesOfThePreviousBuildReadBackUnchanged()
    {
        Env env;
        QFile file(qEnvironmentVariable("KAVO_SOURCE_DIR") + QStringLiteral("/tests/shared/offline/fixtures/store_before.enc"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        env.secure.values.insert(env.keyEntry(), QStringLiteral("VyCXePQGkhYzoIqT4MzHL2fFB+S/Dqx2hDjboYweSEM="));
        env.writeBytes(file.readAll());
        const auto before = openEnvelopeFile(env.file(), env.key());
        QVERIFY(before);
        const Json& map = before->content;

        // Every reader gives what the records' own readers make of the stored objects.
        const auto forms = [](const auto& records, auto toJson) {
            Json list = Json::array();
            for (const auto& r : records)
                list.push_back(toJson(r));
            return kavo::json::dump(list);
        };
        const auto opJson = [](const QueuedSyncOperation& op) { return op.toJson(); };
        // Both sides are written out as text by the same converter, which makes the comparison
        // independent of whether the record types can be compared themselves.
        QCOMPARE(forms(must(env.store.readProducts()), &productEntityToJson),
                 forms(kavo::json::readList(map, "products", &ProductEntity::fromJson), &productEntityToJson));
        QCOMPARE(forms(must(env.store.readClients()), &clientEntityToJson),
                 forms(kavo::json::readList(map, "clients", &ClientEntity::fromJson), &clientEntityToJson));
        QCOMPARE(forms(must(env.store.readCashAccounts()), &cashAccountEntityToJson),
                 forms(kavo::json::readList(map, "cash_accounts", &CashAccountEntity::fromJson), &cashAccountEntityToJson));
        const auto dashboard = must(env.store.readDashboard());
        QVERIFY(dashboard);
        QCOMPARE(kavo::json::dump(dashboardDataToJson(*dashboard)),
                 kavo::json::dump(dashboardDataToJson(DashboardData::fromJson(map.at("dashboard")))));
        const auto queue = must(env.store.readQueuedOperations());
        // Makes sure that the replacement further down leaves other operations in the queue whose
        // bytes can be compared.
        QVERIFY(queue.size() >= 3);
        QCOMPARE(forms(queue, opJson),
                 forms(kavo::json::readList(map, "queued_operations", &QueuedSyncOperation::fromJson), opJson));

        // A save that changes nothing writes the same content bytes, in the envelope the previous
        // writer made (so the previous build reads it).
        must(env.store.removeQueuedOperation(QStringLiteral("not stored")));
        const auto after = openEnvelopeFile(env.file(), env.key());
        QVERIFY(after);
        QCOMPARE(after->plain, before->plain);
        // The same key, nonce and content give the same encrypted bytes, so sealing the content
        // again with the nonce read from the file allows a comparison of the whole file, including
        // the layout of the envelope.
        QCOMPARE(env.bytes(), sealEnvelope(env.key(), after->plain, after->nonce));
        Window fresh(env);
        QCOMPARE(everything(env.store), everything(fresh.store));

        // Replacing an operation rewrites only that one; the rest keep their bytes.
        QueuedSyncOperation changed = queue.front();
        changed.updatedAt = QStringLiteral("2024-06-01T00:00:00.000");
        changed.attempts += 1;
        must(env.store.saveQueuedOperation(changed));
        Json expected = map;
        Json& ops = expected["queued_operations"];
        // The queue was read in sorted order while this list is in stored order. Erasing the first
        // entry is right as long as the fixture's earliest operation is also the first one stored.
        // The changed one then goes to the end, as a replacing save puts it.
        ops.erase(ops.begin());
        ops.push_back(changed.toJson());
        QCOMPARE(openEnvelopeFile(env.file(), env.key())->plain, kavo::json::dump(expected));
        // The second store has already read the old file in full, so this also checks that it
        // notices the save made by the first.
        QCOMPARE(everything(env.store), everything(fresh.store));
    }

    // Envelopes and contents in layouts this client does not write read by their meaning, and the
    // next save writes them as the general writer would.
    void otherLayoutsReadAndRewriteAsBefore_data()
    {
        QTest::addColumn<QString>("envelope");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("drop");
        const QByteArray op = QueuedSyncOperation::sale(QStringLiteral("2024-05-01T10:00:00.000"), QStringLiteral("b"),
                                                        Json{{"client_name", "عميل"}})
                                  .toJson()
                                  .dump()
                                  .c_str();
        const QByteArray compact = R"({"products":[{"id":1,"name":"Pen"}],"queued_operations":[)" + op + "]}";
        QTest::newRow("envelope with white space") << "spaced" << compact << "x";
        QTest::newRow("envelope in another order") << "reordered" << compact << "b";
        QTest::newRow("envelope members escaped") << "escaped" << compact << "x";
        QTest::newRow("content with white space")
            << "compact" << QByteArray(kavo::json::parse(compact)->dump(2).c_str()) << "b";
        QTest::newRow("content key escaped") << "compact" << QByteArray(compact).replace("\"products\"", "\"\\u0070roducts\"") << "x";
        // The first operation lacks most members and has one that is not known, and the last has a
        // null payload. Dropping "a" forces a rewrite in which "c" must come out in the form that
        // the writer gives it.
        QTest::newRow("operation not in the written form")
            << "compact"
            << QByteArray(R"({"queued_operations":[{"local_id":"a","total_amount":5,"extra":1},)" + op
                          + R"(,{"kind":"expense","local_id":"c","payload":null}]})")
            << "a";
        QTest::newRow("local id escaped") << "compact"
                                          << QByteArray(R"({"queued_operations":[)" + op + R"(,{"local_id":"\u0064"}]})")
                                          << "d";
        QTest::newRow("envelope with another member") << "extra member" << compact << "b";
        // What a repeated key means is left to the parser: the expected content below comes from
        // parsing the same bytes, and the store must arrive at the same result.
        QTest::newRow("content key given twice")
            << "compact" << QByteArray(R"({"products":[{"id":1}],"queued_operations":[)" + op + R"(],"products":[{"id":2}]})")
            << "x";
        // Members a save does not change are read by their meaning and written as the writer writes them.
        QTest::newRow("numbers written otherwise")
            << "compact" << QByteArray(R"({"dashboard":{"cards":{"a":1E2,"b":0.50}},"queued_operations":[]})") << "x";
    }

    void otherLayoutsReadAndRewriteAsBefore()
    {
        QFETCH(QString, envelope);
        QFETCH(QByteArray, content);
        QFETCH(QString, drop);
        Env env;
        // Makes the key; its own file is replaced below. The store still has that older content in
        // memory, so it must also notice that the file is a different one.
        must(env.store.saveQueuedOperation(saleOp(QStringLiteral("seed"))));
        Json sealed = Json::parse(sealEnvelope(env.key(), content, QByteArray(12, 'o')).toStdString());
        QByteArray file;
        if (envelope == u"spaced") {
            file = QByteArray::fromStdString(sealed.dump(4)) + "\n";
        } else if (envelope == u"reordered") {
            Json other = Json::object();
            for (const char* k : {"mac", "cipher_text", "nonce"})
                other[k] = sealed[k];
            file = QByteArray::fromStdString(other.dump());
        } else if (envelope == u"extra member") {
            sealed["version"] = 2;
            file = QByteArray::fromStdString(sealed.dump());
        } else if (envelope == u"escaped") {
            // The first character of the mac written as a \u escape.
            file = QByteArray::fromStdString(sealed.dump());
            // Seven is the length of the text "mac":" with its quotes and colon, so this is the
            // position of the first character of the value.
            const qsizetype at = file.indexOf("\"mac\":\"") + 7;
            file.replace(at, 1, "\\u00" + QByteArray::number(uchar(file[at]), 16).rightJustified(2, '0'));
        } else {
            file = QByteArray::fromStdString(sealed.dump());
        }
        env.writeBytes(file);

        const Json map = *kavo::json::parse(content);
        QList<QueuedSyncOperation> expectedQueue = kavo::json::readList(map, "queued_operations", &QueuedSyncOperation::fromJson);
        const auto dumped = [](const QList<QueuedSyncOperation>& ops) {
            Json list = Json::array();
            for (const auto& op : ops)
                list.push_back(op.toJson());
            return list;
        };
        // The order in which the store reads a queue: by creation time, and by local id where the
        // times are equal.
        std::sort(expectedQueue.begin(), expectedQueue.end(),
                  [](const auto& a, const auto& b) { return a.createdAt != b.createdAt ? a.createdAt < b.createdAt : a.localId < b.localId; });
        QCOMPARE(kavo::json::dump(dumped(must(env.store.readQueuedOperations()))), kavo::json::dump(dumped(expectedQueue)));

        must(env.store.removeQueuedOperation(drop));
        // None of these layouts may be taken for a damaged file, or the save would have moved it
        // aside and started an empty one.
        QVERIFY(env.asideCopies().isEmpty());
        Json rewritten = map;
        QList<QueuedSyncOperation> kept = kavo::json::readList(map, "queued_operations", &QueuedSyncOperation::fromJson);
        kept.removeIf([&](const auto& op) { return op.localId == drop; });
        // The rewritten queue keeps its stored order, unlike the sorted list read above. Assigning
        // to a key that exists leaves it in its place among the others.
        rewritten["queued_operations"] = dumped(kept);
        const auto opened = openEnvelopeFile(env.file(), env.key());
        QVERIFY(opened);
        QCOMPARE(opened->plain, kavo::json::dump(rewritten));
        QCOMPARE(env.bytes(), sealEnvelope(env.key(), opened->plain, opened->nonce));
    }

    // The content of the last read or write answers while the file is unchanged: neither reads
    // nor saves decrypt it again, and the answers are those of a store that reads the file anew.
    void unchangedFileIsNotDecryptedAgain()
    {
        Env env;
        DashboardData dashboard;
        dashboard.companyName = u"شركة"_s;
        dashboard.cards = Json::parse(R"({"sales":2.0,"count":3})");
        must(env.store.saveProducts({product(1, "Pen", "P1", "Main"), product(2, "Ink", "I2", "Side")}));
        must(env.store.saveDashboard(dashboard));
        must(env.store.saveQueuedOperation(saleOp(u"a"_s)));
        must(env.store.saveQueuedOperation(saleOp(u"b"_s, u"2024-05-01T09:00:00.000"_s)));
        QCOMPARE(idsOf(must(env.store.readQueuedOperations())), (QStringList{u"b"_s, u"a"_s}));
        QCOMPARE(idText(must(env.store.readProducts(u"ink"_s))), u"2"_s);
        QVERIFY(must(env.store.changeQueuedOperations(u"a"_s, {saleOp(u"b"_s).copyWith(QueueStatus::syncing, u"2024-05-02T00:00:00.000"_s)}))
                    .front());
        // This store wrote the file itself, so it has known the content since its first save and
        // has not had to open the file once through saves, reads and the replay step.
        QCOMPARE(env.cipher.decrypts, 0);

        // A store that starts from the file alone. Its answers show what is really on disk,
        // against which the answers from memory are compared.
        Window fresh(env);
        QCOMPARE(everything(env.store), everything(fresh.store));
        QCOMPARE(env.cipher.decrypts, 0);
        // A store that starts on the file decrypts it once, for all its calls.
        QCOMPARE(fresh.cipher.decrypts, 1);
        // Even a save, which works on the whole content, uses what the store has in memory while
        // the file is unchanged.
        must(fresh.store.saveQueuedOperation(saleOp(u"c"_s)));
        QCOMPARE(fresh.cipher.decrypts, 1);
        // Its save is a change of the file for the first store, which reads it once.
        QCOMPARE(idsOf(must(env.store.readQueuedOperations())), (QStringList{u"b"_s, u"c"_s}));
        QCOMPARE(everything(env.store), everything(fresh.store));
        QCOMPARE(env.cipher.decrypts, 1);
    }

    // Another window's saves are always seen, however closely they follow each other: here each
    // replaces the operation by one of the same length, so the file keeps its size, and two saves
    // come between reads, so a file number freed by the first can come back with the second.
    void savesOfAnotherWindowAreAlwaysSeen()
    {
        Env env;
        Window other(env);
        // The attempts are kept to one digit, so every version has the same length and the size of
        // the file cannot give a change away.
        const auto marked = [](int attempts) {
            return saleOp(u"x"_s).copyWith(QueueStatus::queued, u"2024-05-02T00:00:00.000"_s, {.attempts = attempts});
        };
        must(env.store.saveQueuedOperation(marked(0)));
        const qint64 size = QFileInfo(env.file()).size();
        for (int round = 1; round <= 12; ++round) {
            // The two windows take turns: in odd rounds the other one writes and the first reads,
            // in even rounds the reverse.
            OfflineStore& writer = round % 2 ? other.store : env.store;
            OfflineStore& reader = round % 2 ? env.store : other.store;
            // Lets the reader take the present content into memory, so that it has something
            // outdated to answer with if it misses the saves that follow.
            QCOMPARE(must(reader.readQueuedOperations()).size(), 1);
            must(writer.saveQueuedOperation(marked(9)));
            // The value runs from 0 to 8, so it differs from the 9 saved just before, and it also
            // differs from the value of the previous round: 8 in round 8, 0 in round 9, 1 in round
            // 10.
            must(writer.saveQueuedOperation(marked(round % 9)));
            QCOMPARE(QFileInfo(env.file()).size(), size);
            const QList<QueuedSyncOperation> seen = must(reader.readQueuedOperations());
            QCOMPARE(seen.size(), 1);
            QCOMPARE(seen.front().attempts, round % 9);
        }
    }

    // A file changed in place with its size and time kept as they were looks unchanged; the
    // generation that every save raises in the lock file beside it tells it apart.
    void changeKeepingSizeAndTimeIsSeenThroughTheGeneration()
    {
        Env env;
        must(env.store.saveQueuedOperation(saleOp(u"a"_s)));
        // A time in whole milliseconds, which the file keeps exactly when set again.
        const QDateTime time = QDateTime::currentDateTime().addSecs(-60);
        const auto setTime = [&] {
            QFile f(env.file());
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.setFileTime(time, QFileDevice::FileModificationTime));
        };
        setTime();
        QCOMPARE(must(env.store.readQueuedOperations()).front().attempts, 0);
        QCOMPARE(env.cipher.decrypts, 1); // the new time was a change

        const auto opened = openEnvelopeFile(env.file(), env.key());
        QVERIFY(opened);
        QByteArray plain = opened->plain;
        QVERIFY(plain.contains("\"attempts\":0"));
        // One digit replaces another, so the content, its Base64 form and the whole file keep
        // their length, as the size check confirms.
        plain.replace("\"attempts\":0", "\"attempts\":7");
        const QByteArray changed = sealEnvelope(env.key(), plain, AesGcmCipher().randomBytes(12));
        QCOMPARE(changed.size(), env.bytes().size());
        {
            QFile f(env.file());
            QVERIFY(f.open(QIODevice::ReadWrite)); // in place: the same file, written over
            QCOMPARE(f.write(changed), changed.size());
        }
        setTime();
        // The store still answers 0 without decrypting: size and time are as before and the
        // generation has not moved. This shows that the new value found below is due to the
        // generation.
        QCOMPARE(must(env.store.readQueuedOperations()).front().attempts, 0);
        QCOMPARE(env.cipher.decrypts, 1);

        // What a save of another window does once its file is in place.
        kavo::StoreLockFile lock(kavo::StoreLockFile::pathFor(env.file()));
        QCOMPARE(lock.tryLock(), kavo::StoreLockFile::Attempt::taken);
        // Raised while the lock is held, as a real save does, so that two writers cannot raise it
        // from the same number.
        QVERIFY(lock.raise());
        lock.unlock();
        QCOMPARE(must(env.store.readQueuedOperations()).front().attempts, 7);
        // One decryption more than before: the new generation alone made the store open the file
        // again.
        QCOMPARE(env.cipher.decrypts, 2);
    }

    // A save that fails after the content in memory was changed leaves no trace there: the next
    // read answers what the file holds.
    void failedSaveLeavesNothingInMemory_data()
    {
        QTest::addColumn<QString>("save");
        // The rows cover the different ways of changing the content: adding to the queue, taking
        // from it, the combined step, and replacing a cached list.
        QTest::newRow("queue an operation") << "queue";
        QTest::newRow("remove an operation") << "remove";
        QTest::newRow("replay step") << "replay";
        QTest::newRow("cached list") << "products";
    }

    void failedSaveLeavesNothingInMemory()
    {
        QFETCH(QString, save);
        Env env;
        must(env.store.saveQueuedOperation(saleOp(u"a"_s)));
        // Also brings the answers of all readers up to date before the failure, so that the
        // comparison at the end has a complete picture to go by.
        const QByteArray before = everything(env.store);
        const QByteArray file = env.bytes();
        // Encryption comes after the content has been changed and before the file is written.
        // Failing there is what would leave the change in memory without a file to match.
        env.cipher.failNextEncrypt = true;
        try {
            if (save == u"queue")
                must(env.store.saveQueuedOperation(saleOp(u"b"_s)));
            else if (save == u"remove")
                must(env.store.removeQueuedOperation(u"a"_s));
            else if (save == u"replay")
                must(env.store.changeQueuedOperations(u"a"_s, {}));
            else
                must(env.store.saveProducts({product(1, "Pen", "P1", "Main")}));
            QFAIL("the save did not fail");
        } catch (const CipherError&) {
        }
        QCOMPARE(env.bytes(), file);
        QCOMPARE(everything(env.store), before);
    }

    void generateLocalIdTouchesNothing()
    {
        Env env;
        const qint64 before = std::chrono::duration_cast<std::chrono::microseconds>(
                                  std::chrono::system_clock::now().time_since_epoch()).count();
        const QString a = env.store.generateLocalId();
        const QString b = env.store.generateLocalId();
        // 24 digits: the first 16 are the microseconds since 1970 and eight more follow. The first
        // digit is not zero, so the ids have equal length and sort as text in the order of their
        // time.
        static const QRegularExpression digits(QStringLiteral("\\A[1-9][0-9]{23}\\z"));
        QVERIFY2(digits.match(a).hasMatch(), qPrintable(a));
        QVERIFY(a != b);
        // The leading 16 digits are read as a time and must not lie before the moment taken at the
        // start.
        QVERIFY(a.left(16).toLongLong() >= before);
        // Making an id needs neither the key nor the code nor the folder, so it works before the
        // first save and cannot fail because of them.
        QCOMPARE(env.secure.readCount, 0);
        QVERIFY(!QFileInfo::exists(env.docs.path()));
    }

    void killedWhileSavingLeavesACompleteFile()
    {
#ifdef Q_OS_WIN
        QSKIP("under Wine the saving child's reports do not reach this process; not yet run on Windows");
#endif
        QTemporaryDir dir;
        const QByteArray key = AesGcmCipher().randomBytes(32);
        const QString file = dir.path() + QStringLiteral("/kavo_offline_default.enc");
        // Kept across the rounds, which go on with the same file while each child starts counting
        // from 1 again.
        int savedSoFar = 0;
        for (int round = 0; round < 8; ++round) {
            QProcess child;
            child.start(QCoreApplication::applicationFilePath(),
                        {QStringLiteral("--save-loop"), dir.path(), QString::fromLatin1(key.toBase64())});
            QVERIFY(child.waitForStarted());
            // Between one and three saves, so that the kill hits a growing queue in some rounds
            // and the replacing of an operation in others.
            const int wanted = 1 + int(QRandomGenerator::global()->bounded(3));
            int saved = 0;
            while (saved < wanted) {
                QVERIFY2(child.waitForReadyRead(30000), "the child stopped saving");
                // Takes complete lines alone. Part of a report stays in the buffer until the rest
                // has arrived, so a number is not read cut off.
                while (child.canReadLine()) {
                    const QByteArray line = child.readLine().trimmed();
                    if (line.startsWith("saved "))
                        saved = line.mid(6).toInt();
                }
            }
            // Kill the moment the next write shows on disk: a temporary file beside the store file,
            // or the store file itself changing size (the lock file beside it is not a write).
            const qint64 completeSize = QFileInfo(file).size();
            QElapsedTimer spin;
            spin.start();
            // The loop looks without pausing, because the moment it waits for is short. If nothing
            // shows within five seconds the child is killed all the same, and the file must be
            // complete then too.
            while (spin.elapsed() < 5000) {
                QStringList names = QDir(dir.path()).entryList(QDir::Files);
                names.removeIf([](const QString& name) { return name.endsWith(u".lock"); });
                const QFileInfo info(file);
                if (names.size() > 1 || !info.exists() || info.size() != completeSize)
                    break;
            }
            child.kill(); // SIGKILL: no clean-up of any kind
            QVERIFY(child.waitForFinished());
            // Reports may have arrived between the last look and the kill. They stand for finished
            // saves, so they count as well.
            while (child.canReadLine()) {
                const QByteArray line = child.readLine().trimmed();
                if (line.startsWith("saved "))
                    saved = line.mid(6).toInt();
            }

            // The kill may have come before, during or after the replacing of the file. In each
            // case the file must open: it is the old version or the new one, not a mixture.
            auto opened = openEnvelopeFile(file, key);
            QVERIFY2(opened, qPrintable(QStringLiteral("round %1: the file does not decrypt").arg(round)));
            QVERIFY(opened->content.is_object());
            const Json& queue = opened->content.at("queued_operations");
            // Every operation reported as saved is there and whole (rounds go on with the same file).
            savedSoFar = std::max(savedSoFar, saved);
            // At most three, because the child uses three ids in turn. After two reported saves at
            // least two operations must be there; from three on it has to be all three.
            QVERIFY(int(queue.size()) >= std::min(savedSoFar, 3) && queue.size() <= 3u);
            for (const Json& op : queue) {
                // Each operation was built with five lines and a note of 1 << 20 = 1048576
                // characters, so both checks together show that it was stored to its end.
                QCOMPARE(QueuedSyncOperation::fromJson(op).itemCount, 5);
                QCOMPARE(op.at("payload").at("notes").get_ref<const std::string&>().size(), size_t(1 << 20));
            }
        }
    }
};

// Serves as the test program and as the child process of its own tests. The child modes are
// recognised by their flag and the exact number of arguments, counting the program's name; other
// arguments go on to Qt Test.
int main(int argc, char** argv)
{
    // Needed in every mode and created first: the coroutine timers and the waiting in the tests
    // depend on its event loop, and the tests ask it for the path of this program to start
    // children.
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 4 && args[1] == u"--save-loop")
        return runSaveLoop(args[2], args[3]);
    if (args.size() == 6 && args[1] == u"--saves")
        return runSaves(args[2], args[3], args[4], args[5].toInt());
    TestOfflineStore test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_offline_store.moc"
