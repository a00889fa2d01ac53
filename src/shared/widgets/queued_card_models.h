#pragma once

#include <QColor>
#include <QString>

// What a list shows of its records waiting in the offline queue: one card per queued record and
// the synchronisation box above them.
namespace kavo {

// One queued record's card; cards are equal when they draw the same (a status change from
// "queued" to "syncing" draws nothing new).
struct QueuedCardModel {
    QString localId;
    QString title;
    QString statusBadge;
    QColor statusColor;
    QColor background;
    QString subtitle;
    QString totalBadge;
    QString countBadge; // empty: no count badge
    QString error; // empty: no error line

    friend bool operator==(const QueuedCardModel&, const QueuedCardModel&) = default;
};

// The synchronisation box; a list shows none while no operation of its kind waits or conflicts.
struct SyncPanelModel {
    QString title;
    bool syncEnabled = true;
    QString pendingBadge;
    QString conflictBadge; // empty: no conflict badge
    QColor pendingColor;
    QString message;       // empty: no message line

    friend bool operator==(const SyncPanelModel&, const SyncPanelModel&) = default;
};

} // namespace kavo
