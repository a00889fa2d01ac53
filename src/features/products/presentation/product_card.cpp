/*
 * Lays out one product as a tappable card, from top to bottom: name with status, code line, badges
 * and stock gauge. The status, its colour and the gauge ratio are worked out once at the start
 * through the list logic and then reused, so the status badge, the percentage and the bar agree.
 * Nothing is refreshed later: a changed product or a new largest quantity needs a new card.
 * finish() is called last, after the texts have been added.
 */
#include "features/products/presentation/product_card.h"
#include "shared/theme/accent_colors.h"

#include "features/products/presentation/products_list_logic.h"
#include "shared/theme/app_theme.h"
#include "shared/theme/icons.h"
#include "shared/widgets/card_parts.h"
#include "shared/widgets/controls.h"
#include "shared/widgets/formatters.h"
#include "shared/widgets/states/progress_insight_card.h"
#include "shared/widgets/states/section_card.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace kavo;
using namespace kavo::products;

ProductCard::ProductCard(const ProductEntity& product, double largestQuantity, QWidget* parent)
    : TapCard(product.name, parent)
{
    const StockStatus status = listStockStatus(product);
    const QColor color = listStatusColor(status);
    // The gauge is relative to the quantity the caller passes in, not to the product's own low
    // stock threshold, so the same product can show another level in another list.
    const double ratio = gaugeRatio(product.quantity, largestQuantity);

    setObjectName(QStringLiteral("productCard"));
    // The id is stored as qlonglong, so code holding just the widget can read it back with
    // toLongLong().
    setProperty("productId", QVariant::fromValue<qlonglong>(product.id));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    setLook(outlinedLook(kavo::theme::colors::pressedCard));
    // The local variable hides the method of the same name, so this-> is required here.
    QVBoxLayout* column = this->column();

    auto* heading = new QHBoxLayout;
    heading->setSpacing(8);
    // Stretch 1 gives the name the spare width and pushes the badge and the arrow to the end of
    // the row.
    heading->addWidget(makeLabel(product.name, theme::TextRole::titleMedium, 700), 1);
    heading->addWidget(new SoftBadge(listStatusWord(status), color), 0, Qt::AlignVCenter);
    auto* arrow = new QLabel;
    arrow->setPixmap(iconPixmap(IconKind::forward, QColor::fromRgba(theme::colors::muted), 20));
    heading->addWidget(arrow, 0, Qt::AlignVCenter);
    column->addLayout(heading);

    column->addWidget(makeLabel(skuLine(product), theme::TextRole::bodyMedium, 500, QColor::fromRgba(theme::colors::muted)));

    // Two to four badges: warehouse and category are left out when their names are empty, which
    // avoids blank pills, while price and quantity are added in every case.
    std::vector<SoftBadge*> badges;
    if (!product.warehouseName.isEmpty())
        badges.push_back(new SoftBadge(product.warehouseName, QColor::fromRgba(kavo::theme::colors::slate)));
    if (!product.categoryName.isEmpty())
        badges.push_back(new SoftBadge(product.categoryName, QColor::fromRgba(kavo::theme::colors::amethyst)));
    badges.push_back(new SoftBadge(QStringLiteral("السعر ") + formatCurrency(product.unitPrice), QColor::fromRgba(kavo::theme::colors::brand)));
    badges.push_back(new SoftBadge(QStringLiteral("الكمية ") + formatCompactNumber(product.quantity), QColor::fromRgba(kavo::theme::colors::amber)));
    column->addWidget(makeBadgeRow(badges));

    auto* level = new QHBoxLayout;
    level->addWidget(makeLabel(QStringLiteral("مستوى المخزون"), theme::TextRole::bodySmall, 600,
                               QColor::fromRgba(theme::colors::rowLabel)), 1);
    QLabel* percent = makeLabel(gaugeText(ratio), theme::TextRole::bodySmall, 700, color);
    percent->setObjectName(QStringLiteral("gaugeText"));
    // Keeps the percentage on one line when the card is narrow.
    percent->setWordWrap(false);
    level->addWidget(percent);
    column->addLayout(level);
    column->addWidget(new ProgressBar(ratio, color));
    // The code line, the stock state, the price and quantity and the stock level, as shown.
    finish();
}
