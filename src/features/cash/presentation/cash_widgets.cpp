/*
 * Arranges the totals tiles and the quick actions side by side or stacked, depending on the width,
 * and builds the card of a single movement. For the totals row, resizeEvent picks the arrangement
 * and place() applies it, while heightForWidth works out the height of either one by arithmetic,
 * without moving a widget. The two therefore have to agree on gaps, widths and wrapping: a change
 * in place() needs the same change in heightForWidth. The movement card only puts a prepared model
 * into widgets and keeps no state.
 */
#include "features/cash/presentation/cash_widgets.h"

#include "shared/theme/app_theme.h"
#include "shared/theme/icons.h"
#include "shared/widgets/card_parts.h"
#include "shared/widgets/accessible_text.h"
#include "shared/widgets/controls.h"
#include "shared/widgets/flow_layout.h"
#include "shared/widgets/states/section_card.h"

#include <QBoxLayout>
#include <QLabel>
#include <QResizeEvent>

#include <algorithm>

using namespace kavo;
using namespace kavo::cash;
using theme::TextRole;

namespace {
constexpr int kTileWidth = 220;
constexpr int kActionsWidth = 240;
constexpr int kTileGap = 12;
constexpr int kWideGap = 16;
constexpr int kNarrowGap = 12;

int heightAt(const QWidget* w, int width)
{
    // A widget without a height that depends on its width answers heightForWidth with -1, which
    // would spoil the sums, so its size hint is used instead.
    return w->hasHeightForWidth() ? w->heightForWidth(width) : w->sizeHint().height();
}

// Undoes setFixedWidth, which sets both the minimum and the maximum. Without this a tile would
// stay 220 wide in the stacked layout.
void freeWidth(QWidget* w)
{
    w->setMinimumWidth(0);
    w->setMaximumWidth(QWIDGETSIZE_MAX);
}
} // namespace

// The row takes over the tiles and the actions as child widgets; actions may be null, and the row
// then holds tiles only.
CashTotalsRow::CashTotalsRow(std::vector<QWidget*> tiles, QWidget* actions, QWidget* parent)
    : QWidget(parent), m_tiles(std::move(tiles)), m_actions(actions), m_tileHolder(new QWidget(this)),
      m_row(new QBoxLayout(QBoxLayout::TopToBottom, this))
{
    setObjectName(QStringLiteral("cashTotalsRow"));
    m_row->setContentsMargins(0, 0, 0, 0);
    // The narrow layout's minimum must not hold the row tall once it is wide.
    m_row->setSizeConstraint(QLayout::SetNoConstraint);
    // The stretch gives the tiles all the width that the actions leave over.
    m_row->addWidget(m_tileHolder, 1);
    if (m_actions)
        m_row->addWidget(m_actions, 0, Qt::AlignTop);
    for (QWidget* tile : m_tiles)
        tile->setParent(m_tileHolder);
    // Called directly because resizeEvent only acts on a change of arrangement; the first layout
    // has to exist before that.
    place(false);
}

int CashTotalsRow::heightForWidth(int width) const
{
    // The arrangement that `width` brings, as place() and the layouts below lay it out.
    if (accountsLayoutIsWide(width)) {
        // At a width of 1000 with actions, 1000 - 240 - 16 = 744 remain for the tiles. They start
        // at 0, 232 and 464; a fourth would end at 696 + 220 = 916, so it wraps.
        const int tilesWidth = m_actions ? width - kActionsWidth - kWideGap : width;
        int x = 0;
        int y = 0;
        int rowHeight = 0;
        for (const QWidget* tile : m_tiles) {
            const int w = std::min(kTileWidth, tilesWidth);
            // The test on x keeps the first tile of a line in place however narrow the line is, so
            // no empty line is counted.
            if (x > 0 && x + w > tilesWidth) {
                x = 0;
                y += rowHeight + kTileGap;
                rowHeight = 0;
            }
            x += w + kTileGap;
            // A line is as high as its tallest tile.
            rowHeight = std::max(rowHeight, tile->sizeHint().height());
        }
        const int tiles = y + rowHeight;
        // Side by side, the taller of the two parts decides the height.
        return m_actions ? std::max(tiles, heightAt(m_actions, kActionsWidth)) : tiles;
    }
    int h = 0;
    for (const QWidget* tile : m_tiles)
        h += heightAt(tile, width) + kNarrowGap;
    // The loop added a gap after every tile, one too many. Three tiles of 80 give 3 * 92 - 12 =
    // 264, and actions of 100 then bring it to 264 + 12 + 100 = 376.
    if (!m_tiles.empty())
        h -= kNarrowGap;
    if (m_actions)
        h += (m_tiles.empty() ? 0 : kNarrowGap) + heightAt(m_actions, width);
    return h;
}

