/*
 * Turns the screen's selection into a query and the server's answer into texts, colours, icons and
 * options, without touching a widget. Each function works from its arguments alone, so they can be
 * called in any order.
 */
#include "features/logs/presentation/logs_view_model.h"

#include "shared/theme/app_theme.h"
#include "shared/theme/accent_colors.h"

#include <algorithm>

using namespace Qt::StringLiterals;
namespace colors = kavo::theme::colors;

namespace kavo::logs {

LogsQuery buildLogsQuery(const LogsSelection& selection)
{
    LogsQuery query;
    query.search = selection.search.trimmed();
    query.action = selection.action;
    query.entity = selection.entity;
    query.dateFrom = selection.dateFrom.trimmed();
    query.dateTo = selection.dateTo.trimmed();
    query.userId = selection.userId;
    return query;
}

double updateShare(const LogsSummaryEntity& summary)
{
    // The substitute 1.0 avoids a division by zero. 30 updates of 120 give 0.25; 5 updates with a
    // total of 0 give 5.0, which the clamp brings down to 1.0.
    const double total = summary.totalLogs > 0 ? static_cast<double>(summary.totalLogs) : 1.0;
    return std::clamp(static_cast<double>(summary.updateCount) / total, 0.0, 1.0);
}

// The key is compared exactly, case included; any other key takes the colour of an edit.
// actionIcon() tests the same keys, so a new action needs a branch in both or its colour and icon
// drift apart.
QRgb actionColor(const QString& action)
{
    if (action == u"delete"_s)
        return colors::danger;
    if (action == u"create"_s)
        return colors::settled;
    if (action == u"login"_s)
        return colors::brand;
    return colors::slate;
}

LogActionIcon actionIcon(const QString& action)
{
    if (action == u"delete"_s)
        return LogActionIcon::deletion;
    if (action == u"create"_s)
        return LogActionIcon::added;
    if (action == u"login"_s)
        return LogActionIcon::signIn;
    return LogActionIcon::edited;
}

QString entryTitle(const AuditLogEntity& entry)
{
    return entry.actionLabel + u" • "_s + entry.entityLabel;
}

QString entrySubtitle(const AuditLogEntity& entry)
{
    // Without an entity id the line is the time alone; with id 42 it ends in "• #42".
    if (!entry.entityId)
        return entry.createdAt;
    return entry.createdAt + u" • #"_s + QString::number(*entry.entityId);
}

QStringList entryDetailLines(const AuditLogEntity& entry)
{
    QStringList lines;
    // Details that are not a JSON object, such as null or a list, give no lines, as there are no
    // keys to print.
    if (!entry.details.is_object())
        return lines;
    for (const auto& [key, value] : entry.details.items())
        lines << QString::fromStdString(key) + u": "_s + json::textForm(value);
    return lines;
}

QList<std::pair<std::int64_t, QString>> userOptions(const LogsFiltersEntity& filters)
{
    // 0 is the value LogsSelection uses for every user, so picking this entry lifts the filter.
    QList<std::pair<std::int64_t, QString>> out{{0, u"الكل"_s}};
    for (const ManagedUserEntity& user : filters.users)
        out.push_back({user.id, user.fullName});
    return out;
}

QList<LogsOption> keyOptions(const QList<SimpleOptionEntity>& options)
{
    QList<LogsOption> out;
    for (const SimpleOptionEntity& option : options)
        out.push_back({option.key, option.label});
    return out;
}

} // namespace kavo::logs
