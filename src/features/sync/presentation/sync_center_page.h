#pragma once

#include "shared/widgets/page.h"

struct QueuedSyncOperation;
class SyncController;
class QScrollArea;

// Everything saved locally while the server was out of reach, and the actions that send it:
// sync all, send the conflicts again, send one again, open its section, or throw one away.
class SyncCenterPage : public Page {
    Q_OBJECT
public:
    explicit SyncCenterPage(const PageContext& context, QWidget* parent = nullptr);

protected:
    void render() override;

private:
    QWidget* operationCard(const QueuedSyncOperation& operation, bool syncing);
    void confirmDiscard(const QueuedSyncOperation& operation);
    // Starts a controller call that nobody waits for; a failure shows as a snack bar.
    void run(QCoro::Task<void> task);

    SyncController& m_sync;
    QScrollArea* m_scroll = nullptr;
};
