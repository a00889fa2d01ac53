/*
 * Paints a rounded tile of one fixed size with an icon centred on it; changed colours need only a
 * repaint, since the size stays as constructed.
 */
#include "shared/widgets/icon_tile.h"

#include <QPainter>

IconTile::IconTile(kavo::IconKind kind, QColor iconColor, QColor background, int side, QWidget* parent)
    : QWidget(parent), m_kind(kind), m_iconColor(iconColor), m_background(background), m_side(side)
{
    setFixedSize(side, side);
}

void IconTile::setColors(QColor iconColor, QColor background)
{
    if (iconColor == m_iconColor && background == m_background)
        return;
    m_iconColor = iconColor;
    m_background = background;
    update();
}

void IconTile::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(m_background);
    p.drawRoundedRect(QRectF(rect()), m_side * 0.32, m_side * 0.32);
    // At the default side of 44 the inset is 10.56, which leaves the icon a square of 22.88.
    const qreal inset = m_side * 0.24;
    kavo::paintIcon(p, QRectF(rect()).adjusted(inset, inset, -inset, -inset), m_kind, m_iconColor);
}
