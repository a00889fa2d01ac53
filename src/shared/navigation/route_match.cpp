/*
 * Takes locations apart and compares them with route patterns, segment by segment. Both sides go
 * through segments(), so they are cut by the same rule; matchPattern() captures parameters and
 * fillPattern() puts them back into a pattern.
 */
#include "shared/navigation/route_match.h"

#include "shared/widgets/number_text.h"

namespace kavo::nav {
namespace {

QStringList segments(const QString& path)
{
    // The leading "/" yields an empty first part, which is removed: "/sales/12" gives "sales" and
    // "12". The path "/" keeps one empty segment.
    QStringList parts = path.split(QLatin1Char('/'));
    if (!parts.isEmpty() && parts.first().isEmpty())
        parts.removeFirst();
    return parts;
}

} // namespace

QString pathOf(const QString& location)
{
    // "/sales/12/?x=1#top" becomes "/sales/12". The size check keeps "/" itself from being cut to
    // nothing.
    QString path = location.section(QLatin1Char('?'), 0, 0).section(QLatin1Char('#'), 0, 0);
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}

QString queryOf(const QString& location)
{
    const qsizetype q = location.indexOf(QLatin1Char('?'));
    return q < 0 ? QString() : location.mid(q + 1).section(QLatin1Char('#'), 0, 0);
}

std::optional<RouteParams> matchPattern(const QString& pattern, const QString& path)
{
    if (!path.startsWith(QLatin1Char('/')))
        return std::nullopt;
    const QStringList want = segments(pattern);
    const QStringList have = segments(path);
    if (want.size() != have.size())
        return std::nullopt;
    RouteParams params;
    for (qsizetype i = 0; i < want.size(); ++i) {
        const QString& w = want[i];
        const QString& h = have[i];
        if (w.startsWith(QLatin1Char(':'))) {
            // An empty segment is no value, so "/sales//edit" does not match "/sales/:id/edit".
            if (h.isEmpty())
                return std::nullopt;
            params.insert(w.mid(1), h);
        } else if (w != h) {
            return std::nullopt;
        }
    }
    return params;
}

QString fillPattern(const QString& pattern, const RouteParams& params)
{
    QStringList parts = segments(pattern);
    // A parameter absent from the map leaves an empty segment in the result.
    for (QString& part : parts)
        if (part.startsWith(QLatin1Char(':')))
            part = params.value(part.mid(1));
    return QLatin1Char('/') + parts.join(QLatin1Char('/'));
}

std::optional<QString> invalidIdParameter(const RouteParams& params)
{
    // Only the exact name "id" is checked; a parameter with another name passes whatever its text.
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        if (it.key() == QLatin1String("id") && !readWholeNumber(it.value()))
            return it.key();
    return std::nullopt;
}

std::int64_t RouteMatch::id() const
{
    return readWholeNumber(params.value(QStringLiteral("id"))).value_or(0);
}

} // namespace kavo::nav
