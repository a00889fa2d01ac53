#pragma once

#include "shared/models/json_read.h"

#include <QColor>
#include <QString>

#include <optional>
#include <vector>

// How the dashboard reads its free-form `cards` object: the explained metric cards and the value
// rules that the highlights and charts share. No widgets.
namespace kavo::dashboard {

enum class MetricIcon {
    wallet, inventory, trendingUp, cartCheckout, longReceipt, payments, truck, today, week, pointOfSale, analytics,
};

struct MetricSpec {
    QString title;
    QString description;
    QString hint;
    MetricIcon icon = MetricIcon::analytics;
    QRgb color = 0;
    bool money = false;
};

struct DashboardMetric {
    QString key;
    QString title;
    QString description;
    QString hint;
    QString value;
    MetricIcon icon = MetricIcon::analytics;
    QRgb color = 0;
};

// The number a card value carries: a JSON number; an object's "balance", else its "amount" (a
// present, non-null "balance" decides alone); any other non-null value read from its text.
std::optional<double> extractNumericValue(const Json& value);
// An object's "name", any other value's text form; null gives "".
QString extractLabelValue(const Json& value);

// The spec of one of the ten known keys, or null.
const MetricSpec* knownSpec(const QString& key);
// The spec of any other key: its title is the key with "_" as blanks.
MetricSpec fallbackSpec(const QString& key);

// One card; `value` may be null (also for a key missing from the answer).
DashboardMetric toMetric(const QString& key, const Json& value);
// The known keys present in `cards`, in their fixed order, then every other key in the server's order.
std::vector<DashboardMetric> buildMetrics(const Json& cards);

// The value of `key` in `cards`, null when missing (or when `cards` is not an object).
const Json& cardValue(const Json& cards, const char* key);

} // namespace kavo::dashboard
