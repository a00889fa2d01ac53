#include "features/invoices/presentation/invoice_line_editor.h"
#include "shared/theme/accent_colors.h"

#include "features/invoices/presentation/product_selector.h"

#include "shared/theme/app_theme.h"
#include "shared/theme/icons.h"
#include "shared/widgets/accessible_text.h"
#include "shared/widgets/controls.h"
#include "shared/widgets/floating_label.h"
#include "shared/widgets/formatters.h"
#include "shared/widgets/record_choice.h"
#include "shared/widgets/states/section_card.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStandardItemModel>
#include <QVBoxLayout>

using namespace kavo;
using theme::TextRole;

namespace {

constexpr QRgb kTotal = kavo::theme::colors::danger;

QString totalText(double total) { return QStringLiteral("الإجمالي ") + formatCurrency(total); }

// One-word captions: unwrapped, a line's height does not depend on its width, so a keystroke that
// lays the form out again measures none of the other lines anew.
QLabel* fieldLabel(const QString& text, QWidget* parent)
{
    QLabel* label = makeLabel(text, TextRole::labelLarge, 600, QColor::fromRgba(theme::colors::ink), parent);
    label->setWordWrap(false);
    return label;
}

// Sets the text only when it differs, so that the cursor of a field being typed in stays put.
void showText(QLineEdit* field, const QString& text)
{
    if (field->text() == text)
        return;
    const QSignalBlocker quiet(field);
    field->setText(text);
}

} // namespace

InvoiceLineEditor::InvoiceLineEditor(QStandardItemModel* products, Actions actions, QWidget* parent)
    : QWidget(parent), m_actions(std::move(actions))
{
    // Every part is made inside the line: a part moved under a new parent later is styled
    // again, with all it holds, and a drop-down so styled makes its popup list at once.
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 14, 14, 14);
    column->setSpacing(8);

    m_product = new ProductSelector(products, this);
    m_product->setObjectName(QStringLiteral("productSelector"));
    addCaptionedField(column, fieldLabel(QStringLiteral("المنتج"), this), m_product);

    // Quantity and price side by side, each with its caption floating inside it.
    auto* numbers = new QHBoxLayout;
    numbers->setSpacing(12);
    column->addLayout(numbers);
    // A line's fields start with a new line's texts, so that their captions float from the
    // start and showing the line's own numbers measures them no more.
    const invoice::InvoiceLine blank;
    m_quantity = makeLineEdit(QString(), this);
    m_quantity->setObjectName(QStringLiteral("quantityField"));
    m_quantity->setText(blank.quantity());
    addCaptionedField(numbers, fieldLabel(QStringLiteral("الكمية"), m_quantity), m_quantity);
    m_price = makeLineEdit(QString(), this);
    m_price->setObjectName(QStringLiteral("priceField"));
    m_price->setText(blank.price());
    addCaptionedField(numbers, fieldLabel(QStringLiteral("سعر الوحدة"), m_price), m_price);

    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    column->addLayout(row);
    m_total = new SoftBadge(totalText(0), QColor::fromRgba(kTotal), this);
    m_total->setObjectName(QStringLiteral("lineTotal"));
    row->addWidget(m_total);
    row->addStretch(1);
    m_remove = makeTextButton(QStringLiteral("حذف البند"), this);
    m_remove->setObjectName(QStringLiteral("removeLineButton"));
    m_remove->setIcon(makeIcon(IconKind::trash, QColor::fromRgba(kTotal)));
    m_remove->hide();
    row->addWidget(m_remove);

    // activated and textEdited come from the user only: showing a line emits nothing.
    connect(m_product, &QComboBox::activated, this, [this](int index) {
        if (m_actions.productChosen)
            m_actions.productChosen(recordChoiceAt(m_product, index));
    });
    connect(m_quantity, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (m_actions.quantityEdited)
            m_actions.quantityEdited(text);
    });
    connect(m_price, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (m_actions.priceEdited)
            m_actions.priceEdited(text);
    });
    connect(m_remove, &QPushButton::clicked, this, [this] {
        if (m_actions.remove)
            m_actions.remove();
    });
}

void InvoiceLineEditor::showLine(const invoice::InvoiceLine& line, bool removable)
{
    showRecordChoice(m_product, line.productId);
    showText(m_quantity, line.quantity());
    showText(m_price, line.price());
    showTotal(line.total());
    m_remove->setVisible(removable);
    // Every line has one: the product chosen on it tells them apart.
    nameForRecord(m_remove, m_product->currentIndex() >= 0 ? m_product->currentText() : QString());
}

void InvoiceLineEditor::showTotal(double total) { m_total->setText(totalText(total)); }

void InvoiceLineEditor::paintEvent(QPaintEvent*)
{
    // Painted rather than styled: a style sheet per line costs a polish on each of hundreds of lines.
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor::fromRgba(theme::colors::hairline), 1));
    p.setBrush(theme::withOpacity(theme::colors::page, 0.55));
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 20, 20);
}
