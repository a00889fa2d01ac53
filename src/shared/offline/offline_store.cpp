#include "shared/offline/offline_store.h"

#include "platform/cipher.h"
#include "platform/documents_folder.h"
#include "platform/secure_store.h"
#include "shared/logging/log_categories.h"
#include "shared/models/catalogue_records.h"
#include "shared/models/finance_records.h"
#include "shared/models/oversight_records.h"
#include "shared/models/party_records.h"
#include "shared/offline/offline_serializers.h"
#include "platform/store_lock.h"
#include "shared/storage/auth_storage.h"

#include <QCoro/QCoroTimer>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QScopeGuard>

#include <algorithm>
#include <chrono>
#include <coroutine>
#include <exception>
#include <string_view>
#include <vector>

namespace json = kavo::json;

namespace {

const char* const queueKey = "queued_operations";

QString readFailedText() { return QStringLiteral("تعذر قراءة ملف البيانات المحلية."); }
QString writeFailedText() { return QStringLiteral("تعذر حفظ ملف البيانات المحلية."); }
QString lockBusyText()
{
    return QStringLiteral("ملف البيانات المحلية مشغول بنافذة أخرى من البرنامج، فلم يُحفظ شيء. أعد المحاولة بعد قليل.");
}

// The remembered login code in the form used inside file and key names: trimmed, "default" when
// blank, every byte outside the RFC 3986 unreserved set percent-encoded over UTF-8.
QString namespaceFor(const std::optional<QString>& code)
{
    const QString trimmed = code.value_or(QString()).trimmed();
    if (trimmed.isEmpty())
        return QStringLiteral("default");
    return QString::fromLatin1(trimmed.toUtf8().toPercentEncoding());
}

QString keyEntryFor(const QString& ns) { return QStringLiteral("offline_store_key_") + ns; }

// A Base64 member of the envelope; nullopt when the text is not strict Base64.
std::optional<QByteArray> envelopeBytes(const Json& envelope, const char* key)
{
    const Json* value = json::find(envelope, key);
    QByteArray text;
    if (value && value->is_string())
        text = QByteArray::fromStdString(value->get_ref<const std::string&>());
    else if (value)
        text = json::textForm(*value).toUtf8();
    auto decoded = QByteArray::fromBase64Encoding(text, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return std::move(decoded.decoded);
}

// Appends `data` in Base64 (the standard alphabet, padded), as QByteArray::toBase64 writes it, but
// straight into `out`: a large queue is megabytes at every save, and a temporary copy of that size
// costs a fresh allocation (its pages faulted in anew) and one more pass over it.
void appendBase64(QByteArray& out, const QByteArray& data)
{
    static constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    const qsizetype n = data.size();
    const qsizetype start = out.size();
    out.resize(start + (n + 2) / 3 * 4);
    char* to = out.data() + start;
    const auto* from = reinterpret_cast<const unsigned char*>(data.constData());
    qsizetype i = 0;
    for (; i + 3 <= n; i += 3) {
        const unsigned v = unsigned(from[i]) << 16 | unsigned(from[i + 1]) << 8 | from[i + 2];
        to[0] = alphabet[v >> 18];
        to[1] = alphabet[v >> 12 & 63];
        to[2] = alphabet[v >> 6 & 63];
        to[3] = alphabet[v & 63];
        to += 4;
    }
    if (i < n) {
        const bool two = i + 1 < n;
        const unsigned v = unsigned(from[i]) << 16 | (two ? unsigned(from[i + 1]) << 8 : 0u);
        to[0] = alphabet[v >> 18];
        to[1] = alphabet[v >> 12 & 63];
        to[2] = two ? alphabet[v >> 6 & 63] : '=';
        to[3] = '=';
    }
}

// The envelope as the general writer writes it: Base64 needs no escapes, so the members are joined
// as they are.
QByteArray joinEnvelope(const QByteArray& nonce, const QByteArray& cipherText, const QByteArray& mac)
{
    QByteArray out;
    out.reserve(48 + (nonce.size() + cipherText.size() + mac.size()) * 4 / 3 + 16);
    out += "{\"nonce\":\"";
    appendBase64(out, nonce);
    out += "\",\"cipher_text\":\"";
    appendBase64(out, cipherText);
    out += "\",\"mac\":\"";
    appendBase64(out, mac);
    out += "\"}";
    return out;
}

// A local id as the file holds it (its UTF-8 text), so ids compare as they would once stored.
QString storedId(const QString& id) { return QString::fromUtf8(id.toUtf8()); }

// The queue's reading order: by created_at, equal times by local id, so replay order never
// depends on storage order.
bool readsBefore(const QueuedSyncOperation& a, const QueuedSyncOperation& b)
{
    if (a.createdAt != b.createdAt)
        return a.createdAt < b.createdAt;
    return a.localId < b.localId;
}

// The search is trimmed and lower-cased; the record's texts are lower-cased only.
bool matchesSearch(const QString& search, std::initializer_list<const QString*> texts)
{
    const QString needle = search.trimmed().toLower();
    if (needle.isEmpty())
        return true;
    for (const QString* t : texts) {
        if (t->toLower().contains(needle))
            return true;
    }
    return false;
}

template <class T, class ToJson>
Json listJson(const QList<T>& records, ToJson toJson)
{
    Json list = Json::array();
    for (const T& record : records)
        list.push_back(toJson(record));
    return list;
}

// A list member read with the record's reader as json::readList reads it from the whole map
// (absent or null: empty); the value is lent to a one-member map and given back.
template <class Reader>
auto readMemberList(Json* value, const char* key, Reader reader)
{
    Json holder = Json::object();
    if (!value)
        return json::readList(holder, key, reader);
    holder[key] = std::move(*value);
    const auto giveBack = qScopeGuard([&] { *value = std::move(holder[key]); });
    return json::readList(holder, key, reader);
}

// Keeps an unreadable file next to the new one so that whatever was queued under a lost or
// changed key can still be recovered by hand.
void moveAside(const QString& path)
{
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
    const QString base = path + QStringLiteral(".unreadable-") + stamp;
    QString target = base;
    for (int n = 2; QFileInfo::exists(target); ++n)
        target = base + QLatin1Char('-') + QString::number(n);
    qCWarning(kavoStore) << "an unreadable local data file is kept aside and a new one started";
    if (!QFile::rename(path, target))
        throw OfflineStoreError(QStringLiteral("تعذر الاحتفاظ بنسخة من ملف البيانات المحلية غير المقروء، فلم يُحفظ شيء."));
}

// Encrypts the content and puts it in place of the file (keeping an unreadable old file aside
// first). Written to a temporary file, synced and renamed over the old one, so a crash or a full
// disk leaves either the old file or the new one, never a cut-off file.
void sealAndWrite(Cipher& cipher, const QByteArray& key, const QByteArray& nonce, const QByteArray& plain,
                  const QString& path, bool moveOldAside)
{
    const Cipher::Sealed sealed = cipher.encrypt(key, nonce, plain);
    const QByteArray text = joinEnvelope(nonce, sealed.cipherText, sealed.tag);

    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder))
        throw OfflineStoreError(QStringLiteral("تعذر إنشاء مجلد البيانات المحلية."));
    if (moveOldAside && QFileInfo::exists(path))
        moveAside(path);

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw OfflineStoreError(writeFailedText());
    if (file.write(text) != text.size()) {
        file.cancelWriting();
        throw OfflineStoreError(writeFailedText());
    }
    if (!file.commit())
        throw OfflineStoreError(writeFailedText());
}

