#pragma once

#include "features/dashboard/presentation/dashboard_charts.h"

#include <QElapsedTimer>
#include <QWidget>

#include <vector>

class QVariantAnimation;
class QGridLayout;

// The three month bars in one painted area: value on top, track, label under it. Each bar grows
// with its own tween from the moment the answer was first drawn (`elapsedMs` ago), so a redraw
// with the same answer does not start it again.
class ComparisonBars : public QWidget {
    Q_OBJECT
public:
    ComparisonBars(std::vector<kavo::dashboard::ChartDatum> data, bool compact, qint64 elapsedMs, QWidget* parent = nullptr);
    ~ComparisonBars() override;
    // The shown height fraction of bar `index` (its growth times its target).
    double shownFraction(int index) const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<kavo::dashboard::ChartDatum> m_data;
    double m_maximum;
    bool m_compact;
    std::vector<QVariantAnimation*> m_growth;
};

// The liquidity ring with its total in the middle.
class LiquidityRing : public QWidget {
    Q_OBJECT
public:
    LiquidityRing(std::vector<kavo::dashboard::ChartDatum> data, int side, QWidget* parent = nullptr);
    QSize sizeHint() const override { return {m_side, m_side}; }
    // Takes new figures; repaints only when the ring would look different.
    void setData(std::vector<kavo::dashboard::ChartDatum> data);
    int paints() const { return m_paints; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<kavo::dashboard::ChartDatum> m_data;
    int m_side;
    int m_paints = 0;
};

// Heading, then the bar chart card and the ring card: side by side from 920, else stacked (and
// compact below 420).
class VisualAnalyticsSection : public QWidget {
    Q_OBJECT
public:
    VisualAnalyticsSection(const std::vector<kavo::dashboard::ChartDatum>& bars,
                           const std::vector<kavo::dashboard::ChartDatum>& ring, QElapsedTimer shownSince,
                           QWidget* parent = nullptr);
    bool sideBySide() const { return m_sideBySide; }
    bool compact() const { return m_compact; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void place(int width);
    QWidget* barCard(bool compact);
    QWidget* ringCard(bool compact);

    std::vector<kavo::dashboard::ChartDatum> m_bars;
    std::vector<kavo::dashboard::ChartDatum> m_ring;
    QElapsedTimer m_shownSince; // when this answer was first drawn
    QGridLayout* m_grid;
    QWidget* m_barCard = nullptr;
    QWidget* m_ringCard = nullptr;
    bool m_sideBySide = false;
    bool m_compact = false;
    bool m_placed = false;
};
