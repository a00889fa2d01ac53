/*
 * Builds the forced-update screen's texts from an optional release record, falling back when the
 * record or its field is blank, and filters the download address.
 */
#include "features/app_update/presentation/force_update_logic.h"

namespace kavo::update {

QString forceUpdateMessage(const std::optional<AppUpdateInfo>& info)
{
    // A missing record and a version of only spaces both end as an empty string, so one test
    // covers them.
    const QString version = info ? info->latestVersion.trimmed() : QString();
    if (!version.isEmpty())
        return QStringLiteral("للاستمرار في استخدام التطبيق يجب التحديث إلى الإصدار ") + version
            + QStringLiteral(" أو أحدث.");
    return QStringLiteral("للاستمرار في استخدام التطبيق يجب تثبيت النسخة الأحدث.");
}

QString releaseNotesText(const std::optional<AppUpdateInfo>& info)
{
    return info ? info->releaseNotes.trimmed() : QString();
}

QString downloadAddressText(const std::optional<AppUpdateInfo>& info, const QUrl& fallback)
{
    const QString given = info ? info->downloadUrl.trimmed() : QString();
    return given.isEmpty() ? fallback.toString() : given;
}

std::optional<QUrl> parseWebAddress(const QString& text)
{
    const QUrl url(text, QUrl::TolerantMode);
    if (!url.isValid())
        return std::nullopt;
    const QString scheme = url.scheme().toLower();
    // Text such as "example.com/app" parses as a valid relative URL, but has no scheme and is
    // refused here.
    if ((scheme != QLatin1String("http") && scheme != QLatin1String("https")) || url.host().isEmpty())
        return std::nullopt;
    return url;
}

} // namespace kavo::update
