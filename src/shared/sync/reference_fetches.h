#pragma once

#include "shared/di/provider_container.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <functional>

namespace kavo {

// The fetches that refresh the cached reference data, as the features registered them. Each one
// saves what it received into the offline cache itself; the controller only starts them.
class ReferenceFetches {
public:
    using Fetch = std::function<QCoro::Task<void>(ProviderContainer&)>;

    // Adds a fetch under a name, or replaces the one registered under that name.
    void add(const QString& name, Fetch fetch);
    // In the order of registration, which is the order in which a refresh starts them.
    QList<Fetch> fetches() const;

private:
    QList<std::pair<QString, Fetch>> m_fetches;
};

} // namespace kavo

// Empty until the application registers the features' fetches.
inline const Provider<kavo::ReferenceFetches> referenceFetchesProvider{
    "referenceFetches", [](ProviderContainer&) { return std::make_unique<kavo::ReferenceFetches>(); }};
