#include "features/invoices/presentation/product_selector.h"

#include <QEvent>
#include <QListView>
#include <QStandardItemModel>
#include <QStyle>
#include <QStyleOptionComboBox>

#include <algorithm>
#include <cmath>

namespace {
// Room for this many characters, whatever the products' names.
constexpr int shownCharacters = 12;
} // namespace

ProductSelector::ProductSelector(QStandardItemModel* products, QWidget* parent) : QComboBox(parent)
{
    setModel(products);
    setCurrentIndex(-1);
}

QSize ProductSelector::sizeHint() const
{
    if (!m_sizeHint.isValid()) {
        const QFontMetrics fm = fontMetrics();
        const QSize text(shownCharacters * fm.horizontalAdvance(QLatin1Char('X')),
                         std::max(static_cast<int>(std::ceil(QFontMetricsF(fm).height())), 14) + 2);
        QStyleOptionComboBox option;
        initStyleOption(&option);
        m_sizeHint = style()->sizeFromContents(QStyle::CT_ComboBox, &option, text, this);
    }
    return m_sizeHint;
}

QSize ProductSelector::minimumSizeHint() const { return sizeHint(); }

void ProductSelector::showPopup()
{
    // view() makes the popup on first use; rows of one height are laid out without measuring each.
    if (auto* list = qobject_cast<QListView*>(view()); list && !list->uniformItemSizes())
        list->setUniformItemSizes(true);
    QComboBox::showPopup();
}

bool ProductSelector::popupMade() const { return findChild<QAbstractItemView*>() != nullptr; }

void ProductSelector::changeEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::StyleChange:
    case QEvent::FontChange:
        m_sizeHint = QSize();
        updateGeometry();
        // The drop-down would make its popup here only to restyle it; a popup made later takes
        // the style and font of that moment.
        if (!popupMade())
            return QWidget::changeEvent(event);
        break;
    case QEvent::PaletteChange:
        if (!popupMade())
            return QWidget::changeEvent(event);
        break;
    default:
        break;
    }
    QComboBox::changeEvent(event);
}
