#pragma once

#include <QMargins>
#include <QPointer>
#include <QScrollArea>
#include <QString>

#include <functional>
#include <vector>

// A scrolling column of rows that may number in the thousands. Each row is a real widget (its
// buttons keep their accessible names and their place in the keyboard order), but only the rows
// near the view exist: a row is built as it comes close and released when it is far out of it.
// A row keeps the height it was measured at, so the column neither jumps nor changes its length
// while rows come and go. Rows never seen take the average height of those seen.
class LongList : public QScrollArea {
    Q_OBJECT
public:
    // Builds the widget of one row (the list owns it).
    using RowBuilder = std::function<QWidget*(int row)>;

    explicit LongList(QWidget* parent = nullptr);
    ~LongList() override;

    // Replaces every row by `count` rows made by `build`. The reader stays at the same place.
    void setRows(int count, RowBuilder build);
    int rowCount() const { return static_cast<int>(m_rows.size()); }

    void setRowSpacing(int spacing);
    void setListMargins(const QMargins& margins);

    // The widget of `row` while it is built, else null.
    QWidget* rowWidget(int row) const;
    int builtRowCount() const;
    // Scrolls until `row` shows and answers its widget.
    QWidget* showRow(int row);
    // Measures `row` again: its content changed its height. The rows below move, the reader's
    // place stays.
    void remeasureRow(int row);

Q_SIGNALS:
    // `widget`, the widget of `row`, leaves the list; it is deleted after the current event.
    // Anything the list must not delete with it is taken out now.
    void rowReleased(int row, QWidget* widget);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // Where the keyboard focus was among the rows: the row, whether it was the row itself, and
    // the focused control's name and (for a button) text.
    struct FocusPlace {
        int row = -1;
        bool wholeRow = false;
        QString name;
        QString text;
    };
    FocusPlace focusPlace() const;
    void restoreFocus(const FocusPlace& place);

    struct Row {
        QPointer<QWidget> widget;
        int height = -1; // measured; -1 while never built
    };

    void scheduleLayout();
    void layoutRows();
    int rowHeight(int row) const;
    int measure(QWidget* widget) const;
    int rowAt(int y) const;
    void rebuildOffsets();
    void releaseRow(int row);
    void chainFocusOrder();
    void onFocusChanged(QWidget* now);

    QWidget* m_content;
    std::vector<Row> m_rows;
    std::vector<int> m_offsets; // top of each row, then the end of the last
    RowBuilder m_build;
    QMargins m_margins{0, 0, 0, 0};
    int m_spacing = 12;
    int m_width = -1;
    int m_knownTotal = 0;
    int m_knownCount = 0;
    bool m_layingOut = false;
    bool m_layoutAgain = false;
    bool m_layoutScheduled = false;
};
