#pragma once

#include "shared/models/catalogue_records.h"
#include "shared/models/json_read.h"

#include <QColor>
#include <QList>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

// The lines of the sale and purchase entry forms, free of widgets: what the user typed, the totals
// derived from it and the merge of a scanned product. Both forms read their typed numbers
// leniently: text that is not a finite number counts as 0.
namespace kavo::invoice {

// One invoice line. Its total (quantity x price, each read leniently) is kept with the texts, so
// that a keystroke on one line of a long invoice reads that line only. A product that overflows
// counts as 0 like any unreadable input: no infinite value reaches a total, a text or a payload.
class InvoiceLine {
public:
    InvoiceLine() : InvoiceLine(std::nullopt, QStringLiteral("1"), QStringLiteral("0")) {}
    InvoiceLine(std::optional<std::int64_t> productId, QString quantity, QString price);

    std::optional<std::int64_t> productId;

    const QString& quantity() const { return m_quantity; }
    const QString& price() const { return m_price; }
    void setQuantity(QString text);
    void setPrice(QString text);

    double quantityValue() const { return m_quantityValue; }
    double priceValue() const { return m_priceValue; }
    double total() const { return m_total; }
    // Has a product and a quantity above 0.
    bool isActive() const { return productId.has_value() && m_quantityValue > 0; }

private:
    void refresh();

    QString m_quantity;
    QString m_price;
    double m_quantityValue = 0;
    double m_priceValue = 0;
    double m_total = 0;
};

// The sum of every line's total, with or without a product.
double invoiceTotal(const std::vector<InvoiceLine>& lines);
// Lines with a product and a quantity above 0.
int activeItemsCount(const std::vector<InvoiceLine>& lines);

// The "items" of a payload: one object per line that has a product, in line order, with
// product_id, quantity, the price under `priceKey` (unit_price or unit_cost) and line_total.
Json itemsPayload(const std::vector<InvoiceLine>& lines, const char* priceKey);

// The payment card's figures for a total and the typed amount paid, to the cent (kavo::money).
struct PaymentSummary {
    double paid = 0;
    double remaining = 0; // held between 0 and the total; 0 for a total of 0 or below
    double progress = 0;  // paid / total held between 0 and 1; 0 for a total of 0 or below
    bool owing = false;   // remaining above 0.01
};
PaymentSummary paymentSummary(double total, const QString& paidText);

// One badge of the readiness card ("جاهزية الحفظ").
struct ReadinessBadge {
    QString text;
    QRgb color = 0;
    bool operator==(const ReadinessBadge&) const = default;
};

// What the form knows of its party (the linked client, the supplier's name) and its place (the
// cash account, the warehouse), and the words for each case.
struct Readiness {
    bool partyGiven = false;
    bool placeChosen = false;
    bool editing = false;
    int validLines = 0;
    ReadinessBadge party;        // when given
    ReadinessBadge partyMissing;
    QString place;               // when chosen
    QString placeMissing;
};
// The four badges in their order: the party, the valid lines, the place and the mode.
std::vector<ReadinessBadge> readinessBadges(const Readiness& r);

// A number in whole units, halves away from zero, as the scan writes a raised quantity ("3").
QString writeWholeNumber(double value);

// The line of a loaded invoice item: its product and its numbers written as decimals ("2.0").
InvoiceLine lineFromItem(std::int64_t productId, double quantity, double unitPrice);

// What choosing a product in a line's selector does: the product and, when one was chosen, its
// unit price replaces the typed price. The quantity stays.
void chooseProduct(InvoiceLine& line, std::optional<std::int64_t> productId, const QList<ProductEntity>& products);

// Merges a scanned product into the form: appends it to the offered products when none has its id,
// then raises the quantity of the first line that holds it (its price becomes the product's only
// when it does not read above 0), or fills the first line without a product, or a new line at the
// end. Answers the index of the line that changed.
int mergeScannedProduct(QList<ProductEntity>& products, std::vector<InvoiceLine>& lines, const ProductEntity& product);

} // namespace kavo::invoice
