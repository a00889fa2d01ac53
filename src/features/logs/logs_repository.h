#pragma once

#include "shared/di/provider_container.h"
#include "shared/models/json_read.h"
#include "shared/models/oversight_records.h"
#include "shared/network/api_client.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <cstdint>

// The activity log's filters, by name so that its many texts cannot be passed in the wrong order.
// The texts are sent unchanged, also when empty; a user id below 1 means every user.
struct LogsQuery {
    QString search;
    QString action;
    QString entity;
    QString dateFrom;
    QString dateTo;
    std::int64_t userId = 0;
};

// The activity log on the server; no offline answer, every failure reaches the caller.
class LogsRepository {
public:
    explicit LogsRepository(ApiClient& api) : m_api(api) {}
    virtual ~LogsRepository() = default;

    virtual QCoro::Task<LogsListResult> fetchLogs(LogsQuery query = {});

private:
    ApiClient& m_api;
};

inline const Provider<LogsRepository> logsRepositoryProvider{"logsRepository", [](ProviderContainer& c) {
    return std::make_unique<LogsRepository>(c.read(apiClientProvider));
}};
