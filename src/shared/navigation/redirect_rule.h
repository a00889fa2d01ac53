#pragma once

#include "shared/session/auth_state.h"
#include "shared/update/app_update_state.h"

#include <QString>

#include <functional>
#include <optional>

namespace kavo::nav {

// Where a navigation to `location` must go instead, or nothing to stay: the forced-update gate
// first, then the splash screen while the session is being decided, then sign-in, then the
// dashboard for a signed-in user on the sign-in or splash screen.
std::optional<QString> redirectFor(const QString& location, SessionStatus session, AppUpdateStatus update);

// The release-check status the rule reads. The last record is kept while a check runs and when it
// fails, so a record that required a release keeps the gate closed until an answer that no longer
// requires one replaces it (an answer without a record, a 404 included, drops it): a re-check in
// progress, or one that could not reach the server, never opens the client.
AppUpdateStatus gateStatus(const AppUpdateState& update);

struct RedirectResult {
    QString location;
    bool tooMany = false; // the chain went past the limit
};

inline constexpr int redirectLimit = 5;

// Applies the rule until it stays, at most `redirectLimit` times.
RedirectResult resolveRedirects(const QString& location, SessionStatus session, AppUpdateStatus update);
// The same with any rule (tests give one that never stays).
using RedirectRule = std::function<std::optional<QString>(const QString& location)>;
RedirectResult resolveRedirects(const QString& location, const RedirectRule& rule);

} // namespace kavo::nav
