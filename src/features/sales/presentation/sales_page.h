#pragma once

#include "features/invoices/presentation/invoice_list_page.h"

// The sale invoices: totals, search, payment filter, queued sales and the server's sales.
class SalesPage : public InvoiceListPage {
    Q_OBJECT
public:
    explicit SalesPage(const PageContext& context, QWidget* parent = nullptr);
    kavo::invoices::SalesFilter filter() const { return static_cast<kavo::invoices::SalesFilter>(filterIndex()); }
};
