#pragma once

#include "features/invoices/presentation/invoice_list_page.h"

// The purchase invoices: totals, search, payment filter, queued purchases and the server's ones.
class PurchasesPage : public InvoiceListPage {
    Q_OBJECT
public:
    explicit PurchasesPage(const PageContext& context, QWidget* parent = nullptr);
    kavo::invoices::PurchasesFilter filter() const
    {
        return static_cast<kavo::invoices::PurchasesFilter>(filterIndex());
    }
};
