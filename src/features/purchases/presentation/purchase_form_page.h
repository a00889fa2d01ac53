#pragma once

#include "features/purchases/presentation/purchase_form_logic.h"
#include "features/invoices/presentation/invoice_form_page.h"
#include "shared/models/catalogue_records.h"
#include "shared/models/finance_records.h"
#include "shared/models/party_records.h"

#include <QCoro/QCoroTask>

#include <cstdint>
#include <optional>

class QComboBox;
class QLineEdit;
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

    SuggestingTextField* supplierField() const { return m_supplierField; }
    std::optional<std::int64_t> warehouseId() const { return m_warehouseId; }

private:
    bool canAccessForm() const override;
    QCoro::Task<void> loadInitialData() override;
    QCoro::Task<QList<SupplierEntity>> loadSuppliersSafely();
    QWidget* buildDataCard() override;
    void fillLines() override;
    bool validateBeforeSave() override;
    Json buildPayload() const override;
    IntroLook introLook() const override;
    QString readinessSubtitle() const override;
    kavo::invoice::Readiness readiness(const std::vector<kavo::invoice::InvoiceLine>& lines) const override;
    void takeScannedProduct(const ProductEntity& product) override;
    void syncSelectedSupplierFromText(const QString& text);
    kavo::purchaseform::PurchaseFormValues values() const;
    // The warehouse entries and the products each line offers, after a change of either.
    void showWarehouses();

    std::optional<std::int64_t> m_warehouseId;
    QList<SupplierEntity> m_suppliers;
    kavo::purchaseform::PurchaseFormFill m_fill;

    SuggestingTextField* m_supplierField = nullptr;
    QComboBox* m_warehouse = nullptr;
    QLineEdit* m_orderDate = nullptr;
    QLineEdit* m_dueDate = nullptr;
};
