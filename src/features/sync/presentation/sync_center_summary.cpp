/*
 * Turns the state of the sync queue into what the sync page displays: figures, looks, texts and
 * the order of the cards. The functions keep no state and leave their input unchanged.
 * statusRank() is the common base for sorting, badge texts and badge colours, so a status needs
 * its place there first.
 */
#include "features/sync/presentation/sync_center_summary.h"

#include "shared/theme/app_theme.h"

#include <algorithm>

namespace kavo::syncview {

QueueFigures queueFigures(const OfflineSyncState& state)
{
    QueueFigures f;
    f.total = static_cast<int>(state.operations.size());
    f.pending = state.pendingCount();
    f.conflicts = state.conflictCount();
    // 6 pending out of 8 operations give 0.75. An empty queue gives 0.0 without dividing by zero,
    // and the clamp keeps the bar's range.
    f.readiness = f.total > 0 ? std::clamp(double(f.pending) / f.total, 0.0, 1.0) : 0.0;
    return f;
}

KindLook kindLook(const QueueKindTable& kinds, QueueKind kind)
{
    // A kind missing from the table leads to the dashboard under a general label.
    if (const QueueKindDescriptor* known = kinds.find(kind))
        return {known->label, known->routePath, QColor::fromRgba(known->colour)};
    return {QStringLiteral("عملية"), QStringLiteral("/dashboard"), theme::color(theme::colors::slate)};
}

int statusRank(QueueStatus status)
{
    switch (status) {
    case QueueStatus::conflict: return 0;
    case QueueStatus::syncing: return 1;
    case QueueStatus::queued: break;
    }
    // Queued operations rank last, as does a value outside the listed ones.
    return 2;
}

QColor statusColor(QueueStatus status)
{
    switch (statusRank(status)) {
    case 0: return theme::color(theme::colors::danger);
    case 1: return theme::color(theme::colors::navy);
    default: return theme::color(theme::colors::slateSoft);
    }
}

QString statusBadgeText(QueueStatus status)
{
    switch (statusRank(status)) {
    case 0: return QStringLiteral("تحتاج مراجعة");
    case 1: return QStringLiteral("جاري الرفع");
    default: return QStringLiteral("بانتظار المزامنة");
    }
}

QList<QueuedSyncOperation> sortedOperations(const QList<QueuedSyncOperation>& operations)
{
    QList<QueuedSyncOperation> sorted = operations;
    // Conflicts come first, then syncing, then queued, with the latest update first inside each
    // group. Equal times keep their queue order, because the sort is stable.
    std::stable_sort(sorted.begin(), sorted.end(), [](const QueuedSyncOperation& a, const QueuedSyncOperation& b) {
        const int ra = statusRank(a.status);
        const int rb = statusRank(b.status);
        if (ra != rb)
            return ra < rb;
        // ISO-8601 local times compare correctly as text, code unit by code unit.
        return QString::compare(a.updatedAt, b.updatedAt, Qt::CaseSensitive) > 0;
    });
    return sorted;
}

QString formatLastSync(const std::optional<QString>& lastSyncAt)
{
    if (!lastSyncAt || lastSyncAt->isEmpty())
        return QStringLiteral("—");
    QString text = *lastSyncAt;
    const qsizetype t = text.indexOf(QLatin1Char('T'));
    if (t >= 0)
        text[t] = QLatin1Char(' ');
    // Cuts the seconds and whatever follows: 2024-05-01T13:45:30 becomes 2024-05-01 13:45, which
    // is 16 characters. Shorter texts stay whole.
    if (text.size() >= 17)
        text.truncate(16);
    return text;
}

QString operationSubtitle(const QString& kindLabel, const QueuedSyncOperation& operation)
{
    const QString date = operation.operationDate.isEmpty() ? QStringLiteral("بدون تاريخ") : operation.operationDate;
    // The date must stay at the end, where operationCard() looks for it.
    return kindLabel + QStringLiteral(" • ") + date;
}

QString sendButtonText(const QueuedSyncOperation& operation)
{
    return operation.isConflict() ? QStringLiteral("إعادة المحاولة") : QStringLiteral("رفع الآن");
}

QString discardQuestion(const QueuedSyncOperation& operation)
{
    return QStringLiteral("سيتم حذف \"") + operation.title
        + QStringLiteral("\" من قائمة المزامنة ولن تُرفع إلى السيرفر. هل تريد المتابعة؟");
}

} // namespace kavo::syncview
