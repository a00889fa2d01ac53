#pragma once

#include "shared/di/provider_container.h"
#include "shared/errors/error_text.h"
#include "shared/models/json_read.h"
#include "shared/offline/async_fifo_lock.h"
#include "shared/offline/offline_models.h"
#include "platform/store_lock.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <QThreadPool>

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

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
// one AES-256-GCM encrypted file per remembered login code. Every save rewrites the whole file.
// The content of the last file read or written stays in memory and answers the next operation
// while that file is unchanged (the same generation in the lock file beside it, the same identity,
// size and time), so a read of an unchanged file costs a look at the file, and a save the writing
// alone. Operations run one at a time in call order, so concurrent saves never lose each other's
// keys or queued operations; the lock file does the same between client processes.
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
    // Where a save writes: in place, or on the writer thread while the event loop goes on (so that
    // requests started just before it are sent and answered meanwhile).
    enum class WriteOn { thisThread, writerThread };
    QCoro::Task<QList<bool>> changeQueuedOperations(std::optional<QString> removeId, QList<QueuedSyncOperation> updates,
                                                    std::optional<QString> ns = std::nullopt,
                                                    WriteOn where = WriteOn::thisThread);

    // How long a save waits for another client process to release the store file.
    void setLockTimeout(std::chrono::milliseconds timeout) { m_lockTimeout = timeout; }

    // Microseconds since 1970 followed by 8 random digits; touches neither file nor key.
    QString generateLocalId();

private:
    struct Member;
    struct Queue;
    struct Content;
    struct StoreKey {
        std::optional<QByteArray> key; // nullopt: the entry holds no valid key
        QString entry;                 // the entry's text as it now stands
    };

    QCoro::Task<QString> resolveNamespace();
    QString resolveFile(const QString& ns) const;
    // The key from the key entry as read (nullopt: absent), minting one when there is none.
    QCoro::Task<StoreKey> keyFromEntry(const QString& ns, std::optional<QString> entry);
    QByteArray randomBytes(int count);
    // The content of the namespace's file: the one in memory while the file is unchanged, else
    // read anew (and kept).
    QCoro::Task<Content*> load(const QString& ns);
    QCoro::Task<Content*> loadCurrent(std::optional<QString> ns);
    QCoro::Task<std::unique_ptr<Content>> readFile(QString ns, QString path, std::optional<std::uint64_t> generation,
                                                   std::optional<std::optional<QString>> entry);
    QCoro::Task<void> writeEnvelope(Content& content, WriteOn where);
    // One save under the file lock: `change` edits the content and answers whether to write it.
    QCoro::Task<void> save(QString ns, std::function<bool(Content&)> change, WriteOn where = WriteOn::thisThread);
    // Drops every operation stored under `dropId` (when given) or under the local_id of one of
    // `replacements`, then appends each replacement whose id was stored (each one, when
    // `appendAlways`). Nothing changes unless `writeAlways` or something was dropped or stored.
    struct Rewrite {
        bool dropped = false;  // something stored under dropId
        QList<bool> stored;    // for each replacement, whether its id was stored
        bool changed = false;  // the queue was rewritten and the file must be written
    };
    static Rewrite rewriteQueue(Content& content, const std::optional<QString>& dropId,
                                const QList<QueuedSyncOperation>& replacements, bool appendAlways, bool writeAlways);
    // A cached entry's save: written together with the saves of other entries that wait for the
    // very next turns, so a refresh whose answers arrive together writes the file once.
    struct EntrySave;
    QCoro::Task<void> saveEntry(const char* key, Json value);
    class FileLock;
    std::shared_ptr<kavo::StoreLockFile> lockFileFor(const QString& path);
    QCoro::Task<std::unique_ptr<FileLock>> lockFile(const QString& ns);

    SecureStore& m_secureStore;
    AuthStorage& m_authStorage;
    DocumentsFolder& m_documents;
    std::unique_ptr<Cipher> m_cipher;
    AsyncFifoLock m_lock;
    std::chrono::milliseconds m_lockTimeout{10000};
    // The remembered code last seen and its namespace.
    std::optional<std::pair<std::optional<QString>, QString>> m_namespace;
    // The store file last used, its lock file and, while it is unchanged, its content.
    std::optional<kavo::NativePath> m_file;
    std::shared_ptr<kavo::StoreLockFile> m_lockFile;
    std::unique_ptr<Content> m_content;
    // Entry saves waiting for their turn, in turn order.
    std::deque<std::shared_ptr<EntrySave>> m_waitingEntrySaves;
    // Resumes the saves that wrote on the writer thread; pending resumptions go with it.
    QObject m_writerContext;
    // Writes the cached lists' saves, one at a time. Last, so that it is gone first: its
    // destruction waits for a write under way, which uses the cipher and posts to the context.
    QThreadPool m_writer;
};

// Defined apart from the store so that code using the class alone does not pull in the platform.
extern const Provider<OfflineStore> offlineStoreProvider;
