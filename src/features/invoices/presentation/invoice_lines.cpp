/*
 * Turns the texts typed into an invoice form into numbers, totals, payload items, payment figures
 * and badges. An InvoiceLine reads both its texts again in refresh() whenever one is set, so
 * invoiceTotal, activeItemsCount and itemsPayload use kept numbers and parse nothing.
 * chooseProduct and mergeScannedProduct change lines through the same setters, so a choice or a
 * scan updates the totals just as typing does. Nothing is shared between calls: the callers own
 * the lines and the products.
 */
#include "features/invoices/presentation/invoice_lines.h"

#include "shared/money/balance.h"
#include "shared/theme/accent_colors.h"
#include "shared/widgets/formatters.h"
#include "shared/widgets/number_text.h"

#include <algorithm>
#include <cmath>

namespace kavo::invoice {

InvoiceLine::InvoiceLine(std::optional<std::int64_t> productId, QString quantity, QString price)
    : productId(productId), m_quantity(std::move(quantity)), m_price(std::move(price))
{
    refresh();
}

void InvoiceLine::setQuantity(QString text)
{
    m_quantity = std::move(text);
    refresh();
}

void InvoiceLine::setPrice(QString text)
{
    m_price = std::move(text);
    refresh();
}

void InvoiceLine::refresh()
{
    m_quantityValue = readDecimalOrZero(m_quantity);
    m_priceValue = readDecimalOrZero(m_price);
    const double total = m_quantityValue * m_priceValue;
    // 1e200 x 1e200 overflows to infinity and is kept as 0; the quantity and the price keep their
    // own values.
    m_total = std::isfinite(total) ? total : 0.0;
}

double invoiceTotal(const std::vector<InvoiceLine>& lines)
{
    double sum = 0;
    for (const InvoiceLine& line : lines)
        sum += line.total();
    // Only absurd inputs (many totals near the largest double) get here; they count as unreadable.
    return std::isfinite(sum) ? sum : 0.0;
}

int activeItemsCount(const std::vector<InvoiceLine>& lines)
{
    return static_cast<int>(std::count_if(lines.begin(), lines.end(), [](const InvoiceLine& l) { return l.isActive(); }));
}

Json itemsPayload(const std::vector<InvoiceLine>& lines, const char* priceKey)
{
    Json items = Json::array();
    for (const InvoiceLine& line : lines) {
        // The quantity is not tested: a line with product 7 and quantity 0 is sent, though
        // activeItemsCount leaves it out. A line with quantity 5 and no product is skipped, though
        // invoiceTotal adds it.
        if (!line.productId)
            continue;
        Json item = Json::object();
        item["product_id"] = *line.productId;
        item["quantity"] = line.quantityValue();
        item[priceKey] = line.priceValue();
        item["line_total"] = line.total();
        items.push_back(std::move(item));
    }
    return items;
}

PaymentSummary paymentSummary(double total, const QString& paidText)
{
    PaymentSummary s;
    s.paid = readDecimalOrZero(paidText);
    // `paid` keeps what was typed and only the figures after it are held: 130 paid of 100 gives
    // paid 130, remaining 0, progress 1 and owing false.
    s.remaining = money::heldRemainder(total, s.paid);
    s.progress = money::ratio(s.paid, total);
    s.owing = money::owes(s.remaining);
    return s;
}

std::vector<ReadinessBadge> readinessBadges(const Readiness& r)
{
    namespace colors = kavo::theme::colors;
    return {r.partyGiven ? r.party : r.partyMissing,
            {formatCompactNumber(r.validLines) + QStringLiteral(" بند صالح"), colors::slate},
            r.placeChosen ? ReadinessBadge{r.place, colors::brand} : ReadinessBadge{r.placeMissing, colors::amber},
            {r.editing ? QStringLiteral("وضع تعديل مباشر") : QStringLiteral("وضع إنشاء"), colors::jade}};
}

QString writeWholeNumber(double value)
{
    if (!std::isfinite(value))
        return QStringLiteral("0");
    const double whole = std::round(value); // halves away from zero
    if (std::fabs(whole) >= 1e21)
        return writeDecimal(whole);
    // -0.4 rounds to negative zero, which QString::number would write as "-0".
    if (whole == 0)
        return QStringLiteral("0");
    return QString::number(whole, 'f', 0);
}

InvoiceLine lineFromItem(std::int64_t productId, double quantity, double unitPrice)
{
    return InvoiceLine(productId, writeDecimal(quantity), writeDecimal(unitPrice));
}

namespace {
const ProductEntity* findProduct(const QList<ProductEntity>& products, std::int64_t id)
{
    for (const ProductEntity& p : products)
        if (p.id == id)
            return &p;
    return nullptr;
}
} // namespace

void chooseProduct(InvoiceLine& line, std::optional<std::int64_t> productId, const QList<ProductEntity>& products)
{
    line.productId = productId;
    // Clearing the choice leaves the typed price as it is, and so does an id that is not in the
    // list.
    if (!productId)
        return;
    if (const ProductEntity* p = findProduct(products, *productId))
        line.setPrice(writeDecimal(p->unitPrice));
}

int mergeScannedProduct(QList<ProductEntity>& products, std::vector<InvoiceLine>& lines, const ProductEntity& product)
{
    if (!findProduct(products, product.id)) {
        QList<ProductEntity> extended = products;
        extended.append(product);
        products = std::move(extended);
    }
    for (size_t i = 0; i < lines.size(); ++i) {
        InvoiceLine& line = lines[i];
        if (line.productId != product.id)
            continue;
        // Rounded after the addition: 2.5 becomes "4", and unreadable text counts as 0 and becomes
        // "1".
        line.setQuantity(writeWholeNumber(line.quantityValue() + 1));
        if (!(line.priceValue() > 0))
            line.setPrice(writeDecimal(product.unitPrice));
        return static_cast<int>(i);
    }
    auto blank = std::find_if(lines.begin(), lines.end(), [](const InvoiceLine& l) { return !l.productId; });
    if (blank == lines.end()) {
        // Growing the vector may move its lines and invalidate `blank`, so it is taken again from
        // the end.
        lines.emplace_back();
        blank = std::prev(lines.end());
    }
    blank->productId = product.id;
    blank->setQuantity(QStringLiteral("1"));
    blank->setPrice(writeDecimal(product.unitPrice));
    return static_cast<int>(blank - lines.begin());
}

} // namespace kavo::invoice
