#include "features/products/presentation/code_symbols.h"

#include <zint.h>

#include <memory>

namespace kavo::products {

namespace {

struct SymbolDeleter {
    void operator()(zint_symbol* s) const { ZBarcode_Delete(s); }
};
using SymbolPtr = std::unique_ptr<zint_symbol, SymbolDeleter>;

bool isAscii(const QByteArray& bytes)
{
    for (char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

std::optional<CodeSymbol> encode(SymbolPtr symbol, const QString& value)
{
    if (!symbol || value.isEmpty())
        return std::nullopt;
    const QByteArray utf8 = value.toUtf8();
    symbol->input_mode = UNICODE_MODE;
    symbol->show_hrt = 0;
    const int rc = ZBarcode_Encode_and_Buffer_Vector(symbol.get(), reinterpret_cast<const unsigned char*>(utf8.constData()),
                                                     static_cast<int>(utf8.size()), 0);
    if (rc >= ZINT_ERROR || !symbol->vector || !(symbol->vector->width > 0) || !(symbol->vector->height > 0))
        return std::nullopt;
    CodeSymbol out;
    out.width = symbol->vector->width;
    out.height = symbol->vector->height;
    for (const zint_vector_rect* r = symbol->vector->rectangles; r; r = r->next)
        if (r->colour <= 0) // the foreground; zint's own white boxes are left out
            out.dark.append(QRectF(r->x, r->y, r->width, r->height));
    if (out.dark.isEmpty())
        return std::nullopt;
    return out;
}

} // namespace

std::optional<CodeSymbol> encodeCode128(const QString& value)
{
    SymbolPtr symbol(ZBarcode_Create());
    if (!symbol)
        return std::nullopt;
    symbol->symbology = BARCODE_CODE128;
    // Scanners need the quiet zones on both sides of the bars.
    symbol->output_options |= BARCODE_QUIET_ZONES;
    return encode(std::move(symbol), value);
}

std::optional<CodeSymbol> encodeQrCode(const QString& value)
{
    SymbolPtr symbol(ZBarcode_Create());
    if (!symbol)
        return std::nullopt;
    symbol->symbology = BARCODE_QRCODE;
    symbol->option_1 = 1; // error correction L
    symbol->option_2 = 0; // the smallest version that holds the value
    // Text beyond ASCII goes as UTF-8, declared so readers do not guess another character set.
    if (!isAscii(value.toUtf8()))
        symbol->eci = 26;
    return encode(std::move(symbol), value);
}

} // namespace kavo::products
