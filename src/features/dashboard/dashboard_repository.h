#pragma once

#include "shared/di/provider_container.h"
#include "shared/models/json_read.h"
#include "shared/models/oversight_records.h"
#include "shared/network/api_client.h"
#include "shared/offline/offline_store.h"

#include <QCoro/QCoroTask>

// The dashboard on the server; every dashboard read replaces the cached one, which answers while
// the server cannot be reached.
class DashboardRepository {
public:
    DashboardRepository(ApiClient& api, OfflineStore& store) : m_api(api), m_store(store) {}
    virtual ~DashboardRepository() = default;

    // Offline without a cached dashboard: the network failure again.
    virtual QCoro::Task<DashboardData> fetchDashboard();

private:
    ApiClient& m_api;
    OfflineStore& m_store;
};

inline const Provider<DashboardRepository> dashboardRepositoryProvider{"dashboardRepository", [](ProviderContainer& c) {
    return std::make_unique<DashboardRepository>(c.read(apiClientProvider), c.read(offlineStoreProvider));
}};
