#pragma once

#include "features/invoices/presentation/invoice_form_page.h"

#include <cstdint>
#include <memory>
#include <optional>

class SuggestingTextField;

// Entry of a new purchase ("/purchases/new") or change of an existing one ("/purchases/:id/edit"):
// goods received from a supplier into a warehouse. Loads the products, suppliers (their failure
// only empties the suggestions), cash accounts and the edited purchase together, once; a new
// purchase that the server cannot take waits in the offline queue. Closes with true after a save.
class PurchaseFormPage : public InvoiceFormPage {
    Q_OBJECT
public:
    PurchaseFormPage(const PageContext& context, std::optional<std::int64_t> id, QWidget* parent = nullptr);
    ~PurchaseFormPage() override;

    SuggestingTextField* supplierField() const;
    std::optional<std::int64_t> warehouseId() const;

private:
    class Fields;
    PurchaseFormPage(const PageContext& context, std::optional<std::int64_t> id, std::shared_ptr<Fields> fields,
                     QWidget* parent);

    Fields* m_fields;
};
