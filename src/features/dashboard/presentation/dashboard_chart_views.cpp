/*
 * Draws the dashboard's two charts, a row of growing bars and a ring with a legend, and arranges
 * them in cards. VisualAnalyticsSection keeps both data sets and the time since the answer was
 * first shown, and builds the cards once it has a real width. Later width changes move the cards
 * between one column and two, or rebuild them when the compact size is switched on or off. Rebuilt
 * bars receive the elapsed time, so their growth continues instead of restarting. Geometry and
 * scaling come from the kavo::dashboard helpers, and the painting is done here.
 */
#include "features/dashboard/presentation/dashboard_chart_views.h"
#include "shared/theme/accent_colors.h"

#include "shared/theme/app_theme.h"
#include "shared/widgets/controls.h"
#include "shared/widgets/formatters.h"
#include "shared/widgets/states/section_card.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QResizeEvent>
#include <QVBoxLayout>
#include <QVariantAnimation>

using namespace kavo;
using namespace kavo::dashboard;

namespace {

constexpr int kGrowthMs = 650;
constexpr QRgb kTrack = kavo::theme::colors::chartTrack;

// Wraps a chart in a titled card owned by parent. The stretch at the end keeps the chart at the
// top if the card is given more height, and the title doubles as the accessible name.
QWidget* chartCard(const QString& title, const QString& subtitle, QWidget* content, const char* name, QWidget* parent)
{
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(new SectionHeader(title, subtitle));
    column->addWidget(content);
    column->addStretch(1);
    auto* card = new SectionCard(body, parent);
    card->setObjectName(QLatin1String(name));
    card->setAccessibleName(title);
    return card;
}

// A legend's colour dot, painted: a widget with a style sheet of its own costs a style pass of
// its own.
class LegendDot : public QWidget {
public:
    explicit LegendDot(const QColor& color) : m_color(color) { setFixedSize(10, 10); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(m_color);
        p.drawEllipse(QRectF(rect()));
    }

private:
    QColor m_color;
};

// Puts the amounts into words for assistive technology, which cannot read them from a painted
// chart.
QString chartDescription(const std::vector<ChartDatum>& data)
{
    QStringList parts;
    for (const ChartDatum& d : data)
        parts << d.label + QStringLiteral(": ") + formatCurrency(d.value);
    return parts.join(QStringLiteral("، "));
}

} // namespace

// --- bars ------------------------------------------------------------------------------------

ComparisonBars::ComparisonBars(std::vector<ChartDatum> data, bool compact, qint64 elapsedMs, QWidget* parent)
    : QWidget(parent), m_data(std::move(data)), m_maximum(chartMaximum(m_data)), m_compact(compact)
{
    // The maximum is computed from m_data because the parameter has already been moved from. This
    // needs m_data to be declared before m_maximum in the class, as members are initialised in
    // declaration order.
    setObjectName(QStringLiteral("comparisonBars"));
    setAccessibleName(QStringLiteral("مقارنة الشهر الحالي"));
    setAccessibleDescription(chartDescription(m_data));
    // These two heights must match the ones in sizeHint.
    setFixedHeight(compact ? 148 : 190);
    for (size_t i = 0; i < m_data.size(); ++i) {
        auto* a = new QVariantAnimation(this);
        a->setStartValue(0.0);
        a->setEndValue(1.0);
        a->setDuration(kGrowthMs);
        a->setEasingCurve(QEasingCurve::OutCubic);
        connect(a, &QVariantAnimation::valueChanged, this, [this] { update(); });
        m_growth.push_back(a);
        if (elapsedMs < kGrowthMs) {
            // Started first, because starting a stopped animation rewinds it to zero; the time is
            // then moved forward. With 200 ms elapsed, the bar resumes 200 ms into its 650. A
            // negative time counts as zero, and from 650 ms on the bar is drawn at full size
            // without running.
            a->start();
            a->setCurrentTime(static_cast<int>(std::max<qint64>(0, elapsedMs)));
        } else {
            a->setCurrentTime(kGrowthMs);
        }
    }
}

