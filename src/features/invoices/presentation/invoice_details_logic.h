#pragma once

#include "shared/models/invoice_records.h"

#include <QColor>
#include <QList>
#include <QString>

#include <cstdint>

// What the sale and purchase details screens show, without widgets.
namespace kavo::invoices {

// The details' figures, to the cent (kavo::money): the remainder held between 0 and the total (0
// for a total of 0 or less), the paid and remaining ratios held to 0..1 (0 for a total of 0 or
// less), the average line value (0 without lines).
struct DetailsFigures {
    double remaining = 0.0;
    double paidRatio = 0.0;
    double remainingRatio = 0.0;
    double averageLine = 0.0;
    bool owes = false;
};
DetailsFigures detailsFigures(double total, double paid, qsizetype lineCount);

// The ratio in whole per cent (halves away from zero) as a compact number, followed by "٪".
QString detailsPercentText(double ratio);

struct LabelledValue {
    QString label;
    QString value;
    friend bool operator==(const LabelledValue&, const LabelledValue&) = default;
};

struct InsightModel {
    QString title;
    QString value;
    double progress = 0.0;
    QString caption;
    QColor color;
};

// One invoice line's card.
struct LineCardModel {
    QString number;
    QString title;
    QString skuLine;     // empty: no SKU line
    QString totalText;
    QString quantityBadge;
    QString priceBadge;
    QString descriptionBadge;
    QColor descriptionColor;
    QString description; // empty: no description text
};
LineCardModel saleLineCard(const InvoiceItemEntity& line, int position);
LineCardModel purchaseLineCard(const InvoiceItemEntity& line, int position);

// Everything the details screen draws from one loaded invoice.
struct DetailsModel {
    bool purchase = false;
    QString introTitle;
    QString introSubtitle;
    QColor gradientStart;
    QColor gradientEnd;
    QList<LabelledValue> tiles;
    InsightModel paidInsight;
    InsightModel remainingInsight;
    QString summaryTitle;
    QString summarySubtitle;
    QString statusBadge;
    QColor statusColor;
    QList<LabelledValue> summaryRows;
    QString notesTitle;    // empty: no notes section
    QString notesSubtitle;
    QString notes;
    QString linesTitle;
    QString linesSubtitle;
    QString linesBadge;
    QList<LineCardModel> lines;
    QString editRoute;
    QString printRoute;
};
DetailsModel saleDetails(const SaleEntity& sale);
DetailsModel purchaseDetails(const PurchaseEntity& purchase);

} // namespace kavo::invoices
