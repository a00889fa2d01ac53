/*
 * Shows and edits an invoice's lines in a card, building the widgets of a line as it comes near
 * the view. m_lines holds the data and m_editors the widgets, slot for slot; showLines makes the
 * two agree again after lines are replaced, added or removed. An edit goes from an editor through
 * the closures made in build() to its line, then lineEdited refreshes the totals and calls
 * m_onChanged. Scrolling, resizing, moving and showing lead to buildNearView, which builds missing
 * editors; placeEditors then gives them their geometry and keyboard order.
 */
#include "features/invoices/presentation/invoice_lines_panel.h"
#include "shared/theme/accent_colors.h"

#include "features/invoices/presentation/invoice_line_editor.h"
#include "shared/theme/app_theme.h"
#include "shared/widgets/controls.h"
#include "shared/widgets/formatters.h"
#include "shared/widgets/record_choice.h"
#include "shared/widgets/states/section_card.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QVBoxLayout>

#include <algorithm>

using namespace kavo;
using kavo::invoice::InvoiceLine;

namespace {
constexpr QRgb kTotal = kavo::theme::colors::danger;
constexpr int kSpacing = 12;
// Editors are built within this distance of the view, so that the keyboard and a short scroll
// find the next lines built.
constexpr int kBuildAhead = 600;
// Built with the lines, before the card has a place: the first lines are its top.
constexpr int kFirstLines = 4;
QString totalText(double total) { return QStringLiteral("الإجمالي ") + formatCurrency(total); }
} // namespace

namespace kavo::invoice {

// The lines' column: as tall as all the lines, each at its own place, whether built or not.
class LineColumn : public QWidget {
public:
    explicit LineColumn(InvoiceLinesPanel* panel) : QWidget(panel), m_panel(panel)
    {
        // The fixed policy holds the column to the height of sizeHint(), so the card keeps the
        // length of all its lines and the scroll range stays put as more editors are built.
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }

    // Both are 0 until build() measures the first editor. buildNearView does nothing before that,
    // as without a height no line has a place.
    int rowHeight = 0;
    int minimumWidth = 0;

    int step() const { return rowHeight + kSpacing; }
    int lineTop(int position) const { return position * step(); }
    int fullHeight() const
    {
        // The last line has no gap below it: 3 lines of 100 are 3 x 112 - 12 = 324 high.
        const int n = m_panel->lineCount();
        return n > 0 ? n * step() - kSpacing : 0;
    }
    QSize sizeHint() const override { return {minimumWidth, fullHeight()}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void resizeEvent(QResizeEvent*) override
    {
        m_panel->placeEditors();
        m_panel->buildNearView();
    }
    void moveEvent(QMoveEvent*) override { m_panel->buildNearView(); }
    void showEvent(QShowEvent*) override
    {
        m_panel->placeEditors();
        m_panel->buildNearView();
    }

private:
    InvoiceLinesPanel* m_panel;
};

} // namespace kavo::invoice

using kavo::invoice::LineColumn;

InvoiceLinesPanel::InvoiceLinesPanel(const QString& subtitle, const QString& keyPrefix, std::function<void()> onScan,
                                     std::function<void()> onChanged, QWidget* parent)
    : QWidget(parent), m_keyPrefix(keyPrefix), m_onChanged(std::move(onChanged)),
      m_productModel(new QStandardItemModel(this))
{
    setObjectName(QStringLiteral("linesCard"));
    auto* inner = new QWidget;
    auto* column = new QVBoxLayout(inner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    m_total = new SoftBadge(totalText(0), QColor::fromRgba(kTotal));
    m_total->setObjectName(QStringLiteral("linesTotal"));
    column->addWidget(new SectionHeader(QStringLiteral("بنود الفاتورة"), subtitle, m_total));

    m_scan = makeOutlinedButton(QStringLiteral("إضافة بالباركود"));
    m_scan->setObjectName(QStringLiteral("scanButton"));
    m_scan->setIcon(makeIcon(IconKind::qrScanner, QColor::fromRgba(theme::colors::brand)));
    connect(m_scan, &QPushButton::clicked, this, [onScan = std::move(onScan)] {
        if (onScan)
            onScan();
    });
    // The right-hand edge is the reading start in this right-to-left layout.
    column->addWidget(m_scan, 0, Qt::AlignLeading);

    m_column = new LineColumn(this);
    m_column->setObjectName(QStringLiteral("lineColumn"));
    column->addWidget(m_column);

    m_add = makeOutlinedButton(QStringLiteral("إضافة بند"));
    m_add->setObjectName(QStringLiteral("addLineButton"));
    m_add->setIcon(makeIcon(IconKind::add, QColor::fromRgba(theme::colors::brand)));
    connect(m_add, &QPushButton::clicked, this, [this] { addLine(); });
    column->addWidget(m_add, 0, Qt::AlignLeading);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new SectionCard(inner));

    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { focusChanged(now); });

