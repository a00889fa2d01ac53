#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>

#include <functional>

class QPainter;
class QRectF;

// The client's icon glyphs, drawn as vectors so they stay sharp at every scale and need no files.
namespace kavo {

enum class IconKind {
    dashboard, people, inventory, receipt, cart, account,
    errorOutline, lockOutline, search, close, edit, dropDown, back, add, inbox, barcode, sync, check, info,
    wallet, truck, badge, forum, settings, history, analytics, logout, download, systemUpdate, refresh,
    pin, person, lock, openInNew, trash, forward,
    trendingUp, cartCheckout, longReceipt, payments, today, week, pointOfSale, insights,
    copy, print, qrCode, qrScanner, heartMonitor, send,
    southWest, northEast, balance,
};

// An icon in one colour; paints at any size.
QIcon makeIcon(IconKind kind, const QColor& color);
// A pixmap of `side` logical pixels at the screen's scale.
QPixmap iconPixmap(IconKind kind, const QColor& color, int side, qreal devicePixelRatio = 2.0);

// Paints the glyph into `rect` (square, 24 units scaled to fit).
void paintIcon(QPainter& painter, const QRectF& rect, IconKind kind, const QColor& color);


} // namespace kavo
