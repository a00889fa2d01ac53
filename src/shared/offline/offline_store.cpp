#include "shared/offline/offline_store.h"

#include "platform/cipher.h"
#include "platform/documents_folder.h"
#include "platform/secure_store.h"
#include "shared/models/catalogue_records.h"
#include "shared/models/finance_records.h"
#include "shared/models/oversight_records.h"
#include "shared/models/party_records.h"
#include "shared/offline/offline_serializers.h"
#include "shared/offline/store_text.h"
#include "shared/storage/auth_storage.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QCoro/QCoroTimer>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <deque>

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

// A Base64 member of the envelope; nullopt when the text is not strict Base64.
std::optional<QByteArray> envelopeBytes(const Json& envelope, const char* key)
{
    const Json* value = json::find(envelope, key);
    const QByteArray text = value ? json::textForm(*value).toUtf8() : QByteArray();
    auto decoded = QByteArray::fromBase64Encoding(text, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return std::move(decoded.decoded);
}

std::optional<QByteArray> base64Bytes(QByteArrayView text)
{
    auto decoded = QByteArray::fromBase64Encoding(QByteArray::fromRawData(text.data(), text.size()),
                                                  QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return std::move(decoded.decoded);
}

QList<QueuedSyncOperation> storedQueue(const Json& map)
{
    return json::readList(map, queueKey, &QueuedSyncOperation::fromJson);
}

// As storedQueue, but each payload is moved into its operation instead of copied (the map is
// spent): the payloads are most of the queue's bytes.
QList<QueuedSyncOperation> takeQueue(Json& map)
{
    const auto it = map.find(queueKey);
    if (it == map.end() || !it->is_array())
        return storedQueue(map);
    QList<QueuedSyncOperation> queue;
    queue.reserve(qsizetype(it->size()));
    for (Json& element : *it) {
        if (!element.is_object())
            throw kavo::JsonReadError(QString::fromUtf8(queueKey));
        const auto payload = element.find("payload");
        if (payload == element.end() || !payload->is_object()) {
            queue.push_back(QueuedSyncOperation::fromJson(element));
            continue;
        }
        Json taken = std::move(*payload);
        *payload = nullptr;
        QueuedSyncOperation op = QueuedSyncOperation::fromJson(element);
        op.payload = std::move(taken);
        queue.push_back(std::move(op));
    }
    return queue;
}

// The local id of a stored operation that is exactly in the form toJson writes (its keys in order,
// each value of the type toJson gives it), so that a save can keep its bytes as they are; nullopt
// sends the operation through fromJson and toJson instead.
std::optional<QByteArrayView> keptOperationId(QByteArrayView element)
{
    static constexpr QByteArrayView keys[] = {
        "\"local_id\"",   "\"kind\"",       "\"payload\"", "\"title\"",    "\"operation_date\"", "\"total_amount\"",
        "\"item_count\"", "\"created_at\"", "\"updated_at\"", "\"status\"", "\"attempts\"",       "\"last_error\""};
    const auto members = kavo::storetext::splitObject(element);
    if (!members || members->size() != std::size(keys))
        return std::nullopt;
    for (std::size_t i = 0; i < std::size(keys); ++i) {
        const QByteArrayView v = (*members)[i].value;
        if ((*members)[i].key != keys[i] || v.isEmpty())
            return std::nullopt;
        bool ok = true;
        switch (i) {
        case 2: ok = v.front() == '{'; break;
        case 5: {
            double d = 0;
            const auto r = std::from_chars(v.begin(), v.end(), d);
            ok = r.ec == std::errc() && r.ptr == v.end() && std::isfinite(d)
                && (v.contains('.') || v.contains('e') || v.contains('E'));
            break;
        }
        case 6:
        case 10: {
            std::int64_t n = 0;
            const auto r = std::from_chars(v.begin(), v.end(), n);
            ok = r.ec == std::errc() && r.ptr == v.end();
            break;
        }
        case 9: ok = v == "\"queued\"" || v == "\"syncing\"" || v == "\"conflict\""; break;
        case 11: ok = v.front() == '"' || v == "null"; break;
        default: ok = v.front() == '"'; break;
        }
        if (!ok)
            return std::nullopt;
    }
    return kavo::storetext::plainString((*members)[0].value);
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

// Keeps an unreadable file next to the new one so that whatever was queued under a lost or
// changed key can still be recovered by hand.
void moveAside(const QString& path)
{
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
    const QString base = path + QStringLiteral(".unreadable-") + stamp;
    QString target = base;
    for (int n = 2; QFileInfo::exists(target); ++n)
        target = base + QLatin1Char('-') + QString::number(n);
    if (!QFile::rename(path, target))
        throw OfflineStoreError(QStringLiteral("تعذر الاحتفاظ بنسخة من ملف البيانات المحلية غير المقروء، فلم يُحفظ شيء."));
}

} // namespace

struct OfflineStore::Content {
    QString ns;
    QString path;
    // The content as text while it is in the compact layout that this client writes (the usual
    // case): reads parse only the member they need and saves keep the bytes of what they do not
    // change. Any other layout is parsed whole into `map`.
    std::optional<kavo::storetext::ContentText> text;
    Json map = Json::object();
    // The file held bytes that could not be decrypted or read as a content map.
    bool unreadable = false;
    // The key as found (or created) while reading, reused by the write of the same operation.
    std::optional<QByteArray> key;

    // Leaves the text form for the parsed map, for anything the text form does not handle.
    void generalize()
    {
        if (!text)
            return;
        std::optional<Json> parsed = json::parse(text->join());
        text.reset();
        map = parsed && parsed->is_object() ? std::move(*parsed) : Json::object();
    }

    // The member's value (null when absent), with the general parser's meaning.
    Json member(const char* name)
    {
        if (text) {
            const std::optional<QByteArrayView> raw = text->find(name);
            if (!raw)
                return Json();
            if (std::optional<Json> value = kavo::storetext::parse(*raw))
                return std::move(*value);
            generalize();
        }
        const auto it = map.find(name);
        return it == map.end() ? Json() : *it;
    }

    // An object holding only that member, for the list readers.
    Json holding(const char* name)
    {
        Json holder = Json::object();
        Json value = member(name);
        if (!value.is_null())
            holder[name] = std::move(value);
        return holder;
    }

    void put(const std::string& name, const Json& value)
    {
        if (text)
            text->set(name, json::dump(value));
        else
            map[name] = value;
    }

    QByteArray plain() const { return text ? text->join() : json::dump(map); }
};

OfflineStore::OfflineStore(SecureStore& secureStore, AuthStorage& authStorage, DocumentsFolder& documents,
                           std::unique_ptr<Cipher> cipher)
    : m_secureStore(secureStore), m_authStorage(authStorage), m_documents(documents), m_cipher(std::move(cipher))
{
}

OfflineStore::~OfflineStore() = default;

QCoro::Task<QString> OfflineStore::resolveNamespace()
{
    const LoginHints hints = co_await m_authStorage.readLoginHints();
    co_return namespaceFor(hints.code);
}

QString OfflineStore::resolveFile(const QString& ns) const
{
    return m_documents.path() + QStringLiteral("/kavo_offline_") + ns + QStringLiteral(".enc");
}

QCoro::Task<std::optional<QByteArray>> OfflineStore::readOrCreateKey(const QString& ns)
{
    const QString entry = QStringLiteral("offline_store_key_") + ns;
    // A failing secure store throws here: a key is minted only when the entry is really absent,
    // never because the store could not be asked, or the old file would become unreadable.
    const std::optional<QString> stored = co_await m_secureStore.read(entry);
    if (stored && !stored->isEmpty()) {
        auto decoded = QByteArray::fromBase64Encoding(stored->toUtf8(), QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded || decoded.decoded.size() != Cipher::keySize)
            co_return std::nullopt;
        co_return std::move(decoded.decoded);
    }
    const QByteArray key = randomBytes(Cipher::keySize);
    co_await m_secureStore.write(entry, QString::fromLatin1(key.toBase64()));
    co_return key;
}

QByteArray OfflineStore::randomBytes(int count)
{
    return m_cipher->randomBytes(count);
}

QCoro::Task<OfflineStore::Content> OfflineStore::readEnvelope(const QString& ns)
{
    Content content;
    content.ns = ns;
    content.path = resolveFile(ns);
    QFile file(content.path);
    if (!file.exists())
        co_return content;
    if (!file.open(QIODevice::ReadOnly))
        throw OfflineStoreError(readFailedText());
    const QByteArray raw = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw OfflineStoreError(readFailedText());
    file.close();
    if (raw.trimmed().isEmpty())
        co_return content;

    content.unreadable = true;
    std::optional<QByteArray> cipherText, nonce, mac;
    if (const auto parts = kavo::storetext::splitEnvelope(raw)) {
        cipherText = base64Bytes(parts->cipherText);
        nonce = base64Bytes(parts->nonce);
        mac = base64Bytes(parts->mac);
    } else {
        // Any other layout of the envelope (white space, member order) goes through the general parser.
        const std::optional<Json> envelope = json::parse(raw);
        if (!envelope || !envelope->is_object())
            co_return content;
        cipherText = envelopeBytes(*envelope, "cipher_text");
        nonce = envelopeBytes(*envelope, "nonce");
        mac = envelopeBytes(*envelope, "mac");
    }
    if (!cipherText || !nonce || !mac || nonce->size() != Cipher::nonceSize || mac->size() != Cipher::tagSize)
        co_return content;

    content.key = co_await readOrCreateKey(ns);
    if (!content.key)
        co_return content;
    std::optional<QByteArray> plain = m_cipher->decrypt(*content.key, *nonce, *cipherText, *mac);
    if (!plain)
        co_return content;
    content.text = kavo::storetext::ContentText::split(*plain);
    if (!content.text) {
        std::optional<Json> map = json::parse(*plain);
        if (!map || !map->is_object())
            co_return content;
        content.map = std::move(*map);
    }
    content.unreadable = false;
    co_return content;
}

QCoro::Task<void> OfflineStore::writeEnvelope(Content& content)
{
    if (!content.key)
        content.key = co_await readOrCreateKey(content.ns);
    if (!content.key)
        throw OfflineStoreError(QStringLiteral("مفتاح تشفير البيانات المحلية المحفوظ غير صالح."));

    const QByteArray nonce = randomBytes(Cipher::nonceSize);
    const Cipher::Sealed sealed = m_cipher->encrypt(*content.key, nonce, content.plain());
    const QByteArray text = kavo::storetext::joinEnvelope(nonce, sealed.cipherText, sealed.tag);

    const QString folder = QFileInfo(content.path).absolutePath();
    if (!QDir().mkpath(folder))
        throw OfflineStoreError(QStringLiteral("تعذر إنشاء مجلد البيانات المحلية."));
    if (content.unreadable && QFileInfo::exists(content.path))
        moveAside(content.path);

    // Written to a temporary file, synced and renamed over the old one, so a crash or a full disk
    // leaves either the old file or the new one, never a cut-off file.
    QSaveFile file(content.path);
    if (!file.open(QIODevice::WriteOnly))
        throw OfflineStoreError(writeFailedText());
    if (file.write(text) != text.size()) {
        file.cancelWriting();
        throw OfflineStoreError(writeFailedText());
    }
    if (!file.commit())
        throw OfflineStoreError(writeFailedText());
    content.unreadable = false;
}

QCoro::Task<QString> OfflineStore::currentNamespace()
{
    co_return co_await resolveNamespace();
}

QCoro::Task<OfflineStore::Content> OfflineStore::readForSave(std::optional<QString> ns)
{
    if (!ns)
        ns = co_await resolveNamespace();
    co_return co_await readEnvelope(*ns);
}

// Held from the read of a save to its rename, so that another client process on the same file
// neither reads in between nor renames its own content over this one.
class OfflineStore::FileLock {
public:
    explicit FileLock(const QString& path) : lock(path) {}
    QLockFile lock;
};

QCoro::Task<std::unique_ptr<OfflineStore::FileLock>> OfflineStore::lockFile(const QString& ns)
{
    const QString path = resolveFile(ns);
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        throw OfflineStoreError(QStringLiteral("تعذر إنشاء مجلد البيانات المحلية."));
    auto held = std::make_unique<FileLock>(path + QStringLiteral(".lock"));
    // Polled from the event loop: a wait of the other process must not freeze this window. A lock
    // left by a process that has ended is taken over by tryLock itself.
    const QDeadlineTimer deadline(m_lockTimeout);
    while (!held->lock.tryLock(0)) {
        if (held->lock.error() != QLockFile::LockFailedError)
            throw OfflineStoreError(writeFailedText());
        if (deadline.hasExpired())
            throw OfflineStoreError(lockBusyText());
        co_await QCoro::sleepFor(std::chrono::milliseconds(20));
    }
    co_return held;
}

QCoro::Task<Json> OfflineStore::readMember(const char* key, std::optional<QString> ns)
{
    Content content = co_await readForSave(std::move(ns));
    co_return content.holding(key);
}

QCoro::Task<void> OfflineStore::saveEntry(const char* key, Json value)
{
    const QString ns = co_await resolveNamespace();
    const auto fileLock = co_await lockFile(ns);
    Content content = co_await readForSave(ns);
    content.put(key, value);
    content.put(std::string(key) + "_synced_at", Json(kavo::nowLocalTimeText().toStdString()));
    co_await writeEnvelope(content);
}

QCoro::Task<QList<ProductEntity>> OfflineStore::readProducts(QString search)
{
    auto guard = co_await m_lock.lock();
    const Json map = co_await readMember("products");
    QList<ProductEntity> products = json::readList(map, "products", &ProductEntity::fromJson);
    products.removeIf([&](const ProductEntity& p) {
        return !matchesSearch(search, {&p.name, &p.sku, &p.warehouseName});
    });
    co_return products;
}

QCoro::Task<QList<ClientEntity>> OfflineStore::readClients(QString search)
{
    auto guard = co_await m_lock.lock();
    const Json map = co_await readMember("clients");
    QList<ClientEntity> clients = json::readList(map, "clients", &ClientEntity::fromJson);
    clients.removeIf([&](const ClientEntity& c) { return !matchesSearch(search, {&c.name, &c.phone, &c.email}); });
    co_return clients;
}

QCoro::Task<QList<CashAccountEntity>> OfflineStore::readCashAccounts()
{
    auto guard = co_await m_lock.lock();
    const Json map = co_await readMember("cash_accounts");
    co_return json::readList(map, "cash_accounts", &CashAccountEntity::fromJson);
}

QCoro::Task<std::optional<DashboardData>> OfflineStore::readDashboard()
{
    auto guard = co_await m_lock.lock();
    const Json map = co_await readMember("dashboard");
    const auto it = map.find("dashboard");
    if (it == map.end() || !it->is_object())
        co_return std::nullopt;
    co_return DashboardData::fromJson(*it);
}

QCoro::Task<void> OfflineStore::saveProducts(QList<ProductEntity> products)
{
    auto guard = co_await m_lock.lock();
    co_await saveEntry("products", listJson(products, &productEntityToJson));
}

QCoro::Task<void> OfflineStore::saveClients(QList<ClientEntity> clients)
{
    auto guard = co_await m_lock.lock();
    co_await saveEntry("clients", listJson(clients, &clientEntityToJson));
}

QCoro::Task<void> OfflineStore::saveCashAccounts(QList<CashAccountEntity> accounts)
{
    auto guard = co_await m_lock.lock();
    co_await saveEntry("cash_accounts", listJson(accounts, &cashAccountEntityToJson));
}

QCoro::Task<void> OfflineStore::saveDashboard(DashboardData dashboard)
{
    auto guard = co_await m_lock.lock();
    co_await saveEntry("dashboard", dashboardDataToJson(dashboard));
}

QCoro::Task<QList<QueuedSyncOperation>> OfflineStore::readQueuedOperations(std::optional<QString> ns)
{
    auto guard = co_await m_lock.lock();
    Json map = co_await readMember(queueKey, std::move(ns));
    QList<QueuedSyncOperation> queue = takeQueue(map);
    // Equal creation times fall back to the local id, so replay order never depends on storage order.
    std::stable_sort(queue.begin(), queue.end(), [](const QueuedSyncOperation& a, const QueuedSyncOperation& b) {
        if (a.createdAt != b.createdAt)
            return a.createdAt < b.createdAt;
        return a.localId < b.localId;
    });
    co_return queue;
}

OfflineStore::Rewrite OfflineStore::rewriteQueue(Content& content, const std::optional<QString>& dropId,
                                                const QList<QueuedSyncOperation>& replacements, bool appendAlways)
{
    Rewrite result;
    result.stored.fill(false, replacements.size());
    // Where an operation of this id (UTF-8, as the file holds it) goes: -1 dropped for dropId, n
    // replaced by replacements[n].
    const QByteArray dropUtf8 = dropId ? dropId->toUtf8() : QByteArray();
    QList<QByteArray> replacementUtf8;
    for (const QueuedSyncOperation& op : replacements)
        replacementUtf8.push_back(op.localId.toUtf8());
    auto fate = [&](QByteArrayView id) -> std::optional<qsizetype> {
        if (dropId && id == dropUtf8)
            return -1;
        for (qsizetype i = 0; i < replacementUtf8.size(); ++i) {
            if (id == replacementUtf8[i])
                return i;
        }
        return std::nullopt;
    };
    auto note = [&](qsizetype which) {
        if (which < 0)
            result.dropped = true;
        else
            result.stored[which] = true;
    };

    std::optional<std::vector<QByteArrayView>> elements;
    if (content.text) {
        if (const std::optional<QByteArrayView> raw = content.text->find(queueKey)) {
            if (*raw != "null")
                elements = kavo::storetext::splitArray(*raw);
        } else {
            elements.emplace();
        }
        if (!elements)
            content.generalize();
    }
    if (!content.text) {
        QList<QueuedSyncOperation> queue = storedQueue(content.map);
        queue.removeIf([&](const QueuedSyncOperation& op) {
            const auto which = fate(op.localId.toUtf8());
            if (which)
                note(*which);
            return which.has_value();
        });
        for (qsizetype i = 0; i < replacements.size(); ++i) {
            if (appendAlways || result.stored[i])
                queue.push_back(replacements[i]);
        }
        Json list = Json::array();
        for (const QueuedSyncOperation& op : queue)
            list.push_back(op.toJson());
        content.map[queueKey] = std::move(list);
        return result;
    }

    // Operations already in the written form keep their bytes; any other goes through fromJson and
    // toJson as a whole read would, failing the save the same way on a bad element.
    std::deque<QByteArray> rewritten; // stable addresses for the views below
    std::vector<QByteArrayView> kept;
    kept.reserve(elements->size() + std::size_t(replacements.size()));
    for (const QByteArrayView element : *elements) {
        if (const std::optional<QByteArrayView> id = keptOperationId(element)) {
            const auto which = fate(*id);
            if (which)
                note(*which);
            else
                kept.push_back(element);
            continue;
        }
        std::optional<Json> value = kavo::storetext::parse(element);
        if (!value)
            value = json::parse(element.toByteArray());
        if (!value || !value->is_object())
            throw kavo::JsonReadError(QString::fromUtf8(queueKey));
        const QueuedSyncOperation op = QueuedSyncOperation::fromJson(*value);
        if (const auto which = fate(op.localId.toUtf8())) {
            note(*which);
            continue;
        }
        rewritten.push_back(json::dump(op.toJson()));
        kept.push_back(rewritten.back());
    }
    for (qsizetype i = 0; i < replacements.size(); ++i) {
        if (appendAlways || result.stored[i]) {
            rewritten.push_back(json::dump(replacements[i].toJson()));
            kept.push_back(rewritten.back());
        }
    }
    qsizetype size = 2;
    for (const QByteArrayView e : kept)
        size += e.size() + 1;
    QByteArray list;
    list.reserve(size);
    list += '[';
    for (std::size_t i = 0; i < kept.size(); ++i) {
        if (i)
            list += ',';
        list += kept[i];
    }
    list += ']';
    content.text->set(queueKey, std::move(list));
    return result;
}

QCoro::Task<void> OfflineStore::saveQueuedOperation(QueuedSyncOperation operation, std::optional<QString> ns)
{
    auto guard = co_await m_lock.lock();
    if (!ns)
        ns = co_await resolveNamespace();
    const auto fileLock = co_await lockFile(*ns);
    Content content = co_await readForSave(ns);
    QList<QueuedSyncOperation> appended;
    appended.push_back(std::move(operation));
    rewriteQueue(content, std::nullopt, appended, true);
    co_await writeEnvelope(content);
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
    const auto fileLock = co_await lockFile(*ns);
    Content content = co_await readForSave(ns);
    // An id that is not stored still rewrites the file, with the same queue.
    rewriteQueue(content, localId, {}, false);
    co_await writeEnvelope(content);
}

QCoro::Task<QList<bool>> OfflineStore::changeQueuedOperations(std::optional<QString> removeId,
                                                              QList<QueuedSyncOperation> updates,
                                                              std::optional<QString> ns)
{
    auto guard = co_await m_lock.lock();
    if (!ns)
        ns = co_await resolveNamespace();
    const auto fileLock = co_await lockFile(*ns);
    Content content = co_await readForSave(ns);
    const Rewrite change = rewriteQueue(content, removeId, updates, false);
    if (change.dropped || change.stored.contains(true))
        co_await writeEnvelope(content);
    co_return change.stored;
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
