#pragma once

#include "features/dashboard/presentation/dashboard_metrics.h"
#include "features/dashboard/presentation/dashboard_summary.h"
#include "shared/widgets/tap_card.h"

#include <QPushButton>
#include <QWidget>

#include <vector>

class QLabel;

// The gradient greeting banner with the role pill, the greeting, the update time and the chips.
class DashboardHero : public QWidget {
    Q_OBJECT
public:
    DashboardHero(const QString& name, const QString& role, const QString& updated,
                  const std::vector<kavo::dashboard::Highlight>& highlights, bool compact, QWidget* parent = nullptr);
    // The time after "آخر تحديث: ", for a redraw that keeps the banner.
    void setUpdated(const QString& updated);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* m_updated;
};

// One quick link: a white tile bordered in its colour; the whole tile is one button.
class QuickLinkTile : public TapCard {
    Q_OBJECT
public:
    QuickLinkTile(const kavo::QuickLink& link, bool compact, QWidget* parent = nullptr);
};

namespace kavo::dashboard {
class CardPiece;
}

// One explained metric: header with icon, title and description, the value box, the hint. The
// card draws the icon and the texts around the value itself, in the places its layout gives them;
// a screen reader reads them as the pieces of the card, in that order.
class MetricCard : public QWidget {
    Q_OBJECT
public:
    MetricCard(const kavo::dashboard::DashboardMetric& metric, bool compact, QWidget* parent = nullptr);
    ~MetricCard() override;

    // The pieces the card draws, in reading order, and the value's label that stands among them.
    const std::vector<kavo::dashboard::CardPiece*>& pieces() const { return m_pieces; }
    QLabel* value() const { return m_value; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QColor m_color;
    QLabel* m_value = nullptr; // the value, on a box of the metric's tint
    std::vector<kavo::dashboard::CardPiece*> m_pieces; // owned by the card's layouts
};
