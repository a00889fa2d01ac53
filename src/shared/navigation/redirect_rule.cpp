/*
 * Works out where a navigation ends up. The release check is reduced to one status by
 * gateStatus(); redirectFor() turns that status, the session and the path into a next hop or a
 * stay, and resolveRedirects() repeats the rule until it stays. The location first asked for is
 * not remembered: "/sales/12" asked for while signed out ends at "/login".
 */
#include "shared/navigation/redirect_rule.h"

#include "shared/navigation/route_match.h"

namespace kavo::nav {

std::optional<QString> redirectFor(const QString& location, SessionStatus session, AppUpdateStatus update)
{
    const QString path = pathOf(location);
    const QString forceUpdate = QStringLiteral("/force-update");
    const QString splash = QStringLiteral("/splash");
    const QString login = QStringLiteral("/login");
    const QString dashboard = QStringLiteral("/dashboard");
    const bool deciding = session == SessionStatus::initializing || session == SessionStatus::submitting;
    const bool signedIn = session == SessionStatus::authenticated;

    if (update == AppUpdateStatus::required)
        return path == forceUpdate ? std::nullopt : std::optional<QString>(forceUpdate);
    // With no update required, the update page has nothing to hold the user for, so it hands over
    // to the page the session calls for.
    if (path == forceUpdate)
        return deciding ? splash : signedIn ? dashboard : login;
    if (deciding)
        return path == splash ? std::nullopt : std::optional<QString>(splash);
    if (session == SessionStatus::unauthenticated && path != login)
        return login;
    if (signedIn && (path == login || path == splash))
        return dashboard;
    return std::nullopt;
}

AppUpdateStatus gateStatus(const AppUpdateState& update)
{
    if (update.status != AppUpdateStatus::required && update.info && update.info->hasRelease
        && update.info->updateRequired)
        return AppUpdateStatus::required;
    return update.status;
}

RedirectResult resolveRedirects(const QString& location, SessionStatus session, AppUpdateStatus update)
{
    return resolveRedirects(location, [&](const QString& at) { return redirectFor(at, session, update); });
}

RedirectResult resolveRedirects(const QString& location, const RedirectRule& rule)
{
    QString current = location;
    for (int hops = 0;; ++hops) {
        const std::optional<QString> next = rule(current);
        if (!next)
            return {current, false};
        // The rule is asked before the limit is checked: five hops are followed, and a sixth
        // redirect gives up with the fifth hop's location.
        if (hops == redirectLimit)
            return {current, true};
        current = *next;
    }
}

} // namespace kavo::nav
