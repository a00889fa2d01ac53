#pragma once

#include "shared/di/provider_container.h"
#include "shared/models/json_read.h"
#include "shared/models/oversight_records.h"
#include "shared/network/api_client.h"

#include <QCoro/QCoroTask>
#include <QString>

// The reports on the server; no offline answer, every failure reaches the caller.
class ReportsRepository {
public:
    explicit ReportsRepository(ApiClient& api) : m_api(api) {}
    virtual ~ReportsRepository() = default;

    // Each date is sent only when its text is not empty (the caller trims).
    virtual QCoro::Task<ReportsOverviewEntity> fetchOverview(QString dateFrom = QString(), QString dateTo = QString());
    // The filter options of the detailed reports, as the JSON object the server sent.
    virtual QCoro::Task<Json> fetchMeta();
    // key: "sales", "purchases", "expenses", "products", "clients", "suppliers", "profit" or
    // "invoice-profit". The query is sent as given; the answer is the JSON object the server sent.
    virtual QCoro::Task<Json> fetchDetailedReport(QString key, QueryParams query = {});

private:
    ApiClient& m_api;
};

inline const Provider<ReportsRepository> reportsRepositoryProvider{"reportsRepository", [](ProviderContainer& c) {
    return std::make_unique<ReportsRepository>(c.read(apiClientProvider));
}};
