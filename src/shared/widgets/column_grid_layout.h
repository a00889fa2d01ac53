#pragma once

#include <QLayout>
#include <QList>

#include <functional>

// Cards of equal width, so many to a row as a rule of the available width decides (4 from 980,
// 2 from 640, ...), in reading order; each row is as tall as its tallest card.
class ColumnGridLayout : public QLayout {
public:
    using ColumnsForWidth = std::function<int(int width)>;
    explicit ColumnGridLayout(ColumnsForWidth columns, QWidget* parent = nullptr, int spacing = 12);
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

    // The width of one card at `width` for `columns` to a row, `spacing` apart.
    static int cardWidth(int width, int columns, int spacing);

private:
    int arrange(const QRect& rect, bool apply) const;

    ColumnsForWidth m_columns;
    QList<QLayoutItem*> m_items;
    int m_gap;
};