    m_lines.emplace_back();
    showLines();
}

InvoiceLinesPanel::~InvoiceLinesPanel()
{
    // The editors' own destruction hands the focus on after this panel is gone: hear nothing more.
    disconnect(qApp, nullptr, this, nullptr);
}

// An empty vector gives one blank line, as the form keeps at least one. m_onChanged is not called
// here: that is left to addLine, removeLine and lineEdited, so a caller that needs a load reported
// does it itself.
void InvoiceLinesPanel::setLines(std::vector<InvoiceLine> lines)
{
    m_lines = std::move(lines);
    if (m_lines.empty())
        m_lines.emplace_back();
    showLines();
}

void InvoiceLinesPanel::setProducts(const QList<ProductEntity>& products)
{
    m_products = products;
    fillRecordChoices(*m_productModel, recordChoices(m_products));
    // A new model content resets every selector: show each line's product again.
    showLines();
}

InvoiceLineEditor* InvoiceLinesPanel::editor(int position) const
{
    return position >= 0 && position < lineCount() ? m_editors[static_cast<size_t>(position)] : nullptr;
}

int InvoiceLinesPanel::builtEditorCount() const
{
    return static_cast<int>(
        std::count_if(m_editors.begin(), m_editors.end(), [](const InvoiceLineEditor* e) { return e; }));
}

InvoiceLineEditor* InvoiceLinesPanel::showEditor(int position)
{
    if (position < 0 || position >= lineCount())
        return nullptr;
    // A line far from the view may have no editor yet: it must be built and given its place before
    // the scroll area can bring it into view.
    if (build(position))
        placeEditors();
    InvoiceLineEditor* shown = editor(position);
    if (QScrollArea* area = scrollArea()) {
        area->ensureWidgetVisible(shown, 0, 0);
        // The jump may land among lines that are not built; this asks for them even when the
        // scroll bar did not move.
        buildNearView();
    }
    return shown;
}

void InvoiceLinesPanel::addLine()
{
    m_lines.emplace_back();
    showLines();
    // The new line stands right above the button just pressed: built now, it follows the
    // previous line in the keyboard order.
    if (build(lineCount() - 1))
        placeEditors();
    if (m_onChanged)
        m_onChanged();
}

void InvoiceLinesPanel::removeLine(int position)
{
    // There is always one line left.
    if (m_lines.size() < 2 || position < 0 || position >= static_cast<int>(m_lines.size()))
        return;
    m_lines.erase(m_lines.begin() + position);
    showLines();
    if (m_onChanged)
        m_onChanged();
}

void InvoiceLinesPanel::lineEdited(int position)
{
    // The line has already read its new text. Only its total and the header change here; the text
    // fields are left alone, so the cursor stays where the user is typing.
    if (InvoiceLineEditor* shown = editor(position))
        shown->showTotal(m_lines[static_cast<size_t>(position)].total());
    showTotal();
    if (m_onChanged)
        m_onChanged();
}

