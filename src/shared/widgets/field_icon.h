#pragma once

#include "shared/theme/icons.h"

#include <QColor>

class QLineEdit;

namespace kavo {

enum class FieldIconSide { start, end };

// Draws a decorative glyph inside `field`, at its reading start or end, and keeps the text clear of
// it. The glyph is painted, not a button: a line field's own icon actions reach accessibility tools
// as buttons without a name that do nothing. The field's "kavoIconInset" property tells, in pixels
// from the start edge, where a glyph at the start ends (0 when none).
void addFieldIcon(QLineEdit* field, IconKind kind, FieldIconSide side, const QColor& color);

} // namespace kavo
