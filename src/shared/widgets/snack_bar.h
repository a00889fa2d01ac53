#pragma once

#include <QString>

class QWidget;

namespace kavo {

inline constexpr int snackBarDefaultMs = 4000;

// Shows `text` in a floating bar at the bottom of `anchor`'s window for `durationMs`. Messages
// queue one after another; the bar belongs to the window, so it outlives a screen that closes.
void showSnackBar(QWidget* anchor, const QString& text, int durationMs = snackBarDefaultMs);

} // namespace kavo
