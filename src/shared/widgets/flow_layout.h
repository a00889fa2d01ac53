/*
 * Wraps its items into rows, so its height depends on its width: a height query runs the
 * arrangement with `apply` false, and the preferred size equals the minimum.
 */
#pragma once

#include <QLayout>
#include <QList>

// Lays items in rows that wrap, in reading order (right to left under an RTL layout).
class FlowLayout : public QLayout {
public:
    explicit FlowLayout(QWidget* parent = nullptr, int spacing = 10);
    ~FlowLayout() override;

    void addItem(QLayoutItem* item) override;
    int count() const override { return static_cast<int>(m_items.size()); }
    // QList::value gives null past either end, which Qt's loops over a layout's items rely on to
    // stop.
    QLayoutItem* itemAt(int index) const override { return m_items.value(index); }
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return arrange(QRect(0, 0, width, 0), false); }
    void setGeometry(const QRect& rect) override;
    QSize sizeHint() const override { return minimumSize(); }
    QSize minimumSize() const override;

private:
    // Const so that heightForWidth can call it, with a `rect` of height 0.
    int arrange(const QRect& rect, bool apply) const;
    QList<QLayoutItem*> m_items;
    int m_gap;
};
