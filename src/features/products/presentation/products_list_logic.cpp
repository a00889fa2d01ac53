/*
 * Turns one loaded page of products into what the list draws, with no state of its own.
 * listStockStatus is the one rule that both the figures and the filters rest on, so a chip's count
 * and the rows it leaves agree. productsFigures reads the whole page, while shownProducts works on
 * a filtered and sorted copy. The largest quantity of that copy is the scale that gaugeRatio
 * divides by, and gaugeText prints the result.
 */
#include "features/products/presentation/products_list_logic.h"
#include "shared/theme/accent_colors.h"

#include "shared/widgets/formatters.h"

#include <algorithm>
#include <cmath>

namespace kavo::products {

namespace {
constexpr double kDefaultThreshold = 5.0;

double stockValue(const ProductEntity& p) { return p.quantity * p.unitPrice; }
} // namespace

// The test for out must come first: a quantity of 0 is also at or below a positive threshold and
// would otherwise count as low.
StockStatus listStockStatus(const ProductEntity& product)
{
    const double threshold = product.lowStockThreshold.value_or(kDefaultThreshold);
    if (product.quantity <= 0)
        return StockStatus::out;
    if (product.quantity <= threshold)
        return StockStatus::low;
    return StockStatus::available;
}

QString listStatusWord(StockStatus status)
{
    switch (status) {
    case StockStatus::out:
        return QStringLiteral("نفد");
    case StockStatus::low:
        return QStringLiteral("منخفض");
    case StockStatus::available:
        break;
    }
    // The available case leaves the switch to reach this line, so a value outside the enum also
    // gets a word.
    return QStringLiteral("متاح");
}

QColor listStatusColor(StockStatus status)
{
    switch (status) {
    case StockStatus::out:
        return QColor::fromRgba(kavo::theme::colors::danger);
    case StockStatus::low:
        return QColor::fromRgba(kavo::theme::colors::amber);
    case StockStatus::available:
        break;
    }
    return QColor::fromRgba(kavo::theme::colors::settled);
}

// Changes a copy, so the caller has to assign the result. Clearing this flag leaves the other one
// as it was.
StockFilter StockFilter::withLowStock(bool selected) const
{
    StockFilter f = *this;
    f.lowStockOnly = selected;
    if (selected)
        f.outOfStockOnly = false;
    return f;
}

StockFilter StockFilter::withOutOfStock(bool selected) const
{
    StockFilter f = *this;
    f.outOfStockOnly = selected;
    if (selected)
        f.lowStockOnly = false;
    return f;
}

ProductsFigures productsFigures(const kavo::PaginatedList<ProductEntity>& page)
{
    ProductsFigures f;
    // The count is the page's total, while the sums below cover only the rows in hand: with a
    // total of 250 and 100 rows loaded, the units are those of 100 products.
    f.count = page.total;
    for (const ProductEntity& p : page.items) {
        f.totalUnits += p.quantity;
        f.estimatedValue += stockValue(p);
        switch (listStockStatus(p)) {
        case StockStatus::low:
            ++f.lowCount;
            break;
        case StockStatus::out:
            ++f.outCount;
            break;
        case StockStatus::available:
            break;
        }
    }
    return f;
}

QList<ProductEntity> shownProducts(const QList<ProductEntity>& items, StockFilter filter, ProductsSort sort)
{
    QList<ProductEntity> shown;
    shown.reserve(items.size());
    for (const ProductEntity& p : items) {
        const StockStatus status = listStockStatus(p);
        // If both flags were ever set, out of stock wins and the low-stock test is not reached.
        if (filter.outOfStockOnly) {
            if (status != StockStatus::out)
                continue;
        } else if (filter.lowStockOnly && status != StockStatus::low) {
            continue;
        }
        shown.append(p);
    }
    switch (sort) {
    case ProductsSort::name: {
        // Lower-cased and compared code unit by code unit: no locale collation.
        std::stable_sort(shown.begin(), shown.end(), [](const ProductEntity& a, const ProductEntity& b) {
            return a.name.toLower() < b.name.toLower();
        });
        break;
    }
    // Quantity and value sort from largest to smallest, unlike the name.
    case ProductsSort::quantity:
        std::stable_sort(shown.begin(), shown.end(),
                         [](const ProductEntity& a, const ProductEntity& b) { return a.quantity > b.quantity; });
        break;
    case ProductsSort::value:
        std::stable_sort(shown.begin(), shown.end(),
                         [](const ProductEntity& a, const ProductEntity& b) { return stockValue(a) > stockValue(b); });
        break;
    }
    return shown;
}

double largestQuantity(const QList<ProductEntity>& shown)
{
    double largest = 0.0;
    for (const ProductEntity& p : shown)
        largest = std::max(largest, p.quantity);
    return largest;
}

double gaugeRatio(double quantity, double largest)
{
    // Written as a negation so that a NaN scale is caught too, along with 0 and negatives.
    if (!(largest > 0))
        return 0.0;
    const double ratio = quantity / largest;
    // An infinite quantity over an infinite scale gives NaN, which clamp would pass through.
    if (!std::isfinite(ratio))
        return 0.0;
    // A quantity of 3 on a scale of 12 gives 0.25; a negative stock is held at 0.
    return std::clamp(ratio, 0.0, 1.0);
}

QString gaugeText(double ratio)
{
    // A ratio of 0.125 becomes 12.5 and is shown as 13%.
    return QString::number(static_cast<long long>(std::round(ratio * 100.0))) + QLatin1Char('%');
}

QString lowStockChipText(int lowCount)
{
    return QStringLiteral("مخزون منخفض (") + formatCompactNumber(lowCount) + QLatin1Char(')');
}

QString outOfStockChipText(int outCount)
{
    return QStringLiteral("نفد المخزون (") + formatCompactNumber(outCount) + QLatin1Char(')');
}

QString skuLine(const ProductEntity& product)
{
    if (product.sku.isEmpty())
        return QStringLiteral("بدون SKU");
    return QStringLiteral("SKU: ") + product.sku;
}

std::optional<QString> scannedCode(const std::optional<QString>& scanned)
{
    if (!scanned)
        return std::nullopt;
    const QString code = scanned->trimmed();
    if (code.isEmpty())
        return std::nullopt;
    return code;
}

} // namespace kavo::products
