/*
 * Sends the running version and build to the server and turns the answer into a release record; a
 * missing route or an answer that is not an object becomes none.
 */
#include "shared/update/app_update_repository.h"

#include "shared/config/build_config.h"

QCoro::Task<std::optional<AppUpdateInfo>> AppUpdateRepository::fetch()
{
    const QString version = m_appInfo->version().trimmed();
    // Text that is not a whole number leaves `build` out of the query and the record's current
    // build empty.
    const std::optional<std::int64_t> build = kavo::update::intFromText(m_appInfo->buildNumber());

    QueryParams query{{QStringLiteral("platform"), QStringLiteral("windows")}, {QStringLiteral("version"), version}};
    if (build)
        query.emplace_back(QStringLiteral("build"), *build);

    Json data;
    try {
        data = co_await m_api->getData(QStringLiteral("/app-version"), std::move(query));
    } catch (const ApiException& e) {
        // A server without the release check: treated as an answer without a record.
        if (e.statusCode() == 404 || e.isRouteMissing())
            co_return std::nullopt;
        throw;
    }
    if (!data.is_object())
        co_return std::nullopt;

    AppUpdateInfo info = AppUpdateInfo::fromJson(data, version, build);
    // A blank address takes the build's default.
    if (info.downloadUrl.trimmed().isEmpty())
        info.downloadUrl = kavo::build::defaultDownloadUrl().toString();
    co_return info;
}
