/*
 * Makes the small pieces a record card is put together from: a heading row, a grey note and a line
 * whose trailing part keeps its order.
 */
#include "shared/widgets/card_rows.h"

#include "shared/theme/accent_colors.h"
#include "shared/theme/app_theme.h"
#include "shared/widgets/controls.h"
#include "shared/widgets/states/section_card.h"

#include <QHBoxLayout>
#include <QLabel>

namespace kavo {

QHBoxLayout* makeCardHeadingRow(const QString& title, SoftBadge* badge)
{
    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    row->addWidget(makeLabel(title, theme::TextRole::titleMedium, 700), 1);
    row->addWidget(badge, 0, Qt::AlignTop);
    return row;
}

QLabel* makeCardNote(const QString& text)
{
    return makeLabel(text, theme::TextRole::bodySmall, 400, QColor::fromRgba(theme::colors::muted));
}

QString isolateTrailingDate(const QString& line)
{
    const qsizetype at = line.lastIndexOf(QStringLiteral(" • "));
    // The separator is three characters long; a line without it, or with nothing after it, comes
    // back unchanged. What follows isn't checked to be a date.
    if (at < 0 || at + 3 >= line.size())
        return line;
    return line.left(at + 3) + QChar(0x2066) + line.mid(at + 3) + QChar(0x2069);
}

} // namespace kavo