// Runs a job on the store's writer thread; the awaiting coroutine resumes from the event loop of
// `context`'s thread with the job's error, if any, or never once `context` is gone (with its
// store), rather than inside a destroyed store.
class OnWriterThread {
public:
    OnWriterThread(QThreadPool& pool, QObject& context, std::function<void()> job)
        : m_pool(pool), m_context(context), m_job(std::move(job))
    {
    }
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> waiter)
    {
        m_pool.start([job = std::move(m_job), failure = m_failure, context = &m_context, waiter] {
            try {
                job();
            } catch (...) {
                *failure = std::current_exception();
            }
            QMetaObject::invokeMethod(
                context, [waiter] { waiter.resume(); }, Qt::QueuedConnection);
        });
    }
    void await_resume() const
    {
        if (*m_failure)
            std::rethrow_exception(*m_failure);
    }

private:
    QThreadPool& m_pool;
    QObject& m_context;
    std::function<void()> m_job;
    std::shared_ptr<std::exception_ptr> m_failure = std::make_shared<std::exception_ptr>();
};

} // namespace

// One member of the content map, in stored order.
struct OfflineStore::Member {
    std::string name;
    QByteArray key; // the name as the writer writes it
    Json value;
    QByteArray text; // the value as the writer writes it; null until first needed
};

