#include "shared/widgets/long_list.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>

namespace {
// Rows are built within this distance of the view and released beyond four times it; the extra
// rows let the keyboard step from a card to the next before it scrolls into view.
constexpr int kBuildAhead = 900;
constexpr int kReleaseBeyond = 4 * kBuildAhead;
constexpr int kFirstGuess = 160;
} // namespace

LongList::LongList(QWidget* parent) : QScrollArea(parent), m_content(new QWidget)
{
    setObjectName(QStringLiteral("longList"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // No Tab stop of its own: the keyboard goes from card to card.
    setFocusPolicy(Qt::NoFocus);
    setWidgetResizable(false);
    m_content->setObjectName(QStringLiteral("longListContent"));
    m_content->setAutoFillBackground(false);
    setWidget(m_content);
    viewport()->setAutoFillBackground(false);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &LongList::layoutRows);
    // A card that takes the keyboard focus scrolls into view, which builds its neighbours.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { onFocusChanged(now); });
}

LongList::~LongList()
{
    // The widget's own destructor hands the focus on, and the application reports it: by then
    // this list is gone, so it must hear nothing more.
    disconnect(qApp, nullptr, this, nullptr);
}

void LongList::setRows(int count, RowBuilder build)
{
    // The reader stays on the row they were looking at; the old heights are the new rows' guesses.
    const int scroll = verticalScrollBar()->value();
    const int anchor = m_rows.empty() ? 0 : rowAt(scroll);
    const int into = m_rows.empty() ? 0 : scroll - m_offsets[static_cast<size_t>(anchor)];
    // The keyboard focus in a row (a chip just pressed, the search field) comes back to the same
    // control of the new row. Until then the list holds it: a focused row that hides hands the
    // focus on to a neighbour, which would scroll the list and build rows from the old ones.
    const FocusPlace focus = focusPlace();
    if (focus.row >= 0)
        setFocus(Qt::OtherFocusReason);
    std::vector<Row> next(static_cast<size_t>(std::max(count, 0)));
    // No layout runs on the old rows while they go (a scroll or a focus change would start one).
    m_layingOut = true;
    m_build = nullptr;
    for (size_t i = 0; i < m_rows.size(); ++i) {
        if (i < next.size() && m_rows[i].height != -1)
            next[i].height = m_rows[i].height >= 0 ? -1 - m_rows[i].height : m_rows[i].height;
        releaseRow(static_cast<int>(i));
    }
    m_rows = std::move(next);
    m_build = std::move(build);
    m_layingOut = false;
    m_layoutAgain = false;
    rebuildOffsets();
    if (!m_rows.empty() && anchor < rowCount()) {
        const int total = m_offsets.back() + m_margins.bottom();
        m_content->resize(viewport()->width(), total);
        verticalScrollBar()->setValue(m_offsets[static_cast<size_t>(anchor)] + into);
    }
    layoutRows();
    restoreFocus(focus);
}

LongList::FocusPlace LongList::focusPlace() const
{
    QWidget* focus = QApplication::focusWidget();
    if (!focus || !m_content->isAncestorOf(focus))
        return {};
    for (size_t i = 0; i < m_rows.size(); ++i) {
        QWidget* row = m_rows[i].widget;
        if (!row || (focus != row && !row->isAncestorOf(focus)))
            continue;
        auto* button = qobject_cast<QAbstractButton*>(focus);
        return {static_cast<int>(i), focus == row, focus->objectName(), button ? button->text() : QString()};
    }
    return {};
}

void LongList::restoreFocus(const FocusPlace& place)
{
    if (place.row < 0)
        return;
    QWidget* row = rowWidget(place.row);
    if (!row)
        return;
    if (place.wholeRow) {
        row->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (place.name.isEmpty())
        return;
    for (QWidget* w : row->findChildren<QWidget*>(place.name)) {
        auto* button = qobject_cast<QAbstractButton*>(w);
        if ((button ? button->text() : QString()) == place.text && w->isVisibleTo(row)) {
            w->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
}

void LongList::setRowSpacing(int spacing)
{
    m_spacing = spacing;
    scheduleLayout();
}

void LongList::setListMargins(const QMargins& margins)
{
    m_margins = margins;
    scheduleLayout();
}

QWidget* LongList::rowWidget(int row) const
{
    if (row < 0 || row >= rowCount())
        return nullptr;
    return m_rows[static_cast<size_t>(row)].widget.data();
}

int LongList::builtRowCount() const
{
    return static_cast<int>(std::count_if(m_rows.begin(), m_rows.end(), [](const Row& r) { return !r.widget.isNull(); }));
}

QWidget* LongList::showRow(int row)
{
    if (row < 0 || row >= rowCount())
        return nullptr;
    verticalScrollBar()->setValue(m_offsets[static_cast<size_t>(row)]);
    layoutRows();
    QWidget* w = rowWidget(row);
    if (w)
        ensureWidgetVisible(w, 0, 0);
    return w;
}

void LongList::remeasureRow(int row)
{
    if (row < 0 || row >= rowCount())
        return;
    Row& r = m_rows[static_cast<size_t>(row)];
    // The old height stays the guess until the row is measured again.
    if (r.height >= 0)
        r.height = -1 - r.height;
    layoutRows();
}

void LongList::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    layoutRows();
}

void LongList::scheduleLayout()
{
    if (m_layoutScheduled)
        return;
    m_layoutScheduled = true;
    QTimer::singleShot(0, this, [this] {
        m_layoutScheduled = false;
        layoutRows();
    });
}

int LongList::rowHeight(int row) const
{
    const int h = m_rows[static_cast<size_t>(row)].height;
    if (h >= 0)
        return h;
    if (h < -1)
        return -1 - h;
    return m_knownCount > 0 ? m_knownTotal / m_knownCount : kFirstGuess;
}

int LongList::measure(QWidget* widget) const
{
    if (widget->hasHeightForWidth())
        return std::max(widget->heightForWidth(m_width), widget->minimumSizeHint().height());
    return std::max(widget->sizeHint().height(), widget->minimumSizeHint().height());
}

void LongList::rebuildOffsets()
{
    m_offsets.resize(m_rows.size() + 1);
    int y = m_margins.top();
    for (size_t i = 0; i < m_rows.size(); ++i) {
        m_offsets[i] = y;
        y += rowHeight(static_cast<int>(i)) + (i + 1 < m_rows.size() ? m_spacing : 0);
    }
    m_offsets[m_rows.size()] = y;
}

int LongList::rowAt(int y) const
{
    if (m_rows.empty())
        return 0;
    // The last row whose top is at or above y.
    auto it = std::upper_bound(m_offsets.begin(), m_offsets.end() - 1, y);
    const int row = static_cast<int>(it - m_offsets.begin()) - 1;
    return std::clamp(row, 0, rowCount() - 1);
}

void LongList::releaseRow(int row)
{
    Row& r = m_rows[static_cast<size_t>(row)];
    if (!r.widget)
        return;
    // Deleted after the current event: the row's own button may be running the handler that led here.
    QWidget* w = r.widget;
    r.widget = nullptr;
    w->hide();
    Q_EMIT rowReleased(row, w);
    w->deleteLater();
}

void LongList::layoutRows()
{
    if (m_layingOut) {
        m_layoutAgain = true;
        return;
    }
    m_layingOut = true;
    const int width = std::max(1, viewport()->width() - m_margins.left() - m_margins.right());
    if (width != m_width) {
        m_width = width;
        for (Row& r : m_rows)
            if (r.height >= 0)
                r.height = -1 - r.height;
    }
    int passes = 0;
    do {
        m_layoutAgain = false;
        // The reader's anchor: the first row in view and how far into it they are.
        const int scroll = verticalScrollBar()->value();
        rebuildOffsets();
        const int anchor = rowAt(scroll);
        const int into = m_rows.empty() ? 0 : scroll - m_offsets[static_cast<size_t>(anchor)];
        const int viewHeight = std::max(viewport()->height(), 1);

        bool changed = false;
        const int first = rowAt(scroll - kBuildAhead);
        const int last = rowAt(scroll + viewHeight + kBuildAhead);
        for (int i = first; i <= last && i < rowCount(); ++i) {
            Row& r = m_rows[static_cast<size_t>(i)];
            if (!r.widget && m_build) {
                QWidget* w = m_build(i);
                if (!w)
                    continue;
                w->setParent(m_content);
                w->ensurePolished();
                r.widget = w;
            }
            if (r.widget && r.height < 0) {
                const int h = measure(r.widget);
                if (r.height == -1) {
                    m_knownTotal += h;
                    ++m_knownCount;
                }
                changed = changed || h != rowHeight(i);
                r.height = h;
            }
        }
        if (changed) {
            // Measured rows may leave room for more rows in view: look again.
            m_layoutAgain = true;
            rebuildOffsets();
            // Rows above the reader that took their real height must not move what they look at.
            if (!m_rows.empty())
                verticalScrollBar()->setValue(m_offsets[static_cast<size_t>(anchor)] + into);
        }
        const int total = m_rows.empty() ? m_margins.top() + m_margins.bottom() : m_offsets.back() + m_margins.bottom();
        m_content->resize(viewport()->width(), total);

        const int keepFrom = verticalScrollBar()->value() - kReleaseBeyond;
        const int keepTo = verticalScrollBar()->value() + viewHeight + kReleaseBeyond;
        for (int i = 0; i < rowCount(); ++i) {
            Row& r = m_rows[static_cast<size_t>(i)];
            if (!r.widget)
                continue;
            const int top = m_offsets[static_cast<size_t>(i)];
            // The row that holds the keyboard focus stays, wherever the view went: the reader's
            // place in the keyboard order is not lost.
            QWidget* focus = QApplication::focusWidget();
            const bool holdsFocus = focus && (focus == r.widget || r.widget->isAncestorOf(focus));
            if (!holdsFocus && (top + rowHeight(i) < keepFrom || top > keepTo)) {
                releaseRow(i);
                continue;
            }
            r.widget->setGeometry(m_margins.left(), top, m_width, rowHeight(i));
            r.widget->show();
        }
    } while (m_layoutAgain && ++passes < 8);
    chainFocusOrder();
    m_layingOut = false;
}

void LongList::chainFocusOrder()
{
    // Built rows join the keyboard order in row order, whatever order they were built in.
    QWidget* previous = nullptr;
    for (const Row& r : m_rows) {
        if (!r.widget)
            continue;
        QList<QWidget*> focusable;
        if (r.widget->focusPolicy() & Qt::TabFocus)
            focusable << r.widget;
        for (QWidget* child : r.widget->findChildren<QWidget*>())
            // A pop-up of the row (a combo box's list) is a window of its own, outside the chain.
            if ((child->focusPolicy() & Qt::TabFocus) && child->window() == r.widget->window())
                focusable << child;
        for (QWidget* w : focusable) {
            if (previous)
                QWidget::setTabOrder(previous, w);
            previous = w;
        }
    }
}

void LongList::onFocusChanged(QWidget* now)
{
    if (m_layingOut || !now || !m_content->isAncestorOf(now))
        return;
    ensureWidgetVisible(now, 0, 24);
}
