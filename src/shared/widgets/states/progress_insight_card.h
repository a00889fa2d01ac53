#pragma once

#include "shared/theme/icons.h"

#include <QColor>
#include <QString>
#include <QWidget>

namespace kavo {
// The progress clamped to 0..1.
double clampedProgress(double progress);
// "نسبة الإنجاز " + the clamped progress in whole per cent (halves away from zero) + "٪".
QString progressLine(double progress);
} // namespace kavo

class IconTile;
class ProgressBar;
class QLabel;
class QVBoxLayout;

// A white card with an icon and title, a large value, an optional caption, a progress bar and the
// completion line.
class ProgressInsightCard : public QWidget {
    Q_OBJECT
public:
    ProgressInsightCard(const QString& title, const QString& value, double progress, const QString& caption,
                        kavo::IconKind icon, QColor color, QWidget* parent = nullptr);

    // For figures that follow typing: changes the card in place.
    void setFigures(const QString& value, double progress, const QString& caption, QColor color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_color;
    QVBoxLayout* m_column;
    IconTile* m_icon;
    QLabel* m_value;
    QLabel* m_caption = nullptr; // made with the first caption that is not blank
    ProgressBar* m_bar;
    QLabel* m_line;
};

// A rounded bar with fully rounded ends, filling from the reading start.
class ProgressBar : public QWidget {
    Q_OBJECT
public:
    ProgressBar(double fraction, QColor color, QWidget* parent = nullptr);
    double fraction() const { return m_fraction; }
    QColor color() const { return m_color; }
    void setFraction(double fraction);
    void setColor(QColor color);
    QSize sizeHint() const override { return {120, 10}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_fraction;
    QColor m_color;
};
