/*
 * Turns a loaded sale or purchase into the texts, colours, ratios and routes a details screen
 * draws. saleDetails() and purchaseDetails() take the same steps: detailsFigures() derives the
 * remainder, the ratios and the average line, and the tiles, insights and status colour then draw
 * on that one result, so they agree on whether money is owed. The invoice's lines go through
 * lineCards(), which numbers them and passes each to the sale or purchase variant, both built on
 * lineCard(). Nothing is kept between calls.
 */
#include "features/invoices/presentation/invoice_details_logic.h"
#include "shared/theme/accent_colors.h"

#include "features/invoices/presentation/invoice_list_logic.h"
#include "shared/money/balance.h"
#include "shared/widgets/formatters.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace kavo::invoices {

namespace {

constexpr QRgb kOwing = kavo::theme::colors::amber;
constexpr QRgb kSettled = kavo::theme::colors::settled;
constexpr QRgb kBrand = kavo::theme::colors::brand;
constexpr QRgb kSlate = kavo::theme::colors::slate;
constexpr QRgb kGold = kavo::theme::colors::gold;

// Text made only of spaces counts as blank. Callers use this just to decide whether to show a
// text, and then show it untrimmed.
bool blank(const QString& text) { return text.trimmed().isEmpty(); }

// Fills what sale and purchase lines share. The price badge and the description badge with its
// colour are left to the caller, which relies on m.description staying empty for a blank
// description.
LineCardModel lineCard(const InvoiceItemEntity& line, int position)
{
    LineCardModel m;
    m.number = formatCompactNumber(position);
    m.title = line.productName;
    if (!blank(line.sku))
        m.skuLine = u"SKU: "_s + line.sku;
    m.totalText = formatCurrency(line.lineTotal);
    m.quantityBadge = u"الكمية "_s + formatCompactNumber(line.quantity);
    if (!blank(line.description))
        m.description = line.description;
    return m;
}

QString linesBadge(qsizetype count) { return formatCompactNumber(static_cast<std::int64_t>(count)) + u" بند"_s; }

// Only a truly empty status is replaced; one made of spaces is shown as it is.
QString statusOrUnset(const QString& status) { return status.isEmpty() ? u"غير محدد"_s : status; }

QString paymentState(bool owes) { return owes ? u"يوجد متبقي"_s : u"مسددة بالكامل"_s; }

template <class Make>
QList<LineCardModel> lineCards(const QList<InvoiceItemEntity>& items, Make make)
{
    QList<LineCardModel> out;
    out.reserve(items.size());
    // Positions count from 1, so the item at index 0 gets the number 1.
    for (qsizetype i = 0; i < items.size(); ++i)
        out << make(items.at(i), static_cast<int>(i + 1));
    return out;
}

} // namespace

DetailsFigures detailsFigures(double total, double paid, qsizetype lineCount)
{
    DetailsFigures f;
    f.remaining = money::heldRemainder(total, paid);
    f.paidRatio = money::ratio(paid, total);
    f.remainingRatio = money::ratio(f.remaining, total);
    f.averageLine = lineCount > 0 ? total / static_cast<double>(lineCount) : 0.0;
    // Judged on the held remainder, so an overpaid invoice does not count as owing.
    f.owes = money::owes(f.remaining);
    return f;
}

QString detailsPercentText(double ratio)
{
    // A ratio that is not finite reads as 0. Rounding can hide a small rest: 0.996 gives 99.6 and
    // then 100, so whether money is owed must come from DetailsFigures::owes and not from this
    // text.
    const double percent = std::round(std::isfinite(ratio) ? ratio * 100.0 : 0.0);
    return formatCompactNumber(percent) + u"٪"_s;
}

LineCardModel saleLineCard(const InvoiceItemEntity& line, int position)
{
    LineCardModel m = lineCard(line, position);
    m.priceBadge = u"السعر "_s + formatCurrency(line.unitPrice);
    // Asks the card and not the record, so a description of only spaces counts as missing.
    const bool described = !m.description.isEmpty();
    m.descriptionBadge = u"الوصف "_s + (described ? u"متوفر"_s : u"غير مضاف"_s);
    m.descriptionColor = QColor::fromRgba(described ? kGold : kSlate);
    return m;
}

// The same unitPrice is labelled as a cost here. The colours differ from a sale's too: gold marks
// a missing description here, but a present one on a sale line.
LineCardModel purchaseLineCard(const InvoiceItemEntity& line, int position)
{
    LineCardModel m = lineCard(line, position);
    m.priceBadge = u"التكلفة "_s + formatCurrency(line.unitPrice);
    const bool described = !m.description.isEmpty();
    m.descriptionBadge = described ? u"يوجد وصف"_s : u"بدون وصف إضافي"_s;
    m.descriptionColor = QColor::fromRgba(described ? kSettled : kGold);
    return m;
}

