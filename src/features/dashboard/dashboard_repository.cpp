/*
 * Reads the dashboard from the server and stores it, falling back to the stored copy on a network
 * error.
 */
#include "features/dashboard/dashboard_repository.h"

#include "shared/repositories/repository_support.h"

#include <exception>

using namespace kavo;

QCoro::Task<DashboardData> DashboardRepository::fetchDashboard()
{
    std::exception_ptr failure;
    try {
        const Json data = co_await m_api.getData(QStringLiteral("/dashboard"));
        DashboardData dashboard = repo::readRecord<DashboardData>(data, "dashboard");
        co_await m_store.saveDashboard(dashboard);
        co_return dashboard;
    } catch (const ApiException& e) {
        if (!e.isNetworkError())
            throw;
        // C++ does not allow co_await inside a catch handler, so the failure is kept and the cache
        // is read after the block.
        failure = std::current_exception();
    }
    std::optional<DashboardData> cached = co_await m_store.readDashboard();
    if (cached)
        co_return std::move(*cached);
    std::rethrow_exception(failure);
}