// The queue once read as records. The written forms stand for the member once a save has
// rewritten the queue; until then the member is written back from its value, as it was read.
struct OfflineStore::Queue {
    // In stored order: each operation's local id and toJson form.
    QList<QString> ids;
    QList<QByteArray> texts;
    bool rewritten = false;
    // What readQueuedOperations answers: the stored operations in reading order (a stable sort).
    QList<QueuedSyncOperation> sorted;
};

struct OfflineStore::Content {
    QString ns;
    QString path;
    // Which version of the file this is: trusted only while both are found again (never when
    // either is missing).
    std::optional<std::uint64_t> generation;
    std::optional<kavo::PathStamp> stamp;
    // The file held bytes that could not be decrypted or read as a content map.
    bool unreadable = false;
    // When what the file reads as depended on the key: the key entry's text then.
    std::optional<QString> keyEntry;
    // The key as found (or created), reused by the writes of this content.
    std::optional<QByteArray> key;
    // False once the content holds something the file would not read back the same.
    bool exact = true;
    std::vector<Member> members;

    // The members as records, made on first use and forgotten when the member changes.
    std::optional<Queue> queue;
    std::optional<QList<ProductEntity>> products;
    std::optional<QList<ClientEntity>> clients;
    std::optional<QList<CashAccountEntity>> cashAccounts;
    std::optional<std::optional<DashboardData>> dashboard;

    Member* find(std::string_view name)
    {
        for (Member& m : members) {
            if (m.name == name)
                return &m;
        }
        return nullptr;
    }

    // The member, added at the end when absent (as a new key joins the map).
    Member& slot(std::string_view name)
    {
        if (Member* m = find(name))
            return *m;
        Member m;
        m.name = std::string(name);
        m.key = json::dump(Json(m.name));
        members.push_back(std::move(m));
        return members.back();
    }

    Json* value(std::string_view name)
    {
        Member* m = find(name);
        return m ? &m->value : nullptr;
    }

    // Replaces a member's value by what the file will read back: the value written and read again.
    void put(std::string_view name, const Json& value)
    {
        Member& m = slot(name);
        m.text = json::dump(value);
        if (std::optional<Json> read = json::parse(m.text)) {
            m.value = std::move(*read);
        } else {
            m.value = value;
            exact = false;
        }
        if (name == "products")
            products.reset();
        else if (name == "clients")
            clients.reset();
        else if (name == "cash_accounts")
            cashAccounts.reset();
        else if (name == "dashboard")
            dashboard.reset();
    }

    template <class T, class Reader>
    const QList<T>& records(std::optional<QList<T>>& kept, const char* name, Reader reader)
    {
        if (!kept)
            kept = readMemberList(value(name), name, reader);
        return *kept;
    }

    // The queue as records, read on first use; a stored queue that is not a list of operations
    // fails every call that needs it and is kept as it is.
    Queue& queueRecords()
    {
        if (queue)
            return *queue;
        QList<QueuedSyncOperation> ops = readMemberList(value(queueKey), queueKey, &QueuedSyncOperation::fromJson);
        Queue q;
        q.ids.reserve(ops.size());
        q.texts.reserve(ops.size());
        for (const QueuedSyncOperation& op : ops) {
            q.ids.push_back(op.localId);
            q.texts.push_back(json::dump(op.toJson()));
        }
        q.sorted = std::move(ops);
        std::stable_sort(q.sorted.begin(), q.sorted.end(), readsBefore);
        queue = std::move(q);
        return *queue;
    }

