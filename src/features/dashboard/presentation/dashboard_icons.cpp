#include "features/dashboard/presentation/dashboard_icons.h"

#include "shared/theme/icons.h"
#include "shared/theme/icons.h"

#include <QPainter>
#include <QPainterPath>

namespace kavo::dashboard {
namespace {

enum class Glyph { trendingUp, cartCheckout, longReceipt, payments, today, week, pointOfSale, insights };

// On the shared 24 x 24 grid with a 2-unit round pen, like the other sets.
void drawGlyph(QPainter& p, Glyph kind, const QColor& color)
{
    p.setPen(QPen(color, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    auto dot = [&](QPointF c, qreal r) {
        p.save();
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawEllipse(c, r, r);
        p.restore();
    };
    switch (kind) {
    case Glyph::trendingUp:
        p.drawPolyline(QPolygonF{QPointF(3, 17), QPointF(9, 11), QPointF(13, 15), QPointF(21, 7)});
        p.drawPolyline(QPolygonF{QPointF(15, 7), QPointF(21, 7), QPointF(21, 13)});
        break;
    case Glyph::cartCheckout:
        p.drawPolyline(QPolygonF{QPointF(2.5, 4), QPointF(5, 4), QPointF(7.5, 15), QPointF(18, 15), QPointF(20.5, 8),
                                 QPointF(12, 8)});
        p.drawPolyline(QPolygonF{QPointF(9, 8), QPointF(12, 8)});
        p.drawPolyline(QPolygonF{QPointF(14.5, 5.5), QPointF(12, 8), QPointF(14.5, 10.5)});
        dot(QPointF(9, 19.5), 1.6);
        dot(QPointF(17, 19.5), 1.6);
        break;
    case Glyph::longReceipt: {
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
        paper.closeSubpath();
        p.drawPath(paper);
        for (qreal y : {7.0, 10.5, 14.0})
            p.drawLine(QPointF(9, y), QPointF(15, y));
        break;
    }
    case Glyph::payments:
        p.drawRoundedRect(QRectF(5.5, 5, 16, 10.5), 1.8, 1.8);
        p.drawEllipse(QPointF(13.5, 10.25), 2.3, 2.3);
        p.drawPolyline(QPolygonF{QPointF(2.5, 8.5), QPointF(2.5, 19), QPointF(18, 19)});
        break;
    case Glyph::today:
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
    case Glyph::week:
        p.drawRoundedRect(QRectF(3.5, 5, 17, 15.5), 2.5, 2.5);
        p.drawLine(QPointF(3.5, 10), QPointF(20.5, 10));
        p.drawLine(QPointF(8, 3), QPointF(8, 6.5));
        p.drawLine(QPointF(16, 3), QPointF(16, 6.5));
        p.drawLine(QPointF(7, 15.5), QPointF(17, 15.5));
        break;
    case Glyph::pointOfSale:
        p.drawRoundedRect(QRectF(5, 3, 14, 6), 1.5, 1.5);
        p.drawLine(QPointF(12, 9), QPointF(12, 11.5));
        p.drawRoundedRect(QRectF(3, 11.5, 18, 9), 2, 2);
        dot(QPointF(8, 15), 1.1);
        dot(QPointF(12, 15), 1.1);
        dot(QPointF(16, 15), 1.1);
        p.drawLine(QPointF(7, 18), QPointF(17, 18));
        break;
    case Glyph::insights:
        p.drawPolyline(QPolygonF{QPointF(3, 19), QPointF(9, 12), QPointF(13, 15.5), QPointF(20, 8)});
        dot(QPointF(9, 12), 1.7);
        dot(QPointF(13, 15.5), 1.7);
        dot(QPointF(20, 8), 1.7);
        p.drawLine(QPointF(17, 2.5), QPointF(17, 5.5));
        p.drawLine(QPointF(15.5, 4), QPointF(18.5, 4));
        break;
    }
}

QIcon glyphIcon(Glyph kind, const QColor& color)
{
    return makeGlyphIcon(
        [kind](QPainter& painter, const QRectF& rect, const QColor& c) {
            paintOnGlyphGrid(painter, rect, [&](QPainter& p) { drawGlyph(p, kind, c); });
        },
        color);
}

} // namespace

QIcon metricIcon(MetricIcon kind, const QColor& color)
{
    switch (kind) {
    case MetricIcon::wallet: return makeIcon(IconKind::wallet, color);
    case MetricIcon::inventory: return makeIcon(IconKind::inventory, color);
    case MetricIcon::trendingUp: return glyphIcon(Glyph::trendingUp, color);
    case MetricIcon::cartCheckout: return glyphIcon(Glyph::cartCheckout, color);
    case MetricIcon::longReceipt: return glyphIcon(Glyph::longReceipt, color);
    case MetricIcon::payments: return glyphIcon(Glyph::payments, color);
    case MetricIcon::truck: return makeIcon(IconKind::truck, color);
    case MetricIcon::today: return glyphIcon(Glyph::today, color);
    case MetricIcon::week: return glyphIcon(Glyph::week, color);
    case MetricIcon::pointOfSale: return glyphIcon(Glyph::pointOfSale, color);
    case MetricIcon::analytics: return makeIcon(IconKind::analytics, color);
    }
    return {};
}

QIcon linkIcon(LinkIcon kind, const QColor& color)
{
    switch (kind) {
    case LinkIcon::sync: return makeIcon(IconKind::sync, color);
    case LinkIcon::wallet: return makeIcon(IconKind::wallet, color);
    case LinkIcon::truck: return makeIcon(IconKind::truck, color);
    case LinkIcon::badge: return makeIcon(IconKind::badge, color);
    case LinkIcon::receipt: return makeIcon(IconKind::receipt, color);
    case LinkIcon::analytics: return makeIcon(IconKind::analytics, color);
    case LinkIcon::forum: return makeIcon(IconKind::forum, color);
    case LinkIcon::settings: return makeIcon(IconKind::settings, color);
    case LinkIcon::history: return makeIcon(IconKind::history, color);
    case LinkIcon::account: return makeIcon(IconKind::account, color);
    }
    return {};
}

QIcon insightsIcon(const QColor& color) { return glyphIcon(Glyph::insights, color); }

} // namespace kavo::dashboard
