#pragma once

#include <functional>

class QWidget;

namespace kavo {

// Fills `part` by calling `build` once: at once when `part` shows within the view of the scroll
// area that holds it (or outside any scroll area), else right after the drawing then pending, so
// that a page's first picture is drawn without its parts below the view, which follow at once
// after it. What `build` makes inside `part` is shown with it.
void buildWhenShown(QWidget* part, std::function<void()> build);

} // namespace kavo