ComparisonBars::~ComparisonBars() = default;

double ComparisonBars::shownFraction(int index) const
{
    if (index < 0 || index >= static_cast<int>(m_data.size()))
        return 0.0;
    const QVariantAnimation* a = m_growth[index];
    const double growth = a->state() == QAbstractAnimation::Running ? a->currentValue().toDouble() : 1.0;
    return growth * barFraction(m_data[index].value, m_maximum);
}

QSize ComparisonBars::sizeHint() const { return {320, m_compact ? 148 : 190}; }

void ComparisonBars::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF area(rect());
    // Written as a negation so that a NaN maximum also leads to the message, as zero and negative
    // ones do.
    if (!(m_maximum > 0.0)) {
        p.setPen(QColor::fromRgba(theme::colors::muted));
        p.setFont(theme::font(theme::TextRole::bodyMedium));
        p.drawText(area, Qt::AlignCenter | Qt::TextWordWrap, QStringLiteral("لا توجد بيانات كافية لعرض الرسم."));
        return;
    }
    const QFont valueFont = theme::font(m_compact ? theme::TextRole::labelSmall : theme::TextRole::labelMedium, 700);
    const QFont labelFont = theme::font(theme::TextRole::labelMedium, 500);
    const qreal valueH = QFontMetricsF(valueFont).height();
    const qreal labelH = QFontMetricsF(labelFont).height();
    const auto columns = barColumns(area, static_cast<int>(m_data.size()), 12, layoutDirection());
    for (size_t i = 0; i < m_data.size(); ++i) {
        const ChartDatum& d = m_data[i];
        const QRectF col = columns[i];
        const QColor color = QColor::fromRgba(d.color);
        p.setPen(QColor::fromRgba(theme::colors::ink));
        p.setFont(valueFont);
        p.drawText(QRectF(col.left(), col.top(), col.width(), valueH), Qt::AlignCenter,
                   QFontMetricsF(valueFont).elidedText(formatCurrency(d.value), Qt::ElideRight, col.width()));
        const QRectF track(col.left(), col.top() + valueH + 6, col.width(), col.height() - valueH - labelH - 14);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor::fromRgba(kTrack));
        p.drawRoundedRect(track, theme::radius::note, theme::radius::note);
        const QRectF inner = track.adjusted(4, 4, -4, -4);
        const QRectF fill = barFill(inner, shownFraction(static_cast<int>(i)));
        // A bar of half a pixel or less is left out, so a zero value shows the bare track.
        if (fill.height() > 0.5) {
            QLinearGradient g(fill.topLeft(), fill.bottomLeft());
            QColor faded = color;
            faded.setAlphaF(0.68f);
            g.setColorAt(0.0, color);
            g.setColorAt(1.0, faded);
            p.setBrush(g);
            // The corner radius may not exceed half the shorter side, so a bar 12 high at the
            // start of its growth gets 6 instead of 10.
            const qreal r = std::min(10.0, std::min(fill.width(), fill.height()) / 2);
            p.drawRoundedRect(fill, r, r);
        }
        p.setPen(QColor::fromRgba(theme::colors::muted));
        p.setFont(labelFont);
        p.drawText(QRectF(col.left(), col.bottom() - labelH, col.width(), labelH), Qt::AlignCenter, d.label);
    }
}

// --- ring ------------------------------------------------------------------------------------

LiquidityRing::LiquidityRing(std::vector<ChartDatum> data, int side, QWidget* parent)
    : QWidget(parent), m_data(std::move(data)), m_side(side)
{
    setObjectName(QStringLiteral("liquidityRing"));
    setAccessibleName(QStringLiteral("توزيع السيولة"));
    setAccessibleDescription(chartDescription(m_data));
    setFixedSize(side, side);
}

