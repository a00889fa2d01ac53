/*
 * Draws the application's icons as vector strokes and hands them out in three ways: straight onto
 * a painter, as a QIcon, or as a single pixmap. The three meet in paintIcon(), which fits a 24 x
 * 24 grid into the target rectangle and lets drawGlyph() pick the shape by kind. A QIcon holds an
 * engine that calls back into paintIcon() whenever a size is asked for, dims the colour for
 * disabled icons and shares finished pixmaps through Qt's application-wide cache. Glyph code may
 * change the painter freely, since the grid helper saves and restores its state around each
 * drawing.
 */
#include "shared/theme/icons.h"

#include <QGuiApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPixmapCache>

#include <functional>

namespace kavo {
namespace {

using GlyphPainter = std::function<void(QPainter&, const QRectF&, const QColor&)>;

// Glyphs are drawn on a 24 x 24 grid with a 2-unit round pen, like outlined icon sets.
void drawGlyph(QPainter& p, IconKind kind, const QColor& color)
{
    // Pen and empty brush are the starting state for each shape below. A case may end with another
    // pen, brush or transform, because nothing is drawn after the switch and paintOnGlyphGrid()
    // restores the painter. A kind without a case paints nothing, which shows as a blank icon.
    QPen pen(color, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    // For filled dots in the middle of a drawing: the stroke pen and empty brush return
    // afterwards, so a case can go on with outlines.
    auto dot = [&](QPointF c, qreal r) {
        p.save();
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawEllipse(c, r, r);
        p.restore();
    };
    // The inner square is filled under save() and restore(); otherwise the next frame would come
    // out solid and without its outline.
    auto finder = [&](qreal x, qreal y) {
        p.drawRect(QRectF(x, y, 6, 6));
        p.save();
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawRect(QRectF(x + 2, y + 2, 2, 2));
        p.restore();
    };
    switch (kind) {
    case IconKind::dashboard:
        // Two columns with opposite splits: 9 above 5 on the left, 5 above 9 on the right. Both
        // leave a gap of 3 and end at y = 20.5.
        p.drawRoundedRect(QRectF(3.5, 3.5, 7, 9), 1.5, 1.5);
        p.drawRoundedRect(QRectF(13.5, 3.5, 7, 5), 1.5, 1.5);
        p.drawRoundedRect(QRectF(13.5, 11.5, 7, 9), 1.5, 1.5);
        p.drawRoundedRect(QRectF(3.5, 15.5, 7, 5), 1.5, 1.5);
        break;
    case IconKind::people: {
        p.drawEllipse(QPointF(9, 8), 3.2, 3.2);
        QPainterPath body;
        body.moveTo(2.5, 20);
        body.cubicTo(2.5, 15.5, 5.5, 14, 9, 14);
        body.cubicTo(12.5, 14, 15.5, 15.5, 15.5, 20);
        p.drawPath(body);
        // Qt counts arc angles in sixteenths of a degree, from three o'clock and
        // counter-clockwise. This one starts at the bottom and runs 200 degrees up the right side
        // to just past the top, so the second head, as large as the first, stays open where the
        // first person stands in front.
        p.drawArc(QRectF(13.2, 4.8, 6.4, 6.4), -90 * 16, 200 * 16);
        QPainterPath second;
        second.moveTo(17.5, 14.2);
        second.cubicTo(20, 14.8, 21.5, 16.5, 21.5, 20);
        p.drawPath(second);
        break;
    }
    case IconKind::inventory:
        p.drawRoundedRect(QRectF(3, 3.5, 18, 5), 1.5, 1.5);
        p.drawRoundedRect(QRectF(4.5, 8.5, 15, 12), 1.5, 1.5);
        p.drawLine(QPointF(10, 12.5), QPointF(14, 12.5));
        break;
    case IconKind::receipt: {
        QPainterPath path;
        path.moveTo(5, 2.5);
        path.lineTo(19, 2.5);
        path.lineTo(19, 21.5);
        // Cuts the torn lower edge from right to left, one notch and one tooth per 3.5 units. The
        // first pass goes to (17.25, 20) and (15.5, 21.5); the fourth ends at x = 5, right below
        // the start, so closing the path gives a straight left side. Another tooth count or width
        // must still add up to 14.
        for (int i = 0; i < 4; ++i) {
            path.lineTo(19 - 1.75 - i * 3.5, 20);
            path.lineTo(19 - 3.5 - i * 3.5, 21.5);
        }
        path.closeSubpath();
        p.drawPath(path);
        p.drawLine(QPointF(8.5, 8), QPointF(15.5, 8));
        p.drawLine(QPointF(8.5, 12), QPointF(15.5, 12));
        p.drawLine(QPointF(8.5, 16), QPointF(12.5, 16));
        break;
    }
    case IconKind::cart: {
        QPainterPath path;
        path.moveTo(2.5, 3.5);
        path.lineTo(5, 3.5);
        path.lineTo(7.5, 15.5);
        path.lineTo(18.5, 15.5);
        path.lineTo(20.5, 7);
        path.lineTo(6, 7);
        p.drawPath(path);
        p.drawEllipse(QPointF(9, 19.5), 1.4, 1.4);
        p.drawEllipse(QPointF(17, 19.5), 1.4, 1.4);
        // The arrow inside the basket: a shaft and two strokes that meet at its tip, (15.5, 11).
        p.drawLine(QPointF(10.5, 11), QPointF(15.5, 11));
        p.drawLine(QPointF(13.5, 9), QPointF(15.5, 11));
        p.drawLine(QPointF(13.5, 13), QPointF(15.5, 11));
        break;
    }
    case IconKind::account: {
        p.drawEllipse(QPointF(12, 12), 9.5, 9.5);
        p.drawEllipse(QPointF(12, 9.5), 3.2, 3.2);
        QPainterPath body;
        // The shoulders start and end about 8.8 units from the centre, inside the ring's stroke,
        // which covers 8.5 to 10.5, so they join the ring without a gap.
        body.moveTo(6.2, 18.6);
        body.cubicTo(7.5, 15.8, 9.5, 14.8, 12, 14.8);
        body.cubicTo(14.5, 14.8, 16.5, 15.8, 17.8, 18.6);
        p.drawPath(body);
        break;
    }
    case IconKind::errorOutline:
        p.drawEllipse(QPointF(12, 12), 9.5, 9.5);
        p.drawLine(QPointF(12, 7), QPointF(12, 13));
        // Fill and pen can change without save() here, since the dot is the last thing this glyph
        // draws.
        p.setBrush(color);
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPointF(12, 16.8), 1.3, 1.3);
        break;
    case IconKind::lockOutline:
        p.drawRoundedRect(QRectF(4.5, 10, 15, 11), 2.5, 2.5);
        // The upper half of an ellipse centred on (12, 8). It ends at x = 7.5 and x = 16.5, where
        // the two short lines carry the shackle down to the body at y = 10.
        p.drawArc(QRectF(7.5, 3, 9, 10), 0, 180 * 16);
        p.drawLine(QPointF(7.5, 8), QPointF(7.5, 10));
        p.drawLine(QPointF(16.5, 8), QPointF(16.5, 10));
        p.setBrush(color);
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPointF(12, 15.5), 1.6, 1.6);
        break;
    case IconKind::search:
        p.drawEllipse(QPointF(10, 10), 6, 6);
        // The handle starts about 6.4 units from the lens centre, within the ring's stroke (5 to
        // 7), so the two touch.
        p.drawLine(QPointF(14.5, 14.5), QPointF(20.5, 20.5));
        break;
    case IconKind::close:
        p.drawLine(QPointF(6, 6), QPointF(18, 18));
        p.drawLine(QPointF(18, 6), QPointF(6, 18));
        break;
    case IconKind::edit: {
        QPainterPath path;
        path.moveTo(4, 20);
        path.lineTo(4.8, 16);
        path.lineTo(15.5, 5.3);
        path.lineTo(18.7, 8.5);
        path.lineTo(8, 19.2);
        path.closeSubpath();
        p.drawPath(path);
        p.drawLine(QPointF(13.5, 7.3), QPointF(16.7, 10.5));
        break;
    }
    case IconKind::dropDown: {
        QPainterPath path;
        path.moveTo(7, 10);
        path.lineTo(17, 10);
        path.lineTo(12, 15);
        path.closeSubpath();
        // Filled without an outline, which would make the small triangle 1 unit larger on each
        // side and round its corners.
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawPath(path);
        break;
    }
    case IconKind::back:
        // Points toward the reading start: to the right on a right-to-left screen.
        if (QGuiApplication::layoutDirection() == Qt::RightToLeft) {
            // Mirrors the grid: x becomes 24 - x, so the tip at 4.5 moves to 19.5. The order
            // matters, as scaling first would shift the drawing the wrong way, out of the grid.
            // paintOnGlyphGrid() undoes the transform.
            p.translate(24, 0);
            p.scale(-1, 1);
        }
        p.drawLine(QPointF(20, 12), QPointF(4.5, 12));
        p.drawLine(QPointF(11, 5.5), QPointF(4.5, 12));
        p.drawLine(QPointF(11, 18.5), QPointF(4.5, 12));
        break;
    case IconKind::add:
        p.drawLine(QPointF(12, 5), QPointF(12, 19));
        p.drawLine(QPointF(5, 12), QPointF(19, 12));
        break;
    case IconKind::inbox: {
        p.drawRoundedRect(QRectF(3.5, 3.5, 17, 17), 2.5, 2.5);
        QPainterPath tray;
        tray.moveTo(3.5, 14);
        tray.lineTo(8.5, 14);
        tray.cubicTo(8.5, 16.5, 10, 17.5, 12, 17.5);
        tray.cubicTo(14, 17.5, 15.5, 16.5, 15.5, 14);
        tray.lineTo(20.5, 14);
        p.drawPath(tray);
        break;
    }
    case IconKind::barcode:
        // The upright parts of the four corner brackets; the horizontal parts follow, and the bars
        // go between them from y = 8 to 16.
        for (double x : {3.0, 21.0}) {
            p.drawLine(QPointF(x, 4), QPointF(x, 8));
            p.drawLine(QPointF(x, 16), QPointF(x, 20));
        }
        p.drawLine(QPointF(3, 4), QPointF(6, 4));
        p.drawLine(QPointF(21, 4), QPointF(18, 4));
        p.drawLine(QPointF(3, 20), QPointF(6, 20));
        p.drawLine(QPointF(21, 20), QPointF(18, 20));
        for (double x : {7.5, 10.0, 13.0, 16.5})
            p.drawLine(QPointF(x, 8), QPointF(x, 16));
        break;
    case IconKind::sync: {
        // Two arcs of 150 degrees with gaps of 30 between them. The first starts at 30 degrees,
        // which on this circle of radius 7.5 is about (18.5, 8.3), the corner of the first
        // arrowhead; the second starts opposite, at about (5.5, 15.7). Moving the circle or its
        // angles means moving the arrowheads too.
        p.drawArc(QRectF(4.5, 4.5, 15, 15), 30 * 16, 150 * 16);
        p.drawArc(QRectF(4.5, 4.5, 15, 15), 210 * 16, 150 * 16);
        p.drawLine(QPointF(18.5, 4), QPointF(18.5, 8.3));
        p.drawLine(QPointF(18.5, 8.3), QPointF(14.3, 8.3));
        p.drawLine(QPointF(5.5, 20), QPointF(5.5, 15.7));
        p.drawLine(QPointF(5.5, 15.7), QPointF(9.7, 15.7));
        break;
    }
    case IconKind::check:
        p.drawLine(QPointF(5, 12.5), QPointF(10, 17.5));
        p.drawLine(QPointF(10, 17.5), QPointF(19.5, 7));
        break;
    case IconKind::info:
        p.drawEllipse(QPointF(12, 12), 9.5, 9.5);
        p.drawLine(QPointF(12, 11), QPointF(12, 17));
        p.setBrush(color);
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPointF(12, 7.5), 1.3, 1.3);
        break;
    case IconKind::wallet:
        p.drawRoundedRect(QRectF(3, 6, 18, 14), 2.5, 2.5);
        p.drawLine(QPointF(5, 6), QPointF(16, 3));
        p.drawRoundedRect(QRectF(14, 10.5, 7, 5), 1.5, 1.5);
        dot(QPointF(17, 13), 1.1);
        break;
    case IconKind::truck:
        p.drawRect(QRectF(2.5, 6, 11, 10));
        {
            // The braces keep `cab` local. Without them the later case labels would jump past its
            // initialisation, which C++ rejects.
            QPainterPath cab;
            cab.moveTo(13.5, 9);
            cab.lineTo(18, 9);
            cab.lineTo(21.5, 12.5);
            cab.lineTo(21.5, 16);
            cab.lineTo(13.5, 16);
            p.drawPath(cab);
        }
        // The wheels reach up to y = 15.5 and overlap the truck's lower edge at 16. The fill hides
        // the line behind them, so they have to be drawn after the box and the cab.
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(7, 17.5), 2, 2);
        p.drawEllipse(QPointF(17.5, 17.5), 2, 2);
        break;
    case IconKind::badge:
        p.drawRoundedRect(QRectF(3, 6, 18, 14), 2.5, 2.5);
        p.drawRoundedRect(QRectF(9.5, 3, 5, 5), 1.2, 1.2);
        p.drawEllipse(QPointF(9, 12.5), 2, 2);
        p.drawLine(QPointF(6, 17), QPointF(12, 17));
        p.drawLine(QPointF(14.5, 12), QPointF(18, 12));
        p.drawLine(QPointF(14.5, 15.5), QPointF(18, 15.5));
        break;
    case IconKind::forum: {
        QPainterPath back;
        back.addRoundedRect(QRectF(2.5, 3, 13, 10), 2.5, 2.5);
        p.drawPath(back);
        p.drawLine(QPointF(5.5, 13), QPointF(4.5, 16.5));
        p.drawLine(QPointF(4.5, 16.5), QPointF(9, 13));
        QPainterPath front;
        // The front bubble is left open at its upper left, from (8.5, 16) round to (18.5, 8),
        // where the back bubble lies over it. Closing the path would draw a line across both.
        front.moveTo(18.5, 8);
        front.lineTo(19.5, 8);
        front.quadTo(21.5, 8, 21.5, 10);
        front.lineTo(21.5, 16);
        front.quadTo(21.5, 18, 19.5, 18);
        front.lineTo(19.5, 21);
        front.lineTo(16, 18);
        front.lineTo(10.5, 18);
        front.quadTo(8.5, 18, 8.5, 16);
        p.drawPath(front);
        break;
    }
    case IconKind::settings: {
        QPainterPath gear;
        const int teeth = 8;
        // Goes round 16 points, 22.5 degrees apart, with the radius switching between 9.5 for a
        // tip and 7.3 for a notch. Point 0 is (21.5, 12), point 1 about (18.7, 14.8). There must
        // be two points per tooth, or the outline would not alternate evenly where it closes.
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
    case IconKind::history:
        // The negative span runs clockwise: from 200 degrees on the left, over the top and round
        // to 260, which leaves 60 degrees open at the lower left.
        p.drawArc(QRectF(3, 3, 18, 18), 200 * 16, -300 * 16);
        p.drawLine(QPointF(3.3, 9), QPointF(3.6, 13.2));
        p.drawLine(QPointF(3.6, 13.2), QPointF(7.3, 11.4));
        p.drawLine(QPointF(12, 7.5), QPointF(12, 12));
        p.drawLine(QPointF(12, 12), QPointF(15, 14));
        break;
    case IconKind::analytics:
        p.drawRoundedRect(QRectF(3, 3, 18, 18), 2.5, 2.5);
        // The three bars share the base line y = 16.5, so their heights are 4.5, 9 and 6.5.
        p.drawLine(QPointF(8, 16.5), QPointF(8, 12));
        p.drawLine(QPointF(12, 16.5), QPointF(12, 7.5));
        p.drawLine(QPointF(16, 16.5), QPointF(16, 10));
        break;
    case IconKind::logout:
        p.drawLine(QPointF(10, 4), QPointF(5, 4));
        p.drawLine(QPointF(5, 4), QPointF(5, 20));
        p.drawLine(QPointF(5, 20), QPointF(10, 20));
        p.drawLine(QPointF(10, 12), QPointF(20.5, 12));
        p.drawLine(QPointF(16.5, 8), QPointF(20.5, 12));
        p.drawLine(QPointF(16.5, 16), QPointF(20.5, 12));
        break;
    case IconKind::download:
        p.drawLine(QPointF(12, 3.5), QPointF(12, 15));
        p.drawLine(QPointF(7, 10), QPointF(12, 15));
        p.drawLine(QPointF(17, 10), QPointF(12, 15));
        p.drawLine(QPointF(4.5, 20), QPointF(19.5, 20));
        break;
    case IconKind::systemUpdate:
        p.drawRoundedRect(QRectF(6, 2.5, 12, 19), 2.5, 2.5);
        p.drawLine(QPointF(12, 7), QPointF(12, 14.5));
        p.drawLine(QPointF(9, 11.5), QPointF(12, 14.5));
        p.drawLine(QPointF(15, 11.5), QPointF(12, 14.5));
        p.drawLine(QPointF(10.5, 18.5), QPointF(13.5, 18.5));
        break;
    case IconKind::refresh:
        // Covers 280 degrees from 60 round to 340. The 80 degrees left open are on the right, with
        // the arrowhead at their upper end.
        p.drawArc(QRectF(4, 4, 16, 16), 60 * 16, 280 * 16);
        p.drawLine(QPointF(16, 3.2), QPointF(16.1, 7.3));
        p.drawLine(QPointF(16.1, 7.3), QPointF(12, 7.6));
        break;
    case IconKind::pin:
        // A keypad: nine dots at x = 6, 12, 18 and y = 5, 10.5, 16, then a single one centred in a
        // fourth row.
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 3; ++col)
                dot(QPointF(6 + col * 6, 5 + row * 5.5), 1.6);
        dot(QPointF(12, 21.5), 1.6);
        break;
    case IconKind::person: {
        p.drawEllipse(QPointF(12, 8), 4, 4);
        QPainterPath body;
        body.moveTo(4, 21);
        body.cubicTo(4, 16, 7.5, 14, 12, 14);
        body.cubicTo(16.5, 14, 20, 16, 20, 21);
        p.drawPath(body);
        break;
    }
    case IconKind::lock:
        p.drawRoundedRect(QRectF(4.5, 10, 15, 11), 2.5, 2.5);
        p.drawArc(QRectF(7.5, 3, 9, 10), 0, 180 * 16);
        p.drawLine(QPointF(7.5, 8), QPointF(7.5, 10));
        p.drawLine(QPointF(16.5, 8), QPointF(16.5, 10));
        dot(QPointF(12, 15.5), 1.6);
        break;
    case IconKind::openInNew:
        // The frame's sides stop 1 unit short of three corners, where the round caps meet and
        // soften them. The fourth corner, at the upper right, stays open for the arrow.
        p.drawLine(QPointF(11, 4), QPointF(5, 4));
        p.drawLine(QPointF(4, 5), QPointF(4, 19));
        p.drawLine(QPointF(5, 20), QPointF(19, 20));
        p.drawLine(QPointF(20, 19), QPointF(20, 13));
        p.drawLine(QPointF(14, 4), QPointF(20, 4));
        p.drawLine(QPointF(20, 4), QPointF(20, 10));
        p.drawLine(QPointF(20, 4), QPointF(11, 13));
        break;
    case IconKind::trash:
        p.drawLine(QPointF(4, 6.5), QPointF(20, 6.5));
        p.drawLine(QPointF(9.5, 6.5), QPointF(10, 3.5));
        p.drawLine(QPointF(10, 3.5), QPointF(14, 3.5));
        p.drawLine(QPointF(14, 3.5), QPointF(14.5, 6.5));
        {
            // The bin is an open path, because the lid line at y = 6.5 already closes its top.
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
    case IconKind::southWest:
        // Money coming in: an arrow down towards the lower left.
        p.drawLine(QPointF(18, 6), QPointF(6.5, 17.5));
        p.drawLine(QPointF(6.5, 17.5), QPointF(6.5, 9.5));
        p.drawLine(QPointF(6.5, 17.5), QPointF(14.5, 17.5));
        break;
    case IconKind::northEast:
        // Money going out: an arrow up towards the upper right.
        p.drawLine(QPointF(6, 18), QPointF(17.5, 6.5));
        p.drawLine(QPointF(17.5, 6.5), QPointF(9.5, 6.5));
        p.drawLine(QPointF(17.5, 6.5), QPointF(17.5, 14.5));
        break;
    case IconKind::balance:
        // A balance scale: the post, the beam and two pans.
        p.drawLine(QPointF(12, 4), QPointF(12, 20));
        p.drawLine(QPointF(8, 20), QPointF(16, 20));
        p.drawLine(QPointF(4.5, 7), QPointF(19.5, 7));
        p.drawLine(QPointF(6, 7), QPointF(3, 13.5));
        p.drawLine(QPointF(6, 7), QPointF(9, 13.5));
        p.drawLine(QPointF(18, 7), QPointF(15, 13.5));
        p.drawLine(QPointF(18, 7), QPointF(21, 13.5));
        // Each pan is the lower half of a circle of radius 3. Its ends at y = 13.5 are the points
        // where that pan's two strings stop.
        p.drawArc(QRectF(3, 10.5, 6, 6), 180 * 16, 180 * 16);
        p.drawArc(QRectF(15, 10.5, 6, 6), 180 * 16, 180 * 16);
        break;
    case IconKind::forward:
        // Points the reading way of a right-to-left screen (to the left).
        p.drawLine(QPointF(15, 5.5), QPointF(8.5, 12));
        p.drawLine(QPointF(8.5, 12), QPointF(15, 18.5));
        break;
    case IconKind::trendingUp:
        p.drawPolyline(QPolygonF{QPointF(3, 17), QPointF(9, 11), QPointF(13, 15), QPointF(21, 7)});
        // The arrowhead's corner is the end of the line above, (21, 7), so the two must move
        // together.
        p.drawPolyline(QPolygonF{QPointF(15, 7), QPointF(21, 7), QPointF(21, 13)});
        break;
    case IconKind::cartCheckout:
        p.drawPolyline(QPolygonF{QPointF(2.5, 4), QPointF(5, 4), QPointF(7.5, 15), QPointF(18, 15), QPointF(20.5, 8),
                                 QPointF(12, 8)});
        p.drawPolyline(QPolygonF{QPointF(9, 8), QPointF(12, 8)});
        p.drawPolyline(QPolygonF{QPointF(14.5, 5.5), QPointF(12, 8), QPointF(14.5, 10.5)});
        dot(QPointF(9, 19.5), 1.6);
        dot(QPointF(17, 19.5), 1.6);
        break;
    case IconKind::longReceipt: {
        QPainterPath paper;
        // The torn edge is spelled out here, with notches at x = 16, 12 and 8 and a tooth every 4
        // units.
        paper.moveTo(6, 2.5);
        paper.lineTo(18, 2.5);
        paper.lineTo(18, 21.5);
        paper.lineTo(16, 20);
        paper.lineTo(14, 21.5);
        paper.lineTo(12, 20);
        paper.lineTo(10, 21.5);
        paper.lineTo(8, 20);
        paper.lineTo(6, 21.5);
        paper.closeSubpath();
        p.drawPath(paper);
        for (qreal y : {7.0, 10.5, 14.0})
            p.drawLine(QPointF(9, y), QPointF(15, y));
        break;
    }
    case IconKind::payments:
        p.drawRoundedRect(QRectF(5.5, 5, 16, 10.5), 1.8, 1.8);
        // Centred on the front note, which spans x = 5.5 to 21.5 and y = 5 to 15.5. The angled
        // line after it shows just the left and lower edges of a second note behind.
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
        p.drawRoundedRect(QRectF(13.5, 13, 4, 4), 0.8, 0.8);
        p.restore();
        break;
    case IconKind::week:
        p.drawRoundedRect(QRectF(3.5, 5, 17, 15.5), 2.5, 2.5);
        p.drawLine(QPointF(3.5, 10), QPointF(20.5, 10));
        p.drawLine(QPointF(8, 3), QPointF(8, 6.5));
        p.drawLine(QPointF(16, 3), QPointF(16, 6.5));
        // The frame, header line and rings match `today`; this bar across the page tells the two
        // apart, so change both calendars together.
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
        dot(QPointF(9, 12), 1.7);
        dot(QPointF(13, 15.5), 1.7);
        dot(QPointF(20, 8), 1.7);
        p.drawLine(QPointF(17, 2.5), QPointF(17, 5.5));
        p.drawLine(QPointF(15.5, 4), QPointF(18.5, 4));
        break;
    case IconKind::copy:
        p.drawRoundedRect(QRectF(8, 8, 12, 13), 2, 2);
        // Two edges are enough for the sheet behind. Its other sides would run through the front
        // sheet, which has no fill to cover them.
        p.drawLine(QPointF(5, 16), QPointF(5, 5));
        p.drawLine(QPointF(5, 5), QPointF(15, 5));
        break;
    case IconKind::print:
        p.drawRect(QRectF(7, 3.5, 10, 5));
        p.drawRoundedRect(QRectF(3.5, 8.5, 17, 8.5), 2, 2);
        // The printed sheet starts at y = 14, above the printer's lower edge at 17. With no fill,
        // both outlines show where they cross.
        p.drawRect(QRectF(7, 14, 10, 6.5));
        break;
    case IconKind::qrCode:
        finder(4, 4);
        finder(14, 4);
        finder(4, 14);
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
        heart.moveTo(12, 20);
        heart.cubicTo(4, 14.5, 2.5, 11, 2.5, 8);
        heart.cubicTo(2.5, 5, 5, 3.5, 7.2, 3.5);
        heart.cubicTo(9.3, 3.5, 11, 4.8, 12, 6.5);
        heart.cubicTo(13, 4.8, 14.7, 3.5, 16.8, 3.5);
        heart.cubicTo(19, 3.5, 21.5, 5, 21.5, 8);
        heart.cubicTo(21.5, 11, 20, 14.5, 12, 20);
        p.drawPath(heart);
        // The pulse stays at y = 11.5, peaks at 8.5 and dips to 14. It is stroked over a heart
        // that has no fill, so the two stay readable in one colour.
        p.drawPolyline(QPolygonF({QPointF(5, 11.5), QPointF(9, 11.5), QPointF(10.5, 8.5), QPointF(13, 14),
                                  QPointF(14.5, 11.5), QPointF(19, 11.5)}));
        break;
    }
    case IconKind::send: {
        // Mirrored in the same way as `back`, by the layout direction at the moment of painting. A
        // pixmap that is already cached keeps the direction it was painted with, since the cache
        // key does not contain it.
        if (QGuiApplication::isRightToLeft()) { // it points the way the text runs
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
    }
}

// Paints one glyph in one colour at any size, dimmed when disabled.
class GlyphEngine : public QIconEngine {
public:
    // With a `key` (the glyph's kind), the pixmaps are kept in the application's pixmap cache: the
    // same glyph in the same colour and size is painted once, however many icons show it.
    GlyphEngine(GlyphPainter paint, QColor color, QString key = {})
        : m_paint(std::move(paint)), m_color(color), m_key(std::move(key))
    {
    }
    // QIcon comes here to draw at any size, and pixmap() uses it to fill a new pixmap, so both
    // give the same picture. The on/off state is ignored.
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override
    {
        // Works on a copy, so the engine's own colour stays as it was. Disabled scales the alpha
        // that is already there: 1.0 becomes 0.38 and 0.5 becomes 0.19. Other modes keep the
        // colour.
        QColor c = m_color;
        if (mode == QIcon::Disabled)
            c.setAlphaF(c.alphaF() * 0.38f);
        m_paint(*painter, rect, c);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        // The key names what changes the pixels inside this engine: kind, colour with alpha, size
        // and mode. Kind 3 in 0xFF0F5F52 at 24 x 24, normal mode, gives
        // "kavo-glyph-3-ff0f5f52-24x24-0". Anything new that alters the drawing must be added
        // here, or icons would share the wrong picture. Without `m_key` the text stays empty and
        // caching is off.
        const QString cacheKey = m_key.isEmpty() ? QString()
                                                 : QStringLiteral("kavo-glyph-%1-%2-%3x%4-%5")
                                                       .arg(m_key)
                                                       .arg(m_color.rgba(), 8, 16, QLatin1Char('0'))
                                                       .arg(size.width())
                                                       .arg(size.height())
                                                       .arg(int(mode));
        QPixmap pm;
        // A miss is harmless: Qt may drop entries when the cache is full, and the glyph is then
        // painted again.
        if (!cacheKey.isEmpty() && QPixmapCache::find(cacheKey, &pm))
            return pm;
        pm = QPixmap(size);
        // A new pixmap has undefined contents, so it must be cleared before the strokes go on.
        pm.fill(Qt::transparent);
        {
            // The inner scope ends the painter before the pixmap is put in the cache and returned.
            QPainter painter(&pm);
            paint(&painter, QRect(QPoint(0, 0), size), mode, state);
        }
        if (!cacheKey.isEmpty())
            QPixmapCache::insert(cacheKey, pm);
        return pm;
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        // Takes `size` as logical units: 24 x 24 at scale 1.5 is painted as 36 x 36 pixels and
        // marked with ratio 1.5, so it still covers 24 x 24 on screen. Setting the ratio detaches
        // this copy, and the cached pixmap keeps ratio 1.
        QPixmap pm = pixmap(size * scale, mode, state);
        pm.setDevicePixelRatio(scale);
        return pm;
    }
    // Qt asks for a clone when a copied icon has to be separated from its original; the caller
    // owns the result. The key goes along, so the clone finds the same cached pixmaps.
    QIconEngine* clone() const override { return new GlyphEngine(m_paint, m_color, m_key); }

private:
    // Receives the painter, the target rectangle and the colour after dimming.
    GlyphPainter m_paint;
    QColor m_color;
    // Must differ between glyphs that look different, because the cache is shared by the whole
    // application. Empty turns caching off.
    QString m_key;
};

// `draw` paints on a 24 x 24 grid fitted into `rect`.
void paintOnGlyphGrid(QPainter& painter, const QRectF& rect, const std::function<void(QPainter&)>& draw)
{
    // save() and restore() bracket the drawing, so neither the grid's transform nor a glyph's own
    // mirroring, pen or brush reaches the caller.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The shorter side sets the scale, which keeps the glyph square and centred. A 48 x 24
    // rectangle at the origin gives side 24, an offset of (12, 0) and a factor of 1. The offset is
    // in the caller's units, so it has to come before the scaling.
    const qreal side = qMin(rect.width(), rect.height());
    painter.translate(rect.center().x() - side / 2, rect.center().y() - side / 2);
    painter.scale(side / 24.0, side / 24.0);
    draw(painter);
    painter.restore();
}

} // namespace

