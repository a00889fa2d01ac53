#pragma once

#include "shared/di/provider_container.h"
#include "shared/di/state_holder.h"
#include "shared/models/json_read.h"
#include "shared/offline/offline_models.h"

#include <QCoro/QCoroTask>
#include <QMetaObject>
#include <QSet>
#include <QString>

#include <exception>
#include <optional>

class OfflineStore;

// Queues what the forms could not send, replays the queue oldest first, refreshes the cached
// reference data and serves the sync centre's actions. Everything reports through the state.
class SyncController : public StateHolder<OfflineSyncState> {
    Q_OBJECT
public:
    // Starts listening to the session and schedules the start-up job right after the current event.
    explicit SyncController(ProviderContainer& container, QObject* parent = nullptr);
    ~SyncController() override;

    // One replay of the queue; completes when it has ended. Completes at once, changing nothing,
    // while a run is in progress or nobody is signed in. Store failures reach the caller.
    QCoro::Task<void> syncNow();
    // Starts the registered reference fetches together (products, clients, cash accounts and the
    // dashboard, each saving into the cache) and waits for them all; swallows every failure.
    QCoro::Task<void> cacheReferenceData();
    QCoro::Task<void> refreshQueue();
    QCoro::Task<void> retryConflicts();
    QCoro::Task<void> retryOperation(QString localId);
    QCoro::Task<void> discardOperation(QString localId);

    // Stores the payload (with its "client_generated_id") as a queued operation of that kind and
    // says so in the state's message. A kind with no registered record, a refused payload or a
    // failed save reaches the caller and nothing is queued.
    QCoro::Task<void> queue(QueueKind kind, Json payload);

private:
    enum class Outcome { sent, failedGoOn, failedStop };
    struct Attempt {
        Outcome outcome = Outcome::sent;
        QueueStatus status = QueueStatus::queued;
        QString lastError;
    };
    // What a post left to write: the id of a sent operation, or the failed operation's new record.
    struct Settle {
        std::optional<QString> sentId;
        std::optional<QueuedSyncOperation> failed;
    };

    QCoro::Task<void> initialize();
    void onSessionChanged();
    QCoro::Task<void> refreshThenSync();
    QCoro::Task<OfflineSyncState> runOnce();
    QCoro::Task<Attempt> replay(QueuedSyncOperation operation);
    // Writes what the last post left (when given) and the "syncing" mark of the next operation
    // (when given) in one store call. Answers whether the next operation was still stored. The
    // run's last write goes to the store's writer thread, so that the requests of the refresh
    // started just before it go out and are answered while it waits for the disk.
    QCoro::Task<bool> writeStep(QString runNs, std::optional<Settle> settle, std::optional<QueuedSyncOperation> next,
                                QSet<QString>& notSent, bool lastOfRun = false);
    static Attempt classify(std::exception_ptr failure);
    // Signed in, and still under the login code (store namespace) the run started with.
    QCoro::Task<bool> maySend(QString runNamespace);
    // The remembered login code still names the run's namespace.
    QCoro::Task<bool> sameQueue(QString runNamespace);
    bool isAuthenticated();
    void setMessage(const QString& message);

    OfflineStore& store();

    ProviderContainer& m_container;
    // Start-up runs once per controller, from its creation.
    bool m_startupScheduled = false;
    bool m_running = false;
    // Ids discarded since the current run read its queue: the run must not write them back.
    QSet<QString> m_discardedDuringRun;
    QMetaObject::Connection m_sessionSubscription;
    QMetaObject::Connection m_connectivitySubscription;
};

inline const Provider<SyncController> syncControllerProvider{"syncController", [](ProviderContainer& c) {
    return std::make_unique<SyncController>(c);
}};
