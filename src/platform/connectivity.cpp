#include "platform/connectivity.h"

#include <QNetworkInformation>

SystemConnectivity::SystemConnectivity(QObject* parent) : Connectivity(parent)
{
    // The default backend does not load on every Linux desktop; the glib one usually does.
    if (!QNetworkInformation::instance() && !QNetworkInformation::loadDefaultBackend())
        QNetworkInformation::loadBackendByName(u"glib");
    QNetworkInformation* info = QNetworkInformation::instance();
    if (!info)
        return;
    m_hasBackend = true;
    connect(info, &QNetworkInformation::reachabilityChanged, this, &Connectivity::changed);
    connect(info, &QNetworkInformation::transportMediumChanged, this, &Connectivity::changed);
}
