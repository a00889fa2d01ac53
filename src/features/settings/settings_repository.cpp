/*
 * Turns each settings action into one request to the API client and reads the data that comes back
 * into a typed record. Requests for a single user share one route helper, and the two password
 * requests share one body builder. Nothing is caught or cached here, so a failed request or a
 * record that cannot be read ends in the caller's co_await.
 */
#include "features/settings/settings_repository.h"

#include "shared/repositories/repository_support.h"

using namespace kavo;

namespace {
// Without a tail the route names the user itself, as for reading, updating and deleting;
// "/permissions" and "/password" select a part of that user.
QString userRoute(std::int64_t id, const QString& tail = QString())
{
    return repo::route(QStringLiteral("/settings/users"), id, tail);
}

// The confirmation is sent along without being compared here, so a caller that wants to catch a
// mismatch early has to do so before the request.
Json passwordBody(const QString& newPassword, const QString& confirmPassword)
{
    Json body = Json::object();
    body["new_password"] = json::fromText(newPassword);
    body["confirm_password"] = json::fromText(confirmPassword);
    return body;
}
} // namespace

QCoro::Task<SettingsOverviewEntity> SettingsRepository::fetchOverview()
{
    const Json data = co_await m_api.getData(QStringLiteral("/settings"));
    co_return repo::readRecord<SettingsOverviewEntity>(data, "settings");
}

QCoro::Task<ManagedUserEntity> SettingsRepository::fetchUser(std::int64_t id)
{
    const Json data = co_await m_api.getData(userRoute(id));
    co_return repo::readRecord<ManagedUserEntity>(data, "user");
}

QCoro::Task<ManagedUserEntity> SettingsRepository::createUser(Json body)
{
    const Json data = co_await m_api.postData(QStringLiteral("/settings/users"), std::move(body));
    co_return repo::readRecord<ManagedUserEntity>(data, "user");
}

QCoro::Task<ManagedUserEntity> SettingsRepository::updateUser(std::int64_t id, Json body)
{
    const Json data = co_await m_api.putData(userRoute(id), std::move(body));
    co_return repo::readRecord<ManagedUserEntity>(data, "user");
}

QCoro::Task<void> SettingsRepository::deleteUser(std::int64_t id)
{
    // The answer carries nothing the caller gets; returning without an exception is the sign of
    // success.
    co_await m_api.deleteData(userRoute(id));
}

QCoro::Task<ManagedUserEntity> SettingsRepository::updatePermissions(std::int64_t id, QStringList permissions)
{
    // Starting from an explicit array means that an empty permission list is sent as [] and not as
    // null.
    Json list = Json::array();
    for (const QString& key : permissions)
        list.push_back(json::fromText(key));
    Json body = Json::object();
    body["permissions"] = std::move(list);
    const Json data = co_await m_api.postData(userRoute(id, QStringLiteral("/permissions")), std::move(body));
    co_return repo::readRecord<ManagedUserEntity>(data, "user");
}

QCoro::Task<ManagedUserEntity> SettingsRepository::resetUserPassword(std::int64_t id, QString newPassword,
                                                                     QString confirmPassword)
{
    const Json data = co_await m_api.postData(userRoute(id, QStringLiteral("/password")),
                                              passwordBody(newPassword, confirmPassword));
    co_return repo::readRecord<ManagedUserEntity>(data, "user");
}

QCoro::Task<void> SettingsRepository::changePassword(QString newPassword, QString confirmPassword)
{
    // The same body as for resetting another user's password, but the route carries no id, since
    // it concerns the signed-in user.
    co_await m_api.postData(QStringLiteral("/settings/password"), passwordBody(newPassword, confirmPassword));
}

QCoro::Task<PrintingSettingsEntity> SettingsRepository::updatePrinting(Json body)
{
    const Json data = co_await m_api.postData(QStringLiteral("/settings/printing"), std::move(body));
    co_return repo::readRecord<PrintingSettingsEntity>(data, "printing settings");
}

QCoro::Task<BackupExportEntity> SettingsRepository::exportBackup()
{
    // The export takes no parameters, so the body is an empty object.
    const Json data = co_await m_api.postData(QStringLiteral("/settings/backup/export"), Json::object());
    co_return repo::readRecord<BackupExportEntity>(data, "backup");
}

QCoro::Task<MaintenanceOverviewEntity> SettingsRepository::restoreBackup(QString sql)
{
    Json body = Json::object();
    // The whole backup travels as one JSON string, so the text is held in memory in full while the
    // body is built.
    body["sql"] = json::fromText(sql);
    const Json data = co_await m_api.postData(QStringLiteral("/settings/backup/restore"), std::move(body));
    co_return repo::readRecord<MaintenanceOverviewEntity>(data, "maintenance");
}

QCoro::Task<MaintenanceOverviewEntity> SettingsRepository::resetData(QString adminPassword)
{
    Json body = Json::object();
    body["admin_password"] = json::fromText(adminPassword);
    const Json data = co_await m_api.postData(QStringLiteral("/settings/reset-data"), std::move(body));
    co_return repo::readRecord<MaintenanceOverviewEntity>(data, "maintenance");
}
