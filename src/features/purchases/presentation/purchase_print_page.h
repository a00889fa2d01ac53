#pragma once

#include "features/invoices/presentation/invoice_print_page.h"

// The print data of one purchase invoice, for those who may view purchases.
class PurchasePrintPage : public InvoicePrintPage {
    Q_OBJECT
public:
    PurchasePrintPage(const PageContext& context, std::int64_t id, QWidget* parent = nullptr);
};
