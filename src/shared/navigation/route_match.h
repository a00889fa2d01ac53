#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

// Locations are paths with an optional query ("/sales/12/edit", "/reports/sales?x=1"); patterns
// are paths whose ":name" segments capture one non-empty segment each.
namespace kavo::nav {

// The location's path without its query; a trailing "/" is dropped ("/sales/" is "/sales").
QString pathOf(const QString& location);
// The text after "?", or empty.
QString queryOf(const QString& location);

using RouteParams = QMap<QString, QString>;

// The captured parameters when `path` has exactly the pattern's segments, else nothing.
std::optional<RouteParams> matchPattern(const QString& pattern, const QString& path);

// The pattern with its ":name" segments replaced by the parameters.
QString fillPattern(const QString& pattern, const RouteParams& params);

// Parameters named "id" are record ids and must read as whole numbers; this names the first that
// does not, or gives nothing when all do.
std::optional<QString> invalidIdParameter(const RouteParams& params);

struct RouteMatch {
    QString location; // as asked for, with its query
    QString pattern;  // the route's pattern
    RouteParams params;

    // The ":id" parameter as a whole number (the router never builds a page with an unreadable id).
    std::int64_t id() const;
    QString param(const QString& name) const { return params.value(name); }
    QString query() const { return queryOf(location); }
};

} // namespace kavo::nav
