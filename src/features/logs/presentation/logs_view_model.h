#pragma once

#include "features/logs/logs_repository.h"
#include "shared/models/oversight_records.h"

#include <QList>
#include <QRgb>
#include <QString>
#include <QStringList>

#include <cstdint>

// What the activity log shows of one answer, without widgets.
namespace kavo::logs {

// The screen's selection as it stands.
struct LogsSelection {
    QString search;
    QString dateFrom;
    QString dateTo;
    std::int64_t userId = 0; // 0: every user
    QString action;          // empty: every action
    QString entity;          // empty: every entity
};
// The texts are sent trimmed; the keys as chosen.
LogsQuery buildLogsQuery(const LogsSelection& selection);

// Share of updates among all entries, held in 0..1; a total of 0 or less divides by 1.
double updateShare(const LogsSummaryEntity& summary);

enum class LogActionIcon { deletion, added, signIn, edited };
QRgb actionColor(const QString& action);
LogActionIcon actionIcon(const QString& action);

// The card's texts: the title, the grey second line and one line per detail, in its order.
QString entryTitle(const AuditLogEntity& entry);
QString entrySubtitle(const AuditLogEntity& entry);
QStringList entryDetailLines(const AuditLogEntity& entry);

struct LogsOption {
    QString value;
    QString label;
};
// The user filter: "الكل" (0) first, then one option per user; the action and entity filters
// offer exactly the server's options.
QList<std::pair<std::int64_t, QString>> userOptions(const LogsFiltersEntity& filters);
QList<LogsOption> keyOptions(const QList<SimpleOptionEntity>& options);

} // namespace kavo::logs
