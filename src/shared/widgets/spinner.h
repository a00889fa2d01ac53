#pragma once

#include <QColor>
#include <QWidget>

class QTimer;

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
