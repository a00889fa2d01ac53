#include "shared/widgets/rounded_box.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>

#include <cmath>

namespace kavo {
namespace {

bool whole(qreal v) { return std::abs(v - std::round(v)) < 1e-6; }

bool solid(const QBrush& brush) { return brush.style() == Qt::NoBrush || brush.style() == Qt::SolidPattern; }

bool solid(const QPen& pen)
{
    return pen.style() == Qt::NoPen || (pen.style() == Qt::SolidLine && pen.brush().style() == Qt::SolidPattern);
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

} // namespace

bool paintRoundedBox(QPainter& painter, const QRect& area, const QRectF& shape, qreal radius, const QPen& pen,
                     const QBrush& brush)
{
    const QTransform device = painter.deviceTransform();
    const qreal scale = device.m11();
    const QPointF origin = device.map(QPointF(area.topLeft()));
    // The copy lands exactly on the device's pixels only when the box starts on one and spans whole
    // ones; the look must be plain colours drawn as they are.
    const bool copies = !area.isEmpty() && area.width() <= 4096 && area.height() <= 4096
        && device.type() <= QTransform::TxScale && scale > 0 && device.m22() == scale && whole(origin.x())
        && whole(origin.y()) && whole(area.width() * scale) && whole(area.height() * scale) && painter.opacity() == 1.0
        && painter.compositionMode() == QPainter::CompositionMode_SourceOver && solid(pen) && solid(brush);
    if (!copies) {
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(pen);
        painter.setBrush(brush);
        painter.drawRoundedRect(shape, radius, radius);
        painter.restore();
        return false;
    }
    const QSize size(qRound(area.width() * scale), qRound(area.height() * scale));
    const QRectF local = shape.translated(-QPointF(area.topLeft()));
    const QString key = keyFor(size, scale, local, radius, pen, brush);
    QPixmap picture;
    if (!QPixmapCache::find(key, &picture)) {
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(scale);
        image.fill(Qt::transparent);
        {
            QPainter p(&image);
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(pen);
            p.setBrush(brush);
            p.drawRoundedRect(local, radius, radius);
        }
        picture = QPixmap::fromImage(std::move(image));
        QPixmapCache::insert(key, picture);
    }
    painter.drawPixmap(area.topLeft(), picture);
    return true;
}

} // namespace kavo
