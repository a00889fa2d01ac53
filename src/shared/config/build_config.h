#pragma once

#include <QString>
#include <QUrl>

// Addresses and release data fixed when the client is built (CMake cache variables).
namespace kavo::build {

QString baseAddress();
QUrl signupPageUrl();
QUrl defaultDownloadUrl();
QString appVersion();
QString appBuild();

// https on any host, or http only on a loopback host (tests and local runs).
bool isAllowedBaseAddress(const QString& address);

} // namespace kavo::build
