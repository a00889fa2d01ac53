#pragma once

#include "features/dashboard/presentation/dashboard_metrics.h"
#include "features/dashboard/presentation/dashboard_summary.h"

#include <QColor>
#include <QIcon>

// The dashboard's glyphs: the shared sets where they have one, the rest drawn here in their style.
namespace kavo::dashboard {

QIcon metricIcon(MetricIcon kind, const QColor& color);
// The banner's insights mark.
QIcon insightsIcon(const QColor& color);

} // namespace kavo::dashboard