void LiquidityRing::setData(std::vector<ChartDatum> data)
{
    // Compared before the move, while m_data still holds the old values. The description is
    // renewed even when no repaint is needed.
    const bool repaint = ringNeedsRepaint(m_data, data);
    m_data = std::move(data);
    setAccessibleDescription(chartDescription(m_data));
    if (repaint)
        update();
}

void LiquidityRing::paintEvent(QPaintEvent*)
{
    ++m_paints;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const RingGeometry g = ringGeometry(width(), height());
    const QRectF box(g.centre.x() - g.radius, g.centre.y() - g.radius, 2 * g.radius, 2 * g.radius);
    p.setBrush(Qt::NoBrush);
    // The full track goes down first and the arcs cover it, so with no arcs an empty ring remains.
    p.setPen(QPen(QColor::fromRgba(kavo::theme::colors::chartTrack), g.stroke, Qt::SolidLine, Qt::RoundCap));
    p.drawEllipse(box);
    // Qt counts angles anticlockwise from three o'clock in sixteenths of a degree.
    for (const RingArc& arc : ringArcs(m_data)) {
        p.setPen(QPen(QColor::fromRgba(arc.color), g.stroke, Qt::SolidLine, Qt::RoundCap));
        // Arc angles run clockwise from twelve o'clock, hence the 90 and the negated sweep. A
        // start of 0 becomes 1440, which is twelve o'clock, and a sweep of 90 becomes -1440, a
        // quarter turn clockwise.
        p.drawArc(box, qRound((90.0 - arc.startDeg) * 16), qRound(-arc.sweepDeg * 16));
    }
    const double total = ringTotal(m_data);
    const QFont caption = theme::font(theme::TextRole::labelSmall, 500);
    const QFont amount = theme::font(m_side < 150 ? theme::TextRole::labelMedium : theme::TextRole::titleSmall, 800);
    const qreal ch = QFontMetricsF(caption).height();
    const qreal ah = QFontMetricsF(amount).height();
    // The stroke is centred on the radius, so half of it reaches into the hole; a further 3 pixels
    // are kept free on either side. A radius of 60 and a stroke of 14 leave 100 for the text, and
    // a longer total is elided.
    const qreal inner = 2 * (g.radius - g.stroke / 2) - 6;
    const qreal top = g.centre.y() - (ch + ah) / 2;
    p.setPen(QColor::fromRgba(theme::colors::muted));
    p.setFont(caption);
    p.drawText(QRectF(g.centre.x() - inner / 2, top, inner, ch), Qt::AlignCenter, QStringLiteral("الإجمالي"));
    p.setPen(QColor::fromRgba(theme::colors::ink));
    p.setFont(amount);
    p.drawText(QRectF(g.centre.x() - inner / 2, top + ch, inner, ah), Qt::AlignCenter,
               QFontMetricsF(amount).elidedText(formatCurrency(total), Qt::ElideRight, inner));
}

// --- section ---------------------------------------------------------------------------------

VisualAnalyticsSection::VisualAnalyticsSection(const std::vector<ChartDatum>& bars, const std::vector<ChartDatum>& ring,
                                               QElapsedTimer shownSince, QWidget* parent)
    : QWidget(parent), m_bars(bars), m_ring(ring), m_shownSince(shownSince)
{
    setObjectName(QStringLiteral("visualAnalytics"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(new SectionHeader(
        QStringLiteral("التحليل البصري"),
        QStringLiteral("رسوم سريعة تساعدك تقرأ الاتجاهات المالية بدون الدخول في التقارير التفصيلية.")));
    auto* cards = new QWidget(this);
    m_grid = new QGridLayout(cards);
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setSpacing(14);
    column->addWidget(cards);
    // The cards are made at the width the section first shows at: made at a width guessed
    // earlier, they would be made again at once.
}

void VisualAnalyticsSection::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Sizes received before the section is visible are ignored; showEvent places the cards at the
    // width then in force.
    if (isVisible())
        place(event->size().width());
}

void VisualAnalyticsSection::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    place(width());
}

