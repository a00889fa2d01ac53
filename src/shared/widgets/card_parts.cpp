/*
 * Assembles the widgets cards are filled into. Badge data becomes SoftBadge widgets, which the
 * other overload puts into one wrapping holder; a headed card is a column with its header already
 * in it.
 */
#include "shared/widgets/card_parts.h"

#include "shared/widgets/flow_layout.h"
#include "shared/widgets/states/section_card.h"

#include <QVBoxLayout>
#include <QWidget>

namespace kavo {

QWidget* makeBadgeRow(const std::vector<SoftBadge*>& badges, int spacing, QWidget* parent)
{
    auto* holder = new QWidget(parent);
    auto* flow = new FlowLayout(holder, spacing);
    for (SoftBadge* b : badges)
        flow->addWidget(b);
    return holder;
}

QWidget* makeBadgeRow(const QList<Badge>& badges, int spacing, QWidget* parent)
{
    std::vector<SoftBadge*> shown;
    // fromRgba keeps the alpha of the stored colour, which QColor's own QRgb constructor ignores.
    for (const Badge& badge : badges)
        shown.push_back(new SoftBadge(badge.text, QColor::fromRgba(badge.color)));
    return makeBadgeRow(shown, spacing, parent);
}

QVBoxLayout* makeCardColumn(QWidget* holder, int spacing)
{
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);
    return column;
}

HeadedCard makeHeadedCard(const QString& title, const QString& subtitle)
{
    auto* body = new QWidget;
    QVBoxLayout* column = makeCardColumn(body);
    // The header goes in first, so whatever a caller adds to the returned column lands below it.
    column->addWidget(new SectionHeader(title, subtitle));
    return {new SectionCard(body), column};
}

} // namespace kavo
