#pragma once

#include "features/products/presentation/code_symbols.h"
#include "shared/theme/accent_colors.h"

#include <QColor>
#include <QString>
#include <QWidget>

#include <optional>

class QLabel;

namespace kavo::products {
inline constexpr QRgb codeInk = kavo::theme::colors::codeInk;
} // namespace kavo::products

// A value drawn as Code 128 bars filling the whole widget, no text under them. A value that
// Code 128 cannot carry shows a notice in place of the bars.
class Code128View : public QWidget {
    Q_OBJECT
public:
    explicit Code128View(const QString& value, QWidget* parent = nullptr);
    bool isDrawn() const { return m_symbol.has_value(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<kavo::products::CodeSymbol> m_symbol;
};

// A value drawn as a QR code, 156 x 156 on white with a white margin of 10; a notice when the
// value cannot be encoded.
class QrCodeView : public QWidget {
    Q_OBJECT
public:
    static constexpr int side = 156;
    static constexpr int margin = 10;

    explicit QrCodeView(const QString& value, QWidget* parent = nullptr);
    bool isDrawn() const { return m_symbol.has_value(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<kavo::products::CodeSymbol> m_symbol;
};
