/*
 * Turns the loosely typed JSON of the release check into an AppUpdateInfo. fromJson looks up each
 * key and passes numbers to toInt and flags to toBool, which accept several JSON types and fall
 * back to none or false instead of throwing. Numeric text goes through intFromText and fractional
 * numbers through truncated, so both end in the same 64-bit range.
 */
#include "shared/update/app_update_state.h"

#include <cmath>
#include <limits>

namespace kavo::update {

namespace {

// Truncates towards zero; none when the result does not fit (2^63 itself does not).
std::optional<std::int64_t> truncated(double d)
{
    // NaN must go here: it compares false with both bounds below and would reach the cast, which
    // is undefined for it.
    if (!std::isfinite(d))
        return std::nullopt;
    const double t = std::trunc(d);
    // The bounds are not symmetric: -2^63 is itself a valid int64 and passes, while 2^63 is one
    // more than the largest and is refused.
    if (t < -9223372036854775808.0 || t >= 9223372036854775808.0)
        return std::nullopt;
    return static_cast<std::int64_t>(t);
}

} // namespace

std::optional<std::int64_t> intFromText(const QString& text)
{
    // ASCII digits only: a test by hand rather than a regular expression, whose compiler (and
    // pcre2's pages) the release check, the one caller at start-up, would load for this alone.
    const QString trimmed = text.trimmed();
    // Index of the first digit. A lone "+" has size 1 and an empty text size 0, both equal to
    // `first`, so neither counts as a number.
    const qsizetype first = trimmed.startsWith(u'+') || trimmed.startsWith(u'-') ? 1 : 0;
    if (trimmed.size() == first)
        return std::nullopt;
    for (qsizetype i = first; i < trimmed.size(); ++i) {
        if (trimmed[i] < u'0' || trimmed[i] > u'9')
            return std::nullopt;
    }
    bool ok = false;
    const qlonglong n = trimmed.toLongLong(&ok, 10);
    // Digits alone do not guarantee a fit: "9223372036854775808" passes the loop but overflows
    // here and gives none.
    if (!ok)
        return std::nullopt;
    return static_cast<std::int64_t>(n);
}

std::optional<std::int64_t> toInt(const Json& value)
{
    switch (value.type()) {
    case Json::value_t::number_integer:
        return value.get<std::int64_t>();
    case Json::value_t::number_unsigned: {
        const auto u = value.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            return std::nullopt;
        return static_cast<std::int64_t>(u);
    }
    case Json::value_t::number_float:
        return truncated(value.get<double>());
    case Json::value_t::string:
        return intFromText(json::textForm(value));
    default:
        return std::nullopt;
    }
}

bool toBool(const Json& value)
{
    switch (value.type()) {
    case Json::value_t::boolean:
        return value.get<bool>();
    case Json::value_t::number_integer:
        return value.get<std::int64_t>() == 1;
    case Json::value_t::number_unsigned:
        return value.get<std::uint64_t>() == 1;
    case Json::value_t::number_float: {
        const double d = value.get<double>();
        // The fraction is dropped before comparing, so 1.9 counts as true and 0.9 as false.
        return std::isfinite(d) && std::trunc(d) == 1.0;
    }
    case Json::value_t::string: {
        const QString t = json::textForm(value).trimmed().toLower();
        return t == u"1" || t == u"true" || t == u"yes" || t == u"on";
    }
    default:
        return false;
    }
}

} // namespace kavo::update

AppUpdateInfo AppUpdateInfo::fromJson(const Json& data, QString currentVersion, std::optional<std::int64_t> currentBuild)
{
    using namespace kavo;
    // A missing key and an unreadable value both give none, which the caller may turn into 0 or
    // keep, as `file_size` does. For `latest_build` the number 12.5 gives 12, but the text "12.5"
    // gives 0.
    const auto optInt = [&](const char* key) -> std::optional<std::int64_t> {
        const Json* v = json::find(data, key);
        return v ? update::toInt(*v) : std::nullopt;
    };
    const auto flag = [&](const char* key) {
        const Json* v = json::find(data, key);
        return v && update::toBool(*v);
    };
    const auto text = [&](const char* key) { return json::readText(data, key); };

    AppUpdateInfo info;
    info.platform = text("platform");
    info.hasRelease = flag("has_release");
    info.updateAvailable = flag("update_available");
    info.updateRequired = flag("update_required");
    info.latestVersion = text("latest_version");
    info.latestBuild = optInt("latest_build").value_or(0);
    info.minSupportedVersion = text("min_supported_version");
    info.minSupportedBuild = optInt("min_supported_build").value_or(0);
    info.forceUpdate = flag("force_update");
    info.downloadUrl = text("download_url");
    info.releaseNotes = text("release_notes");
    info.publishedAt = text("published_at");
    info.fileSize = optInt("file_size");
    info.fileSha256 = text("file_sha256");
    info.downloadCount = optInt("download_count").value_or(0);
    info.currentVersion = std::move(currentVersion);
    info.currentBuild = currentBuild;
    return info;
}