    // The plain content: the compact JSON text of the map.
    QByteArray plain()
    {
        auto isWrittenQueue = [&](const Member& m) { return queue && queue->rewritten && m.name == queueKey; };
        qsizetype size = 2;
        for (Member& m : members) {
            size += m.key.size() + 2;
            if (isWrittenQueue(m)) {
                size += 2;
                for (const QByteArray& t : queue->texts)
                    size += t.size() + 1;
            } else {
                if (m.text.isNull())
                    m.text = json::dump(m.value);
                size += m.text.size();
            }
        }
        QByteArray out;
        out.reserve(size);
        out += '{';
        bool first = true;
        for (const Member& m : members) {
            if (!first)
                out += ',';
            first = false;
            out += m.key;
            out += ':';
            if (isWrittenQueue(m)) {
                out += '[';
                for (qsizetype i = 0; i < queue->texts.size(); ++i) {
                    if (i)
                        out += ',';
                    out += queue->texts[i];
                }
                out += ']';
            } else {
                out += m.text;
            }
        }
        out += '}';
        return out;
    }
};

OfflineStore::OfflineStore(SecureStore& secureStore, AuthStorage& authStorage, DocumentsFolder& documents,
                           std::unique_ptr<Cipher> cipher)
    : m_secureStore(secureStore), m_authStorage(authStorage), m_documents(documents), m_cipher(std::move(cipher))
{
    m_writer.setMaxThreadCount(1);
}

OfflineStore::~OfflineStore() = default;

QCoro::Task<QString> OfflineStore::resolveNamespace()
{
    const LoginHints hints = co_await m_authStorage.readLoginHints();
    if (!m_namespace || m_namespace->first != hints.code)
        m_namespace.emplace(hints.code, namespaceFor(hints.code));
    QString ns = m_namespace->second; // a copy: co_return moves from what it is given
    co_return ns;
}

QString OfflineStore::resolveFile(const QString& ns) const
{
    return m_documents.path() + QStringLiteral("/kavo_offline_") + ns + QStringLiteral(".enc");
}

QCoro::Task<OfflineStore::StoreKey> OfflineStore::keyFromEntry(const QString& ns, std::optional<QString> entry)
{
    // A failing secure store has thrown before this: a key is minted only when the entry is really
    // absent, never because the store could not be asked, or the old file would become unreadable.
    if (entry && !entry->isEmpty()) {
        auto decoded = QByteArray::fromBase64Encoding(entry->toUtf8(), QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded || decoded.decoded.size() != Cipher::keySize)
            co_return StoreKey{std::nullopt, *entry};
        co_return StoreKey{std::move(decoded.decoded), *entry};
    }
    const QByteArray key = randomBytes(Cipher::keySize);
    const QString text = QString::fromLatin1(key.toBase64());
    co_await m_secureStore.write(keyEntryFor(ns), text);
    co_return StoreKey{key, text};
}

QByteArray OfflineStore::randomBytes(int count)
{
    return m_cipher->randomBytes(count);
}

std::shared_ptr<kavo::StoreLockFile> OfflineStore::lockFileFor(const QString& path)
{
    if (!m_file || m_file->path != path) {
        m_content.reset();
        m_file.emplace(path);
        m_lockFile = std::make_shared<kavo::StoreLockFile>(kavo::StoreLockFile::pathFor(path));
    }
    return m_lockFile;
}

QCoro::Task<OfflineStore::Content*> OfflineStore::load(const QString& ns)
{
    const QString path = resolveFile(ns);
    const std::shared_ptr<kavo::StoreLockFile> lock = lockFileFor(path);
    // The generation is taken before the file, so that a save landing in between shows next time.
    std::optional<std::uint64_t> generation = lock->generation();
    std::optional<std::optional<QString>> entry;
    if (m_content && m_content->ns == ns && generation && m_content->generation == generation && m_content->stamp) {
        const std::optional<kavo::PathStamp> now = kavo::stampPath(*m_file);
        if (now && *now == *m_content->stamp) {
            if (!m_content->keyEntry)
                co_return m_content.get();
            // The key is asked for as a read of the file asks for it: an entry lost or changed since
            // changes what the file reads as.
            entry = co_await m_secureStore.read(keyEntryFor(ns));
            if (*entry == m_content->keyEntry)
                co_return m_content.get();
        }
    }
    m_content.reset();
    lock->recheck();
    generation = lock->generation();
    m_content = co_await readFile(ns, path, generation, std::move(entry));
    co_return m_content.get();
}

