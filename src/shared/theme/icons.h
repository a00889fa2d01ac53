#pragma once

#include <QColor>
#include <QIcon>

class QPainter;
class QRectF;

// The client's icon glyphs, drawn as vectors so they stay sharp at every scale and need no files.
namespace kavo {

enum class IconKind {
    dashboard, people, inventory, receipt, cart, account,
    errorOutline, lockOutline, search, close, edit, dropDown, back, add, inbox, barcode, sync, check, info,
};

// An icon in one colour; paints at any size.
QIcon makeIcon(IconKind kind, const QColor& color);

// Paints the glyph into `rect` (square, 24 units scaled to fit).
void paintIcon(QPainter& painter, const QRectF& rect, IconKind kind, const QColor& color);

} // namespace kavo
