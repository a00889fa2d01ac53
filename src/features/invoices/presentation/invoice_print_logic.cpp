/*
 * Flattens one invoice print record into the labelled rows, badges and item models of the print
 * preview. It keeps no state and recalculates nothing: totals, paid and due amounts are formatted
 * as the record gives them, so the preview repeats the record even where its figures don't add up.
 */
#include "features/invoices/presentation/invoice_print_logic.h"

#include "shared/widgets/formatters.h"

using namespace Qt::StringLiterals;

namespace kavo::invoices {

QString printModeBadge(const QString& defaultMode)
{
    // The comparison is exact: an empty mode, "Thermal" or an unknown value is shown as A4.
    return defaultMode == u"thermal" ? u"الوضع الافتراضي: حراري"_s : u"الوضع الافتراضي: A4"_s;
}

PrintPreviewModel printPreview(const InvoicePrintEntity& invoice)
{
    PrintPreviewModel m;
    m.title = invoice.title;
    m.subtitle = u"نسخة مرتبة للطباعة أو المراجعة النهائية قبل التسليم للعميل أو المورد."_s;
    m.stats = {{invoice.invoiceNumberLabel, invoice.invoiceNumber},
               {u"الإجمالي"_s, formatCurrency(invoice.totalAmount)},
               {u"المتبقي"_s, formatCurrency(invoice.dueAmount)}};
    // Rows are added even when their value is empty, so phone, address and notes keep their
    // positions.
    m.invoiceRows = {{invoice.invoiceDateLabel, invoice.invoiceDate},
                     {invoice.partyLabel, invoice.party.name},
                     {u"الهاتف"_s, invoice.party.phone},
                     {u"العنوان"_s, invoice.party.address},
                     {u"ملاحظات"_s, invoice.notes}};

    const InvoicePrintSettingsEntity& settings = invoice.printSettings;
    m.printBadges = {printModeBadge(settings.defaultMode),
                     u"عدد النسخ "_s + QString::number(settings.copies),
                     u"عرض الحراري "_s + QString::number(settings.thermalWidthMm) + u" مم"_s,
                     u"هامش الصفحة "_s + QString::number(settings.pageMarginMm) + u" مم"_s};

    const InvoiceCompanyEntity& company = invoice.company;
    // One visible field is enough to create all three rows; the hidden ones get an empty value.
    // With only showPhone set, the name and address rows are blank; with none set, companyRows
    // stays empty.
    if (company.showName || company.showPhone || company.showAddress)
        m.companyRows = {{u"اسم الشركة"_s, company.showName ? company.name : QString()},
                         {u"هاتف الشركة"_s, company.showPhone ? company.phone : QString()},
                         {u"عنوان الشركة"_s, company.showAddress ? company.address : QString()}};

    for (const InvoiceItemEntity& line : invoice.items) {
        PrintItemModel item;
        item.name = line.productName;
        item.description = line.description;
        // The SKU badge is optional and comes first, so the positions of the quantity, price and
        // total badges shift with it.
        if (!line.sku.isEmpty())
            item.badges << u"SKU "_s + line.sku;
        item.badges << u"الكمية "_s + formatCompactNumber(line.quantity) << u"السعر "_s + formatCurrency(line.unitPrice)
                    << u"الإجمالي "_s + formatCurrency(line.lineTotal);
        m.items << item;
    }

    m.totalRows = {{u"الإجمالي"_s, formatCurrency(invoice.totalAmount)},
                   {u"المدفوع"_s, formatCurrency(invoice.amountPaid)},
                   {u"المتبقي"_s, formatCurrency(invoice.dueAmount)}};
    // Appended after the amounts, so it is the last row when present.
    if (company.showThanks)
        m.totalRows << LabelledValue{u"تنويه"_s, u"شكرًا لتعاملكم معنا."_s};
    return m;
}

} // namespace kavo::invoices