// Does nothing when neither the arrangement nor the compactness changes, so ordinary resizing does
// not touch the cards. m_placed forces the first pass, when there is no earlier arrangement to
// compare with.
void VisualAnalyticsSection::place(int width)
{
    const bool side = chartsSideBySide(width);
    const bool compact = chartsCompact(width);
    if (m_placed && side == m_sideBySide && compact == m_compact)
        return;
    m_placed = true;
    m_sideBySide = side;
    // The cards are made again only when compactness changes; the bars then go on growing from
    // the time the answer was first drawn.
    if (!m_barCard || compact != m_compact) {
        // Deleting a card also takes it out of the grid and its parent. The new bars read the
        // elapsed time as they are built.
        delete m_barCard;
        delete m_ringCard;
        m_barCard = barCard(compact);
        m_ringCard = ringCard(compact);
    }
    m_compact = compact;
    // Takes a kept card out of its old cell before it is added to the new one. For a card just
    // made this has no effect.
    m_grid->removeWidget(m_barCard);
    m_grid->removeWidget(m_ringCard);
    m_grid->addWidget(m_barCard, 0, 0, Qt::AlignTop);
    m_grid->addWidget(m_ringCard, side ? 0 : 1, side ? 1 : 0, Qt::AlignTop);
    m_grid->setColumnStretch(0, 1);
    // The grid remembers stretch factors, so the second column is set back to 0 when the ring
    // moves below the bars.
    m_grid->setColumnStretch(1, side ? 1 : 0);
    // Shown now, in the picture being drawn: added to a shown widget, a card would show only on a
    // later turn of the event loop, and push what stands below it down once drawn.
    if (m_grid->parentWidget()->isVisible()) {
        m_barCard->show();
        m_ringCard->show();
    }
}

QWidget* VisualAnalyticsSection::barCard(bool compact)
{
    return chartCard(QStringLiteral("مقارنة الشهر الحالي"), QStringLiteral("مبيعات مقابل مشتريات ومصروفات."),
                     new ComparisonBars(m_bars, compact, m_shownSince.isValid() ? m_shownSince.elapsed() : 0),
                     "comparisonCard", m_grid->parentWidget());
}

// The legend uses the same data and colours as the arcs, in the same order. The compact side of
// 128 also falls below the 150 at which the ring chooses a smaller font for its total.
QWidget* VisualAnalyticsSection::ringCard(bool compact)
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(18);
    // The ring stands at the reading start and the legend beside it; the layout mirrors them.
    layout->addWidget(new LiquidityRing(m_ring, compact ? 128 : 170), 0, Qt::AlignVCenter);
    auto* legend = new QWidget;
    legend->setObjectName(QStringLiteral("ringLegend"));
    auto* rows = new QVBoxLayout(legend);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(10);
    for (const ChartDatum& d : m_ring) {
        auto* line = new QHBoxLayout;
        line->setSpacing(8);
        line->addWidget(new LegendDot(QColor::fromRgba(d.color)), 0, Qt::AlignVCenter);
        line->addWidget(makeLabel(d.label, theme::TextRole::bodySmall, 600), 1);
        auto* value = makeLabel(formatCurrency(d.value), theme::TextRole::bodySmall, 700);
        // The amount stays on one line, and the label, which has the stretch, takes the remaining
        // width.
        value->setWordWrap(false);
        line->addWidget(value);
        rows->addLayout(line);
    }
    rows->addStretch(1);
    layout->addWidget(legend, 1);
    return chartCard(QStringLiteral("توزيع السيولة"), QStringLiteral("صورة سريعة للسيولة والتحصيلات والالتزامات."), row,
                     "liquidityCard", m_grid->parentWidget());
}
