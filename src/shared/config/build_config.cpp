/*
 * Turns the build's macros into Qt strings and addresses, and tests whether an address may serve
 * as the base. The macros must be string literals, as QStringLiteral requires.
 */
#include "shared/config/build_config.h"

#include "kavo_build_config.h"

#include <QHostAddress>

namespace kavo::build {

QString baseAddress() { return QStringLiteral(KAVO_BUILD_BASE_URL); }
QUrl signupPageUrl() { return QUrl(QStringLiteral(KAVO_BUILD_SIGNUP_URL)); }
QUrl defaultDownloadUrl() { return QUrl(QStringLiteral(KAVO_BUILD_DOWNLOAD_URL)); }
QString appVersion() { return QStringLiteral(KAVO_BUILD_APP_VERSION); }
QString appBuild() { return QStringLiteral(KAVO_BUILD_APP_BUILD); }

bool isAllowedBaseAddress(const QString& address)
{
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return true;
    if (scheme != QLatin1String("http"))
        return false;
    // Compared by name because setAddress() below parses only numeric addresses.
    if (url.host() == QLatin1String("localhost"))
        return true;
    QHostAddress host;
    return host.setAddress(url.host()) && host.isLoopback();
}

} // namespace kavo::build
