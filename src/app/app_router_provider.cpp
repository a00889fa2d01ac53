#include "app/app_router_provider.h"

#include "app/app_routes.h"
#include "shared/navigation/redirect_rule.h"
#include "shared/session/auth_controller.h"
#include "shared/update/app_update_controller.h"

#include <memory>

namespace {

// What the router's placing of the user depends on: the session, its user, and the update gate.
struct RouterInputs {
    SessionStatus status = SessionStatus::initializing;
    std::optional<QString> token;
    QByteArray user;
    bool gateClosed = false; // the redirect rule reads only whether a release is required

    static RouterInputs of(const AuthState& session, const AppUpdateState& update)
    {
        return RouterInputs{session.status, session.token,
                            session.user ? kavo::json::dump(session.user->toJson()) : QByteArray(),
                            kavo::nav::gateStatus(update) == AppUpdateStatus::required};
    }
    bool operator==(const RouterInputs&) const = default;
};

} // namespace

const Provider<AppRouter> appRouterProvider{"appRouter", [](ProviderContainer& c) {
    AuthController& auth = c.read(authControllerProvider);
    AppUpdateController& update = c.read(appUpdateControllerProvider);
    auto router = std::make_unique<AppRouter>(c, kavo::nav::routeTable());
    AppRouter* raw = router.get();
    // A change that leaves the session, its user and the gate as they were (a release check that
    // starts, or ends without requiring a release) keeps the pages: rebuilding them would only
    // redraw the same screen.
    auto last = std::make_shared<std::optional<RouterInputs>>();
    auto restart = [raw, &auth, &update, last] {
        const RouterInputs now = RouterInputs::of(auth.state(), update.state());
        if (*last == now)
            return;
        *last = now;
        raw->reset(auth.state(), update.state());
    };
    QObject::connect(&auth, &StateNotifier::changed, raw, restart);
    QObject::connect(&update, &StateNotifier::changed, raw, restart);
    restart();
    return router;
}};
