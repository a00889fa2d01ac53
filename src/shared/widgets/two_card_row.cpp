/*
 * Holds two widgets in one grid and moves the second between the cell beside the first and the
 * cell below it as the width crosses the limit. The height for a width follows the same rule, so a
 * parent can ask for it before resizing the row.
 */
#include "shared/widgets/two_card_row.h"

#include <QGridLayout>
#include <QResizeEvent>

#include <algorithm>

TwoCardRow::TwoCardRow(QWidget* first, QWidget* second, QWidget* parent)
    : QWidget(parent), m_grid(new QGridLayout(this)), m_first(first), m_second(second)
{
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setSpacing(14);
    place(false);
}

void TwoCardRow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const bool wanted = kavo::twoCardsSideBySide(event->size().width());
    if (wanted != m_sideBySide)
        place(wanted);
}

namespace {
int heightAt(const QWidget* w, int width)
{
    const int h = w->hasHeightForWidth() ? w->heightForWidth(width) : w->sizeHint().height();
    return std::max(h, w->minimumSizeHint().height());
}
} // namespace

int TwoCardRow::heightForWidth(int width) const
{
    // At 800 wide each card gets (800 - 14) / 2 = 393 and the taller one decides; at 700 both
    // heights add up with 14 between.
    const int spacing = m_grid->spacing();
    if (kavo::twoCardsSideBySide(width)) {
        const int column = (width - spacing) / 2;
        return std::max(heightAt(m_first, column), heightAt(m_second, column));
    }
    return heightAt(m_first, width) + spacing + heightAt(m_second, width);
}

void TwoCardRow::place(bool sideBySide)
{
    m_sideBySide = sideBySide;
    m_grid->removeWidget(m_first);
    m_grid->removeWidget(m_second);
    m_grid->addWidget(m_first, 0, 0);
    m_grid->addWidget(m_second, sideBySide ? 0 : 1, sideBySide ? 1 : 0);
    m_grid->setColumnStretch(0, 1);
    // The stretch returns to 0 when stacked, as an empty stretched column would still take width.
    m_grid->setColumnStretch(1, sideBySide ? 1 : 0);
}
