#include "features/products/presentation/product_card.h"
#include "shared/theme/accent_colors.h"

#include "features/products/presentation/products_list_logic.h"
#include "shared/theme/app_theme.h"
#include "shared/theme/icons.h"
#include "shared/widgets/accessible_text.h"
#include "shared/widgets/controls.h"
#include "shared/widgets/flow_layout.h"
#include "shared/widgets/formatters.h"
#include "shared/widgets/states/progress_insight_card.h"
#include "shared/widgets/states/section_card.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

using namespace kavo;
using namespace kavo::products;

ProductCard::ProductCard(const ProductEntity& product, double largestQuantity, QWidget* parent) : QAbstractButton(parent)
{
    const StockStatus status = listStockStatus(product);
    const QColor color = listStatusColor(status);
    const double ratio = gaugeRatio(product.quantity, largestQuantity);

    setObjectName(QStringLiteral("productCard"));
    setProperty("productId", QVariant::fromValue<qlonglong>(product.id));
    setAccessibleName(product.name);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    setCursor(Qt::PointingHandCursor);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(18, 16, 18, 16);
    column->setSpacing(10);

    auto* heading = new QHBoxLayout;
    heading->setSpacing(8);
    heading->addWidget(makeLabel(product.name, theme::TextRole::titleMedium, 700), 1);
    heading->addWidget(new SoftBadge(listStatusWord(status), color), 0, Qt::AlignVCenter);
    auto* arrow = new QLabel;
    arrow->setPixmap(iconPixmap(IconKind::forward, QColor::fromRgba(theme::colors::muted), 20));
    heading->addWidget(arrow, 0, Qt::AlignVCenter);
    column->addLayout(heading);

    column->addWidget(makeLabel(skuLine(product), theme::TextRole::bodyMedium, 500, QColor::fromRgba(theme::colors::muted)));

    auto* badges = new QWidget;
    auto* flow = new FlowLayout(badges, 8);
    flow->setContentsMargins(0, 0, 0, 0);
    if (!product.warehouseName.isEmpty())
        flow->addWidget(new SoftBadge(product.warehouseName, QColor::fromRgba(kavo::theme::colors::slate)));
    if (!product.categoryName.isEmpty())
        flow->addWidget(new SoftBadge(product.categoryName, QColor::fromRgba(kavo::theme::colors::amethyst)));
    flow->addWidget(new SoftBadge(QStringLiteral("السعر ") + formatCurrency(product.unitPrice), QColor::fromRgba(kavo::theme::colors::brand)));
    flow->addWidget(new SoftBadge(QStringLiteral("الكمية ") + formatCompactNumber(product.quantity), QColor::fromRgba(kavo::theme::colors::amber)));
    column->addWidget(badges);

    auto* level = new QHBoxLayout;
    level->addWidget(makeLabel(QStringLiteral("مستوى المخزون"), theme::TextRole::bodySmall, 600,
                               QColor::fromRgba(theme::colors::rowLabel)), 1);
    QLabel* percent = makeLabel(gaugeText(ratio), theme::TextRole::bodySmall, 700, color);
    percent->setObjectName(QStringLiteral("gaugeText"));
    percent->setWordWrap(false);
    level->addWidget(percent);
    column->addLayout(level);
    column->addWidget(new ProgressBar(ratio, color));
    // The code line, the stock state, the price and quantity and the stock level, as shown.
    describeByContent(this);
}

QSize ProductCard::sizeHint() const { return layout() ? layout()->sizeHint() : QAbstractButton::sizeHint(); }

void ProductCard::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool focused = hasFocus();
    p.setPen(QPen(focused ? QColor::fromRgba(theme::colors::brand) : QColor::fromRgba(theme::colors::hairline),
                  focused ? 2.0 : 1.0));
    p.setBrush(isDown() ? QColor::fromRgba(kavo::theme::colors::pressedCard) : QColor(Qt::white));
    p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 24, 24);
}

void ProductCard::keyPressEvent(QKeyEvent* event)
{
    // Enter opens the card as Space does.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}
