#include "features/sales/presentation/invoice_line_editor.h"
#include "shared/theme/accent_colors.h"

#include "shared/theme/app_theme.h"
#include "shared/theme/icons.h"
#include "shared/widgets/controls.h"
#include "shared/widgets/formatters.h"
#include "shared/widgets/record_choice.h"
#include "shared/widgets/states/section_card.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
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
QLabel* fieldLabel(const QString& text)
{
    QLabel* label = makeLabel(text, TextRole::labelLarge, 600);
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
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 14, 14, 14);
    column->setSpacing(8);

    auto* productLabel = fieldLabel(QStringLiteral("المنتج"));
    m_product = new QComboBox;
    m_product->setObjectName(QStringLiteral("productSelector"));
    m_product->setModel(products);
    m_product->setCurrentIndex(-1);
    // A form may hold hundreds of lines over hundreds of products: neither the selector's size nor
    // its popup's layout measures every product's name.
    m_product->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_product->setMinimumContentsLength(12);
    if (auto* popup = qobject_cast<QListView*>(m_product->view()))
        popup->setUniformItemSizes(true);
    labelField(productLabel, m_product);
    column->addWidget(productLabel);
    column->addWidget(m_product);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(6);
    auto* quantityLabel = fieldLabel(QStringLiteral("الكمية"));
    m_quantity = makeLineEdit();
    m_quantity->setObjectName(QStringLiteral("quantityField"));
    labelField(quantityLabel, m_quantity);
    auto* priceLabel = fieldLabel(QStringLiteral("سعر الوحدة"));
    m_price = makeLineEdit();
    m_price->setObjectName(QStringLiteral("priceField"));
    labelField(priceLabel, m_price);
    grid->addWidget(quantityLabel, 0, 0);
    grid->addWidget(m_quantity, 1, 0);
    grid->addWidget(priceLabel, 0, 1);
    grid->addWidget(m_price, 1, 1);
    column->addLayout(grid);

    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    m_total = new SoftBadge(totalText(0), QColor::fromRgba(kTotal));
    m_total->setObjectName(QStringLiteral("lineTotal"));
    row->addWidget(m_total);
    row->addStretch(1);
    m_remove = makeTextButton(QStringLiteral("حذف البند"));
    m_remove->setObjectName(QStringLiteral("removeLineButton"));
    m_remove->setIcon(makeIcon(IconKind::trash, QColor::fromRgba(kTotal)));
    m_remove->hide();
    row->addWidget(m_remove);
    column->addLayout(row);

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
