#pragma once

#include "shared/models/catalogue_records.h"

#include <QColor>
#include <QString>
#include <QStringList>
#include <QUrl>

// What the product details screen derives from one product, its label settings and a print
// address. Free of widgets. Unlike the list, a product without a threshold is never low here.
namespace kavo::products {

struct DetailsStock {
    bool outOfStock = false;
    bool low = false;
    QColor color;
    // 1 without a threshold, else quantity / (2 x threshold) held to 0..1.
    double health = 0.0;
    QString healthValue;  // "نفد المخزون", "مخزون منخفض" or "مخزون مريح"
    QString healthCaption;
    QString identityBadge; // "نفد", "منخفض" or "متوفر"
    QString minimumText;   // the threshold, or "غير محدد"
};
DetailsStock detailsStock(const ProductEntity& product);

// The category's name, or "بدون تصنيف" when it is blank.
QString categoryBadgeText(const ProductEntity& product);

// Size, barcode height, copies and, only when the price is shown, its prefix and currency.
QStringList labelBadges(const ProductLabelSettingsEntity& settings);

// A print address the browser may be given: an absolute http or https address with a host.
struct PrintAddress {
    enum class Kind { none, invalid, valid };
    Kind kind = Kind::none;
    QUrl url;
};
PrintAddress printAddress(const QString& text);

} // namespace kavo::products
