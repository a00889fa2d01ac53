#pragma once

#include "shared/models/catalogue_records.h"

#include <QColor>
#include <QList>
#include <QString>

#include <optional>

// What the products list computes from one loaded page: stock status, figures, filters, sorts and
// the stock gauge of each card. Free of widgets.
namespace kavo::products {

enum class StockStatus { available, low, out };

// The list's rule: the product's threshold, or 5 when it has none; out at 0 or below; low above 0
// and up to the threshold (a threshold of 0 or below never marks a product low).
StockStatus listStockStatus(const ProductEntity& product);
QString listStatusWord(StockStatus status);
QColor listStatusColor(StockStatus status);

enum class ProductsSort { name, quantity, value };

// At most one of the two is set; setting one clears the other.
struct StockFilter {
    bool lowStockOnly = false;
    bool outOfStockOnly = false;

    StockFilter withLowStock(bool selected) const;
    StockFilter withOutOfStock(bool selected) const;
    friend bool operator==(const StockFilter&, const StockFilter&) = default;
};

// Figures over every loaded product, whatever is filtered.
struct ProductsFigures {
    std::int64_t count = 0; // the server's total
    double totalUnits = 0.0;
    double estimatedValue = 0.0;
    int lowCount = 0;
    int outCount = 0;
};
ProductsFigures productsFigures(const kavo::PaginatedList<ProductEntity>& page);

// The shown products: out-of-stock filter first, else low-stock, then sorted (ties keep the
// server's order).
QList<ProductEntity> shownProducts(const QList<ProductEntity>& items, StockFilter filter, ProductsSort sort);

// The largest shown quantity, never below 0.
double largestQuantity(const QList<ProductEntity>& shown);
// quantity / largest held to 0..1, or 0 when the largest is 0.
double gaugeRatio(double quantity, double largest);
// The ratio in whole per cent (halves away from zero) followed by "%".
QString gaugeText(double ratio);

QString lowStockChipText(int lowCount);
QString outOfStockChipText(int outCount);
QString skuLine(const ProductEntity& product);

// A scanned code worth looking up: trimmed, and nothing for a missing or blank one.
std::optional<QString> scannedCode(const std::optional<QString>& scanned);

} // namespace kavo::products
