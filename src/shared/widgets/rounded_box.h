#pragma once

#include <QBrush>
#include <QPen>
#include <QRect>
#include <QRectF>

class QPainter;

namespace kavo {

// Paints `painter.drawRoundedRect(shape, radius, radius)` with `pen` and `brush`, antialiased, for a
// widget whose box fills `area` (shape lies inside it). Boxes of the same size and look share one
// picture of the shape, made the second time that look is asked for and copied after: the
// antialiased outline of a large shape is the costliest part of painting a card. Where a copy could
// differ from drawing (a gradient, a fractional pixel place, a painter with opacity), and for a box
// larger than 1 MB, it is drawn as before. True when it was copied.
bool paintRoundedBox(QPainter& painter, const QRect& area, const QRectF& shape, qreal radius, const QPen& pen,
                     const QBrush& brush);

} // namespace kavo
