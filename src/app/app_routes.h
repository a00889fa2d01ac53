#pragma once

#include "shared/navigation/route_table.h"

#include <vector>

namespace kavo::nav {

// Every location of the client, in matching order (the first route that matches wins).
const std::vector<RouteDef>& routeTable();

} // namespace kavo::nav