QCoro::Task<OfflineStore::Content*> OfflineStore::loadCurrent(std::optional<QString> ns)
{
    if (!ns)
        ns = co_await resolveNamespace();
    co_return co_await load(*ns);
}

QCoro::Task<std::unique_ptr<OfflineStore::Content>> OfflineStore::readFile(QString ns, QString path,
                                                                         std::optional<std::uint64_t> generation,
                                                                         std::optional<std::optional<QString>> entry)
{
    auto content = std::make_unique<Content>();
    content->ns = ns;
    content->path = path;
    content->generation = generation;
    const std::optional<kavo::PathStamp> found = kavo::stampPath(*m_file);
    if (found && !found->exists) {
        content->stamp = found;
        co_return content;
    }
    QFile file(path);
    if (!file.exists())
        co_return content;
    if (!file.open(QIODevice::ReadOnly))
        throw OfflineStoreError(readFailedText());
    // Stamped before reading: a change while reading shows as a new stamp next time.
    if (const std::optional<kavo::FileStamp> opened = kavo::stampOpenFile(file))
        content->stamp = kavo::PathStamp{true, *opened};
    const QByteArray raw = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw OfflineStoreError(readFailedText());
    file.close();
    if (raw.trimmed().isEmpty())
        co_return content;

    content->unreadable = true;
    const std::optional<Json> envelope = json::parse(raw);
    if (!envelope || !envelope->is_object()) {
        qCWarning(kavoStore) << "the local data file is not an envelope; it reads as unreadable";
        co_return content;
    }
    const std::optional<QByteArray> cipherText = envelopeBytes(*envelope, "cipher_text");
    const std::optional<QByteArray> nonce = envelopeBytes(*envelope, "nonce");
    const std::optional<QByteArray> mac = envelopeBytes(*envelope, "mac");
    if (!cipherText || !nonce || !mac || nonce->size() != Cipher::nonceSize || mac->size() != Cipher::tagSize) {
        qCWarning(kavoStore) << "the local data file's envelope lacks a member or has one of a wrong size";
        co_return content;
    }

    if (!entry)
        entry = co_await m_secureStore.read(keyEntryFor(ns));
    StoreKey key = co_await keyFromEntry(ns, std::move(*entry));
    content->keyEntry = key.entry;
    content->key = std::move(key.key);
    if (!content->key) {
        qCWarning(kavoStore) << "the stored key of the local data is not a key; the file reads as unreadable";
        co_return content;
    }
    const std::optional<QByteArray> plain = m_cipher->decrypt(*content->key, *nonce, *cipherText, *mac);
    if (!plain) {
        qCWarning(kavoStore) << "the local data file does not open with the stored key";
        co_return content;
    }
    std::optional<Json> map = json::parse(*plain);
    if (!map || !map->is_object()) {
        qCWarning(kavoStore) << "the local data file opened but holds no JSON object";
        co_return content;
    }
    content->members.reserve(map->size());
    for (auto& [name, value] : map->items()) {
        Member m;
        m.name = name;
        m.key = json::dump(Json(name));
        m.value = std::move(value);
        content->members.push_back(std::move(m));
    }
    content->unreadable = false;
    co_return content;
}

QCoro::Task<void> OfflineStore::writeEnvelope(Content& content, WriteOn where)
{
    if (!content.key) {
        StoreKey key = co_await keyFromEntry(content.ns, co_await m_secureStore.read(keyEntryFor(content.ns)));
        content.keyEntry = key.entry;
        content.key = std::move(key.key);
    }
    if (!content.key)
        throw OfflineStoreError(QStringLiteral("مفتاح تشفير البيانات المحلية المحفوظ غير صالح."));

    const QByteArray nonce = randomBytes(Cipher::nonceSize);
    if (where == WriteOn::thisThread) {
        sealAndWrite(*m_cipher, *content.key, nonce, content.plain(), content.path, content.unreadable);
    } else {
        // The answers of a refresh arrive while this write waits for the disk: their saves queue
        // up meanwhile and go into the next write together. A queue save stays in place unless
        // asked otherwise: between two posts of a replay the hand-over would cost more than it frees.
        // Named, not temporaries of the co_await: GCC 12 destroys a temporary with captures twice
        // there.
        std::function<void()> job = [cipher = m_cipher.get(), key = *content.key, nonce, plain = content.plain(),
                                     path = content.path, moveOldAside = content.unreadable] {
            sealAndWrite(*cipher, key, nonce, plain, path, moveOldAside);
        };
        OnWriterThread written(m_writer, m_writerContext, std::move(job));
        co_await written;
    }
    content.unreadable = false;
    // The new file is in place: raising the generation tells every other window. The lock is still
    // held, so the file is the one just written.
    content.generation = lockFileFor(content.path)->raise();
    content.stamp = content.exact ? kavo::stampPath(*m_file) : std::nullopt;
}

