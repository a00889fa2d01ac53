#pragma once

#include <QColor>
#include <QWidget>

class QPainter;
class QRectF;
class QTimer;

namespace kavo {
// The ring of a spinner: a faint track and an arc of 100 degrees starting at `angle`.
void paintSpinnerRing(QPainter& painter, const QRectF& bounds, const QColor& color, int angle);
} // namespace kavo

// A circular indeterminate progress ring; animates only while visible.
class Spinner : public QWidget {
    Q_OBJECT
public:
    explicit Spinner(int diameter = 36, QColor color = {}, QWidget* parent = nullptr);
    QSize sizeHint() const override;
    void setColor(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    int m_diameter;
    QColor m_color;
    int m_angle = 0;
    QTimer* m_timer;
};
