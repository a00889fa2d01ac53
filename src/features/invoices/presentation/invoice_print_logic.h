#pragma once

#include "features/invoices/presentation/invoice_details_logic.h"
#include "shared/models/invoice_records.h"

#include <QList>
#include <QString>
#include <QStringList>

// What the print preview shows of the server's print data, without widgets. The amounts are the
// server's own: nothing is recomputed here.
namespace kavo::invoices {

// "الوضع الافتراضي: حراري" for exactly "thermal", else the A4 text.
QString printModeBadge(const QString& defaultMode);

struct PrintItemModel {
    QString name;
    QString description; // empty: no description line
    QStringList badges;  // the SKU badge only with a SKU, then quantity, price and total
};

struct PrintPreviewModel {
    QString title;
    QString subtitle;
    QList<LabelledValue> stats;
    QList<LabelledValue> invoiceRows;
    QStringList printBadges;
    QList<LabelledValue> companyRows; // none while no company flag is set
    QList<PrintItemModel> items;
    QList<LabelledValue> totalRows;
};
PrintPreviewModel printPreview(const InvoicePrintEntity& invoice);

} // namespace kavo::invoices
