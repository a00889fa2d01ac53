/*
 * Keeps one record per queue kind in a list searched from the front.
 */
#include "shared/sync/queue_kind_table.h"

#include <stdexcept>

namespace kavo {

void QueueKindTable::add(QueueKindDescriptor descriptor)
{
    if (descriptor.kind == QueueKind::unknown || !descriptor.makeOperation || !descriptor.post)
        throw std::invalid_argument("a queue kind needs a kind, a factory and a post");
    for (QueueKindDescriptor& known : m_records) {
        if (known.kind == descriptor.kind) {
            // Overwritten in place, so the kind keeps its position in the registration order.
            known = std::move(descriptor);
            return;
        }
    }
    m_records.push_back(std::move(descriptor));
}

// The pointer leads into the list, so a later add() may invalidate it; copy what is needed before
// a co_await.
const QueueKindDescriptor* QueueKindTable::find(QueueKind kind) const
{
    for (const QueueKindDescriptor& known : m_records) {
        if (known.kind == kind)
            return &known;
    }
    return nullptr;
}

} // namespace kavo
