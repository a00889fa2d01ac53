#include "shared/offline/offline_store.h"

#include "platform/cipher.h"
#include "platform/documents_folder.h"
#include "platform/secure_store.h"
#include "shared/models/catalogue_records.h"
#include "shared/models/finance_records.h"
#include "shared/models/oversight_records.h"
#include "shared/models/party_records.h"
#include "shared/offline/offline_serializers.h"
#include "shared/storage/auth_storage.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <chrono>

namespace json = kavo::json;

namespace {

const char* const queueKey = "queued_operations";

QString readFailedText() { return QStringLiteral("تعذر قراءة ملف البيانات المحلية."); }
QString writeFailedText() { return QStringLiteral("تعذر حفظ ملف البيانات المحلية."); }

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

QList<QueuedSyncOperation> storedQueue(const Json& map)
{
    return json::readList(map, queueKey, &QueuedSyncOperation::fromJson);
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
    Json map = Json::object();
    // The file held bytes that could not be decrypted or read as a content map.
    bool unreadable = false;
    // The key as found (or created) while reading, reused by the write of the same operation.
    std::optional<QByteArray> key;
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
    const std::optional<Json> envelope = json::parse(raw);
    if (!envelope || !envelope->is_object())
        co_return content;
    const std::optional<QByteArray> cipherText = envelopeBytes(*envelope, "cipher_text");
    const std::optional<QByteArray> nonce = envelopeBytes(*envelope, "nonce");
    const std::optional<QByteArray> mac = envelopeBytes(*envelope, "mac");
    if (!cipherText || !nonce || !mac || nonce->size() != Cipher::nonceSize || mac->size() != Cipher::tagSize)
        co_return content;

    content.key = co_await readOrCreateKey(ns);
    if (!content.key)
        co_return content;
    const std::optional<QByteArray> plain = m_cipher->decrypt(*content.key, *nonce, *cipherText, *mac);
    if (!plain)
        co_return content;
    std::optional<Json> map = json::parse(*plain);
    if (!map || !map->is_object())
        co_return content;
    content.map = std::move(*map);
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
    const Cipher::Sealed sealed = m_cipher->encrypt(*content.key, nonce, json::dump(content.map));
    Json envelope = Json::object();
    envelope["nonce"] = nonce.toBase64().toStdString();
    envelope["cipher_text"] = sealed.cipherText.toBase64().toStdString();
    envelope["mac"] = sealed.tag.toBase64().toStdString();
    const QByteArray text = json::dump(envelope);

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

QCoro::Task<OfflineStore::Content> OfflineStore::readForSave()
{
    const QString ns = co_await resolveNamespace();
    co_return co_await readEnvelope(ns);
}

QCoro::Task<Json> OfflineStore::readContentMap()
{
    Content content = co_await readForSave();
    co_return std::move(content.map);
}

QCoro::Task<void> OfflineStore::saveEntry(const char* key, Json value)
{
    Content content = co_await readForSave();
    content.map[key] = std::move(value);
    content.map[std::string(key) + "_synced_at"] = kavo::nowLocalTimeText().toStdString();
    co_await writeEnvelope(content);
}

QCoro::Task<QList<ProductEntity>> OfflineStore::readProducts(QString search)
{
    auto guard = co_await m_lock.lock();
    const Json map = co_await readContentMap();
    QList<ProductEntity> products = json::readList(map, "products", &ProductEntity::fromJson);
    products.removeIf([&](const ProductEntity& p) {
        return !matchesSearch(search, {&p.name, &p.sku, &p.warehouseName});
    });
    co_return products;
}

QCoro::Task<QList<ClientEntity>> OfflineStore::readClients(QString search)
{
    auto guard = co_await m_lock.lock();
    const Json map = co_await readContentMap();
    QList<ClientEntity> clients = json::readList(map, "clients", &ClientEntity::fromJson);
    clients.removeIf([&](const ClientEntity& c) { return !matchesSearch(search, {&c.name, &c.phone, &c.email}); });
    co_return clients;
}

QCoro::Task<QList<CashAccountEntity>> OfflineStore::readCashAccounts()
{
    auto guard = co_await m_lock.lock();
    const Json map = co_await readContentMap();
    co_return json::readList(map, "cash_accounts", &CashAccountEntity::fromJson);
}

QCoro::Task<std::optional<DashboardData>> OfflineStore::readDashboard()
{
    auto guard = co_await m_lock.lock();
    const Json map = co_await readContentMap();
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

QCoro::Task<QList<QueuedSyncOperation>> OfflineStore::readQueuedOperations()
{
    auto guard = co_await m_lock.lock();
    const Content content = co_await readForSave();
    QList<QueuedSyncOperation> queue = storedQueue(content.map);
    // Equal creation times fall back to the local id, so replay order never depends on storage order.
    std::stable_sort(queue.begin(), queue.end(), [](const QueuedSyncOperation& a, const QueuedSyncOperation& b) {
        if (a.createdAt != b.createdAt)
            return a.createdAt < b.createdAt;
        return a.localId < b.localId;
    });
    co_return queue;
}

QCoro::Task<void> OfflineStore::saveQueuedOperation(QueuedSyncOperation operation)
{
    auto guard = co_await m_lock.lock();
    Content content = co_await readForSave();
    QList<QueuedSyncOperation> queue = storedQueue(content.map);
    queue.removeIf([&](const QueuedSyncOperation& op) { return op.localId == operation.localId; });
    queue.push_back(std::move(operation));
    Json list = Json::array();
    for (const QueuedSyncOperation& op : queue)
        list.push_back(op.toJson());
    content.map[queueKey] = std::move(list);
    co_await writeEnvelope(content);
}

QCoro::Task<void> OfflineStore::removeQueuedOperation(QString localId)
{
    auto guard = co_await m_lock.lock();
    Content content = co_await readForSave();
    QList<QueuedSyncOperation> queue = storedQueue(content.map);
    queue.removeIf([&](const QueuedSyncOperation& op) { return op.localId == localId; });
    Json list = Json::array();
    for (const QueuedSyncOperation& op : queue)
        list.push_back(op.toJson());
    content.map[queueKey] = std::move(list);
    co_await writeEnvelope(content);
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
