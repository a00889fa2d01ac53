#pragma once

#include "shared/di/provider_container.h"

#include <QString>

// The running release's version and build number (build settings in the shipped client).
class AppInfo {
public:
    virtual ~AppInfo() = default;
    virtual QString version() const = 0;
    virtual QString buildNumber() const = 0;
};

class BuildAppInfo : public AppInfo {
public:
    QString version() const override;
    QString buildNumber() const override;
};

// Tests set any texts they like.
class FixedAppInfo : public AppInfo {
public:
    FixedAppInfo(QString version, QString build) : m_version(std::move(version)), m_build(std::move(build)) {}
    QString version() const override { return m_version; }
    QString buildNumber() const override { return m_build; }

private:
    QString m_version;
    QString m_build;
};

inline const Provider<AppInfo> appInfoProvider{"appInfo", [](ProviderContainer&) { return std::make_unique<BuildAppInfo>(); }};
