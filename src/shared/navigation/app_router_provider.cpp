/*
 * Creates the router and restarts it whenever the session or the release check changes.
 */
#include "shared/navigation/app_router_provider.h"

#include "features/auth/auth_controller.h"
#include "shared/update/app_update_controller.h"

const Provider<AppRouter> appRouterProvider{"appRouter", [](ProviderContainer& c) {
    AuthController& auth = c.read(authControllerProvider);
    AppUpdateController& update = c.read(appUpdateControllerProvider);
    auto router = std::make_unique<AppRouter>(c);
    AppRouter* raw = router.get();
    auto restart = [raw, &auth, &update] { raw->reset(auth.state(), update.state()); };
    // The router is the connection's context object, so its destruction ends the connection before
    // the raw pointer dangles.
    QObject::connect(&auth, &StateNotifier::changed, raw, restart);
    QObject::connect(&update, &StateNotifier::changed, raw, restart);
    // The signals report later changes only; this call loads the present states.
    restart();
    return router;
}};
