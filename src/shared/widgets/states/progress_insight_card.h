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

// A white card with an icon and title, a large value, an optional caption, a progress bar and the
// completion line.
class ProgressInsightCard : public QWidget {
    Q_OBJECT
public:
    ProgressInsightCard(const QString& title, const QString& value, double progress, const QString& caption,
                        kavo::IconKind icon, QColor color, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_color;
};

// A rounded bar with fully rounded ends, filling from the reading start.
class ProgressBar : public QWidget {
    Q_OBJECT
public:
    ProgressBar(double fraction, QColor color, QWidget* parent = nullptr);
    double fraction() const { return m_fraction; }
    QSize sizeHint() const override { return {120, 10}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_fraction;
    QColor m_color;
};
