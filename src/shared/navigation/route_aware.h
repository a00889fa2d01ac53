#pragma once

#include "shared/navigation/route_match.h"

// A page built for a declared route keeps its identity while the route pattern stays the same
// ("/reports/sales" -> "/reports/profit"). A page that can take the new parameters in place says
// so by answering true; otherwise the router builds it afresh.
class RouteAware {
public:
    virtual ~RouteAware() = default;
    virtual bool updateRoute(const kavo::nav::RouteMatch& match) = 0;
};
