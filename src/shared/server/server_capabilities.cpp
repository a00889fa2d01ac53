/*
 * Finds out which features the server offers by asking one route for each and noting which routes
 * exist. A session change calls recompute, which starts a run under a new generation number;
 * runProbes asks the routes through probeRoute and publishes the result as state, and
 * waitForResult suspends its caller until loading ends. With no user signed in, nothing is asked
 * and the full set is shown. The generation number and a QPointer keep a run that was overtaken,
 * or whose controller is gone, from writing state.
 */
#include "shared/server/server_capabilities.h"

#include "shared/session/auth_controller.h"

#include "shared/async/fire_and_forget.h"
#include "shared/errors/error_text.h"
#include "shared/network/api_exception.h"

#include <QCoro/QCoroSignal>
#include <QPointer>

#include <array>

namespace {

struct Probe {
    const char* route;
    bool paged;
    ServerFeature feature;
};

// Asked one after another, in this order.
constexpr std::array<Probe, 7> kProbes{{
    {"/suppliers", true, ServerFeature::suppliers},
    {"/expenses", true, ServerFeature::expenses},
    {"/employees", true, ServerFeature::employees},
    {"/settings", false, ServerFeature::settings},
    {"/logs", true, ServerFeature::logs},
    {"/reports/overview", false, ServerFeature::reports},
    {"/chat", false, ServerFeature::chat},
}};

ServerCapabilitiesState valueState(ServerCapabilities value)
{
    return ServerCapabilitiesState{ServerCapabilitiesState::Phase::value, std::move(value), std::nullopt};
}

} // namespace

ServerCapabilities ServerCapabilities::full()
{
    return ServerCapabilities{{ServerFeature::suppliers, ServerFeature::expenses, ServerFeature::employees,
                               ServerFeature::settings, ServerFeature::logs, ServerFeature::reports,
                               ServerFeature::chat, ServerFeature::productCodes, ServerFeature::invoicePrint},
                              false};
}

ServerCapabilitiesController::ServerCapabilitiesController(StateHolder<AuthState>& session, ApiClient& api,
                                                           QObject* parent)
    : StateHolder<ServerCapabilitiesState>(ServerCapabilitiesState{}, parent), m_session(session), m_api(api)
{
    connect(&m_session, &StateNotifier::changed, this, &ServerCapabilitiesController::recompute);
    recompute();
}

void ServerCapabilitiesController::recompute()
{
    // Raised before the signed-out branch too, so that probes still running for the last user
    // cannot replace the full set.
    const std::uint64_t generation = ++m_generation;
    if (!m_session.state().user) {
        setState(valueState(ServerCapabilities::full()));
        return;
    }
    setState(ServerCapabilitiesState{});
    QPointer<ServerCapabilitiesController> self(this);
    kavo::fireAndForget(runProbes(generation), [self, generation](std::exception_ptr error) {
        if (self && self->m_generation == generation)
            self->setState(ServerCapabilitiesState{ServerCapabilitiesState::Phase::failure, std::nullopt,
                                                   kavo::errorText(error)});
    });
}

QCoro::Task<void> ServerCapabilitiesController::runProbes(std::uint64_t generation)
{
    QPointer<ServerCapabilitiesController> self(this);
    ServerCapabilities result;
    for (const Probe& probe : kProbes) {
        QueryParams query;
        // Only the route's existence matters, so a list is asked for page 1 with a single row.
        if (probe.paged)
            query = {{QStringLiteral("page"), std::int64_t{1}}, {QStringLiteral("per_page"), std::int64_t{1}}};
        const bool present = co_await probeRoute(m_api, QString::fromLatin1(probe.route), std::move(query));
        // A newer session state started its own computation: this one no longer counts.
        if (!self || m_generation != generation)
            co_return;
        if (present)
            result.features.insert(probe.feature);
    }
    // Seven found routes mean a full server, which is then also given productCodes and
    // invoicePrint, features with no probe of their own; with six found the result is partial and
    // lacks both.
    result.isPartial = result.features.size() != kProbes.size();
    if (!result.isPartial) {
        result.features.insert(ServerFeature::productCodes);
        result.features.insert(ServerFeature::invoicePrint);
    }
    setState(valueState(std::move(result)));
}

QCoro::Task<bool> ServerCapabilitiesController::probeRoute(ApiClient& api, QString route, QueryParams query)
{
    try {
        co_await api.getData(std::move(route), std::move(query));
    } catch (const ApiException& e) {
        // Only an error that reports the route as missing answers false. Other failures answer
        // true, so trouble while asking does not hide a feature.
        co_return !e.isRouteMissing();
    } catch (...) {
        co_return true;
    }
    co_return true;
}

QCoro::Task<ServerCapabilities> ServerCapabilitiesController::waitForResult()
{
    QPointer<ServerCapabilitiesController> self(this);
    // Loops because the state can change and still be loading, as when a new session restarts the
    // probes; self is tested again after each wait, since the controller may be gone by then.
    while (self && self->state().isLoading())
        co_await qCoro(self.data(), &StateNotifier::changed);
    co_return self ? self->state().shown() : ServerCapabilities::full();
}

const Provider<ServerCapabilitiesController> serverCapabilitiesProvider{"serverCapabilities", [](ProviderContainer& c) {
    return std::make_unique<ServerCapabilitiesController>(c.read(authControllerProvider), c.read(apiClientProvider));
}};
