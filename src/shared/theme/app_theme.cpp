#include "shared/theme/app_theme.h"

#include <QApplication>
#include <QFontDatabase>
#include <QResource>
#include <QStyleFactory>

// The font and theme resources live in this static library; they must be registered by name.
static void registerFontResource()
{
    Q_INIT_RESOURCE(fonts);
    Q_INIT_RESOURCE(theme);
}

namespace kavo::theme {
namespace {

// Adds one font of the resources. By file name the font database would keep a copy of the file,
// and each face drawn from it another; stored uncompressed (fonts.qrc), the bytes are read in place.
void addFont(QLatin1String file)
{
    const QResource resource(QStringLiteral(":/fonts/") + file);
    const QByteArray data = resource.compressionAlgorithm() == QResource::NoCompression
        ? QByteArray::fromRawData(reinterpret_cast<const char*>(resource.data()), resource.size())
        : resource.uncompressedData();
    QFontDatabase::addApplicationFontFromData(data);
}

struct RoleSpec {
    int pixelSize;
    int weight;
};

RoleSpec spec(TextRole role)
{
    switch (role) {
    case TextRole::displayLarge: return {57, 400};
    case TextRole::displayMedium: return {45, 400};
    case TextRole::displaySmall: return {36, 400};
    case TextRole::headlineLarge: return {32, 400};
    case TextRole::headlineMedium: return {28, 400};
    case TextRole::headlineSmall: return {24, 400};
    case TextRole::titleLarge: return {22, 400};
    case TextRole::titleMedium: return {16, 500};
    case TextRole::titleSmall: return {14, 500};
    case TextRole::bodyLarge: return {16, 400};
    case TextRole::bodyMedium: return {14, 400};
    case TextRole::bodySmall: return {12, 400};
    case TextRole::labelLarge: return {14, 500};
    case TextRole::labelMedium: return {12, 500};
    case TextRole::labelSmall: return {11, 500};
    }
    return {14, 400};
}

QString css(QRgb rgb) { return cssColor(QColor::fromRgba(rgb)); }

QString styleSheet()
{
    const QString brand = css(colors::brand);
    const QString ink = css(colors::ink);
    const QString hairline = css(colors::hairline);
    const QString gold = css(colors::gold);
    QString s;
    s += QStringLiteral("QToolTip { color: white; background: %1; border: none; padding: 6px 10px; }\n")
             .arg(css(colors::snackBar));
    // Input fields: white, radius 18, a hairline when enabled, gold when focused.
    s += QStringLiteral("QLineEdit, QPlainTextEdit, QTextEdit, QComboBox {"
                        " background: white; border: 1px solid %1; border-radius: 18px;"
                        " padding: 9px 14px; font-size: 15px; selection-background-color: %2; }\n")
             .arg(hairline, cssColor(withOpacity(colors::brand, 0.25)));
    s += QStringLiteral("QLineEdit:focus, QPlainTextEdit:focus, QTextEdit:focus, QComboBox:focus {"
                        " border: 1.4px solid %1; }\n").arg(gold);
    s += QStringLiteral("QLineEdit:disabled, QPlainTextEdit:disabled, QComboBox:disabled { color: %1; }\n")
             .arg(css(colors::muted));
    s += QStringLiteral("QComboBox::drop-down { border: none; width: 28px; }\n");
    // A styled drop-down area draws no arrow of its own; without one a selector reads as a field.
    s += QStringLiteral("QComboBox::down-arrow { image: url(:/theme/drop_down.png); width: 16px; height: 16px; }\n");
    s += QStringLiteral("QComboBox QAbstractItemView { background: white; border: 1px solid %1;"
                        " selection-background-color: %2; selection-color: %3; outline: none; }\n")
             .arg(hairline, cssColor(withOpacity(colors::brand, 0.14)), ink);
    // Buttons: filled and outlined are stadiums; plain push buttons look outlined. The alignment is
    // explicit: without it a wide right-to-left button with an icon draws its text at the far edge.
    s += QStringLiteral("QPushButton { background: transparent; color: %1; border: 1px solid %2;"
                        " border-radius: 21px; min-height: 40px; padding: 0 20px; font-size: 14px; font-weight: 700;"
                        " text-align: center; }\n")
             .arg(brand, hairline);
    s += QStringLiteral("QPushButton:hover { background: %1; }\n").arg(cssColor(withOpacity(colors::brand, 0.06)));
    s += QStringLiteral("QPushButton:disabled { color: %1; }\n").arg(cssColor(withOpacity(colors::ink, 0.38)));
    // Tappable cards paint themselves. Here, after the hover and disabled rules it must win over
    // at equal weight, rather than in a style sheet of each card's own: a widget with a sheet of its
    // own has every rule worked out again for it and for each widget inside it.
    s += QStringLiteral("QPushButton[kavoTapCard=\"true\"] { background: transparent; border: none; padding: 0;"
                        " text-align: left; }\n");
    s += QStringLiteral("QPushButton[kavoKind=\"filled\"] { background: %1; color: white; border: none;"
                        " border-radius: 23px; min-height: 46px; font-size: 16px; }\n").arg(brand);
    s += QStringLiteral("QPushButton[kavoKind=\"filled\"]:hover { background: %1; }\n")
             .arg(QColor::fromRgba(colors::brand).lighter(115).name());
    s += QStringLiteral("QPushButton[kavoKind=\"filled\"]:disabled { background: %1; color: %2; }\n")
             .arg(cssColor(withOpacity(colors::ink, 0.12)), cssColor(withOpacity(colors::ink, 0.38)));
    s += QStringLiteral("QPushButton[kavoKind=\"tonal\"] { background: %1; color: %2; border: none; }\n")
             .arg(cssColor(withOpacity(colors::brand, 0.12)), brand);
    s += QStringLiteral("QPushButton[kavoKind=\"tonal\"]:hover { background: %1; }\n")
             .arg(cssColor(withOpacity(colors::brand, 0.18)));
    s += QStringLiteral("QPushButton[kavoKind=\"tonal\"]:disabled { background: %1; }\n")
             .arg(cssColor(withOpacity(colors::ink, 0.08)));
    s += QStringLiteral("QPushButton[kavoKind=\"text\"] { border: none; }\n");
    s += QStringLiteral("QPushButton[kavoKind=\"chip\"] { background: %1; color: %2; border: none; border-radius: 16px;"
                        " min-height: 32px; padding: 0 14px; font-size: 12px; font-weight: 700; }\n")
             .arg(cssColor(withOpacity(colors::slate, 0.08)), ink);
    s += QStringLiteral("QPushButton[kavoKind=\"chip\"]:checked { background: %1; }\n")
             .arg(cssColor(withOpacity(colors::brand, 0.14)));
    s += QStringLiteral("QToolButton { background: transparent; border: none; border-radius: 20px; padding: 8px; }\n");
    s += QStringLiteral("QToolButton:hover { background: %1; }\n").arg(cssColor(withOpacity(colors::brand, 0.08)));
    // Cards: white, radius 24, no border line.
    s += QStringLiteral("QFrame[kavoRole=\"card\"] { background: white; border: none; border-radius: 24px; }\n");
    s += QStringLiteral("QFrame[kavoRole=\"divider\"] { background: %1; border: none; min-height: 1px; max-height: 1px; }\n")
             .arg(hairline);
    s += QStringLiteral("QScrollArea { background: transparent; border: none; }\n");
    s += QStringLiteral("QScrollArea > QWidget > QWidget[kavoRole=\"scrollBody\"] { background: transparent; }\n");
    s += QStringLiteral("QScrollBar:vertical { background: transparent; width: 10px; margin: 4px 2px; }\n"
                        "QScrollBar::handle:vertical { background: %1; border-radius: 3px; min-height: 32px; }\n"
                        "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }\n"
                        "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }\n")
             .arg(cssColor(withOpacity(colors::ink, 0.22)));
    s += QStringLiteral("QCheckBox { spacing: 8px; }\n");
    s += QStringLiteral("QDialog { background: %1; }\n").arg(css(colors::page));
    s += QStringLiteral("QMenu { background: white; border: 1px solid %1; padding: 6px; }\n"
                        "QMenu::item { padding: 6px 18px; border-radius: 8px; }\n"
                        "QMenu::item:selected { background: %2; color: %3; }\n")
             .arg(hairline, cssColor(withOpacity(colors::brand, 0.12)), ink);
    return s;
}

} // namespace

QColor withOpacity(QRgb rgb, double opacity)
{
    QColor c = QColor::fromRgba(rgb);
    c.setAlphaF(static_cast<float>(opacity));
    return c;
}

QString cssColor(const QColor& color)
{
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(QString::number(color.alphaF(), 'f', 3));
}

QFont font(TextRole role, int weight)
{
    const RoleSpec s = spec(role);
    QFont f(fontFamily);
    f.setPixelSize(s.pixelSize);
    f.setWeight(static_cast<QFont::Weight>(weight > 0 ? weight : s.weight));
    return f;
}

AppTheme buildAppTheme()
{
    QPalette p;
    const QColor ink = QColor::fromRgba(colors::ink);
    const QColor white = QColor::fromRgba(colors::surface);
    const QColor page = QColor::fromRgba(colors::page);
    const QColor brand = QColor::fromRgba(colors::brand);
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        p.setColor(group, QPalette::Window, page);
        p.setColor(group, QPalette::WindowText, ink);
        p.setColor(group, QPalette::Base, white);
        p.setColor(group, QPalette::AlternateBase, page);
        p.setColor(group, QPalette::Text, ink);
        p.setColor(group, QPalette::Button, white);
        p.setColor(group, QPalette::ButtonText, brand);
        p.setColor(group, QPalette::Highlight, brand);
        p.setColor(group, QPalette::HighlightedText, white);
        p.setColor(group, QPalette::Link, brand);
        p.setColor(group, QPalette::ToolTipBase, QColor::fromRgba(colors::snackBar));
        p.setColor(group, QPalette::ToolTipText, white);
        p.setColor(group, QPalette::PlaceholderText, QColor::fromRgba(colors::muted));
    }
    const QColor disabledText = withOpacity(colors::ink, 0.38);
    p.setColor(QPalette::Disabled, QPalette::WindowText, disabledText);
    p.setColor(QPalette::Disabled, QPalette::Text, disabledText);
    p.setColor(QPalette::Disabled, QPalette::ButtonText, disabledText);
    return AppTheme{p, font(TextRole::bodyMedium), styleSheet()};
}

void loadLaterFonts()
{
    // The weights of the sign-in screen and of every other screen; the splash draws only its bold
    // title.
    static const bool loaded = [] {
        registerFontResource();
        for (const char* file : {"Tajawal_400Regular.ttf", "Tajawal_500Medium.ttf", "Tajawal_800ExtraBold.ttf"})
            addFont(QLatin1String(file));
        return true;
    }();
    Q_UNUSED(loaded);
}

void applyAppTheme(QApplication& app, FontLoading fonts)
{
    static const bool splashFontLoaded = [] {
        registerFontResource();
        addFont(QLatin1String("Tajawal_700Bold.ttf"));
        return true;
    }();
    Q_UNUSED(splashFontLoaded);
    if (fonts == FontLoading::all)
        loadLaterFonts();
    // Fusion draws the same on every platform, so the style sheet lands the same on Windows.
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion")))
        app.setStyle(fusion);
    const AppTheme theme = buildAppTheme();
    app.setPalette(theme.palette);
    app.setFont(theme.font);
    app.setStyleSheet(theme.styleSheet);
}

} // namespace kavo::theme
