#pragma once

#include "shared/models/json_read.h"

#include <QColor>
#include <QRectF>
#include <QString>

#include <vector>

// Figures and geometry of the dashboard's two charts, as pure functions, so the painting widgets
// only draw what these answer.
namespace kavo::dashboard {

struct ChartDatum {
    QString label;
    double value = 0.0;
    QRgb color = 0;
};

// Sales, purchases and expenses of this month (0 where the answer has no number).
std::vector<ChartDatum> buildComparisonData(const Json& cards);
// Cash, receivables and payables.
std::vector<ChartDatum> buildLiquidityData(const Json& cards);

// The two chart cards stand side by side from 920; stacked below that, and compact below 420.
inline constexpr int chartsSideBySideWidth = 920;
inline bool chartsSideBySide(int width) { return width >= chartsSideBySideWidth; }
inline bool chartsCompact(int width) { return !chartsSideBySide(width) && width < 420; }

// The largest of 0 and the values.
double chartMaximum(const std::vector<ChartDatum>& data);
// value / maximum held to 0..1; 0 when the maximum is not above 0.
double barFraction(double value, double maximum);
// The ease-out cubic growth of a bar, 0..1 over `durationMs`.
double barGrowth(double elapsedMs, double durationMs = 650.0);
// `count` equal columns `gap` apart across `area`, the first at the reading start (the right in a
// right-to-left layout).
std::vector<QRectF> barColumns(const QRectF& area, int count, double gap, Qt::LayoutDirection direction);
// The filled part of a track: its full width, `fraction` of its height, standing on its bottom.
QRectF barFill(const QRectF& track, double fraction);

// The plain sum, negative values included.
double ringTotal(const std::vector<ChartDatum>& data);

struct RingGeometry {
    double stroke = 0.0;
    QPointF centre;
    double radius = 0.0;
};
// Stroke 0.18 of the width, centred, the ring kept inside the canvas.
RingGeometry ringGeometry(double width, double height);

struct RingArc {
    int index = 0;         // the slice it draws
    double startDeg = 0.0; // clockwise from the top
    double sweepDeg = 0.0; // clockwise
    QRgb color = 0;
};
// The arcs of the slices above 0, from the top clockwise; none when the total is not above 0.
// A negative slice takes no room, and the positive ones share the full turn by their own sum, so
// a negative figure can never push the arcs past one turn.
std::vector<RingArc> ringArcs(const std::vector<ChartDatum>& data);
// Repaint only when the total, the number of slices or a slice's value or colour changed.
bool ringNeedsRepaint(const std::vector<ChartDatum>& before, const std::vector<ChartDatum>& after);

} // namespace kavo::dashboard
