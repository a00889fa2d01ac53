/*
 * Places cards row by row in columns of equal width. arrange() does both jobs: heightForWidth()
 * runs it without applying to get the height, and setGeometry() runs it again to place the items,
 * so the two can't disagree. The number of columns is asked of the rule each time, from the width
 * inside the margins.
 */
#include "shared/widgets/column_grid_layout.h"

#include <QWidget>

#include <algorithm>

ColumnGridLayout::ColumnGridLayout(ColumnsForWidth columns, QWidget* parent, int spacing)
    : QLayout(parent), m_columns(std::move(columns)), m_gap(spacing)
{
    setContentsMargins(0, 0, 0, 0);
}

ColumnGridLayout::~ColumnGridLayout()
{
    // The layout owns its items; takeAt() returns null once the list is empty, which ends the
    // loop.
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void ColumnGridLayout::addItem(QLayoutItem* item) { m_items.append(item); }

QLayoutItem* ColumnGridLayout::takeAt(int index)
{
    if (index < 0 || index >= m_items.size())
        return nullptr;
    return m_items.takeAt(index);
}

void ColumnGridLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

QSize ColumnGridLayout::sizeHint() const
{
    return minimumSize();
}

QSize ColumnGridLayout::minimumSize() const
{
    int height = 0;
    for (const QLayoutItem* item : m_items)
        height = std::max(height, item->minimumSize().height());
    const QMargins m = contentsMargins();
    // Asks for no width beyond the margins, so the grid never stops its parent from narrowing. The
    // height is that of one card, not of all rows.
    return {m.left() + m.right(), height + m.top() + m.bottom()};
}

int ColumnGridLayout::cardWidth(int width, int columns, int spacing)
{
    columns = std::max(1, columns);
    // Four columns in 1000 with gaps of 12 give (1000 - 36) / 4 = 241; a remainder of the division
    // stays unused at the row's end.
    return std::max(0, (width - (columns - 1) * spacing) / columns);
}

int ColumnGridLayout::arrange(const QRect& rect, bool apply) const
{
    const QMargins m = contentsMargins();
    const QRect area = rect.adjusted(m.left(), m.top(), -m.right(), -m.bottom());
    const int columns = std::max(1, m_columns ? m_columns(area.width()) : 1);
    const int w = cardWidth(area.width(), columns, m_gap);
    const bool rtl = parentWidget() ? parentWidget()->isRightToLeft() : false;
    QList<QLayoutItem*> visible;
    // Items of hidden widgets are empty and get no cell, so the cards after them close up.
    for (QLayoutItem* item : m_items)
        if (!item->isEmpty())
            visible.append(item);
    int y = area.y();
    for (qsizetype start = 0; start < visible.size(); start += columns) {
        int rowHeight = 0;
        const qsizetype end = std::min<qsizetype>(start + columns, visible.size());
        for (qsizetype i = start; i < end; ++i) {
            QLayoutItem* item = visible[i];
            rowHeight = std::max(rowHeight, item->hasHeightForWidth() ? item->heightForWidth(w) : item->sizeHint().height());
        }
        if (apply) {
            for (qsizetype i = start; i < end; ++i) {
                const int x = static_cast<int>(i - start) * (w + m_gap);
                // QRect::right() is one less than the true edge, hence the + 1: in an area from 0
                // to 1000, the first card of 241 starts at 759.
                const int left = rtl ? area.right() + 1 - x - w : area.x() + x;
                visible[i]->setGeometry(QRect(left, y, w, rowHeight));
            }
        }
        y += rowHeight + (end < visible.size() ? m_gap : 0);
    }
    return y - rect.y() + m.bottom();
}
