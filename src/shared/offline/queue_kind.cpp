/*
 * Turns the queue enums into their stored texts and back by searching two constant tables, each
 * serving both directions. Matching is exact, so "Sale" does not read as a sale.
 */
#include "shared/offline/queue_kind.h"

#include <array>
#include <utility>

namespace {

using namespace Qt::StringLiterals;

// A new kind needs a row here and a higher count; without the row it is stored as a null string.
constexpr std::array<std::pair<QueueKind, QStringView>, 5> kinds{{
    {QueueKind::sale, u"sale"},
    {QueueKind::purchase, u"purchase"},
    {QueueKind::expense, u"expense"},
    {QueueKind::cashTransaction, u"cash_transaction"},
    {QueueKind::cashTransfer, u"cash_transfer"},
}};

constexpr std::array<std::pair<QueueStatus, QStringView>, 3> statuses{{
    {QueueStatus::queued, u"queued"},
    {QueueStatus::syncing, u"syncing"},
    {QueueStatus::conflict, u"conflict"},
}};

} // namespace

namespace kavo {

QString storedText(QueueKind kind)
{
    for (const auto& [value, text] : kinds) {
        if (value == kind)
            return text.toString();
    }
    // QueueKind::unknown has no row and ends here, so the caller must supply the text to store.
    return {};
}

QString storedText(QueueStatus status)
{
    for (const auto& [value, text] : statuses) {
        if (value == status)
            return text.toString();
    }
    return {};
}

QueueKind queueKindFromStored(QStringView text)
{
    for (const auto& [value, stored] : kinds) {
        if (stored == text)
            return value;
    }
    return QueueKind::unknown;
}

std::optional<QueueStatus> queueStatusFromStored(QStringView text)
{
    for (const auto& [value, stored] : statuses) {
        if (stored == text)
            return value;
    }
    return std::nullopt;
}

} // namespace kavo
