#pragma once

#include "features/dashboard/presentation/dashboard_metrics.h"
#include "features/dashboard/presentation/dashboard_summary.h"

#include <QLayout>
#include <QPushButton>
#include <QWidget>

#include <functional>
#include <vector>

class QLabel;

// Lays its items row by row in equal columns `gap` apart; the number of columns is a function of
// the width it is given (first item at the reading start).
class ColumnGridLayout : public QLayout {
public:
    ColumnGridLayout(std::function<int(int)> columnsForWidth, int gap, QWidget* parent = nullptr);
    ~ColumnGridLayout() override;

    void addItem(QLayoutItem* item) override;
    int count() const override { return static_cast<int>(m_items.size()); }
    QLayoutItem* itemAt(int index) const override { return m_items.value(index); }
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return arrange(QRect(0, 0, width, 0), false); }
    void setGeometry(const QRect& rect) override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    int columnsAt(int width) const { return m_columns(width); }

private:
    int arrange(const QRect& rect, bool apply) const;
    std::function<int(int)> m_columns;
    int m_gap;
    QList<QLayoutItem*> m_items;
};

// The gradient greeting banner with the role pill, the greeting, the update time and the chips.
class DashboardHero : public QWidget {
    Q_OBJECT
public:
    DashboardHero(const QString& name, const QString& role, const QString& updated,
                  const std::vector<kavo::dashboard::Highlight>& highlights, bool compact, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// One quick link: a white tile bordered in its colour; the whole tile is one button.
class QuickLinkTile : public QPushButton {
    Q_OBJECT
public:
    QuickLinkTile(const kavo::dashboard::QuickLink& link, bool compact, QWidget* parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_color;
};

// One explained metric: header with icon, title and description, the value box, the hint.
class MetricCard : public QWidget {
    Q_OBJECT
public:
    MetricCard(const kavo::dashboard::DashboardMetric& metric, bool compact, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_color;
};
