#pragma once

#include "shared/theme/app_theme.h"

#include <QColor>

// Accents of single screens, beside the palette of app_theme.h.
namespace kavo::theme::colors {
inline constexpr QRgb plum = 0xFF6B4A7A;         // the suppliers' intro gradient
inline constexpr QRgb tapHighlight = 0xFFF9FBFA; // a tappable card under the mouse or focus
inline constexpr QRgb noteFill = 0xFFF3EFE6;     // behind a record's notes
inline constexpr QRgb umber = 0xFF7B4E24; // the sales gradient, start
inline constexpr QRgb jade = 0xFF2F7D6B; // sales bars, the direct-edit badge
inline constexpr QRgb chartTrack = 0xFFF0F4F2; // behind a chart's bar or ring
inline constexpr QRgb khaki = 0xFF857157; // purchases bars and figures
inline constexpr QRgb amethyst = 0xFF7A5C99; // category badges
inline constexpr QRgb brandLight = 0xFF2E8B76; // the catalogue gradient, end
inline constexpr QRgb conflictTint = 0xFFFFF4EF; // behind a conflicting queued card
inline constexpr QRgb pressedCard = 0xFFF7FAF9; // a product card held down
inline constexpr QRgb pressedRow = 0xFFF3F6F5; // an invoice card held down
inline constexpr QRgb purchaseTint = 0xFFF6F2FB; // behind a queued purchase card
inline constexpr QRgb saleTint = 0xFFF4F8FB; // behind a queued sale card
inline constexpr QRgb expenseTint = 0xFFFBF6F1; // behind a queued expense card
inline constexpr QRgb lightGrey = 0xFFE0E3DF; // a sold serial number
inline constexpr QRgb darkOrange = 0xFFB7641F; // dashboard notices
inline constexpr QRgb bronze = 0xFF967345; // the week's sales
inline constexpr QRgb walnut = 0xFF8E6742; // money owed to suppliers
inline constexpr QRgb errorBrown = 0xFF8A4B2A; // a queued card's last error
inline constexpr QRgb greyGreen = 0xFF6B7C7A; // a figure without its own colour
inline constexpr QRgb sage = 0xFF4A7A6D; // stock value
inline constexpr QRgb pine = 0xFF357266; // today's sales
inline constexpr QRgb brandMid = 0xFF1D7C69; // middle of the dashboard gradient
inline constexpr QRgb deepBlue = 0xFF1D4D72; // cash accounts
inline constexpr QRgb codeInk = 0xFF183C37; // barcode and QR modules
inline constexpr QRgb lavender = 0xFF8C6BB1;   // purchase order count
inline constexpr QRgb rust = 0xFF8E5C42;       // expenses total
inline constexpr QRgb deepTeal = 0xFF315B63;   // invoice profit
inline constexpr QRgb reportsNavy = 0xFF243B53; // reports intro gradient, start
inline constexpr QRgb dusk = 0xFF3B3F58;       // activity log intro gradient, start
inline constexpr QRgb duskLight = 0xFF60658A;  // activity log intro gradient, end
inline constexpr QRgb inactiveGrey = 0xFF8A9199; // an employee who no longer works here
} // namespace kavo::theme::colors
