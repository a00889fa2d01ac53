#pragma once

#include "shared/models/app_user.h"
#include "shared/server/server_capabilities.h"
#include "shared/theme/icons.h"
#include "shared/widgets/card_models.h"

#include <QColor>
#include <QString>
#include <QStringList>

#include <vector>

// What the account screen shows of the signed-in user, without widgets.
namespace kavo::profile {

struct AccessFlags {
    bool broadAccess = false;
    bool cash = false;
    bool reports = false;
    bool expenses = false;
};
AccessFlags accessFlags(const AppUser& user);

// The keys as the server sent them; an administrator may have none and still pass every check.
int permissionCount(const AppUser& user);
// The count over 12, clamped to 0..1.
double accessProgress(const AppUser& user);
QString accessCaption(const AccessFlags& flags);
QColor accessColor(const AccessFlags& flags);
// The first 12 keys, in the user's order.
QStringList topPermissions(const AppUser& user);

// The links this user may open on this server, in their fixed order.
std::vector<QuickLink> quickLinks(const AppUser& user, const ServerCapabilities& capabilities);

} // namespace kavo::profile
