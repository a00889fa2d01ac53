/*
 * Turns an icon kind into strokes and small filled shapes on a painter whose coordinates already
 * span a 24 x 24 grid. One function sets a shared round pen and an empty brush, a switch then
 * picks the shape, and two local helpers add filled parts without losing that pen. The painter
 * comes back changed: pen and brush stay set, and `send` may leave the x axis mirrored, so a
 * caller that goes on drawing needs its own save() and restore() around the call.
 */
#include "shared/theme/icon_glyphs.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>

namespace kavo {

// The glyphs of the dashboard, catalogue and chat screens, on the same grid and pen as the rest.
void drawScreenGlyph(QPainter& p, IconKind kind, const QColor& color)
{
    // The width is in grid units and grows with the painter's scale: on a 48-pixel icon the factor
    // is 2, so a stroke is 4 pixels wide.
    p.setPen(QPen(color, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    // Filled circle of exactly radius `r`: with the pen left on, the outline would add 1 unit to
    // it. restore() brings back the pen and the empty brush for the strokes that follow.
    auto dot = [&](QPointF c, qreal r) {
        p.save();
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawEllipse(c, r, r);
        p.restore();
    };
    // A 6-unit frame with a filled 2-unit centre. The frame's stroke reaches 1 unit inwards and
    // the centre starts at 2, which leaves a 1-unit ring clear between them.
    auto finder = [&](qreal x, qreal y) {
        p.drawRect(QRectF(x, y, 6, 6));
        p.save();
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawRect(QRectF(x + 2, y + 2, 2, 2));
        p.restore();
    };
    switch (kind) {
    case IconKind::trendingUp:
        p.drawPolyline(QPolygonF{QPointF(3, 17), QPointF(9, 11), QPointF(13, 15), QPointF(21, 7)});
        p.drawPolyline(QPolygonF{QPointF(15, 7), QPointF(21, 7), QPointF(21, 13)});
        break;
    case IconKind::cartCheckout:
        p.drawPolyline(QPolygonF{QPointF(2.5, 4), QPointF(5, 4), QPointF(7.5, 15), QPointF(18, 15), QPointF(20.5, 8),
                                 QPointF(12, 8)});
        p.drawPolyline(QPolygonF{QPointF(9, 8), QPointF(12, 8)});
        // The tip sits at (12, 8), where the basket's rim ends, so the rim doubles as the arrow's
        // shaft.
        p.drawPolyline(QPolygonF{QPointF(14.5, 5.5), QPointF(12, 8), QPointF(14.5, 10.5)});
        dot(QPointF(9, 19.5), 1.6);
        dot(QPointF(17, 19.5), 1.6);
        break;
    case IconKind::longReceipt: {
        QPainterPath paper;
        paper.moveTo(6, 2.5);
        paper.lineTo(18, 2.5);
        paper.lineTo(18, 21.5);
        paper.lineTo(16, 20);
        paper.lineTo(14, 21.5);
        paper.lineTo(12, 20);
        paper.lineTo(10, 21.5);
        paper.lineTo(8, 20);
        paper.lineTo(6, 21.5);
        // The torn edge has run right to left and stopped at (6, 21.5), so closing draws the
        // straight left side.
        paper.closeSubpath();
        p.drawPath(paper);
        for (qreal y : {7.0, 10.5, 14.0})
            p.drawLine(QPointF(9, y), QPointF(15, y));
        break;
    }
    case IconKind::payments:
        p.drawRoundedRect(QRectF(5.5, 5, 16, 10.5), 1.8, 1.8);
        p.drawEllipse(QPointF(13.5, 10.25), 2.3, 2.3);
        p.drawPolyline(QPolygonF{QPointF(2.5, 8.5), QPointF(2.5, 19), QPointF(18, 19)});
        break;
    case IconKind::today:
        p.drawRoundedRect(QRectF(3.5, 5, 17, 15.5), 2.5, 2.5);
        p.drawLine(QPointF(3.5, 10), QPointF(20.5, 10));
        p.drawLine(QPointF(8, 3), QPointF(8, 6.5));
        p.drawLine(QPointF(16, 3), QPointF(16, 6.5));
        p.save();
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        // Today's cell is filled, so pen and brush change inside save() and restore().
        p.drawRoundedRect(QRectF(13.5, 13, 4, 4), 0.8, 0.8);
        p.restore();
        break;
    case IconKind::week:
        p.drawRoundedRect(QRectF(3.5, 5, 17, 15.5), 2.5, 2.5);
        p.drawLine(QPointF(3.5, 10), QPointF(20.5, 10));
        p.drawLine(QPointF(8, 3), QPointF(8, 6.5));
        p.drawLine(QPointF(16, 3), QPointF(16, 6.5));
        p.drawLine(QPointF(7, 15.5), QPointF(17, 15.5));
        break;
    case IconKind::pointOfSale:
        p.drawRoundedRect(QRectF(5, 3, 14, 6), 1.5, 1.5);
        p.drawLine(QPointF(12, 9), QPointF(12, 11.5));
        p.drawRoundedRect(QRectF(3, 11.5, 18, 9), 2, 2);
        dot(QPointF(8, 15), 1.1);
        dot(QPointF(12, 15), 1.1);
        dot(QPointF(16, 15), 1.1);
        p.drawLine(QPointF(7, 18), QPointF(17, 18));
        break;
    case IconKind::insights:
        p.drawPolyline(QPolygonF{QPointF(3, 19), QPointF(9, 12), QPointF(13, 15.5), QPointF(20, 8)});
        // Dots mark the last three points of the line; its start at (3, 19) stays bare. Keep them
        // in step with the polyline's coordinates.
        dot(QPointF(9, 12), 1.7);
        dot(QPointF(13, 15.5), 1.7);
        dot(QPointF(20, 8), 1.7);
        p.drawLine(QPointF(17, 2.5), QPointF(17, 5.5));
        p.drawLine(QPointF(15.5, 4), QPointF(18.5, 4));
        break;
    case IconKind::copy:
        p.drawRoundedRect(QRectF(8, 8, 12, 13), 2, 2);
        p.drawLine(QPointF(5, 16), QPointF(5, 5));
        p.drawLine(QPointF(5, 5), QPointF(15, 5));
        break;
    case IconKind::print:
        p.drawRect(QRectF(7, 3.5, 10, 5));
        p.drawRoundedRect(QRectF(3.5, 8.5, 17, 8.5), 2, 2);
        p.drawRect(QRectF(7, 14, 10, 6.5));
        break;
    case IconKind::qrCode:
        finder(4, 4);
        finder(14, 4);
        finder(4, 14);
        // A line of almost no length: the round caps turn it into a dot 2 units wide.
        p.drawLine(QPointF(15, 15), QPointF(15, 15.01));
        p.drawLine(QPointF(19, 15), QPointF(19, 19));
        p.drawLine(QPointF(15, 19), QPointF(16.5, 19));
        break;
    case IconKind::qrScanner:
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
    case IconKind::heartMonitor: {
        QPainterPath heart;
        // The right half mirrors the left around x = 12, each x becoming 24 - x (2.5 and 21.5, 7.2
        // and 16.8). Change both halves together.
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
    case IconKind::send: {
        if (QGuiApplication::isRightToLeft()) { // it points the way the text runs
            // Maps x to 24 - x, so the nose at 21 lands at 3. The mirroring is not undone here.
            p.translate(24, 0);
            p.scale(-1, 1);
        }
        QPainterPath plane;
        plane.moveTo(3, 4);
        plane.lineTo(21, 12);
        plane.lineTo(3, 20);
        plane.lineTo(6, 12);
        plane.closeSubpath();
        p.drawPath(plane);
        p.drawLine(QPointF(6, 12), QPointF(13, 12));
        break;
    }
    // Other kinds add no strokes, though the pen and brush above have been set by then.
    default:
        break;
    }
}

} // namespace kavo
