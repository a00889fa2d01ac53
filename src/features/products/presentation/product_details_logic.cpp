/*
 * Turns product and label data into the texts, colours and gauge values of the details screen, and
 * checks print addresses. The functions keep no state and depend only on their arguments.
 */
#include "features/products/presentation/product_details_logic.h"
#include "shared/theme/accent_colors.h"

#include "shared/widgets/formatters.h"

#include <algorithm>
#include <cmath>

namespace kavo::products {

// A missing threshold counts as 0, meaning no minimum is set. Out of stock is decided first and
// excludes low, so the choices of colour and text below can test them in that order.
DetailsStock detailsStock(const ProductEntity& product)
{
    const double q = product.quantity;
    const double t = product.lowStockThreshold.value_or(0.0);
    DetailsStock s;
    // Written as a negation so that NaN also counts as out of stock.
    s.outOfStock = !(q > 0);
    // Reaching the threshold is already low: with a threshold of 10, a quantity of 10 is low and
    // 11 is not.
    s.low = !s.outOfStock && t > 0 && !(q > t);
    s.color = QColor::fromRgba(s.outOfStock ? kavo::theme::colors::danger : s.low ? kavo::theme::colors::amber : kavo::theme::colors::settled);
    if (!(t > 0)) {
        s.health = 1.0;
    } else {
        // Full health is twice the threshold: with 10, a quantity of 5 gives 0.25, 10 gives 0.5,
        // and 20 or more gives 1. Negative stock clamps to 0, and the finite check is needed
        // because std::clamp would let NaN through.
        const double ratio = q / (2.0 * t);
        s.health = std::isfinite(ratio) ? std::clamp(ratio, 0.0, 1.0) : 0.0;
    }
    s.healthValue = s.outOfStock ? QStringLiteral("نفد المخزون")
                    : s.low      ? QStringLiteral("مخزون منخفض")
                                 : QStringLiteral("مخزون مريح");
    s.healthCaption = t > 0 ? QStringLiteral("الحد الأدنى ") + formatCompactNumber(t) + QStringLiteral(" قطعة")
                            : QStringLiteral("لا يوجد حد أدنى مضبوط لهذا المنتج");
    s.identityBadge = s.outOfStock ? QStringLiteral("نفد") : s.low ? QStringLiteral("منخفض") : QStringLiteral("متوفر");
    s.minimumText = t > 0 ? formatCompactNumber(t) : QStringLiteral("غير محدد");
    return s;
}

QString categoryBadgeText(const ProductEntity& product)
{
    // Trimming is for the test only; a name with visible text is returned with its spaces.
    if (product.categoryName.trimmed().isEmpty())
        return QStringLiteral("بدون تصنيف");
    return product.categoryName;
}

QStringList labelBadges(const ProductLabelSettingsEntity& settings)
{
    // Width comes before height: 50 and 30 read as 50×30 with the unit behind.
    QStringList out{
        QString::number(settings.defaultWMm) + QStringLiteral("×") + QString::number(settings.defaultHMm)
            + QStringLiteral(" مم"),
        QStringLiteral("ارتفاع الباركود ") + QString::number(settings.defaultBarcodeHMm) + QStringLiteral(" مم"),
        QStringLiteral("نسخ افتراضية ") + QString::number(settings.defaultCopies),
    };
    if (settings.showPrice)
        out << settings.pricePrefix + QLatin1Char(' ') + settings.currency;
    return out;
}

PrintAddress printAddress(const QString& text)
{
    if (text.isEmpty())
        return {};
    // Only a web page goes to the browser: a file, a program's scheme or a relative path could
    // make the system run or open something else than a label.
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.isRelative() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        || url.host().isEmpty())
        return {PrintAddress::Kind::invalid, {}};
    return {PrintAddress::Kind::valid, url};
}

} // namespace kavo::products
