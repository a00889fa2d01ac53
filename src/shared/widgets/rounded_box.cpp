#include "shared/widgets/rounded_box.h"

#include <QCache>
#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <utility>

namespace kavo {
namespace {

bool whole(qreal v) { return std::abs(v - std::round(v)) < 1e-6; }

bool solid(const QBrush& brush) { return brush.style() == Qt::NoBrush || brush.style() == Qt::SolidPattern; }

bool solid(const QPen& pen)
{
    return pen.style() == Qt::NoPen || (pen.style() == Qt::SolidLine && pen.brush().style() == Qt::SolidPattern);
}

void drawBox(QPainter& painter, const QRectF& shape, qreal radius, const QPen& pen, const QBrush& brush)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(pen);
    painter.setBrush(brush);
    painter.drawRoundedRect(shape, radius, radius);
}

// The picture's name: everything that decides its pixels.
QString keyFor(const QSize& device, qreal scale, const QRectF& shape, qreal radius, const QPen& pen, const QBrush& brush)
{
    const auto number = [](qreal v) { return QString::number(v, 'g', 10); };
    QString key = QStringLiteral("kavo-box/%1x%2@%3/").arg(device.width()).arg(device.height()).arg(number(scale));
    key += number(shape.x()) + u',' + number(shape.y()) + u',' + number(shape.width()) + u',' + number(shape.height());
    key += u'/' + number(radius) + u'/';
    key += pen.style() == Qt::NoPen ? QStringLiteral("-")
                                    : QString::number(pen.color().rgba(), 16) + u':' + number(pen.widthF());
    key += u'/';
    key += brush.style() == Qt::NoBrush ? QStringLiteral("-") : QString::number(brush.color().rgba(), 16);
    return key;
}

// The pictures, kept apart from Qt's own pixmap cache (its style's pictures stay there): at most
// 16 MB of them, the least recently copied dropped first, none larger than 1 MB (a box that large
// is drawn in place). A picture is made only for a look asked for a second time: a box of a size
// seen once (a card of one text's height) costs no more than it did.
constexpr qsizetype kKeptKiB = 16 * 1024;
constexpr qsizetype kLargestKiB = 1024;
constexpr qsizetype kSeenLooks = 2048;

QCache<QString, QImage>& pictures()
{
    static QCache<QString, QImage> kept(kKeptKiB);
    return kept;
}

void dropPictures() { pictures().clear(); }

// Whether this look was asked for before (it is marked now if not).
bool seenBefore(const QString& key)
{
    static QSet<QString> seen;
    if (seen.contains(key))
        return true;
    if (seen.size() >= kSeenLooks)
        seen.clear();
    seen.insert(key);
    return false;
}

} // namespace

bool paintRoundedBox(QPainter& painter, const QRect& area, const QRectF& shape, qreal radius, const QPen& pen,
                     const QBrush& brush)
{
    const QTransform device = painter.deviceTransform();
    const qreal scale = device.m11();
    const QPointF origin = device.map(QPointF(area.topLeft()));
    // The copy lands exactly on the device's pixels only when the box starts on one and spans whole
    // ones; the look must be plain colours drawn as they are.
    const bool copies = !area.isEmpty() && device.type() <= QTransform::TxScale && scale > 0 && device.m22() == scale
        && whole(origin.x()) && whole(origin.y()) && whole(area.width() * scale) && whole(area.height() * scale)
        && area.width() * scale * area.height() * scale * 4 <= kLargestKiB * 1024 && painter.opacity() == 1.0
        && painter.compositionMode() == QPainter::CompositionMode_SourceOver && solid(pen) && solid(brush);
    const auto drawInPlace = [&] {
        painter.save();
        drawBox(painter, shape, radius, pen, brush);
        painter.restore();
    };
    if (!copies) {
        drawInPlace();
        return false;
    }
    const QSize size(qRound(area.width() * scale), qRound(area.height() * scale));
    const QRectF local = shape.translated(-QPointF(area.topLeft()));
    const QString key = keyFor(size, scale, local, radius, pen, brush);
    const QImage* picture = pictures().object(key);
    if (!picture) {
        if (!seenBefore(key)) {
            drawInPlace();
            return false;
        }
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(scale);
        image.fill(Qt::transparent);
        {
            QPainter p(&image);
            drawBox(p, local, radius, pen, brush);
        }
        static const bool dropsAtExit = (qAddPostRoutine(dropPictures), true);
        (void)dropsAtExit;
        auto* made = new QImage(std::move(image));
        picture = made;
        pictures().insert(key, made, std::max<qsizetype>(1, qsizetype(size.width()) * size.height() * 4 / 1024));
    }
    painter.drawImage(area.topLeft(), *picture);
    return true;
}

} // namespace kavo
