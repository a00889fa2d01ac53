#pragma once

#include "shared/di/provider_container.h"
#include "shared/navigation/app_router.h"

// Makes the router. Making it reads the session controller first and then the release check (that
// order is the start-up order), and every change of the session, its user or the update gate starts
// navigation again at "/splash".
extern const Provider<AppRouter> appRouterProvider;
