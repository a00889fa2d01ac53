#pragma once

#include "shared/di/provider_container.h"
#include "shared/di/state_holder.h"
#include "shared/network/api_client.h"
#include "shared/session/auth_state.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <cstdint>
#include <optional>
#include <set>

// The optional modules a server may lack (an older server).
enum class ServerFeature { suppliers, expenses, employees, settings, logs, reports, chat, productCodes, invoicePrint };

struct ServerCapabilities {
    std::set<ServerFeature> features;
    // At least one probed module is missing: an older server.
    bool isPartial = false;

    bool supports(ServerFeature feature) const { return features.count(feature) != 0; }
    // Every module, not partial: what screens assume until the probes answer.
    static ServerCapabilities full();

    friend bool operator==(const ServerCapabilities&, const ServerCapabilities&) = default;
};

// The probes' result as a value that may still be loading (or, in theory, have failed).
struct ServerCapabilitiesState {
    enum class Phase { loading, value, failure };
    Phase phase = Phase::loading;
    std::optional<ServerCapabilities> value;
    std::optional<QString> errorMessage;
    friend bool operator==(const ServerCapabilitiesState&, const ServerCapabilitiesState&) = default;

    bool isLoading() const { return phase == Phase::loading; }
    // What a screen shows: the result when there is one, else the full set.
    ServerCapabilities shown() const { return value.value_or(ServerCapabilities::full()); }
};

// Probes the connected server's optional modules again on every session change, one route after
// another; a newer computation replaces the one in progress and only the newest result counts.
class ServerCapabilitiesController : public StateHolder<ServerCapabilitiesState> {
public:
    ServerCapabilitiesController(StateHolder<AuthState>& session, ApiClient& api, QObject* parent = nullptr);

    // The result of the computation in force once it ends (the full set if it failed); waits across
    // newer computations that replace it.
    QCoro::Task<ServerCapabilities> waitForResult();

private:
    // False only when the server reports the route missing; every other outcome counts as present.
    static QCoro::Task<bool> probeRoute(ApiClient& api, QString route, QueryParams query = {});
    void recompute();
    QCoro::Task<void> runProbes(std::uint64_t generation);

    StateHolder<AuthState>& m_session;
    ApiClient& m_api;
    std::uint64_t m_generation = 0;
};

extern const Provider<ServerCapabilitiesController> serverCapabilitiesProvider;
