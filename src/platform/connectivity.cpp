#include "platform/connectivity.h"

#include <QNetworkInformation>

SystemConnectivity::SystemConnectivity(QObject* parent) : Connectivity(parent)
{
    if (!QNetworkInformation::instance() && !QNetworkInformation::loadDefaultBackend()) {
#ifndef Q_OS_WIN
        // The default backend does not load on every Linux desktop; the glib one usually does.
        QNetworkInformation::loadBackendByName(u"glib");
#endif
    }
    QNetworkInformation* info = QNetworkInformation::instance();
    if (!info) {
        // Without it the client still works; it only learns of a returning connection at its next request.
        qWarning("no network information backend loaded: connection changes will not be noticed");
        return;
    }
    m_hasBackend = true;
    connect(info, &QNetworkInformation::reachabilityChanged, this, &Connectivity::changed);
    connect(info, &QNetworkInformation::transportMediumChanged, this, &Connectivity::changed);
}
