#pragma once

#include "features/dashboard/presentation/dashboard_metrics.h"
#include "shared/server/server_capabilities.h"
#include "shared/widgets/card_models.h"

#include <QDateTime>
#include <QString>

#include <vector>

struct AppUser;

// What the dashboard screen decides besides its cards: greeting, highlights, notices, quick links
// and the widths at which its grids change. No widgets.
namespace kavo::dashboard {

// Below this width the banner, chips, tiles and cards are compact and the margins narrower.
inline constexpr int compactWidth = 420;
inline bool isCompact(int width) { return width < compactWidth; }

// The company name, else the user's full name (both trimmed), else "مستخدم النظام".
QString displayName(const QString& companyName, const AppUser* user);
// "مدير النظام" for the role "admin" exactly, "مستخدم" otherwise.
QString rolePillText(const QString& role);
// "dd MMMM yyyy - HH:mm" with Arabic month names and Latin digits.
QString formatUpdateTime(const QDateTime& time);

struct Highlight {
    QString label;
    QString value;
    MetricIcon icon;
};
// Always three: cash, receivables, payables, valued as their cards would be.
std::vector<Highlight> buildHighlights(const Json& cards);

struct SyncNotice {
    QString title;
    QString body;
};
SyncNotice syncNotice(int conflictCount);

// A link's route "/expenses" is decided again at the tap (see quickLinkTarget).
// The links in their fixed order, each only where the user and the server allow it.
std::vector<QuickLink> quickLinks(const AppUser* user, const ServerCapabilities& modules, int queuedCount,
                                  int conflictCount);
// Where a tap on `link` goes for the user signed in at the tap.
QString quickLinkTarget(const QuickLink& link, const AppUser* user);

// Grids measure their own width.
int linkColumns(int width);   // 4 from 900, 3 from 640, else 2
int metricColumns(int width); // 3 from 1180, 2 from 760, else 1
inline constexpr int linkGap = 12;
inline constexpr int metricGap = 14;

} // namespace kavo::dashboard