// The common way in for direct drawing, for engines and for iconPixmap(). The lambda may hold
// `kind` and `color` by reference because it runs before this call returns.
void paintIcon(QPainter& painter, const QRectF& rect, IconKind kind, const QColor& color)
{
    paintOnGlyphGrid(painter, rect, [&](QPainter& p) { drawGlyph(p, kind, color); });
}

// The QIcon takes ownership of the engine. `kind` is captured by value, since the engine outlives
// this call, and the colour arrives as an argument so that the disabled dimming takes effect. The
// kind's number serves as the cache key; it lives no longer than the process, so reordering the
// enum does no harm to it.
QIcon makeIcon(IconKind kind, const QColor& color)
{
    return QIcon(new GlyphEngine([kind](QPainter& p, const QRectF& r, const QColor& c) { paintIcon(p, r, kind, c); },
                                 color, QString::number(static_cast<int>(kind))));
}

// Paints a fresh pixmap on each call, without the engine, its cache or the disabled dimming.
// `side` is in logical units: 20 at ratio 1.5 gives 30 x 30 pixels.
QPixmap iconPixmap(IconKind kind, const QColor& color, int side, qreal devicePixelRatio)
{
    QPixmap pm(QSize(side, side) * devicePixelRatio);
    // Set before the painter is opened, so that painting uses logical units and the rectangle
    // below can be `side` wide at any ratio.
    pm.setDevicePixelRatio(devicePixelRatio);
    pm.fill(Qt::transparent);
    QPainter painter(&pm);
    paintIcon(painter, QRectF(0, 0, side, side), kind, color);
    return pm;
}

} // namespace kavo
