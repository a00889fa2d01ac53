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
    return {};
}

QIcon linkIcon(LinkIcon kind, const QColor& color)
{
    switch (kind) {
    case LinkIcon::sync: return makeIcon(IconKind::sync, color);
    case LinkIcon::wallet: return makeIcon(IconKind::wallet, color);
    case LinkIcon::truck: return makeIcon(IconKind::truck, color);
    case LinkIcon::badge: return makeIcon(IconKind::badge, color);
    case LinkIcon::receipt: return makeIcon(IconKind::receipt, color);
    case LinkIcon::analytics: return makeIcon(IconKind::analytics, color);
    case LinkIcon::forum: return makeIcon(IconKind::forum, color);
    case LinkIcon::settings: return makeIcon(IconKind::settings, color);
    case LinkIcon::history: return makeIcon(IconKind::history, color);
    case LinkIcon::account: return makeIcon(IconKind::account, color);
    }
    return {};
}

QIcon insightsIcon(const QColor& color) { return makeIcon(IconKind::insights, color); }

} // namespace kavo::dashboard
