#pragma once

#include "shared/models/json_read.h"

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
    friend bool operator==(const AppUpdateInfo&, const AppUpdateInfo&) = default;

    // Reads the data of the release check answer; the running release comes from the caller.
    // Never fails: a missing or odd value takes its default.
    static AppUpdateInfo fromJson(const Json& json, QString currentVersion, std::optional<std::int64_t> currentBuild);
};

// The tolerant readers of the release record, usable on any JSON value.
namespace kavo::update {
// An integer, the integer part of another number, or a text spelling a whole number; none otherwise,
// and none for anything outside the 64-bit range.
std::optional<std::int64_t> toInt(const Json& value);
// The whole number a trimmed text spells (optional sign, ASCII digits); none otherwise.
std::optional<std::int64_t> intFromText(const QString& text);
// A boolean, a number whose integer part is 1, or "1", "true", "yes", "on" (trimmed, any case).
bool toBool(const Json& value);
} // namespace kavo::update

enum class AppUpdateStatus { idle, checking, ready, required, failed };

struct AppUpdateState {
    AppUpdateStatus status = AppUpdateStatus::idle;
    std::optional<AppUpdateInfo> info;
    std::optional<QString> errorMessage;
    friend bool operator==(const AppUpdateState&, const AppUpdateState&) = default;

    // The status is replaced; info only when given; the error becomes the given one (none by default).
    AppUpdateState copyWith(AppUpdateStatus newStatus, std::optional<AppUpdateInfo> newInfo = {},
                            std::optional<QString> newError = {}, bool clearError = false) const
    {
        return AppUpdateState{newStatus, newInfo ? newInfo : info, clearError ? std::nullopt : newError};
    }
};
