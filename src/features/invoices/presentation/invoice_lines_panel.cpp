#include "features/invoices/presentation/invoice_lines_panel.h"
#include "shared/theme/accent_colors.h"

#include "features/invoices/presentation/invoice_line_editor.h"
#include "shared/theme/app_theme.h"
#include "shared/widgets/controls.h"
#include "shared/widgets/formatters.h"
#include "shared/widgets/record_choice.h"
#include "shared/widgets/states/section_card.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QStandardItemModel>
#include <QVBoxLayout>

using namespace kavo;
using kavo::invoice::InvoiceLine;

namespace {
constexpr QRgb kTotal = kavo::theme::colors::danger;
QString totalText(double total) { return QStringLiteral("الإجمالي ") + formatCurrency(total); }
} // namespace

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

    m_editorColumn = new QVBoxLayout;
    m_editorColumn->setSpacing(12);
    column->addLayout(m_editorColumn);

    m_add = makeOutlinedButton(QStringLiteral("إضافة بند"));
    m_add->setObjectName(QStringLiteral("addLineButton"));
    m_add->setIcon(makeIcon(IconKind::add, QColor::fromRgba(theme::colors::brand)));
    connect(m_add, &QPushButton::clicked, this, [this] { addLine(); });
    column->addWidget(m_add, 0, Qt::AlignLeading);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new SectionCard(inner));

    m_lines.emplace_back();
    showLines();
}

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
    return position >= 0 && position < editorCount() ? m_editors[static_cast<size_t>(position)] : nullptr;
}

void InvoiceLinesPanel::addLine()
{
    m_lines.emplace_back();
    showLines();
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
    m_editors[static_cast<size_t>(position)]->showTotal(m_lines[static_cast<size_t>(position)].total());
    showTotal();
    if (m_onChanged)
        m_onChanged();
}

void InvoiceLinesPanel::showLines()
{
    // Editors belong to positions: after a removal the editor at a position shows the line that
    // now stands there, and the last one goes.
    while (m_editors.size() > m_lines.size()) {
        InvoiceLineEditor* last = m_editors.back();
        m_editors.pop_back();
        last->hide();
        last->deleteLater();
    }
    while (m_editors.size() < m_lines.size()) {
        const int position = static_cast<int>(m_editors.size());
        InvoiceLineEditor::Actions actions;
        actions.productChosen = [this, position](std::optional<std::int64_t> id) {
            invoice::chooseProduct(m_lines[static_cast<size_t>(position)], id, m_products);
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
        // Made inside the card: see InvoiceLineEditor.
        auto* editor = new InvoiceLineEditor(m_productModel, std::move(actions), m_editorColumn->parentWidget());
        editor->setObjectName(m_keyPrefix + QString::number(position));
        m_editorColumn->addWidget(editor);
        m_editors.push_back(editor);
    }
    const bool removable = m_lines.size() > 1;
    for (size_t i = 0; i < m_lines.size(); ++i)
        m_editors[i]->showLine(m_lines[i], removable);
    showTotal();
}

void InvoiceLinesPanel::showTotal() { m_total->setText(totalText(invoice::invoiceTotal(m_lines))); }
