#pragma once

class QApplication;

namespace kavo {
// Title, theme, locale, direction and the toolkit's Arabic texts, once per process.
void applyApplicationSettings(QApplication& app);
} // namespace kavo
