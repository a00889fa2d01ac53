#include "features/cash/presentation/cash_widgets.h"

#include "shared/theme/app_theme.h"
#include "shared/theme/icons.h"
#include "shared/widgets/card_parts.h"
#include "shared/widgets/controls.h"
#include "shared/widgets/flow_layout.h"
#include "shared/widgets/states/section_card.h"

#include <QBoxLayout>
#include <QLabel>
#include <QResizeEvent>

using namespace kavo;
using namespace kavo::cash;
using theme::TextRole;

namespace {
constexpr int kTileWidth = 220;
constexpr int kActionsWidth = 240;

void freeWidth(QWidget* w)
{
    w->setMinimumWidth(0);
    w->setMaximumWidth(QWIDGETSIZE_MAX);
}
} // namespace

CashTotalsRow::CashTotalsRow(std::vector<QWidget*> tiles, QWidget* actions, QWidget* parent)
    : QWidget(parent), m_tiles(std::move(tiles)), m_actions(actions), m_tileHolder(new QWidget(this)),
      m_row(new QBoxLayout(QBoxLayout::TopToBottom, this))
{
    setObjectName(QStringLiteral("cashTotalsRow"));
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->addWidget(m_tileHolder, 1);
    if (m_actions)
        m_row->addWidget(m_actions, 0, Qt::AlignTop);
    for (QWidget* tile : m_tiles)
        tile->setParent(m_tileHolder);
    place(false);
}

void CashTotalsRow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const bool wanted = accountsLayoutIsWide(event->size().width());
    if (wanted != m_wide)
        place(wanted);
}

void CashTotalsRow::place(bool wide)
{
    m_wide = wide;
    delete m_tileHolder->layout();
    QLayout* tiles = nullptr;
    if (wide) {
        tiles = new FlowLayout(m_tileHolder, 12);
    } else {
        auto* column = new QVBoxLayout(m_tileHolder);
        column->setSpacing(12);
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
    m_row->setDirection(wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    m_row->setSpacing(wide ? 16 : 12);
}

QWidget* makeMovementCard(const MovementCardModel& m)
{
    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("movementCard"));
    QVBoxLayout* column = makeCardColumn(body, 10);
    auto* top = new QHBoxLayout;
    top->setSpacing(12);
    auto* icon = new QLabel;
    icon->setPixmap(iconPixmap(m.incoming ? IconKind::download : IconKind::openInNew, theme::color(m.color), 22));
    icon->setFixedSize(42, 42);
    icon->setAlignment(Qt::AlignCenter);
    icon->setStyleSheet(QStringLiteral("background: %1; border-radius: 14px;")
                            .arg(theme::cssColor(theme::withOpacity(m.color, 0.12))));
    top->addWidget(icon, 0, Qt::AlignTop);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(makeLabel(m.title, TextRole::titleSmall, 700));
    titles->addWidget(makeLabel(m.time, TextRole::bodySmall, 0, theme::color(theme::colors::muted)));
    top->addLayout(titles, 1);
    auto* amount = new SoftBadge(m.amountBadge, theme::color(m.color));
    amount->setObjectName(QStringLiteral("movementAmount"));
    top->addWidget(amount, 0, Qt::AlignTop);
    column->addLayout(top);
    column->addWidget(makeLabel(m.description, TextRole::bodyMedium));
    column->addWidget(makeBadgeRow({new SoftBadge(m.userBadge, theme::color(theme::colors::slateSoft)),
                                    new SoftBadge(m.categoryBadge, theme::color(m.color))}));
    auto* card = new SectionCard(body);
    card->setAccessibleName(m.title + QLatin1Char(' ') + m.amountBadge);
    card->setStyleSheet(QStringLiteral("SectionCard { background: %1; border: 1px solid %2; border-radius: 24px; }")
                            .arg(theme::cssColor(theme::color(theme::colors::surface)),
                                 theme::cssColor(theme::withOpacity(m.color, 0.12))));
    return card;
}