QCoro::Task<QString> OfflineStore::currentNamespace()
{
    co_return co_await resolveNamespace();
}

// Held from the read of a save to its rename, so that another client process on the same file
// neither saves in between nor renames its own content over this one.
class OfflineStore::FileLock {
public:
    explicit FileLock(std::shared_ptr<kavo::StoreLockFile> file) : m_file(std::move(file)) {}
    ~FileLock() { m_file->unlock(); }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

private:
    std::shared_ptr<kavo::StoreLockFile> m_file;
};

QCoro::Task<std::unique_ptr<OfflineStore::FileLock>> OfflineStore::lockFile(const QString& ns)
{
    const QString path = resolveFile(ns);
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        throw OfflineStoreError(QStringLiteral("تعذر إنشاء مجلد البيانات المحلية."));
    const std::shared_ptr<kavo::StoreLockFile> file = lockFileFor(path);
    // Polled from the event loop: a wait of the other process must not freeze this window.
    const QDeadlineTimer deadline(m_lockTimeout);
    for (;;) {
        switch (file->tryLock()) {
        case kavo::StoreLockFile::Attempt::taken:
            co_return std::make_unique<FileLock>(file);
        case kavo::StoreLockFile::Attempt::failed:
            throw OfflineStoreError(writeFailedText());
        case kavo::StoreLockFile::Attempt::busy:
            break;
        }
        if (deadline.hasExpired())
            throw OfflineStoreError(lockBusyText());
        co_await QCoro::sleepFor(std::chrono::milliseconds(20));
    }
}

QCoro::Task<void> OfflineStore::save(QString ns, std::function<bool(Content&)> change, WriteOn where)
{
    const auto fileLock = co_await lockFile(ns);
    try {
        Content* content = co_await load(ns);
        if (change(*content))
            co_await writeEnvelope(*content, where);
    } catch (...) {
        // The content in memory may be changed in part: the next operation reads the file again.
        m_content.reset();
        throw;
    }
}

struct OfflineStore::EntrySave {
    std::uint64_t turn = 0;
    const char* key = nullptr;
    Json value;
    // Written by the save of an earlier turn, with this outcome.
    bool done = false;
    std::exception_ptr failure;
};

QCoro::Task<void> OfflineStore::saveEntry(const char* key, Json value)
{
    auto mine = std::make_shared<EntrySave>();
    mine->turn = m_lock.turnsAsked();
    mine->key = key;
    mine->value = std::move(value);
    m_waitingEntrySaves.push_back(mine);
    auto guard = co_await m_lock.lock();
    std::erase(m_waitingEntrySaves, mine);
    if (mine->done) {
        if (mine->failure)
            std::rethrow_exception(mine->failure);
        co_return;
    }
    const QString ns = co_await resolveNamespace();
    // Taken when the content is changed: the saves of the turns right after this one, with no
    // other operation between them, end as if each had written in its turn.
    std::vector<std::shared_ptr<EntrySave>> joined;
    const auto apply = [&](Content& content, const EntrySave& entry, const Json& stamp) {
        content.put(entry.key, entry.value);
        content.put(std::string(entry.key) + "_synced_at", stamp);
    };
    const auto change = [&](Content& content) {
        const Json stamp(kavo::nowLocalTimeText().toStdString());
        apply(content, *mine, stamp);
        std::uint64_t next = mine->turn + 1;
        while (!m_waitingEntrySaves.empty() && m_waitingEntrySaves.front()->turn == next) {
            joined.push_back(m_waitingEntrySaves.front());
            m_waitingEntrySaves.pop_front();
            apply(content, *joined.back(), stamp);
            ++next;
        }
        return true;
    };
    try {
        co_await save(ns, change, WriteOn::writerThread);
    } catch (...) {
        for (const auto& entry : joined) {
            entry->done = true;
            entry->failure = std::current_exception();
        }
        throw;
    }
    for (const auto& entry : joined)
        entry->done = true;
}

