/*
 * Draws the outlined glyphs named by ScreenIcon and hands them out as an icon or a ready pixmap.
 * Both public functions rely on paintGlyph, which sends forum to the shared icon set and the other
 * kinds through the 24-unit grid to drawGlyph. There the kind picks a run of strokes in one
 * colour. Pen and brush are set afresh for each glyph, so none depends on what was painted before.
 */
#include "shared/theme/screen_icons.h"

#include "shared/theme/icons.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace kavo {
namespace {

// Drawn on a 24 x 24 grid with a 2-unit round pen.
void drawGlyph(QPainter& p, ScreenIcon kind, const QColor& color)
{
    p.setPen(QPen(color, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    // Fills a circle without a pen, so its radius is exactly `r`; save and restore bring back the
    // outline pen and empty brush for the strokes that follow.
    auto dot = [&](QPointF c, qreal r) {
        p.save();
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawEllipse(c, r, r);
        p.restore();
    };
    switch (kind) {
    case ScreenIcon::wallet:
        p.drawRoundedRect(QRectF(3, 6, 18, 14), 2.5, 2.5);
        p.drawLine(QPointF(5, 6), QPointF(16, 3));
        p.drawRoundedRect(QRectF(14, 10.5, 7, 5), 1.5, 1.5);
        dot(QPointF(17, 13), 1.1);
        break;
    case ScreenIcon::truck:
        p.drawRect(QRectF(2.5, 6, 11, 10));
        {
            // The braces keep the path local, since C++ forbids a jump to a later case label past
            // an initialised variable. The path stays open on the left, where the body's right
            // edge (2.5 + 11 = 13.5) closes the cab.
            QPainterPath cab;
            cab.moveTo(13.5, 9);
            cab.lineTo(18, 9);
            cab.lineTo(21.5, 12.5);
            cab.lineTo(21.5, 16);
            cab.lineTo(13.5, 16);
            p.drawPath(cab);
        }
        // The wheels come last and are filled: centred at 17.5 with radius 2 they begin at 15.5,
        // above the body's bottom edge at 16, and the fill hides that edge inside them.
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(7, 17.5), 2, 2);
        p.drawEllipse(QPointF(17.5, 17.5), 2, 2);
        break;
    case ScreenIcon::badge:
        p.drawRoundedRect(QRectF(3, 6, 18, 14), 2.5, 2.5);
        p.drawRoundedRect(QRectF(9.5, 3, 5, 5), 1.2, 1.2);
        p.drawEllipse(QPointF(9, 12.5), 2, 2);
        p.drawLine(QPointF(6, 17), QPointF(12, 17));
        p.drawLine(QPointF(14.5, 12), QPointF(18, 12));
        p.drawLine(QPointF(14.5, 15.5), QPointF(18, 15.5));
        break;
    case ScreenIcon::forum: // painted from the shared set (paintGlyph)
        break;
    case ScreenIcon::settings: {
        QPainterPath gear;
        const int teeth = 8;
        // Sixteen points, 22.5 degrees apart, alternate between tips at radius 9.5 and notches at
        // 7.3. Point 0 lies at (21.5, 12), point 1 at about (18.7, 14.8) and point 4 at (12,
        // 21.5).
        for (int i = 0; i < teeth * 2; ++i) {
            const double a = i * M_PI / teeth;
            const double r = (i % 2 == 0) ? 9.5 : 7.3;
            const QPointF pt(12 + r * std::cos(a), 12 + r * std::sin(a));
            if (i == 0)
                gear.moveTo(pt);
            else
                gear.lineTo(pt);
        }
        gear.closeSubpath();
        p.drawPath(gear);
        p.drawEllipse(QPointF(12, 12), 3, 3);
        break;
    }
    case ScreenIcon::history:
        // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock.
        // Starting at 200 with a span of -300 runs clockwise to -100, that is 260, and leaves a
        // 60-degree gap at the lower left.
        p.drawArc(QRectF(3, 3, 18, 18), 200 * 16, -300 * 16);
        p.drawLine(QPointF(3.3, 9), QPointF(3.6, 13.2));
        p.drawLine(QPointF(3.6, 13.2), QPointF(7.3, 11.4));
        p.drawLine(QPointF(12, 7.5), QPointF(12, 12));
        p.drawLine(QPointF(12, 12), QPointF(15, 14));
        break;
    case ScreenIcon::analytics:
        p.drawRoundedRect(QRectF(3, 3, 18, 18), 2.5, 2.5);
        p.drawLine(QPointF(8, 16.5), QPointF(8, 12));
        p.drawLine(QPointF(12, 16.5), QPointF(12, 7.5));
        p.drawLine(QPointF(16, 16.5), QPointF(16, 10));
        break;
    case ScreenIcon::logout:
        p.drawLine(QPointF(10, 4), QPointF(5, 4));
        p.drawLine(QPointF(5, 4), QPointF(5, 20));
        p.drawLine(QPointF(5, 20), QPointF(10, 20));
        p.drawLine(QPointF(10, 12), QPointF(20.5, 12));
        p.drawLine(QPointF(16.5, 8), QPointF(20.5, 12));
        p.drawLine(QPointF(16.5, 16), QPointF(20.5, 12));
        break;
    case ScreenIcon::download:
        p.drawLine(QPointF(12, 3.5), QPointF(12, 15));
        p.drawLine(QPointF(7, 10), QPointF(12, 15));
        p.drawLine(QPointF(17, 10), QPointF(12, 15));
        p.drawLine(QPointF(4.5, 20), QPointF(19.5, 20));
        break;
    case ScreenIcon::systemUpdate:
        p.drawRoundedRect(QRectF(6, 2.5, 12, 19), 2.5, 2.5);
        p.drawLine(QPointF(12, 7), QPointF(12, 14.5));
        p.drawLine(QPointF(9, 11.5), QPointF(12, 14.5));
        p.drawLine(QPointF(15, 11.5), QPointF(12, 14.5));
        p.drawLine(QPointF(10.5, 18.5), QPointF(13.5, 18.5));
        break;
    case ScreenIcon::refresh:
        // From 60 degrees the arc runs counter-clockwise to 340, leaving 80 degrees open on the
        // right; it starts at about (16, 5.1), on the arrowhead's upright stroke.
        p.drawArc(QRectF(4, 4, 16, 16), 60 * 16, 280 * 16);
        p.drawLine(QPointF(16, 3.2), QPointF(16.1, 7.3));
        p.drawLine(QPointF(16.1, 7.3), QPointF(12, 7.6));
        break;
    case ScreenIcon::pin:
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 3; ++col)
                dot(QPointF(6 + col * 6, 5 + row * 5.5), 1.6);
        dot(QPointF(12, 21.5), 1.6);
        break;
    case ScreenIcon::person: {
        p.drawEllipse(QPointF(12, 8), 4, 4);
        QPainterPath body;
        body.moveTo(4, 21);
        body.cubicTo(4, 16, 7.5, 14, 12, 14);
        body.cubicTo(16.5, 14, 20, 16, 20, 21);
        p.drawPath(body);
        break;
    }
    case ScreenIcon::lock:
        p.drawRoundedRect(QRectF(4.5, 10, 15, 11), 2.5, 2.5);
        // The upper half of an ellipse centred at y 8; from its ends the two short lines run down
        // to the body's top at 10.
        p.drawArc(QRectF(7.5, 3, 9, 10), 0, 180 * 16);
        p.drawLine(QPointF(7.5, 8), QPointF(7.5, 10));
        p.drawLine(QPointF(16.5, 8), QPointF(16.5, 10));
        dot(QPointF(12, 15.5), 1.6);
        break;
    case ScreenIcon::openInNew:
        p.drawLine(QPointF(11, 4), QPointF(5, 4));
        p.drawLine(QPointF(4, 5), QPointF(4, 19));
        p.drawLine(QPointF(5, 20), QPointF(19, 20));
        p.drawLine(QPointF(20, 19), QPointF(20, 13));
        p.drawLine(QPointF(14, 4), QPointF(20, 4));
        p.drawLine(QPointF(20, 4), QPointF(20, 10));
        p.drawLine(QPointF(20, 4), QPointF(11, 13));
        break;
    case ScreenIcon::trash:
        p.drawLine(QPointF(4, 6.5), QPointF(20, 6.5));
        p.drawLine(QPointF(9.5, 6.5), QPointF(10, 3.5));
        p.drawLine(QPointF(10, 3.5), QPointF(14, 3.5));
        p.drawLine(QPointF(14, 3.5), QPointF(14.5, 6.5));
        {
            QPainterPath bin;
            bin.moveTo(6, 6.5);
            bin.lineTo(7, 20.5);
            bin.lineTo(17, 20.5);
            bin.lineTo(18, 6.5);
            p.drawPath(bin);
        }
        p.drawLine(QPointF(10, 10.5), QPointF(10, 16.5));
        p.drawLine(QPointF(14, 10.5), QPointF(14, 16.5));
        break;
    case ScreenIcon::forward:
        // Points the reading way of a right-to-left screen (to the left).
        p.drawLine(QPointF(15, 5.5), QPointF(8.5, 12));
        p.drawLine(QPointF(8.5, 12), QPointF(15, 18.5));
        break;
    }
}

void paintGlyph(QPainter& painter, const QRectF& rect, ScreenIcon kind, const QColor& color)
{
    // paintIcon fits its own 24-unit grid into `rect`, so it gets the rectangle as it came, ahead
    // of the grid mapping below.
    if (kind == ScreenIcon::forum) // shared with the intro cards
        return paintIcon(painter, rect, IconKind::forum, color);
    paintOnGlyphGrid(painter, rect, [&](QPainter& p) { drawGlyph(p, kind, color); });
}

} // namespace

QIcon makeScreenIcon(ScreenIcon kind, const QColor& color)
{
    return makeGlyphIcon([kind](QPainter& p, const QRectF& r, const QColor& c) { paintGlyph(p, r, kind, c); }, color);
}

QPixmap screenIconPixmap(ScreenIcon kind, const QColor& color, int side, qreal devicePixelRatio)
{
    // Size in device pixels: side 24 at ratio 2 gives 48 x 48, and 18 at 1.25 gives 22.5, which
    // QSize rounds to 23.
    QPixmap pm(QSize(side, side) * devicePixelRatio);
    pm.setDevicePixelRatio(devicePixelRatio);
    // A new QPixmap has undefined content, so without this the parts no stroke covers could show
    // noise.
    pm.fill(Qt::transparent);
    QPainter painter(&pm);
    paintGlyph(painter, QRectF(0, 0, side, side), kind, color);
    return pm;
}

} // namespace kavo
