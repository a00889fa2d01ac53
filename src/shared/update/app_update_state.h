#pragma once

#include <QString>

#include <cstdint>
#include <optional>

// The server's release record, read tolerantly from the answer of the release check.
struct AppUpdateInfo {
    QString platform;
    bool hasRelease = false;
    bool updateAvailable = false;
    bool updateRequired = false;
    QString latestVersion;
    std::int64_t latestBuild = 0;
    QString minSupportedVersion;
    std::int64_t minSupportedBuild = 0;
    bool forceUpdate = false;
    QString downloadUrl;
    QString releaseNotes;
    QString publishedAt;
    std::optional<std::int64_t> fileSize;
    QString fileSha256;
    std::int64_t downloadCount = 0;
    QString currentVersion;
    std::optional<std::int64_t> currentBuild;
};

enum class AppUpdateStatus { idle, checking, ready, required, failed };

struct AppUpdateState {
    AppUpdateStatus status = AppUpdateStatus::idle;
    std::optional<AppUpdateInfo> info;
    std::optional<QString> errorMessage;

    // The status is replaced; info only when given; the error becomes the given one (none by default).
    AppUpdateState copyWith(AppUpdateStatus newStatus, std::optional<AppUpdateInfo> newInfo = {},
                            std::optional<QString> newError = {}, bool clearError = false) const
    {
        return AppUpdateState{newStatus, newInfo ? newInfo : info, clearError ? std::nullopt : newError};
    }

    bool isRequired() const { return status == AppUpdateStatus::required; }
};
