#pragma once

#include "features/sync/presentation/sync_center_summary.h"
#include "shared/widgets/page.h"

class LongList;
class SyncController;

// Everything saved locally while the server was out of reach, and the actions that send it:
// sync all, send the conflicts again, send one again, open its section, or throw one away.
// The queue can hold thousands of operations: the cards are rows of a LongList, built near the view.
class SyncCenterPage : public Page {
    Q_OBJECT
public:
    explicit SyncCenterPage(const PageContext& context, QWidget* parent = nullptr);

    LongList* list() const { return m_list; }

protected:
    void render() override;

private:
    QWidget* buildRow(int row);
    QWidget* introCard();
    QWidget* statusRow();
    QWidget* quickSummaryCard();
    QWidget* emptyQueueCard();
    QWidget* operationCard(const QueuedSyncOperation& operation);
    void confirmDiscard(const QueuedSyncOperation& operation);
    // Starts a controller call that nobody waits for; a failure shows as a snack bar.
    void run(QCoro::Task<void> task);

    SyncController& m_sync;
    const kavo::QueueKindTable& m_kinds;
    LongList* m_list;
    // What the rows are built from: the state as of the last drawing.
    OfflineSyncState m_state;
    kavo::syncview::QueueFigures m_figures;
    QList<QueuedSyncOperation> m_operations;
};