bool InvoiceLinesPanel::build(int position)
{
    // An editor that exists is kept, so callers may ask for the same position again. True tells
    // them that placeEditors must follow.
    if (position < 0 || position >= lineCount() || m_editors[static_cast<size_t>(position)])
        return false;
    InvoiceLineEditor::Actions actions;
    // The closures hold a position, not a line: the vector may reallocate or lose lines, while an
    // editor keeps its position for life.
    actions.productChosen = [this, position](std::optional<std::int64_t> id) {
        invoice::chooseProduct(m_lines[static_cast<size_t>(position)], id, m_products);
        // A chosen product may bring its own price, so the fields are shown again before the
        // totals.
        m_editors[static_cast<size_t>(position)]->showLine(m_lines[static_cast<size_t>(position)], m_lines.size() > 1);
        lineEdited(position);
    };
    actions.quantityEdited = [this, position](const QString& text) {
        m_lines[static_cast<size_t>(position)].setQuantity(text);
        lineEdited(position);
    };
    actions.priceEdited = [this, position](const QString& text) {
        m_lines[static_cast<size_t>(position)].setPrice(text);
        lineEdited(position);
    };
    actions.remove = [this, position] { removeLine(position); };
    // Made inside the column: see InvoiceLineEditor.
    auto* made = new InvoiceLineEditor(m_productModel, std::move(actions), m_column);
    made->setObjectName(m_keyPrefix + QString::number(position));
    made->showLine(m_lines[static_cast<size_t>(position)], m_lines.size() > 1);
    // A screen reader walks the column's children in their order: the line order.
    for (size_t next = static_cast<size_t>(position) + 1; next < m_editors.size(); ++next) {
        if (m_editors[next]) {
            made->stackUnder(m_editors[next]);
            break;
        }
    }
    m_editors[static_cast<size_t>(position)] = made;
    if (m_column->rowHeight == 0) {
        // Polishing applies the style first: before it, the size hints may not reflect the final
        // font and margins.
        made->ensurePolished();
        m_column->rowHeight = std::max(made->sizeHint().height(), made->minimumSizeHint().height());
        m_column->minimumWidth = made->minimumSizeHint().width();
        m_column->updateGeometry();
    }
    return true;
}

void InvoiceLinesPanel::showLines()
{
    // Editors belong to positions: after a removal the editor at a position shows the line that
    // now stands there, and the last one goes.
    while (m_editors.size() > m_lines.size()) {
        InvoiceLineEditor* last = m_editors.back();
        // The slot goes first: hiding can move the focus and so run focusChanged, which should
        // find only editors that stay.
        m_editors.pop_back();
        if (last) {
            last->hide();
            // The call may come from this editor's own remove button: deleting it at once would
            // destroy the button and the running closure in the middle of the click.
            last->deleteLater();
        }
    }
    m_editors.resize(m_lines.size(), nullptr);
    for (int i = 0; i < std::min(lineCount(), kFirstLines); ++i)
        build(i);
    const bool removable = m_lines.size() > 1;
    InvoiceLineEditor* first = nullptr;
    for (size_t i = 0; i < m_lines.size(); ++i) {
        if (InvoiceLineEditor* shown = m_editors[i]) {
            shown->showLine(m_lines[i], removable);
            first = first ? first : shown;
        }
    }
    // The remove button may have come or gone: every line is measured again, alike.
    if (first) {
        const int height = std::max(first->sizeHint().height(), first->minimumSizeHint().height());
        m_column->rowHeight = height;
    }
    m_column->updateGeometry();
    placeEditors();
    buildNearView();
    showTotal();
}

QScrollArea* InvoiceLinesPanel::scrollArea() const
{
    // The area found before is used again only while its content still holds the column; the
    // QPointer turns null when the area is destroyed.
    if (m_area && m_area->widget() && m_area->widget()->isAncestorOf(m_column))
        return m_area;
    m_area = nullptr;
    // Walks outward to the nearest scroll area whose content holds the column. buildNearView
    // relies on this, since mapTo() accepts only an ancestor of the column.
    for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
        auto* area = qobject_cast<QScrollArea*>(w);
        if (!area || !area->widget() || !area->widget()->isAncestorOf(m_column))
            continue;
        m_area = area;
        auto* self = const_cast<InvoiceLinesPanel*>(this);
        // The walk may meet an area that is already connected; the unique connection keeps one
        // scroll from running buildNearView twice. The event filter adds the viewport's resizes,
        // which can reveal lines without a scroll.
        connect(area->verticalScrollBar(), &QScrollBar::valueChanged, self, &InvoiceLinesPanel::buildNearView,
                Qt::UniqueConnection);
        area->viewport()->installEventFilter(self);
        break;
    }
    return m_area;
}

