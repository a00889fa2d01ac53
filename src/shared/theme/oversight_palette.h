#pragma once

#include <QRgb>

// Colours of the reports and the activity log beyond the base palette: each report and each kind
// of log entry has its own.
namespace kavo::theme::colors {
inline constexpr QRgb settled = 0xFF1B6D60;    // collected, created, a positive net
inline constexpr QRgb amber = 0xFFB7791F;      // a collection rate below three quarters
inline constexpr QRgb plum = 0xFF6B4A7A;       // purchases
inline constexpr QRgb lavender = 0xFF8C6BB1;   // purchase order count
inline constexpr QRgb rust = 0xFF8E5C42;       // expenses total
inline constexpr QRgb deepTeal = 0xFF315B63;   // invoice profit
inline constexpr QRgb navy = 0xFF243B53;       // reports intro gradient, start
inline constexpr QRgb dusk = 0xFF3B3F58;       // activity log intro gradient, start
inline constexpr QRgb duskLight = 0xFF60658A;  // activity log intro gradient, end
} // namespace kavo::theme::colors
