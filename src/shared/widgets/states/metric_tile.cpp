/*
 * Stacks a label over a value in a column and paints a rounded tint behind them in its own paint
 * event.
 */
#include "shared/widgets/states/metric_tile.h"

#include "shared/widgets/controls.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

using namespace kavo;
using theme::TextRole;

MetricTile::MetricTile(const QString& label, const QString& value, QColor color, QWidget* parent)
    : QWidget(parent), m_color(color)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 14, 16, 14);
    column->setSpacing(6);
    column->addWidget(makeLabel(label, TextRole::bodyMedium));
    column->addWidget(makeLabel(value, TextRole::titleLarge, 700));
}

void MetricTile::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Changes a copy, so m_color keeps its own alpha. The 8 % replaces any alpha the given colour
    // had.
    QColor tint = m_color;
    tint.setAlphaF(0.08f);
    p.setPen(Qt::NoPen);
    p.setBrush(tint);
    p.drawRoundedRect(QRectF(rect()), 20, 20);
}