DetailsModel saleDetails(const SaleEntity& sale)
{
    const DetailsFigures f = detailsFigures(sale.amount, sale.amountPaid, sale.items.size());
    DetailsModel m;
    m.introTitle = u"فاتورة بيع #"_s + QString::number(sale.id);
    m.introSubtitle = u"بيانات الفاتورة، العميل، والمبالغ المدفوعة والمتبقية."_s;
    m.gradientStart = QColor::fromRgba(kavo::theme::colors::umber);
    m.gradientEnd = QColor::fromRgba(kavo::theme::colors::orange);
    m.tiles = {{u"الإجمالي"_s, formatCurrency(sale.amount)},
               {u"المدفوع"_s, formatCurrency(sale.amountPaid)},
               {u"المتبقي"_s, formatCurrency(f.remaining)}};
    // The caption shows the amount as recorded while the ratio is held. With 250 paid of 200, the
    // caption names 250 but the ratio stops at 1 and the remainder at 0.
    m.paidInsight = {u"نسبة التحصيل"_s, detailsPercentText(f.paidRatio), f.paidRatio,
                     u"تم تحصيل "_s + formatCurrency(sale.amountPaid) + u" من أصل "_s + formatCurrency(sale.amount),
                     QColor::fromRgba(kSettled)};
    m.remainingInsight = {u"المتبقي للتحصيل"_s, formatCurrency(f.remaining), f.remainingRatio,
                          u"متوسط قيمة البند "_s + formatCurrency(f.averageLine),
                          QColor::fromRgba(f.owes ? kOwing : kBrand)};
    m.summaryTitle = u"ملخص الفاتورة"_s;
    m.summarySubtitle = u"هوية العميل، حالة السداد، والبيانات التشغيلية الأساسية."_s;
    // The text is the stored status, while the colour follows the computed figures, so the colour
    // does not depend on how the status is worded.
    m.statusBadge = statusOrUnset(sale.status);
    m.statusColor = QColor::fromRgba(f.owes ? kOwing : kSettled);
    // The count row shows the record's own itemsCount; the average and the lines badge go by the
    // items actually loaded.
    m.summaryRows = {{u"العميل"_s, sale.clientName},
                     {u"المستخدم"_s, sale.userName},
                     {u"التاريخ"_s, sale.saleDate},
                     {u"عدد البنود"_s, formatCompactNumber(sale.itemsCount)},
                     {u"حالة السداد"_s, paymentState(f.owes)}};
    // The title is set together with the text because the page tests the title to decide whether
    // to draw the section.
    if (!blank(sale.notes)) {
        m.notesTitle = u"ملاحظات الفاتورة"_s;
        m.notesSubtitle = u"أي توضيحات إضافية مرتبطة بعملية البيع."_s;
        m.notes = sale.notes;
    }
    m.linesTitle = u"بنود الفاتورة"_s;
    m.linesSubtitle = u"تفصيل الأصناف والكميات والأسعار داخل الفاتورة."_s;
    m.linesBadge = linesBadge(sale.items.size());
    m.lines = lineCards(sale.items, saleLineCard);
    m.editRoute = u"/sales/"_s + QString::number(sale.id) + u"/edit"_s;
    m.printRoute = u"/sales/"_s + QString::number(sale.id) + u"/print"_s;
    return m;
}

DetailsModel purchaseDetails(const PurchaseEntity& purchase)
{
    const DetailsFigures f = detailsFigures(purchase.totalAmount, purchase.amountPaid, purchase.items.size());
    DetailsModel m;
    m.purchase = true;
    // The order number is for reading only; the edit and print routes below are built from the id.
    m.introTitle = u"فاتورة شراء "_s + purchase.orderNumber;
    m.introSubtitle = u"بيانات المورد، المبالغ المدفوعة، والبنود الداخلة للمخزن."_s;
    m.gradientStart = QColor::fromRgba(kavo::theme::colors::plum);
    m.gradientEnd = QColor::fromRgba(kavo::theme::colors::violet);
    m.tiles = {{u"الإجمالي"_s, formatCurrency(purchase.totalAmount)},
               {u"المدفوع"_s, formatCurrency(purchase.amountPaid)},
               {u"المتبقي"_s, formatCurrency(f.remaining)}};
    m.paidInsight = {u"نسبة السداد"_s, detailsPercentText(f.paidRatio), f.paidRatio,
                     u"تم سداد "_s + formatCurrency(purchase.amountPaid) + u" من أصل "_s
                         + formatCurrency(purchase.totalAmount),
                     QColor::fromRgba(kBrand)};
    // Takes the settled colour once nothing is owed, where a sale takes the brand colour.
    m.remainingInsight = {u"المتبقي للمورد"_s, formatCurrency(f.remaining), f.remainingRatio,
                          u"متوسط قيمة البند "_s + formatCurrency(f.averageLine),
                          QColor::fromRgba(f.owes ? kOwing : kSettled)};
    m.summaryTitle = u"ملخص الفاتورة"_s;
    m.summarySubtitle = u"بيانات المورد والمخزن والتشغيل المالي لهذه الفاتورة."_s;
    m.statusBadge = statusOrUnset(purchase.paymentStatus);
    m.statusColor = QColor::fromRgba(f.owes ? kOwing : kSettled);
    m.summaryRows = {{u"المورد"_s, purchase.supplierName},
                     {u"المخزن"_s, purchase.warehouseName},
                     {u"المستخدم"_s, purchase.userName},
                     {u"التاريخ"_s, purchase.orderDate},
                     {u"الاستحقاق"_s, purchase.dueDate},
                     {u"عدد البنود"_s, formatCompactNumber(static_cast<std::int64_t>(purchase.items.size()))},
                     {u"حالة السداد"_s, paymentState(f.owes)}};
    // A blank note leaves all three fields empty, as for a sale.
    if (!blank(purchase.notes)) {
        m.notesTitle = u"ملاحظات الفاتورة"_s;
        m.notesSubtitle = u"ملحوظات مرتبطة بعملية الشراء أو التوريد."_s;
        m.notes = purchase.notes;
    }
    m.linesTitle = u"بنود الفاتورة"_s;
    m.linesSubtitle = u"الأصناف الواردة والكميات والتكلفة الإجمالية لكل بند."_s;
    m.linesBadge = linesBadge(purchase.items.size());
    m.lines = lineCards(purchase.items, purchaseLineCard);
    m.editRoute = u"/purchases/"_s + QString::number(purchase.id) + u"/edit"_s;
    m.printRoute = u"/purchases/"_s + QString::number(purchase.id) + u"/print"_s;
    return m;
}

} // namespace kavo::invoices
