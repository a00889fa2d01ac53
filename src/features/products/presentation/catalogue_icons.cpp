/*
 * Paints the product screens' glyphs with QPainter and wraps them as icons. makeCatalogueIcon
 * hands makeGlyphIcon a callback, which maps the target rectangle to the 24-unit grid through
 * paintOnGlyphGrid and then lets drawGlyph stroke the shape chosen by the kind. Coordinates in
 * drawGlyph are therefore grid units, not pixels, and the requested colour reaches both the pen
 * and the few filled parts.
 */
#include "features/products/presentation/catalogue_icons.h"

#include "shared/theme/icons.h"

#include <QPainter>
#include <QPainterPath>

namespace kavo::products {

namespace {

// Drawn on a 24 x 24 grid with a 2-unit round pen.
void drawGlyph(QPainter& p, CatalogueIcon kind, const QColor& color)
{
    p.setPen(QPen(color, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    // One corner mark of a QR code. The 2-unit pen covers one unit on either side of the 6-unit
    // outline, so at x = 4 the inside is clear from 5 to 9 and the dot at 6 to 8 keeps a one-unit
    // gap. Save and restore bring back the pen and the empty brush, without which later shapes
    // would lose their outline.
    auto finder = [&](qreal x, qreal y) {
        p.drawRect(QRectF(x, y, 6, 6));
        p.save();
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawRect(QRectF(x + 2, y + 2, 2, 2));
        p.restore();
    };
    switch (kind) {
    case CatalogueIcon::copy:
        p.drawRoundedRect(QRectF(8, 8, 12, 13), 2, 2);
        // Only the left and top edges of the rear sheet are drawn: nothing is filled, so a full
        // outline would show through the front one.
        p.drawLine(QPointF(5, 16), QPointF(5, 5));
        p.drawLine(QPointF(5, 5), QPointF(15, 5));
        break;
    case CatalogueIcon::print:
        p.drawRect(QRectF(7, 3.5, 10, 5));
        p.drawRoundedRect(QRectF(3.5, 8.5, 17, 8.5), 2, 2);
        p.drawRect(QRectF(7, 14, 10, 6.5));
        break;
    case CatalogueIcon::qrCode:
        finder(4, 4);
        finder(14, 4);
        finder(4, 14);
        // Almost no length, but the round caps turn it into a dot as wide as the pen.
        p.drawLine(QPointF(15, 15), QPointF(15, 15.01));
        p.drawLine(QPointF(19, 15), QPointF(19, 19));
        p.drawLine(QPointF(15, 19), QPointF(16.5, 19));
        break;
    case CatalogueIcon::qrScanner:
        p.drawLine(QPointF(3, 8), QPointF(3, 3));
        p.drawLine(QPointF(3, 3), QPointF(8, 3));
        p.drawLine(QPointF(16, 3), QPointF(21, 3));
        p.drawLine(QPointF(21, 3), QPointF(21, 8));
        p.drawLine(QPointF(3, 16), QPointF(3, 21));
        p.drawLine(QPointF(3, 21), QPointF(8, 21));
        p.drawLine(QPointF(16, 21), QPointF(21, 21));
        p.drawLine(QPointF(21, 21), QPointF(21, 16));
        p.drawLine(QPointF(6, 12), QPointF(18, 12));
        break;
    case CatalogueIcon::heartMonitor: {
        QPainterPath heart;
        // Starts and ends at (12, 20), so the outline closes, and mirrors around x = 12: 2.5 on
        // the left answers 21.5 on the right.
        heart.moveTo(12, 20);
        heart.cubicTo(4, 14.5, 2.5, 11, 2.5, 8);
        heart.cubicTo(2.5, 5, 5, 3.5, 7.2, 3.5);
        heart.cubicTo(9.3, 3.5, 11, 4.8, 12, 6.5);
        heart.cubicTo(13, 4.8, 14.7, 3.5, 16.8, 3.5);
        heart.cubicTo(19, 3.5, 21.5, 5, 21.5, 8);
        heart.cubicTo(21.5, 11, 20, 14.5, 12, 20);
        p.drawPath(heart);
        p.drawPolyline(QPolygonF({QPointF(5, 11.5), QPointF(9, 11.5), QPointF(10.5, 8.5), QPointF(13, 14),
                                  QPointF(14.5, 11.5), QPointF(19, 11.5)}));
        break;
    }
    }
}

} // namespace

QIcon makeCatalogueIcon(CatalogueIcon kind, const QColor& color)
{
    return makeGlyphIcon(
        [kind](QPainter& painter, const QRectF& rect, const QColor& c) {
            paintOnGlyphGrid(painter, rect, [&](QPainter& p) { drawGlyph(p, kind, c); });
        },
        color);
}

} // namespace kavo::products
