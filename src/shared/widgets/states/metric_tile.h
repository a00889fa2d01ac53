#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

// A tile on an 8 % tint of `color`: the label, and under it the value in large type.
class MetricTile : public QWidget {
    Q_OBJECT
public:
    MetricTile(const QString& label, const QString& value, QColor color, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_color;
};
