#pragma once

#include "shared/theme/app_theme.h"
#include "shared/theme/oversight_palette.h"

#include <QRgb>

// Colours of the cash and expense screens beyond the base palette.
namespace kavo::theme::colors {
inline constexpr QRgb importantPriority = rust; // an expense of middle importance
inline constexpr QRgb queuedExpenseFill = 0xFFFBF6F1; // behind an expense waiting for upload
inline constexpr QRgb conflictFill = 0xFFFFF4EF;      // behind an operation in conflict
inline constexpr QRgb summaryNotice = 0xFFD58B28;     // the summary-only banner's icon
} // namespace kavo::theme::colors
