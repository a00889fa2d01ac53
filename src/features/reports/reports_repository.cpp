/*
 * Fetches reports through the shared API client, turning the overview into a typed record and
 * leaving the other answers as JSON; nothing is caught here, so an exception reaches whoever
 * awaits the task.
 */
#include "features/reports/reports_repository.h"

#include "shared/repositories/repository_support.h"

#include <QUrl>

using namespace kavo;

// The dates are taken by value, so the coroutine owns them however late it runs.
QCoro::Task<ReportsOverviewEntity> ReportsRepository::fetchOverview(QString dateFrom, QString dateTo)
{
    QueryParams query;
    if (!dateFrom.isEmpty())
        query.emplace_back(QStringLiteral("date_from"), repo::text(dateFrom));
    if (!dateTo.isEmpty())
        query.emplace_back(QStringLiteral("date_to"), repo::text(dateTo));
    const Json data = co_await m_api.getData(QStringLiteral("/reports/overview"), std::move(query));
    co_return repo::readRecord<ReportsOverviewEntity>(data, "reports overview");
}

QCoro::Task<Json> ReportsRepository::fetchMeta()
{
    const Json data = co_await m_api.getData(QStringLiteral("/reports/meta"));
    co_return readReportMap(data);
}

QCoro::Task<Json> ReportsRepository::fetchDetailedReport(QString key, QueryParams query)
{
    // The key is one path segment: encoded so that no value can reach another route.
    const QString segment = QString::fromLatin1(QUrl::toPercentEncoding(key));
    // A key of "a/b" is sent as "a%2Fb", while "invoice-profit" passes unchanged.
    const Json data = co_await m_api.getData(QStringLiteral("/reports/") + segment, std::move(query));
    co_return readReportMap(data);
}
