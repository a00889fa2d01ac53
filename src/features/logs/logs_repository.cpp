/*
 * Turns the log filters into the parameters of one request to the server and its answer into a
 * LogsListResult.
 */
#include "features/logs/logs_repository.h"

#include "shared/repositories/repository_support.h"

using namespace kavo;

QCoro::Task<LogsListResult> LogsRepository::fetchLogs(LogsQuery filter)
{
    QueryParams query;
    query.emplace_back(QStringLiteral("search"), repo::text(filter.search));
    // 0 or a negative id sends no user_id at all, while empty texts are still sent.
    if (filter.userId >= 1)
        query.emplace_back(QStringLiteral("user_id"), repo::integer(filter.userId));
    query.emplace_back(QStringLiteral("action"), repo::text(filter.action));
    query.emplace_back(QStringLiteral("entity"), repo::text(filter.entity));
    query.emplace_back(QStringLiteral("date_from"), repo::text(filter.dateFrom));
    query.emplace_back(QStringLiteral("date_to"), repo::text(filter.dateTo));
    // Fixed values: each call asks for page 1 with 100 entries per page.
    query.emplace_back(QStringLiteral("page"), repo::integer(1));
    query.emplace_back(QStringLiteral("per_page"), repo::integer(100));
    const Json data = co_await m_api.getData(QStringLiteral("/logs"), std::move(query));
    co_return LogsListResult::fromJson(data);
}
