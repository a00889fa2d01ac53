#pragma once

#include "features/invoices/presentation/invoice_details_page.h"

// One purchase invoice with its lines; edit and print as the rights allow.
class PurchaseDetailsPage : public InvoiceDetailsPage {
    Q_OBJECT
public:
    PurchaseDetailsPage(const PageContext& context, std::int64_t id, QWidget* parent = nullptr);
};
