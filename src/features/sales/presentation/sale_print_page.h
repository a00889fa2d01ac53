#pragma once

#include "features/invoices/presentation/invoice_print_page.h"

// The print data of one sale invoice, for those who may view sales.
class SalePrintPage : public InvoicePrintPage {
    Q_OBJECT
public:
    SalePrintPage(const PageContext& context, std::int64_t id, QWidget* parent = nullptr);
};
