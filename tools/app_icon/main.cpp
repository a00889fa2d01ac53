// kavo_app_icon OUT.ico: writes the program icon at the sizes Explorer and the task bar ask for.
#include "shared/theme/app_theme.h"
#include "shared/theme/icons.h"

#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QtEndian>

using namespace kavo;

namespace {

// Draws one square image of the icon and returns it as PNG bytes. Everything is derived from side,
// so each size is drawn afresh and not scaled down from a larger one.
QByteArray drawPng(int side)
{
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, side);
    g.setColorAt(0, theme::color(theme::colors::brand));
    g.setColorAt(1, theme::color(theme::colors::night));
    QPainterPath tile;
    const qreal radius = side * 0.22;
    tile.addRoundedRect(QRectF(0, 0, side, side), radius, radius);
    p.fillPath(tile, g);
    // Below 19 pixels the 0.66 share would fall under 12, so 12 is the floor: side 16 gives 10,
    // raised to 12 and drawn at offset 2, while side 256 gives 168 at offset 44.
    const int glyph = qMax(12, int(side * 0.66));
    const QPixmap wallet = iconPixmap(IconKind::wallet, theme::color(theme::colors::onBrand), glyph, 1.0);
    p.drawPixmap((side - glyph) / 2, (side - glyph) / 2, wallet);
    // Painting has to end before the image is read for saving.
    p.end();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

// Callers name T outright because it sets the field width: a bare 0 would be an int and write four
// bytes where the format wants two.
template <class T>
void put(QByteArray& out, T value)
{
    value = qToLittleEndian(value);
    out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

} // namespace

int main(int argc, char** argv)
{
    // QPixmap, used by drawPng, needs a QGuiApplication to exist first.
    QGuiApplication app(argc, argv);
    if (argc != 2)
        return 2;
    const QList<int> sides{16, 24, 32, 48, 64, 128, 256};
    QList<QByteArray> images;
    for (int side : sides)
        images.append(drawPng(side));
    // ICONDIR, then one ICONDIRENTRY an image, then the PNG images themselves.
    QByteArray ico;
    put<quint16>(ico, 0);
    put<quint16>(ico, 1);
    put<quint16>(ico, quint16(sides.size()));
    // Image data starts after the 6-byte header and 16 bytes for each entry: 6 + 16 * 7 = 118.
    quint32 offset = 6 + 16 * quint32(sides.size());
    for (int i = 0; i < sides.size(); ++i) {
        // Width and height have one byte each, and the ICO format reads 0 as 256.
        ico.append(char(sides[i] >= 256 ? 0 : sides[i]));
        ico.append(char(sides[i] >= 256 ? 0 : sides[i]));
        ico.append(char(0));
        ico.append(char(0));
        put<quint16>(ico, 1);
        put<quint16>(ico, 32);
        put<quint32>(ico, quint32(images[i].size()));
        put<quint32>(ico, offset);
        offset += quint32(images[i].size());
    }
    // Same order as the entries, or the offsets written above would point at the wrong image.
    for (const QByteArray& png : images)
        ico.append(png);
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::WriteOnly) || file.write(ico) != ico.size())
        return 1;
    return 0;
}
