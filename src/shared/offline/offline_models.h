#pragma once

#include "shared/models/json_read.h"
#include "shared/offline/queue_kind.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

// The optional parts of QueuedSyncOperation::copyWith.
struct QueuedSyncOperationChanges {
    std::optional<std::int64_t> attempts;
    std::optional<QString> lastError;
    bool clearLastError = false;
};

// One operation entered while the server was out of reach, waiting in the offline queue to be
// posted. Immutable: every change is a new record (copyWith).
struct QueuedSyncOperation {
    QString localId;
    QueueKind kind = QueueKind::sale;
    // The stored kind text of an `unknown` kind, written back as it was read.
    QString unknownKind;
    Json payload = Json::object();
    QString title;
    QString operationDate;
    double totalAmount = 0.0;
    std::int64_t itemCount = 0;
    QString createdAt;
    QString updatedAt;
    QueueStatus status = QueueStatus::queued;
    std::int64_t attempts = 0;
    std::optional<QString> lastError;
    friend bool operator==(const QueuedSyncOperation&, const QueuedSyncOperation&) = default;

    static QueuedSyncOperation fromJson(const Json& json);
    Json toJson() const;

    using Changes = QueuedSyncOperationChanges;
    // A copy with a new status and update time; attempts and last error change only as asked.
    QueuedSyncOperation copyWith(QueueStatus status, const QString& updatedAt, const Changes& changes = {}) const;

    // New operations of each kind, built from the payload the screen made. `createdAt` is a local
    // time text. A payload of the wrong shape (items not a list, amounts not numbers) throws.
    static QueuedSyncOperation sale(const QString& createdAt, const QString& localId, const Json& payload);
    static QueuedSyncOperation purchase(const QString& createdAt, const QString& localId, const Json& payload);
    static QueuedSyncOperation expense(const QString& createdAt, const QString& localId, const Json& payload);
    static QueuedSyncOperation cashTransaction(const QString& createdAt, const QString& localId, const Json& payload);
    static QueuedSyncOperation cashTransfer(const QString& createdAt, const QString& localId, const Json& payload);

    // The kind as the store file holds it, and from that text (an unknown one is kept as it is).
    QString kindText() const;
    void setKindText(const QString& text);
    bool isConflict() const { return status == QueueStatus::conflict; }
    bool isSyncing() const { return status == QueueStatus::syncing; }
};

// The synchronisation controller's state, watched by the sync centre, the account screen, the
// dashboard and the list screens.
struct OfflineSyncState {
    bool syncing = false;
    QList<QueuedSyncOperation> operations;
    std::optional<QString> lastSyncAt;
    std::optional<QString> lastMessage;
    friend bool operator==(const OfflineSyncState&, const OfflineSyncState&) = default;

    bool hasOperations() const { return !operations.isEmpty(); }
    // Operations waiting to be sent ("queued"), and those refused by the server.
    int pendingCount() const;
    int conflictCount() const;

    // The operations of one kind, whatever their status, in queue order.
    QList<QueuedSyncOperation> ofKind(QueueKind kind) const;
    // The operations of one kind in one status; comparisons are exact.
    int count(QueueKind kind, QueueStatus status) const;
};

namespace kavo {
// Local date and time without a zone, as the store and the queue write it:
// 2024-05-01T13:45:12.123, or 2024-05-01T13:45:12.123456 when the microseconds are not zero.
QString localTimeText(std::int64_t microsSinceEpoch);
QString nowLocalTimeText();
} // namespace kavo
