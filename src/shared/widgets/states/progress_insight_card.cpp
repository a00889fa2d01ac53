/*
 * Shows a figure with its progress as a card, and can change those figures without building the
 * card again. The constructor and setFigures pass the same inputs through the same helpers, so the
 * bar and the completion line agree on the clamped progress. The card paints only its background
 * and border; the bar is a widget of its own that repaints when its fraction or colour really
 * changes.
 */
#include "shared/widgets/states/progress_insight_card.h"

#include "shared/theme/app_theme.h"
#include "shared/widgets/controls.h"
#include "shared/widgets/formatters.h"
#include "shared/widgets/icon_tile.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

using namespace kavo;
using theme::TextRole;

namespace kavo {

double clampedProgress(double progress)
{
    // NaN fails both comparisons inside std::clamp and would come out unchanged, then reach the
    // integer cast in progressLine, which is undefined for it. Infinities need no such case, as
    // they clamp to 0 or 1.
    if (std::isnan(progress))
        return 0.0;
    return std::clamp(progress, 0.0, 1.0);
}

// 0.125 gives 12.5 and shows 13; 1.7 is clamped first and shows 100.
QString progressLine(double progress)
{
    // std::round rounds halves away from zero.
    const double percent = std::round(clampedProgress(progress) * 100.0);
    return QStringLiteral("نسبة الإنجاز ") + formatCompactNumber(static_cast<std::int64_t>(percent)) + QChar(0x066A);
}

} // namespace kavo

namespace {
QColor tinted(QColor color)
{
    color.setAlphaF(0.10f);
    return color;
}
} // namespace

ProgressInsightCard::ProgressInsightCard(const QString& title, const QString& value, double progress,
                                         const QString& caption, IconKind icon, QColor color, QWidget* parent)
    : QWidget(parent), m_color(color)
{
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(18, 18, 18, 18);
    m_column->setSpacing(10);
    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    m_icon = new IconTile(icon, color, tinted(color), 40);
    row->addWidget(m_icon);
    row->addWidget(makeLabel(title, TextRole::titleMedium, 700), 1);
    m_column->addLayout(row);
    m_value = makeLabel(value, TextRole::headlineSmall, 800);
    m_column->addWidget(m_value);
    if (!caption.trimmed().isEmpty()) {
        m_caption = makeLabel(caption, TextRole::bodyMedium, 0, theme::color(theme::colors::muted));
        m_column->addWidget(m_caption);
    }
    m_bar = new ProgressBar(clampedProgress(progress), color);
    m_column->addWidget(m_bar);
    m_line = makeLabel(progressLine(progress), TextRole::bodySmall, 700, color);
    m_column->addWidget(m_line);
}

void ProgressInsightCard::setFigures(const QString& value, double progress, const QString& caption, QColor color)
{
    if (m_value->text() != displayText(value))
        setLabelText(m_value, value);
    const bool captionShown = !caption.trimmed().isEmpty();
    if (captionShown && !m_caption) {
        m_caption = makeLabel(caption, TextRole::bodyMedium, 0, theme::color(theme::colors::muted));
        // Inserting at the bar's index puts the caption between value and bar, as the constructor
        // does: the bar at 2 moves to 3 and the caption takes 2.
        m_column->insertWidget(m_column->indexOf(m_bar), m_caption);
    }
    if (m_caption) {
        if (captionShown && m_caption->text() != displayText(caption))
            setLabelText(m_caption, caption);
        // A blank caption only hides the label. It stays in the layout with its old text, ready
        // for the next caption.
        m_caption->setVisible(captionShown);
    }
    // The bar clamps the value and skips unchanged input itself, so no check is needed here.
    m_bar->setFraction(progress);
    m_bar->setColor(color);
    const QString line = progressLine(progress);
    if (m_line->text() != line)
        m_line->setText(line);
    if (color != m_color) {
        m_color = color;
        m_icon->setColors(color, tinted(color));
        setLabelColor(m_line, color);
        // The border is painted from m_color, so the card has to repaint as well as its children.
        update();
    }
}

void ProgressInsightCard::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor border = m_color;
    border.setAlphaF(0.14f);
    p.setPen(QPen(border, 1));
    p.setBrush(theme::color(theme::colors::onBrand));
    // The half-unit inset keeps the whole 1-wide border inside the widget.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 24, 24);
}

ProgressBar::ProgressBar(double fraction, QColor color, QWidget* parent)
    : QWidget(parent), m_fraction(clampedProgress(fraction)), m_color(color)
{
    setFixedHeight(10);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void ProgressBar::setFraction(double fraction)
{
    const double clamped = clampedProgress(fraction);
    // Compares after clamping, so going from 1.2 to 1.5 repaints nothing. The clamped value is
    // never NaN, which would compare unequal to itself.
    if (clamped == m_fraction)
        return;
    m_fraction = clamped;
    update();
}

void ProgressBar::setColor(QColor color)
{
    if (color == m_color)
        return;
    m_color = color;
    update();
}

void ProgressBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    QColor track = m_color;
    track.setAlphaF(0.08f);
    const QRectF r(rect());
    const qreal radius = r.height() / 2;
    p.setBrush(track);
    p.drawRoundedRect(r, radius, radius);
    // Stops here at zero, because the minimum width below would otherwise paint a dot.
    if (m_fraction <= 0)
        return;
    // The fill is at least as wide as it is high, so both round ends fit: at 200 by 10, a fraction
    // of 0.02 gives 4 and is raised to 10.
    const qreal w = qMax(r.height(), r.width() * m_fraction);
    const QRectF fill = isRightToLeft() ? QRectF(r.right() - w, r.top(), w, r.height()) : QRectF(r.left(), r.top(), w, r.height());
    p.setBrush(m_color);
    p.drawRoundedRect(fill, radius, radius);
}
