#pragma once

#include <QList>
#include <QRectF>
#include <QString>

#include <optional>

// Code 128 and QR symbols from libzint, as dark rectangles in the symbol's own units, ready to be
// scaled into any box. Free of widgets.
namespace kavo::products {

struct CodeSymbol {
    double width = 0.0;
    double height = 0.0;
    QList<QRectF> dark;
};

// Code 128 with its quiet zones and no human-readable line; nothing when the value cannot be
// encoded (empty, too long, or characters Code 128 does not carry).
std::optional<CodeSymbol> encodeCode128(const QString& value);
// QR with error correction L in the smallest version that holds the value, without quiet zone
// (the view draws its own white margin); nothing when the value cannot be encoded.
std::optional<CodeSymbol> encodeQrCode(const QString& value);

} // namespace kavo::products
