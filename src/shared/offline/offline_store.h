#pragma once

#include "shared/di/provider_container.h"
#include "shared/errors/error_text.h"
#include "shared/models/json_read.h"
#include "shared/offline/async_fifo_lock.h"
#include "shared/offline/offline_models.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>

struct CashAccountEntity;
struct ClientEntity;
struct DashboardData;
struct ProductEntity;
class AuthStorage;
class Cipher;
class DocumentsFolder;
class SecureStore;

class OfflineStoreError : public kavo::UserFacingError {
public:
    using UserFacingError::UserFacingError;
};

// The one local data store: cached reference data and the queue of operations entered offline, in
// one AES-256-GCM encrypted file per remembered login code. Nothing is kept in memory between
// calls; every operation reads the whole file and every save rewrites it. Operations run one at a
// time in call order, so concurrent saves never lose each other's keys or queued operations; a
// lock file beside the store file does the same between client processes.
class OfflineStore {
public:
    OfflineStore(SecureStore& secureStore, AuthStorage& authStorage, DocumentsFolder& documents,
                 std::unique_ptr<Cipher> cipher);
    ~OfflineStore();

    // Cached reference data. The searches match a product's name, sku and warehouse name, a
    // client's name, phone and email, case-insensitively; an empty search matches everything.
    QCoro::Task<QList<ProductEntity>> readProducts(QString search = QString());
    QCoro::Task<QList<ClientEntity>> readClients(QString search = QString());
    QCoro::Task<QList<CashAccountEntity>> readCashAccounts();
    QCoro::Task<std::optional<DashboardData>> readDashboard();
    // Each replaces its own list (or the dashboard) and stamps its "_synced_at" time.
    QCoro::Task<void> saveProducts(QList<ProductEntity> products);
    QCoro::Task<void> saveClients(QList<ClientEntity> clients);
    QCoro::Task<void> saveCashAccounts(QList<CashAccountEntity> accounts);
    QCoro::Task<void> saveDashboard(DashboardData dashboard);

    // The namespace of the remembered login code as it is now (trimmed, "default" when blank, in
    // the safe form used in file and key names).
    QCoro::Task<QString> currentNamespace();

    // The queue calls use the namespace they are given, or else the one current when they start: a
    // synchronisation run names the namespace it started under, so that nothing of one login is
    // ever read from or written to another login's file.
    // The queue, sorted by created_at (equal times by local_id).
    QCoro::Task<QList<QueuedSyncOperation>> readQueuedOperations(std::optional<QString> ns = std::nullopt);
    // Replaces the stored operation with the same local_id (moving it to the end), else appends.
    QCoro::Task<void> saveQueuedOperation(QueuedSyncOperation operation, std::optional<QString> ns = std::nullopt);
    // As saveQueuedOperation, but only while an operation with that local_id is stored: otherwise
    // nothing is written and the answer is false (a replay must not bring back a discarded one).
    QCoro::Task<bool> updateQueuedOperation(QueuedSyncOperation operation, std::optional<QString> ns = std::nullopt);
    // Drops every stored operation with that local_id.
    QCoro::Task<void> removeQueuedOperation(QString localId, std::optional<QString> ns = std::nullopt);
    // One step of a replay in one read and one write of the file: drops every operation stored
    // under `removeId` (when given), and stores each of `updates` as updateQueuedOperation does
    // (only while an operation with its local_id is stored). The ids are all different. Answers,
    // for each update, whether it was stored; nothing is written when nothing changes.
    QCoro::Task<QList<bool>> changeQueuedOperations(std::optional<QString> removeId, QList<QueuedSyncOperation> updates,
                                                    std::optional<QString> ns = std::nullopt);

    // How long a save waits for another client process to release the store file.
    void setLockTimeout(std::chrono::milliseconds timeout) { m_lockTimeout = timeout; }

    // Microseconds since 1970 followed by 8 random digits; touches neither file nor key.
    QString generateLocalId();

private:
    struct Content;

    QCoro::Task<QString> resolveNamespace();
    QString resolveFile(const QString& ns) const;
    QCoro::Task<std::optional<QByteArray>> readOrCreateKey(const QString& ns);
    QByteArray randomBytes(int count);
    QCoro::Task<Content> readEnvelope(const QString& ns);
    QCoro::Task<void> writeEnvelope(Content& content);
    QCoro::Task<Content> readForSave(std::optional<QString> ns = std::nullopt);
    // An object holding only that member of the content map (nothing when it is absent).
    QCoro::Task<Json> readMember(const char* key, std::optional<QString> ns = std::nullopt);
    // Drops every operation stored under `dropId` (when given) or under the local_id of one of
    // `replacements`, then appends each replacement whose id was stored (each one, when
    // `appendAlways`).
    struct Rewrite {
        bool dropped = false;  // something stored under dropId
        QList<bool> stored;    // for each replacement, whether its id was stored
    };
    static Rewrite rewriteQueue(Content& content, const std::optional<QString>& dropId,
                                const QList<QueuedSyncOperation>& replacements, bool appendAlways);
    QCoro::Task<void> saveEntry(const char* key, Json value);
    class FileLock;
    QCoro::Task<std::unique_ptr<FileLock>> lockFile(const QString& ns);

    SecureStore& m_secureStore;
    AuthStorage& m_authStorage;
    DocumentsFolder& m_documents;
    std::unique_ptr<Cipher> m_cipher;
    AsyncFifoLock m_lock;
    std::chrono::milliseconds m_lockTimeout{10000};
};

// Defined apart from the store so that code using the class alone does not pull in the platform.
extern const Provider<OfflineStore> offlineStoreProvider;