bool InvoiceLinesPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (m_area && watched == m_area->viewport() && event->type() == QEvent::Resize)
        buildNearView();
    return QWidget::eventFilter(watched, event);
}

void InvoiceLinesPanel::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    // What stands above the card grew or shrank: other lines may now be in view.
    buildNearView();
}

void InvoiceLinesPanel::buildNearView()
{
    // m_building keeps events raised while editors are being made from starting a second round
    // inside the first.
    if (m_building || !m_column->isVisible() || m_column->rowHeight <= 0)
        return;
    m_building = true;
    int from = 0;
    int to = lineCount() - 1;
    if (QScrollArea* area = scrollArea()) {
        const QWidget* view = area->viewport();
        // `top` is negative once the column's start has scrolled above the view. With rows of 188
        // the step is 200: a top of -2000 and a view 800 high give from = (2000 - 600) / 200 = 7
        // and to = (2000 + 800 + 600) / 200 = 17. Without a scroll area the range stays at all the
        // lines.
        const int top = m_column->mapTo(view, QPoint(0, 0)).y();
        const int step = m_column->step();
        from = std::max(0, (-top - kBuildAhead) / step);
        // A column far below the view gives a `to` below 0, and the loop builds nothing.
        to = std::min(to, (-top + view->height() + kBuildAhead) / step);
    }
    bool built = false;
    // build(i) stands first in the expression: after `built ||` it would no longer run once one
    // line had been built.
    for (int i = from; i <= to; ++i)
        built = build(i) || built;
    m_building = false;
    if (built)
        placeEditors();
}

void InvoiceLinesPanel::placeEditors()
{
    const int width = m_column->width();
    for (size_t i = 0; i < m_editors.size(); ++i) {
        InvoiceLineEditor* shown = m_editors[i];
        if (!shown)
            continue;
        // Slots without an editor count too: with a step of 200, position 5 stands at 1000 even
        // when no line above it is built.
        shown->setGeometry(0, m_column->lineTop(static_cast<int>(i)), width, m_column->rowHeight);
        if (m_column->isVisible() && shown->isHidden())
            shown->show();
    }
    chainFocusOrder();
}

void InvoiceLinesPanel::chainFocusOrder()
{
    // The scan button, the built lines in line order, then the add button, whatever order the
    // lines were built in.
    QWidget* previous = m_scan;
    for (InvoiceLineEditor* shown : m_editors) {
        if (!shown)
            continue;
        for (QWidget* w : {static_cast<QWidget*>(shown->productSelector()), static_cast<QWidget*>(shown->quantityField()),
                           static_cast<QWidget*>(shown->priceField()), static_cast<QWidget*>(shown->removeButton())}) {
            // setTabOrder puts its second widget right after the first, so the chain is linked
            // from front to back. Linking all of it again is what slots in a line built late.
            QWidget::setTabOrder(previous, w);
            previous = w;
        }
    }
    QWidget::setTabOrder(previous, m_add);
}

void InvoiceLinesPanel::focusChanged(QWidget* now)
{
    if (m_building || !now)
        return;
    bool built = false;
    if (now == m_scan) {
        built = build(0);
    } else if (now == m_add) {
        built = build(lineCount() - 1);
    } else if (m_column->isAncestorOf(now)) {
        QWidget* line = now;
        while (line->parentWidget() != m_column)
            line = line->parentWidget();
        const auto at = std::find(m_editors.begin(), m_editors.end(), line);
        // An editor dropped by showLines stays a child of the column until its deferred deletion,
        // but has no slot any more.
        if (at == m_editors.end())
            return;
        const int position = static_cast<int>(at - m_editors.begin());
        // Tab or Shift+Tab goes on to a neighbour: it is there before the key.
        built = build(position - 1);
        // Past either end build() refuses the position and answers false.
        built = build(position + 1) || built;
    }
    if (built)
        placeEditors();
}

void InvoiceLinesPanel::showTotal() { m_total->setText(totalText(invoice::invoiceTotal(m_lines))); }
