#pragma once

#include "features/invoices/presentation/invoice_details_page.h"

// One sale invoice with its lines; edit and print as the rights allow.
class SaleDetailsPage : public InvoiceDetailsPage {
    Q_OBJECT
public:
    SaleDetailsPage(const PageContext& context, std::int64_t id, QWidget* parent = nullptr);
};
