/*
 * Looks locations up in the route table and derives the pages that belong below them. The results
 * point into the table, so it must stay alive and unchanged while they are in use.
 */
#include "shared/navigation/route_table.h"

namespace kavo::nav {
namespace {

const RouteDef* routeByPattern(const std::vector<RouteDef>& table, const QString& pattern)
{
    for (const RouteDef& def : table)
        if (def.pattern == pattern)
            return &def;
    return nullptr;
}

} // namespace

std::optional<FoundRoute> findRoute(const std::vector<RouteDef>& table, const QString& location)
{
    const QString path = pathOf(location);
    // Order decides between overlapping patterns: "/sales/new" must stand before "/sales/:id", or
    // "new" is captured as the id.
    for (const RouteDef& def : table)
        if (auto params = matchPattern(def.pattern, path))
            return FoundRoute{&def, *params};
    return std::nullopt;
}

std::vector<DeclaredEntry> declaredStack(const std::vector<RouteDef>& table, const QString& location)
{
    const auto found = findRoute(table, location);
    if (!found)
        return {};
    std::vector<DeclaredEntry> stack;
    stack.push_back({found->route, RouteMatch{location, found->route->pattern, found->params}});
    // A parent takes the parameters it names from the leaf's; a cycle or an unknown parent ends the walk.
    const RouteDef* current = found->route;
    // The depth bound is what stops a cycle: two routes naming each other give 17 entries, the
    // leaf and 16 parents.
    for (int depth = 0; depth < 16 && !current->parent.isEmpty(); ++depth) {
        const RouteDef* parent = routeByPattern(table, current->parent);
        if (!parent)
            break;
        // For "/sales/12/edit?x=1" with parent "/sales/:id", the parent gets id 12 and the
        // location "/sales/12", without the query.
        RouteParams params;
        for (const QString& segment : parent->pattern.split(QLatin1Char('/')))
            if (segment.startsWith(QLatin1Char(':')))
                params.insert(segment.mid(1), found->params.value(segment.mid(1)));
        stack.insert(stack.begin(), {parent, RouteMatch{fillPattern(parent->pattern, params), parent->pattern, params}});
        current = parent;
    }
    return stack;
}

} // namespace kavo::nav
