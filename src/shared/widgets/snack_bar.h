#pragma once

#include <QString>

class QWidget;

namespace kavo {

inline constexpr int snackBarMs = 4000;

// A floating message at the bottom of `page`'s window for `ms`; a newer one replaces it.
// Its text is plain text and is announced to screen readers.
void showSnackBar(QWidget* page, const QString& text, int ms = snackBarMs);

// The message shown now in `page`'s window, empty when none (for tests).
QString currentSnackBarText(const QWidget* page);

} // namespace kavo
