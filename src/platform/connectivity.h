#pragma once

#include "shared/di/provider_container.h"

#include <QObject>

// Notifies each time the platform reports a change of the network connection, whatever it reports
// (a new medium, the loss of every connection). Nothing is promised about repeats.
class Connectivity : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~Connectivity() override = default;
Q_SIGNALS:
    void changed();
};

// Over QNetworkInformation. When no backend loads (a headless machine without one) it simply never
// notifies.
class SystemConnectivity : public Connectivity {
    Q_OBJECT
public:
    explicit SystemConnectivity(QObject* parent = nullptr);
    bool hasBackend() const { return m_hasBackend; }

private:
    bool m_hasBackend = false;
};

// For tests and tools: notifies when told to.
class ManualConnectivity : public Connectivity {
    Q_OBJECT
public:
    using Connectivity::Connectivity;
    void notify() { Q_EMIT changed(); }
};

inline const Provider<Connectivity> connectivityProvider{"connectivity", [](ProviderContainer&) {
    return std::make_unique<SystemConnectivity>();
}};