QSize CashTotalsRow::minimumSizeHint() const
{
    // The height follows the width (heightForWidth).
    return {QWidget::minimumSizeHint().width(), 0};
}

void CashTotalsRow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const bool wanted = accountsLayoutIsWide(event->size().width());
    // Layouts are rebuilt only when the width crosses the limit, not on every step of a resize.
    if (wanted != m_wide)
        place(wanted);
}

void CashTotalsRow::place(bool wide)
{
    m_wide = wide;
    // A widget holds one layout at a time, so the old one has to go before the new one is created.
    // Deleting a layout leaves its widgets alive as children of m_tileHolder, and on the first
    // call there is none, which delete accepts.
    delete m_tileHolder->layout();
    QLayout* tiles = nullptr;
    if (wide) {
        tiles = new FlowLayout(m_tileHolder, kTileGap);
    } else {
        auto* column = new QVBoxLayout(m_tileHolder);
        column->setSpacing(kNarrowGap);
        tiles = column;
    }
    tiles->setContentsMargins(0, 0, 0, 0);
    for (QWidget* tile : m_tiles) {
        if (wide)
            tile->setFixedWidth(kTileWidth);
        else
            freeWidth(tile);
        tiles->addWidget(tile);
    }
    if (m_actions) {
        if (wide)
            m_actions->setFixedWidth(kActionsWidth);
        else
            freeWidth(m_actions);
    }
    // The outer layout is kept and only turned, so the tile holder and the actions need not be
    // added again.
    m_row->setDirection(wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    m_row->setSpacing(wide ? kWideGap : kNarrowGap);
}

// The card is returned without a parent, so the caller has to place it in a layout or otherwise
// own it.
QWidget* makeMovementCard(const MovementCardModel& m)
{
    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("movementCard"));
    QVBoxLayout* column = makeCardColumn(body, 10);
    auto* top = new QHBoxLayout;
    top->setSpacing(12);
    auto* icon = new QLabel;
    icon->setPixmap(iconPixmap(m.incoming ? IconKind::southWest : IconKind::northEast, theme::color(m.color), 22));
    icon->setFixedSize(42, 42);
    icon->setAlignment(Qt::AlignCenter);
    icon->setStyleSheet(QStringLiteral("background: %1; border-radius: 14px;")
                            .arg(theme::cssColor(theme::withOpacity(m.color, 0.12))));
    top->addWidget(icon, 0, Qt::AlignTop);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(makeLabel(m.title, TextRole::titleSmall, 700));
    titles->addWidget(makeLabel(m.time, TextRole::bodySmall, 0, theme::color(theme::colors::muted)));
    // The stretch lets the titles take the free width and pushes the amount to the far edge.
    top->addLayout(titles, 1);
    auto* amount = new SoftBadge(m.amountBadge, theme::color(m.color));
    amount->setObjectName(QStringLiteral("movementAmount"));
    top->addWidget(amount, 0, Qt::AlignTop);
    column->addLayout(top);
    column->addWidget(makeLabel(m.description, TextRole::bodyMedium));
    column->addWidget(makeBadgeRow(std::vector<SoftBadge*>{new SoftBadge(m.userBadge, theme::color(theme::colors::slateSoft)),
                                    new SoftBadge(m.categoryBadge, theme::color(m.color))}));
    auto* card = new SectionCard(body);
    card->setAccessibleName(m.title + QLatin1Char(' ') + m.amountBadge);
    describeByContent(card);
    // The selector keeps the border and background on the card itself; a bare rule would also
    // reach the labels inside.
    card->setStyleSheet(QStringLiteral("SectionCard { background: %1; border: 1px solid %2; border-radius: 24px; }")
                            .arg(theme::cssColor(theme::color(theme::colors::surface)),
                                 theme::cssColor(theme::withOpacity(m.color, 0.12))));
    return card;
}