QCoro::Task<QList<ProductEntity>> OfflineStore::readProducts(QString search)
{
    auto guard = co_await m_lock.lock();
    Content& content = *co_await loadCurrent(std::nullopt);
    QList<ProductEntity> products = content.records(content.products, "products", &ProductEntity::fromJson);
    products.removeIf([&](const ProductEntity& p) {
        return !matchesSearch(search, {&p.name, &p.sku, &p.warehouseName});
    });
    co_return products;
}

QCoro::Task<QList<ClientEntity>> OfflineStore::readClients(QString search)
{
    auto guard = co_await m_lock.lock();
    Content& content = *co_await loadCurrent(std::nullopt);
    QList<ClientEntity> clients = content.records(content.clients, "clients", &ClientEntity::fromJson);
    clients.removeIf([&](const ClientEntity& c) { return !matchesSearch(search, {&c.name, &c.phone, &c.email}); });
    co_return clients;
}

QCoro::Task<QList<CashAccountEntity>> OfflineStore::readCashAccounts()
{
    auto guard = co_await m_lock.lock();
    Content& content = *co_await loadCurrent(std::nullopt);
    QList<CashAccountEntity> accounts = content.records(content.cashAccounts, "cash_accounts", &CashAccountEntity::fromJson);
    co_return accounts;
}

QCoro::Task<std::optional<DashboardData>> OfflineStore::readDashboard()
{
    auto guard = co_await m_lock.lock();
    Content& content = *co_await loadCurrent(std::nullopt);
    if (!content.dashboard) {
        const Json* value = content.value("dashboard");
        if (value && value->is_object())
            content.dashboard.emplace(DashboardData::fromJson(*value));
        else
            content.dashboard.emplace(std::nullopt);
    }
    std::optional<DashboardData> dashboard = *content.dashboard;
    co_return dashboard;
}

QCoro::Task<void> OfflineStore::saveProducts(QList<ProductEntity> products)
{
    co_await saveEntry("products", listJson(products, &productEntityToJson));
}

QCoro::Task<void> OfflineStore::saveClients(QList<ClientEntity> clients)
{
    co_await saveEntry("clients", listJson(clients, &clientEntityToJson));
}

QCoro::Task<void> OfflineStore::saveCashAccounts(QList<CashAccountEntity> accounts)
{
    co_await saveEntry("cash_accounts", listJson(accounts, &cashAccountEntityToJson));
}

QCoro::Task<void> OfflineStore::saveDashboard(DashboardData dashboard)
{
    co_await saveEntry("dashboard", dashboardDataToJson(dashboard));
}

QCoro::Task<QList<QueuedSyncOperation>> OfflineStore::readQueuedOperations(std::optional<QString> ns)
{
    auto guard = co_await m_lock.lock();
    Content& content = *co_await loadCurrent(std::move(ns));
    // A copy: co_return moves from what it is given, and the list in memory stays.
    QList<QueuedSyncOperation> queue = content.queueRecords().sorted;
    co_return queue;
}

