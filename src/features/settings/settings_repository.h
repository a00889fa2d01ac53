#pragma once

#include "shared/di/provider_container.h"
#include "shared/models/app_user.h"
#include "shared/models/json_read.h"
#include "shared/models/settings_records.h"
#include "shared/network/api_client.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

#include <cstdint>

// The administrator's settings, managed users and maintenance on the server; no offline answer,
// every failure reaches the caller.
class SettingsRepository {
public:
    explicit SettingsRepository(ApiClient& api) : m_api(api) {}
    virtual ~SettingsRepository() = default;

    virtual QCoro::Task<SettingsOverviewEntity> fetchOverview();
    virtual QCoro::Task<ManagedUserEntity> fetchUser(std::int64_t id);
    // Body keys: username, full_name, role, password. Answers the new user with its id.
    virtual QCoro::Task<ManagedUserEntity> createUser(Json body);
    // Body keys: username, full_name, role.
    virtual QCoro::Task<ManagedUserEntity> updateUser(std::int64_t id, Json body);
    virtual QCoro::Task<void> deleteUser(std::int64_t id);
    virtual QCoro::Task<ManagedUserEntity> updatePermissions(std::int64_t id, QStringList permissions);
    virtual QCoro::Task<ManagedUserEntity> resetUserPassword(std::int64_t id, QString newPassword,
                                                             QString confirmPassword);
    // The signed-in user's own password; both texts are sent as typed.
    virtual QCoro::Task<void> changePassword(QString newPassword, QString confirmPassword);
    virtual QCoro::Task<PrintingSettingsEntity> updatePrinting(Json body);
    virtual QCoro::Task<BackupExportEntity> exportBackup();
    virtual QCoro::Task<MaintenanceOverviewEntity> restoreBackup(QString sql);
    virtual QCoro::Task<MaintenanceOverviewEntity> resetData(QString adminPassword);

private:
    ApiClient& m_api;
};

inline const Provider<SettingsRepository> settingsRepositoryProvider{"settingsRepository", [](ProviderContainer& c) {
    return std::make_unique<SettingsRepository>(c.read(apiClientProvider));
}};
