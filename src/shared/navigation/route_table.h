#pragma once

#include "shared/navigation/page_context.h"
#include "shared/navigation/route_match.h"

#include <any>
#include <functional>
#include <optional>
#include <vector>

class QWidget;

namespace kavo::nav {

// Whole-window screens, or screens framed by the application shell.
enum class RouteFrame { window, shell };

// What a page factory gets: the context, the match (path parameters, query) and the extra object.
struct RouteArgs {
    PageContext page;
    RouteMatch match;
    std::any extra;

    std::int64_t id() const { return match.id(); }
    QString param(const QString& name) const { return match.param(name); }
    // The extra object when it is a T, else nothing.
    template <class T>
    std::optional<T> extraAs() const
    {
        if (const T* value = std::any_cast<T>(&extra))
            return *value;
        return std::nullopt;
    }
};

using PageFactory = std::function<QWidget*(const RouteArgs&)>;

// A route table is a vector of these in matching order: the first route that matches wins.
struct RouteDef {
    QString pattern;
    QString parent; // pattern of the route below it in the declared stack, empty for a top route
    RouteFrame frame;
    PageFactory build;
};

struct FoundRoute {
    const RouteDef* route = nullptr;
    RouteParams params;
};

// The first route of `table` whose pattern matches the location's path.
std::optional<FoundRoute> findRoute(const std::vector<RouteDef>& table, const QString& location);

// The declared stack of a location: its route's ancestors, the top route first, each with its own
// location. Empty when no route matches.
struct DeclaredEntry {
    const RouteDef* route = nullptr;
    RouteMatch match;
};
std::vector<DeclaredEntry> declaredStack(const std::vector<RouteDef>& table, const QString& location);

} // namespace kavo::nav