OfflineStore::Rewrite OfflineStore::rewriteQueue(Content& content, const std::optional<QString>& dropId,
                                                const QList<QueuedSyncOperation>& replacements, bool appendAlways,
                                                bool writeAlways)
{
    Queue& queue = content.queueRecords();
    Rewrite result;
    result.stored.fill(false, replacements.size());
    // Where an operation of this id goes: -1 dropped for dropId, n replaced by replacements[n].
    const std::optional<QString> drop = dropId ? std::optional(storedId(*dropId)) : std::nullopt;
    QList<QString> replacementIds;
    for (const QueuedSyncOperation& op : replacements)
        replacementIds.push_back(storedId(op.localId));
    auto fate = [&](const QString& id) -> std::optional<qsizetype> {
        if (drop && id == *drop)
            return -1;
        const qsizetype at = replacementIds.indexOf(id);
        return at < 0 ? std::nullopt : std::optional(at);
    };

    std::vector<bool> leaves(std::size_t(queue.ids.size()), false);
    for (qsizetype i = 0; i < queue.ids.size(); ++i) {
        if (const auto which = fate(queue.ids[i])) {
            leaves[std::size_t(i)] = true;
            if (*which < 0)
                result.dropped = true;
            else
                result.stored[*which] = true;
        }
    }
    result.changed = writeAlways || result.dropped || result.stored.contains(true);
    if (!result.changed)
        return result;

    qsizetype kept = 0;
    for (qsizetype i = 0; i < queue.ids.size(); ++i) {
        if (leaves[std::size_t(i)])
            continue;
        if (kept != i) {
            queue.ids[kept] = std::move(queue.ids[i]);
            queue.texts[kept] = std::move(queue.texts[i]);
        }
        ++kept;
    }
    queue.ids.resize(kept);
    queue.texts.resize(kept);
    queue.sorted.removeIf([&](const QueuedSyncOperation& op) { return fate(op.localId).has_value(); });

    // Each new operation is kept as the file will read it back; it reads after every stored
    // operation of the same time and id, as a stable sort places the last one stored.
    for (qsizetype i = 0; i < replacements.size(); ++i) {
        if (!appendAlways && !result.stored[i])
            continue;
        QByteArray text = json::dump(replacements[i].toJson());
        const std::optional<Json> read = json::parse(text);
        QueuedSyncOperation op = read ? QueuedSyncOperation::fromJson(*read) : replacements[i];
        if (!read)
            content.exact = false;
        queue.ids.push_back(op.localId);
        queue.texts.push_back(std::move(text));
        const auto at = std::upper_bound(queue.sorted.begin(), queue.sorted.end(), op, readsBefore);
        queue.sorted.insert(at, std::move(op));
    }
    queue.rewritten = true;
    Member& member = content.slot(queueKey);
    member.value = Json();
    member.text = QByteArray();
    return result;
}

QCoro::Task<void> OfflineStore::saveQueuedOperation(QueuedSyncOperation operation, std::optional<QString> ns)
{
    auto guard = co_await m_lock.lock();
    if (!ns)
        ns = co_await resolveNamespace();
    QList<QueuedSyncOperation> appended;
    appended.push_back(std::move(operation));
    co_await save(*ns, [&](Content& content) { return rewriteQueue(content, std::nullopt, appended, true, true).changed; });
}

QCoro::Task<bool> OfflineStore::updateQueuedOperation(QueuedSyncOperation operation, std::optional<QString> ns)
{
    QList<QueuedSyncOperation> updates;
    updates.push_back(std::move(operation));
    const QList<bool> stored = co_await changeQueuedOperations(std::nullopt, std::move(updates), std::move(ns));
    co_return stored.front();
}

QCoro::Task<void> OfflineStore::removeQueuedOperation(QString localId, std::optional<QString> ns)
{
    auto guard = co_await m_lock.lock();
    if (!ns)
        ns = co_await resolveNamespace();
    // An id that is not stored still rewrites the file, with the same queue.
    co_await save(*ns, [&](Content& content) { return rewriteQueue(content, localId, {}, false, true).changed; });
}

QCoro::Task<QList<bool>> OfflineStore::changeQueuedOperations(std::optional<QString> removeId,
                                                              QList<QueuedSyncOperation> updates,
                                                              std::optional<QString> ns, WriteOn where)
{
    auto guard = co_await m_lock.lock();
    if (!ns)
        ns = co_await resolveNamespace();
    QList<bool> stored;
    co_await save(
        *ns,
        [&](Content& content) {
            const Rewrite change = rewriteQueue(content, removeId, updates, false, false);
            stored = change.stored;
            return change.changed;
        },
        where);
    co_return stored;
}

QString OfflineStore::generateLocalId()
{
    using namespace std::chrono;
    const auto micros = duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
    QString id = QString::number(micros);
    int digits = 0;
    while (digits < 8) {
        const QByteArray drawn = randomBytes(16);
        for (char c : drawn) {
            const auto byte = static_cast<unsigned char>(c);
            // Bytes of 250 and above are drawn again so that every digit is equally likely.
            if (byte >= 250)
                continue;
            id += QLatin1Char(char('0' + byte % 10));
            if (++digits == 8)
                break;
        }
    }
    return id;
}
