#pragma once

#include "features/invoices/presentation/invoice_form_page.h"

#include <cstdint>
#include <memory>
#include <optional>

class SuggestingTextField;

// Entry of a new sale ("/sales/new") or change of an existing one ("/sales/:id/edit"). Loads the
// products, clients, cash accounts and the edited sale together, once; a new sale that the server
// cannot take waits in the offline queue. Closes with true after a save or a queued sale.
class SaleFormPage : public InvoiceFormPage {
    Q_OBJECT
public:
    SaleFormPage(const PageContext& context, std::optional<std::int64_t> id, QWidget* parent = nullptr);
    ~SaleFormPage() override;

    SuggestingTextField* clientField() const;
    std::optional<std::int64_t> selectedClientId() const;

private:
    class Fields;
    SaleFormPage(const PageContext& context, std::optional<std::int64_t> id, std::shared_ptr<Fields> fields,
                 QWidget* parent);

    Fields* m_fields;
};
