/*
 * Turns the dashboard's card values into chart figures, then figures into rectangles and angles.
 * The two build functions read the cards through the metrics code's value rules and fix order and
 * colour of the slices. The remaining functions see only those figures or plain numbers, keep no
 * state and can be called in any order.
 */
#include "features/dashboard/presentation/dashboard_charts.h"
#include "shared/theme/accent_colors.h"

#include "features/dashboard/presentation/dashboard_metrics.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace kavo::dashboard {
namespace {

ChartDatum datum(const Json& cards, const QString& label, const char* key, QRgb color)
{
    // A missing key comes back from cardValue as null, which has no number, so the slice stays in
    // the list with 0 and the chart keeps its three positions.
    return {label, extractNumericValue(cardValue(cards, key)).value_or(0.0), color};
}

} // namespace

std::vector<ChartDatum> buildComparisonData(const Json& cards)
{
    return {
        datum(cards, u"المبيعات"_s, "sales_this_month", kavo::theme::colors::jade),
        datum(cards, u"المشتريات"_s, "purchases_this_month", kavo::theme::colors::khaki),
        datum(cards, u"المصروفات"_s, "monthly_expenses", kavo::theme::colors::danger),
    };
}

std::vector<ChartDatum> buildLiquidityData(const Json& cards)
{
    return {
        datum(cards, u"نقدية"_s, "total_cash", kavo::theme::colors::brand),
        datum(cards, u"تحصيلات"_s, "outstanding_receivables", kavo::theme::colors::slate),
        datum(cards, u"التزامات"_s, "outstanding_payables", kavo::theme::colors::amber),
    };
}

double chartMaximum(const std::vector<ChartDatum>& data)
{
    double m = 0.0;
    for (const ChartDatum& d : data)
        m = std::max(m, d.value);
    return m;
}

double barFraction(double value, double maximum)
{
    // Written as a negation so that NaN also ends here, before the division.
    if (!(maximum > 0.0))
        return 0.0;
    return std::clamp(value / maximum, 0.0, 1.0);
}

double barGrowth(double elapsedMs, double durationMs)
{
    if (durationMs <= 0.0 || elapsedMs >= durationMs)
        return 1.0;
    const double t = std::max(0.0, elapsedMs) / durationMs;
    const double u = 1.0 - t;
    // At 325 of 650 ms, t and u are 0.5 and the result is 1 - 0.125 = 0.875: fast at first, slow
    // at the end.
    return 1.0 - u * u * u;
}

std::vector<QRectF> barColumns(const QRectF& area, int count, double gap, Qt::LayoutDirection direction)
{
    std::vector<QRectF> out;
    if (count < 1)
        return out;
    const double width = std::max(0.0, (area.width() - (count - 1) * gap) / count);
    for (int i = 0; i < count; ++i) {
        const double offset = i * (width + gap);
        // With an area from 0 to 320, three columns and a gap of 10, each is 100 wide: lefts are
        // 0, 110, 220, or 220, 110, 0 from right to left.
        const double left = direction == Qt::RightToLeft ? area.right() - offset - width : area.left() + offset;
        out.emplace_back(left, area.top(), width, area.height());
    }
    return out;
}

QRectF barFill(const QRectF& track, double fraction)
{
    const double h = track.height() * std::clamp(fraction, 0.0, 1.0);
    return {track.left(), track.bottom() - h, track.width(), h};
}

double ringTotal(const std::vector<ChartDatum>& data)
{
    double total = 0.0;
    for (const ChartDatum& d : data)
        total += d.value;
    return total;
}

RingGeometry ringGeometry(double width, double height)
{
    RingGeometry g;
    g.stroke = 0.18 * width;
    g.centre = QPointF(width / 2, height / 2);
    // A pen paints half its width on either side of the path, so that half comes off: 200 by 200
    // gives stroke 36 and radius 82, with the outer edge at 100.
    g.radius = std::min(width, height) / 2 - g.stroke / 2;
    return g;
}

std::vector<RingArc> ringArcs(const std::vector<ChartDatum>& data)
{
    std::vector<RingArc> out;
    if (!(ringTotal(data) > 0.0))
        return out;
    double positive = 0.0;
    for (const ChartDatum& d : data)
        positive += d.value > 0.0 ? d.value : 0.0;
    double start = 0.0;
    for (int i = 0; i < static_cast<int>(data.size()); ++i) {
        if (!(data[i].value > 0.0))
            continue;
        // Values 60, 30 and -10 pass the total test with 80, but divide by 90: sweeps of 240 and
        // 120 degrees close the circle.
        const double sweep = data[i].value / positive * 360.0;
        out.push_back({i, start, sweep, data[i].color});
        start += sweep;
    }
    return out;
}

bool ringNeedsRepaint(const std::vector<ChartDatum>& before, const std::vector<ChartDatum>& after)
{
    // The size test must come before the loop, which indexes both lists by the length of the
    // first.
    if (ringTotal(before) != ringTotal(after) || before.size() != after.size())
        return true;
    for (size_t i = 0; i < before.size(); ++i)
        if (before[i].value != after[i].value || before[i].color != after[i].color)
            return true;
    return false;
}

} // namespace kavo::dashboard
