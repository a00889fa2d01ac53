/*
 * Draws a faint ring with an arc that turns over it. A timer moves the angle on and asks for a
 * repaint, and the show and hide events start and stop that timer. The ring itself is painted by a
 * free function that takes any painter, bounds and angle, so it can be drawn outside this widget
 * too.
 */
#include "shared/widgets/spinner.h"

#include "shared/theme/app_theme.h"

#include <QPainter>
#include <QTimer>

#include <algorithm>

Spinner::Spinner(int diameter, QColor color, QWidget* parent)
    : QWidget(parent), m_diameter(diameter),
      m_color(color.isValid() ? color : QColor::fromRgba(kavo::theme::colors::brand)), m_timer(new QTimer(this))
{
    setFixedSize(diameter, diameter);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAccessibleName(QStringLiteral("جاري التحميل"));
    m_timer->setInterval(16);
    connect(m_timer, &QTimer::timeout, this, [this] {
        // 6 degrees a tick makes a turn of 60 ticks, 960 ms at the nominal interval.
        m_angle = (m_angle + 6) % 360;
        update();
    });
}

QSize Spinner::sizeHint() const { return {m_diameter, m_diameter}; }

void Spinner::setColor(const QColor& color)
{
    m_color = color;
    update();
}

void kavo::paintSpinnerRing(QPainter& p, const QRectF& bounds, const QColor& color, int angle)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const qreal stroke = qMax(2.0, std::min(bounds.width(), bounds.height()) / 10.0);
    const QRectF r = bounds.adjusted(stroke, stroke, -stroke, -stroke);
    QColor track = color;
    track.setAlphaF(0.15f);
    p.setPen(QPen(track, stroke));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(r);
    p.setPen(QPen(color, stroke, Qt::SolidLine, Qt::RoundCap));
    // Qt measures arcs in sixteenths of a degree, counter-clockwise; the minus sign makes a
    // growing angle turn clockwise.
    p.drawArc(r, -angle * 16, 100 * 16);
    p.restore();
}

void Spinner::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    kavo::paintSpinnerRing(p, QRectF(rect()), m_color, m_angle);
}

void Spinner::showEvent(QShowEvent*) { m_timer->start(); }
void Spinner::hideEvent(QHideEvent*) { m_timer->stop(); }
