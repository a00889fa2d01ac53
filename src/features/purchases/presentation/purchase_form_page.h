#pragma once

#include "features/purchases/presentation/purchase_form_logic.h"
#include "shared/models/catalogue_records.h"
#include "shared/models/finance_records.h"
#include "shared/models/party_records.h"
#include "shared/widgets/page.h"

#include <QCoro/QCoroTask>

#include <cstdint>
#include <optional>

class BusyButton;
class InvoiceLinesPanel;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QScrollArea;
class QVBoxLayout;
class SuggestingTextField;

// Entry of a new purchase ("/purchases/new") or change of an existing one ("/purchases/:id/edit"):
// goods received from a supplier into a warehouse. Loads the products, suppliers (their failure
// only empties the suggestions), cash accounts and the edited purchase together, once; a new
// purchase that the server cannot take waits in the offline queue. Closes with true after a save.
class PurchaseFormPage : public Page {
    Q_OBJECT
public:
    PurchaseFormPage(const PageContext& context, std::optional<std::int64_t> id, QWidget* parent = nullptr);
    ~PurchaseFormPage() override;

    InvoiceLinesPanel* linesPanel() const { return m_lines; }
    SuggestingTextField* supplierField() const { return m_supplierField; }
    BusyButton* saveButton() const { return m_save; }
    std::optional<std::int64_t> warehouseId() const { return m_warehouseId; }
    const QList<ProductEntity>& products() const { return m_products; }

private:
    void render() override;
    bool isEditing() const { return m_id.has_value(); }
    bool canAccessForm() const;
    QCoro::Task<void> loadInitialData();
    QCoro::Task<QList<SupplierEntity>> loadSuppliersSafely();
    QCoro::Task<void> save();
    QCoro::Task<void> scanBarcodeAndAddProduct();
    void syncSelectedSupplierFromText(const QString& text);
    kavo::purchaseform::PurchaseFormValues values() const;

    void buildForm();
    QWidget* buildDataCard();
    // The warehouse entries and the products each line offers, after a change of either.
    void showWarehouses();
    void refreshSummary();
    void showSaving(bool saving);

    std::optional<std::int64_t> m_id;
    bool m_loading = true;
    bool m_saving = false;
    bool m_loadFailed = false;
    QString m_error;
    std::optional<std::int64_t> m_cashAccountId;
    std::optional<std::int64_t> m_warehouseId;
    QList<ProductEntity> m_products;
    QList<SupplierEntity> m_suppliers;
    QList<CashAccountEntity> m_cashAccounts;
    kavo::purchaseform::PurchaseFormFill m_fill;

    QScrollArea* m_form = nullptr;
    QVBoxLayout* m_summary = nullptr;
    QWidget* m_summaryContent = nullptr;
    SuggestingTextField* m_supplierField = nullptr;
    QComboBox* m_warehouse = nullptr;
    QLineEdit* m_orderDate = nullptr;
    QLineEdit* m_dueDate = nullptr;
    QLineEdit* m_amountPaid = nullptr;
    QComboBox* m_cashAccount = nullptr;
    QPlainTextEdit* m_notes = nullptr;
    InvoiceLinesPanel* m_lines = nullptr;
    QLabel* m_errorBox = nullptr;
    BusyButton* m_save = nullptr;
};
