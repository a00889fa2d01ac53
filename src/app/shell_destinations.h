#pragma once

#include "shared/theme/icons.h"

#include <QString>
#include <QStringList>

#include <vector>

struct AppUser;

// The rights the bottom navigation depends on (nothing else decides which entries show).
struct ShellRights {
    bool manageClients = false;
    bool manageInventory = false;
    bool viewSales = false;
    bool createSales = false;
    bool viewPurchases = false;
    bool createPurchases = false;
};

// One entry of the bottom navigation.
struct ShellDestination {
    QString route;       // where a tap goes
    kavo::IconKind icon;
    QString label;
    QStringList prefixes; // locations the entry claims

    // Plain text prefix test on the location (path with its query).
    bool matches(const QString& location) const;
};

namespace kavo {

// The entries in their fixed order, each only when the user's rights allow it.
std::vector<ShellDestination> shellDestinations(const ShellRights& rights);

// The index of the first entry claiming `location`; the first entry when none does.
int selectedDestination(const std::vector<ShellDestination>& destinations, const QString& location);

} // namespace kavo

namespace kavo {
// The shell's rights of `user` (none without a user).
ShellRights shellRightsFor(const AppUser* user);
} // namespace kavo
