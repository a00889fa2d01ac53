#pragma once

#include "shared/update/app_update_state.h"

#include <QString>
#include <QUrl>

#include <optional>

// The forced-update screen's texts and its download address, without widgets.
namespace kavo::update {

// Names the required version when the record gives one.
QString forceUpdateMessage(const std::optional<AppUpdateInfo>& info);

// The record's release notes, trimmed (empty: no notes box).
QString releaseNotesText(const std::optional<AppUpdateInfo>& info);

// The address to open: the record's download address, trimmed, or the built-in download page.
QString downloadAddressText(const std::optional<AppUpdateInfo>& info, const QUrl& fallback);

// The address parsed leniently; nothing when it is not an http or https address with a host,
// since the server's text must never open a file, a script or another program's scheme.
std::optional<QUrl> parseWebAddress(const QString& text);

} // namespace kavo::update
