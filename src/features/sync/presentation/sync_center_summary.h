#pragma once

#include "shared/offline/offline_models.h"
#include "shared/sync/queue_kind_table.h"

#include <QColor>
#include <QList>
#include <QString>

#include <optional>

// What the sync centre shows of the offline queue, without widgets.
namespace kavo::syncview {

struct QueueFigures {
    int total = 0;
    int pending = 0;   // queued only
    int conflicts = 0; // in conflict
    double readiness = 0.0; // pending over total, 0 for an empty queue
};
QueueFigures queueFigures(const OfflineSyncState& state);

// How an operation's kind is shown: its registered label, section and colour, or, for a kind
// this build cannot send, "عملية", the dashboard and slate.
struct KindLook {
    QString label;
    QString routePath;
    QColor colour;
};
KindLook kindLook(const QueueKindTable& kinds, QueueKind kind);

// 0 for a conflict, 1 while marked as being sent, 2 otherwise.
int statusRank(QueueStatus status);
QColor statusColor(QueueStatus status);
QString statusBadgeText(QueueStatus status);

// Conflicts first, then operations being sent, then the rest; latest change first within each.
QList<QueuedSyncOperation> sortedOperations(const QList<QueuedSyncOperation>& operations);

// "—" for none; otherwise the first "T" becomes a space and the text is cut to date and minutes.
QString formatLastSync(const std::optional<QString>& lastSyncAt);

// The heading's second line: the kind's label, " • " and the date, or "بدون تاريخ".
QString operationSubtitle(const QString& kindLabel, const QueuedSyncOperation& operation);
QString sendButtonText(const QueuedSyncOperation& operation);
QString discardQuestion(const QueuedSyncOperation& operation);

} // namespace kavo::syncview
