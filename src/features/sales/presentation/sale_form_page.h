#pragma once

#include "features/sales/presentation/sale_form_logic.h"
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
class SoftBadge;
class SuggestingTextField;

// Entry of a new sale ("/sales/new") or change of an existing one ("/sales/:id/edit"). Loads the
// products, clients, cash accounts and the edited sale together, once; a new sale that the server
// cannot take waits in the offline queue. Closes with true after a save or a queued sale.
class SaleFormPage : public Page {
    Q_OBJECT
public:
    SaleFormPage(const PageContext& context, std::optional<std::int64_t> id, QWidget* parent = nullptr);
    ~SaleFormPage() override;

    InvoiceLinesPanel* linesPanel() const { return m_lines; }
    SuggestingTextField* clientField() const { return m_clientField; }
    BusyButton* saveButton() const { return m_save; }
    std::optional<std::int64_t> selectedClientId() const { return m_selectedClientId; }
    std::optional<std::int64_t> cashAccountId() const { return m_cashAccountId; }
    const QList<ProductEntity>& products() const { return m_products; }

private:
    void render() override;
    bool isEditing() const { return m_id.has_value(); }
    bool canAccessForm() const;
    QCoro::Task<void> loadInitialData();
    QCoro::Task<void> save();
    QCoro::Task<void> scanBarcodeAndAddProduct();
    void syncSelectedClientFromText(const QString& text);
    kavo::saleform::SaleFormValues values() const;

    void buildForm();
    QWidget* buildDataCard();
    // The figures that follow typing: the intro, the payment and readiness cards, the link badge.
    void refreshSummary();
    void showSaving(bool saving);

    std::optional<std::int64_t> m_id;
    bool m_loading = true;
    bool m_saving = false;
    bool m_loadFailed = false;
    QString m_error;
    QString m_initialDate;
    std::optional<std::int64_t> m_selectedClientId;
    std::optional<std::int64_t> m_cashAccountId;
    QList<ProductEntity> m_products;
    QList<ClientEntity> m_clients;
    QList<CashAccountEntity> m_cashAccounts;
    kavo::saleform::SaleFormFill m_fill;

    QScrollArea* m_form = nullptr;
    QVBoxLayout* m_summary = nullptr;
    QWidget* m_summaryContent = nullptr;
    SuggestingTextField* m_clientField = nullptr;
    SoftBadge* m_linkBadge = nullptr;
    QLineEdit* m_date = nullptr;
    QLineEdit* m_amountPaid = nullptr;
    QComboBox* m_cashAccount = nullptr;
    QPlainTextEdit* m_notes = nullptr;
    InvoiceLinesPanel* m_lines = nullptr;
    QLabel* m_errorBox = nullptr;
    BusyButton* m_save = nullptr;
};
