/*
 * Builds the small visual pieces of the report screens out of the shared theme and card helpers.
 * The two functions return widgets without a parent, so the caller must place them in a layout or
 * own them otherwise, while LinkCard fills the column it inherits from TapCard.
 */
#include "features/reports/presentation/report_widgets.h"

#include "shared/theme/app_theme.h"
#include "shared/theme/icons.h"
#include "shared/widgets/card_parts.h"
#include "shared/widgets/controls.h"
#include "shared/widgets/floating_label.h"
#include "shared/widgets/icon_tile.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace kavo::reports {

QFrame* outlinedCard(const QColor& color, double borderOpacity)
{
    auto* card = new QFrame;
    card->setObjectName(u"outlinedCard"_s);
    // The selector names the object because a bare QFrame rule would also reach child frames, and
    // QLabel is one: each label inside would get its own border.
    card->setStyleSheet(u"QFrame#outlinedCard { background: %1; border: 1px solid %2; border-radius: 18px; }"_s.arg(
        theme::cssColor(QColor::fromRgba(theme::colors::surface)), theme::cssColor(theme::withOpacity(color.rgba(), borderOpacity))));
    return card;
}

QWidget* captionedField(const QString& caption, QWidget* field, const QString& hint)
{
    auto* holder = new QWidget;
    auto* layout = makeCardColumn(holder, 6);
    QLabel* label = makeLabel(caption, theme::TextRole::labelMedium, 600, QColor::fromRgba(theme::colors::muted));
    // The cast gives null for a field that is not a line edit, so a drop-down ignores the hint.
    if (auto* line = qobject_cast<QLineEdit*>(field); line && !hint.isEmpty())
        line->setPlaceholderText(hint);
    addCaptionedField(layout, label, field);
    return holder;
}

LinkCard::LinkCard(const QString& label, IconKind icon, const QColor& color, QWidget* parent) : TapCard(label, parent)
{
    setObjectName(u"reportLinkCard"_s);
    setLook(tintedLook(color, true));
    column()->setContentsMargins(14, 12, 14, 12);
    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    row->addWidget(new IconTile(icon, color, theme::withOpacity(color.rgba(), 0.12), 38, this));
    // The stretch of 1 gives the label the spare width and keeps the arrow at the far edge.
    row->addWidget(makeLabel(label, theme::TextRole::titleSmall, 700, QColor::fromRgba(theme::colors::ink), this), 1);
    auto* arrow = new QLabel(this);
    arrow->setPixmap(iconPixmap(IconKind::forward, color, 20, devicePixelRatioF()));
    row->addWidget(arrow);
    column()->addLayout(row);
    finish();
}

} // namespace kavo::reports
