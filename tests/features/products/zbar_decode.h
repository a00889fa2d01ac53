/*
 * Packs a QImage into gapless 8-bit grey rows, lets zbar scan them and copies every symbol's type
 * and text into Qt values, so the returned list outlives the zbar objects.
 */
#pragma once

// Reads barcodes back from a picture with the zbar decoder (tests only).

#include <QImage>
#include <QList>
#include <QString>

#include <zbar.h>

struct Decoded {
    zbar::zbar_symbol_type_t type = zbar::ZBAR_NONE;
    QString text;
};

// Every symbol zbar finds in the picture.
inline QList<Decoded> decode(const QImage& picture)
{
    const QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
    QByteArray bytes;
    bytes.reserve(grey.width() * grey.height());
    // QImage pads scan lines to a multiple of four bytes, while zbar reads Y800 as width times
    // height bytes without gaps: a row 5 pixels wide must add 5 bytes, not 8.
    for (int y = 0; y < grey.height(); ++y)
        bytes.append(reinterpret_cast<const char*>(grey.constScanLine(y)), grey.width());
    zbar::zbar_image_scanner_t* scanner = zbar::zbar_image_scanner_create();
    zbar::zbar_image_scanner_set_config(scanner, zbar::ZBAR_NONE, zbar::ZBAR_CFG_ENABLE, 1);
    zbar::zbar_image_t* image = zbar::zbar_image_create();
    zbar::zbar_image_set_format(image, zbar_fourcc('Y', '8', '0', '0'));
    zbar::zbar_image_set_size(image, grey.width(), grey.height());
    // With no cleanup handler the buffer still belongs to bytes, which has to outlive the image.
    zbar::zbar_image_set_data(image, bytes.constData(), bytes.size(), nullptr);
    zbar::zbar_scan_image(scanner, image);
    QList<Decoded> out;
    for (const zbar::zbar_symbol_t* s = zbar::zbar_image_first_symbol(image); s; s = zbar::zbar_symbol_next(s))
        out.append({zbar::zbar_symbol_get_type(s), QString::fromUtf8(zbar::zbar_symbol_get_data(s))});
    zbar::zbar_image_destroy(image);
    zbar::zbar_image_scanner_destroy(scanner);
    return out;
}
