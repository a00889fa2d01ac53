#pragma once

#include "platform/app_info.h"
#include "shared/di/provider_container.h"
#include "shared/network/api_client.h"
#include "shared/update/app_update_state.h"

#include <QCoro/QCoroTask>

#include <optional>

// Asks the server whether the running release may still be used.
class AppUpdateRepository {
public:
    AppUpdateRepository(ApiClient& api, const AppInfo& appInfo) : m_api(&api), m_appInfo(&appInfo) {}
    virtual ~AppUpdateRepository() = default;

    // The server's release record; none when the answer holds no record or the server has no
    // release check. Other failures reach the caller (ApiException or a read error).
    virtual QCoro::Task<std::optional<AppUpdateInfo>> fetch();

protected:
    // For test doubles that answer fetch() themselves.
    AppUpdateRepository() = default;

private:
    ApiClient* m_api = nullptr;
    const AppInfo* m_appInfo = nullptr;
};

inline const Provider<AppUpdateRepository> appUpdateRepositoryProvider{"appUpdateRepository", [](ProviderContainer& c) {
    return std::make_unique<AppUpdateRepository>(c.read(apiClientProvider), c.read(appInfoProvider));
}};
