#pragma once

#include "shared/theme/icons.h"

class QColor;
class QPainter;

namespace kavo {

// Draws the screens' own glyphs (from `trendingUp` on) on the 24 x 24 grid; others draw nothing.
void drawScreenGlyph(QPainter& p, IconKind kind, const QColor& color);

} // namespace kavo
