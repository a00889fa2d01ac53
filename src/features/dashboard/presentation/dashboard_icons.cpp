/*
 * Translates the dashboard's own icon names into the shared icon set, so that metric data can
 * carry a plain enum value and a QIcon is made only when a colour is known.
 */
#include "features/dashboard/presentation/dashboard_icons.h"

#include "shared/theme/icons.h"

namespace kavo::dashboard {

QIcon metricIcon(MetricIcon kind, const QColor& color)
{
    switch (kind) {
    case MetricIcon::wallet: return makeIcon(IconKind::wallet, color);
    case MetricIcon::inventory: return makeIcon(IconKind::inventory, color);
    case MetricIcon::trendingUp: return makeIcon(IconKind::trendingUp, color);
    case MetricIcon::cartCheckout: return makeIcon(IconKind::cartCheckout, color);
    case MetricIcon::longReceipt: return makeIcon(IconKind::longReceipt, color);
    case MetricIcon::payments: return makeIcon(IconKind::payments, color);
    case MetricIcon::truck: return makeIcon(IconKind::truck, color);
    case MetricIcon::today: return makeIcon(IconKind::today, color);
    case MetricIcon::week: return makeIcon(IconKind::week, color);
    case MetricIcon::pointOfSale: return makeIcon(IconKind::pointOfSale, color);
    case MetricIcon::analytics: return makeIcon(IconKind::analytics, color);
    }
    // Reached only by a value outside the enumerators, which gets a null icon. Without a default
    // label the compiler can warn when a new enumerator has no case.
    return {};
}

QIcon insightsIcon(const QColor& color) { return makeIcon(IconKind::insights, color); }

} // namespace kavo::dashboard
