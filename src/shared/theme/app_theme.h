#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QString>

class QApplication;

// The one light theme of the client: palette, Tajawal type scale and the style sheet that gives
// fields, buttons, cards, chips and dividers their shape. Screens set colours only where they mean
// something (intro gradients, badge and tile tints).
namespace kavo::theme {

namespace colors {
inline constexpr QRgb brand = 0xFF0F5F52;       // primary, filled buttons, selected navigation
inline constexpr QRgb gold = 0xFFCF9A42;        // secondary, focused field border
inline constexpr QRgb ink = 0xFF172426;         // all text
inline constexpr QRgb muted = 0xFF5C6968;       // unselected navigation, muted text
inline constexpr QRgb rowLabel = 0xFF61706F;    // labels of label/value rows
inline constexpr QRgb page = 0xFFF5EFE4;        // behind every screen
inline constexpr QRgb shellBottom = 0xFFE8F2EE; // lower end of the shell's gradient
inline constexpr QRgb surface = 0xFFFFFFFF;     // cards, input fill
inline constexpr QRgb slate = 0xFF486581;       // base of the chip background
inline constexpr QRgb snackBar = 0xFF203033;
inline constexpr QRgb hairline = 0x1A0F5F52;    // field and outlined-button borders, dividers
inline constexpr QRgb danger = 0xFFB55D4C;      // conflicts, deletions, sign-out
inline constexpr QRgb onBrand = 0xFFFFFFFF;     // text and icons on filled buttons and gradients
inline constexpr QRgb brandDeep = 0xFF1E7A68;   // far end of the brand gradients
inline constexpr QRgb night = 0xFF172426;       // far end of the splash gradient
inline constexpr QRgb teal = 0xFF2F7D8C;
inline constexpr QRgb settled = 0xFF1B6D60;     // nothing waits, chat
inline constexpr QRgb slateSoft = 0xFF5A6F8C;   // waiting counts, the log
inline constexpr QRgb navy = 0xFF355070;
inline constexpr QRgb amber = 0xFFB7791F;       // notices
inline constexpr QRgb orange = 0xFFD58B28;
inline constexpr QRgb violet = 0xFF8C6BB1;
inline constexpr QRgb copper = 0xFFC07A52;
inline constexpr QRgb splashGold = 0xFFDAA24A;
inline constexpr QRgb formError = 0xFF8B1E1E;   // a dialog's error line
inline constexpr QRgb fieldError = 0xFFC62828;  // a field's inline message, the error box text
inline constexpr QRgb errorFill = 0xFFFFEBEE;   // behind the error box
// White over the brand gradients, at the strengths the hero cards use.
inline constexpr QRgb onBrandBody = 0xE6FFFFFF;  // body text
inline constexpr QRgb onBrandLabel = 0xD7FFFFFF; // a figure's label
inline constexpr QRgb onBrandMuted = 0xC8FFFFFF; // secondary lines, a message's time
inline constexpr QRgb onBrandTint = 0x26FFFFFF;  // behind an icon
inline constexpr QRgb onBrandChip = 0x29FFFFFF;  // a figure's box on a gradient
inline constexpr QRgb onBrandChipEdge = 0x38FFFFFF; // that box's outline
} // namespace colors

// Corner radii in pixels, from the largest surface to the smallest.
namespace radius {
inline constexpr int hero = 28;   // the dashboard's gradient hero
inline constexpr int card = 24;   // cards and list cards
inline constexpr int tile = 22;   // quick-link, metric and line tiles
inline constexpr int bubble = 20; // chat messages
inline constexpr int box = 18;    // tinted link rows, outlined cards, boxes inside cards
inline constexpr int field = 16;  // value and notes boxes
inline constexpr int note = 14;   // notes, error boxes, icon squares of cards, gauge tracks
inline constexpr int icon = 12;   // small icon squares, detail boxes
} // namespace radius

// A colour of the palette above, as a QColor.
inline QColor color(QRgb rgb) { return QColor::fromRgba(rgb); }

// `rgb` with its opacity set to `opacity` (0..1).
QColor withOpacity(QRgb rgb, double opacity);
QString cssColor(const QColor& color);

// The standard type scale, all in Tajawal.
enum class TextRole {
    displayLarge, displayMedium, displaySmall,
    headlineLarge, headlineMedium, headlineSmall,
    titleLarge, titleMedium, titleSmall,
    bodyLarge, bodyMedium, bodySmall,
    labelLarge, labelMedium, labelSmall,
};

// The role's font; `weight` (100..900) replaces the role's own weight when given.
QFont font(TextRole role, int weight = 0);

inline const QString fontFamily = QStringLiteral("Tajawal");

struct AppTheme {
    QPalette palette;
    QFont font;
    QString styleSheet;
    bool operator==(const AppTheme& other) const
    {
        return palette == other.palette && font == other.font && styleSheet == other.styleSheet;
    }
};

// Pure: every call gives an equal theme.
AppTheme buildAppTheme();

// Loads the bundled Tajawal files (once) and applies the theme to the whole application.
// The weight of the first screen (the splash), and with `all` the rest too; the client loads the
// rest with loadLaterFonts() right after its window has painted, before any other screen is made.
enum class FontLoading { all, firstScreen };
void applyAppTheme(QApplication& app, FontLoading fonts = FontLoading::all);
void loadLaterFonts();

} // namespace kavo::theme
