#pragma once

#include "shared/di/provider_container.h"
#include "shared/models/json_read.h"
#include "shared/offline/offline_models.h"
#include "shared/offline/queue_kind.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <cstdint>
#include <functional>

namespace kavo {

// Everything the client knows of one kind of operation that can wait in the offline queue: how the
// sync centre shows it, what the controller says once it is queued, how its queued record is built
// and how its payload reaches the server.
struct QueueKindDescriptor {
    using MakeOperation = QueuedSyncOperation (*)(const QString& createdAt, const QString& localId, const Json& payload);
    using Post = std::function<QCoro::Task<void>(ProviderContainer&, Json payload)>;

    QueueKind kind = QueueKind::unknown;
    QString label;               // the badge on its card
    QString routePath;           // the section that lists it
    std::uint32_t colour = 0;    // ARGB of its card and badge
    QString savedLocallyMessage; // the controller's message once it is queued
    MakeOperation makeOperation = nullptr;
    Post post;                   // the create call; throws what the repository throws
};

// The queueable kinds, as the features registered them. Save-or-queue, the queue call and the
// replay find a kind's record here; a kind with no record is one this build cannot send.
class QueueKindTable {
public:
    // Adds a kind's record, or replaces the one that kind had. A record without a factory or a post
    // throws std::invalid_argument. How the store file names the kind stays with the store
    // (`storedText`), so the file reads back what was queued whatever is registered.
    void add(QueueKindDescriptor descriptor);
    // The kind's record, or null when none was registered (QueueKind::unknown never has one).
    const QueueKindDescriptor* find(QueueKind kind) const;
    // In the order of registration.
    const QList<QueueKindDescriptor>& records() const { return m_records; }

private:
    QList<QueueKindDescriptor> m_records;
};

} // namespace kavo

// Empty until the application registers the features' kinds.
inline const Provider<kavo::QueueKindTable> queueKindTableProvider{
    "queueKindTable", [](ProviderContainer&) { return std::make_unique<kavo::QueueKindTable>(); }};
