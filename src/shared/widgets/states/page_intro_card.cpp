/*
 * Builds a header card on a painted gradient, with text and tiles laid over it in translucent
 * shades of one theme colour. The constructor makes the fixed parts and one tile per stat, and
 * keeps a pointer to each tile's value label. Later changes go through those pointers, so a new
 * figure updates one label and the tiles are not rebuilt.
 */
#include "shared/widgets/states/page_intro_card.h"

#include "shared/theme/app_theme.h"
#include "shared/widgets/controls.h"
#include "shared/widgets/flow_layout.h"
#include "shared/widgets/icon_tile.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

using namespace kavo;
using theme::TextRole;

namespace {

QColor white(double opacity)
{
    return theme::withOpacity(theme::colors::onBrand, opacity);
}

class StatTile : public QWidget {
public:
    explicit StatTile(const IntroStat& stat)
    {
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(14, 10, 14, 10);
        column->setSpacing(2);
        QLabel* label = makeLabel(stat.label, TextRole::bodySmall, 0, white(0.70));
        m_value = makeLabel(stat.value, TextRole::titleMedium, 700, white(1.0));
        // Neither text wraps, so a long value widens the tile instead of making it taller.
        label->setWordWrap(false);
        m_value->setWordWrap(false);
        column->addWidget(label);
        column->addWidget(m_value);
        setMinimumWidth(120);
    }
    QLabel* value() const { return m_value; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(white(0.12));
        p.drawRoundedRect(QRectF(rect()), 16, 16);
    }

private:
    QLabel* m_value;
};

} // namespace

PageIntroCard::PageIntroCard(const QString& title, const QString& subtitle, IconKind icon, std::vector<IntroStat> stats,
                             QWidget* trailing, QColor startColor, QColor endColor, QWidget* parent)
    : QWidget(parent), m_start(startColor), m_end(endColor)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(22, 22, 22, 22);
    column->setSpacing(16);

    auto* row = new QHBoxLayout;
    row->setSpacing(14);
    row->addWidget(new IconTile(icon, theme::color(theme::colors::onBrand), white(0.14), 52), 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(6);
    texts->addWidget(makeLabel(title, TextRole::headlineSmall, 700, white(1.0)));
    texts->addWidget(makeLabel(subtitle, TextRole::bodyMedium, 0, white(0.86)));
    row->addLayout(texts, 1);
    // Adding the view to the layout makes it a child of the card, which then deletes it.
    if (trailing)
        row->addWidget(trailing, 0, Qt::AlignTop);
    column->addLayout(row);

    if (!stats.empty()) {
        auto* statsHost = new QWidget;
        auto* flow = new FlowLayout(statsHost, 10);
        for (const IntroStat& stat : stats) {
            auto* tile = new StatTile(stat);
            // Pushed in the order of the stats, so position 2 here is the third stat given;
            // setStatValue relies on this.
            m_statValues.push_back(tile->value());
            flow->addWidget(tile);
        }
        column->addWidget(statsHost);
    }
}

void PageIntroCard::setStatValue(int index, const QString& value)
{
    // An index out of range is ignored, which covers a card built without stats.
    if (index < 0 || index >= static_cast<int>(m_statValues.size()))
        return;
    QLabel* label = m_statValues[static_cast<size_t>(index)];
    // Compares with the display form of the value, so a figure that would look the same does not
    // touch the label.
    if (label->text() != displayText(value))
        setLabelText(label, value);
}

void PageIntroCard::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // The gradient's end points come from the current size, so it is made anew on each paint and
    // follows a resize.
    p.setRenderHint(QPainter::Antialiasing);
    // From the top right corner to the bottom left one, whatever the reading direction.
    QLinearGradient gradient(QPointF(rect().topRight()), QPointF(rect().bottomLeft()));
    gradient.setColorAt(0, m_start);
    gradient.setColorAt(1, m_end);
    p.setPen(Qt::NoPen);
    p.setBrush(gradient);
    p.drawRoundedRect(QRectF(rect()), 28, 28);
}
