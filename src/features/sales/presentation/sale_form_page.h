#pragma once

#include "features/invoices/presentation/invoice_form_page.h"
#include "features/sales/presentation/sale_form_logic.h"
#include "shared/models/catalogue_records.h"
#include "shared/models/finance_records.h"
#include "shared/models/party_records.h"

#include <cstdint>
#include <optional>

class QLineEdit;
class SoftBadge;
class SuggestingTextField;

// Entry of a new sale ("/sales/new") or change of an existing one ("/sales/:id/edit"). Loads the
// products, clients, cash accounts and the edited sale together, once; a new sale that the server
// cannot take waits in the offline queue. Closes with true after a save or a queued sale.
class SaleFormPage : public InvoiceFormPage {
    Q_OBJECT
public:
    SaleFormPage(const PageContext& context, std::optional<std::int64_t> id, QWidget* parent = nullptr);
    ~SaleFormPage() override;

    SuggestingTextField* clientField() const { return m_clientField; }
    std::optional<std::int64_t> selectedClientId() const { return m_selectedClientId; }

private:
    bool canAccessForm() const override;
    QCoro::Task<void> loadInitialData() override;
    QWidget* buildDataCard() override;
    void fillLines() override;
    bool validateBeforeSave() override;
    Json buildPayload() const override;
    IntroLook introLook() const override;
    QString readinessSubtitle() const override;
    kavo::invoice::Readiness readiness(const std::vector<kavo::invoice::InvoiceLine>& lines) const override;
    void summaryShown() override;
    void takeScannedProduct(const ProductEntity& product) override;
    void syncSelectedClientFromText(const QString& text);
    kavo::saleform::SaleFormValues values() const;

    std::optional<std::int64_t> m_selectedClientId;
    QList<ClientEntity> m_clients;
    kavo::saleform::SaleFormFill m_fill;

    SuggestingTextField* m_clientField = nullptr;
    SoftBadge* m_linkBadge = nullptr;
    QLineEdit* m_date = nullptr;
};
