#pragma once

#include "features/invoices/presentation/invoice_lines.h"
#include "features/invoices/presentation/invoice_save.h"
#include "shared/models/catalogue_records.h"
#include "shared/models/finance_records.h"
#include "shared/offline/client_generated_id.h"
#include "shared/theme/icons.h"
#include "shared/widgets/page.h"

#include <QCoro/QCoroTask>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class BusyButton;
class InvoiceLinesPanel;
class PageIntroCard;
class ProgressInsightCard;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QScrollArea;
class QVBoxLayout;

// What the sale and purchase entry forms share: rights first, one load, then the form kept as it
// is typed in: the summary cards, the invoice's data card, the lines, the error box and one save
// that may queue a new invoice. The words come from a Setup, the form's own fields from its Parts.
class InvoiceFormPage : public Page {
    Q_OBJECT
public:
    using Right = bool (*)(const AppUser*);

    // What tells the two forms apart besides their own fields.
    struct Setup {
        kavo::invoice::InvoiceKind kind;
        kavo::invoice::InvoiceUpdate update; // the save of an edit
        Right canCreate;
        Right canEdit;
        QString forbiddenCreate;
        QString forbiddenEdit;
        // The intro card; its stats are the page's.
        QString createTitle;
        QString editTitle;
        QString createSubtitle;
        QString editSubtitle;
        kavo::IconKind icon;
        QRgb gradientStart;
        QRgb gradientEnd;
        QString linesHint;
        QString lineNamePrefix;
        // The readiness card's subtitle, and its badges' words (the flags and counts are the form's).
        QString createReadiness;
        QString editReadiness;
        kavo::invoice::Readiness readinessWords;
        QString queued; // the snack bar of a queued invoice
    };

    // What a finished load hands the page. With an error the form keeps its initial values and
    // says why, and an edit cannot be saved from there.
    struct Loaded {
        std::optional<QString> error;
        QList<ProductEntity> products;
        QList<CashAccountEntity> cashAccounts;
        std::optional<std::int64_t> cashAccountId;
    };

    // The form's own fields and what they hold: its party, its dates, a warehouse. Made before the
    // page, and kept alive by a load that outlives the page: the load stores what it brings and
    // touches no widget.
    class Parts {
    public:
        virtual ~Parts() = default;
        // Starts every request of the form together; keeps its own share only when all succeed.
        virtual QCoro::Task<Loaded> load(ProviderContainer& container, std::optional<std::int64_t> id) = 0;
        virtual QWidget* buildDataCard(InvoiceFormPage& form) = 0;
        // Called once the lines panel exists, before the first summary.
        virtual void fillLines(InvoiceFormPage& form) = 0;
        virtual bool validate() = 0;
        virtual Json payload(const InvoiceFormPage& form) const = 0;
        // The readiness badges' party and place.
        virtual bool partyGiven() const = 0;
        virtual bool placeChosen(const InvoiceFormPage& form) const = 0;
        virtual void summaryShown() {}
        // Takes a product found by its barcode into the lines.
        virtual void takeScannedProduct(InvoiceFormPage& form, const ProductEntity& product) = 0;
    };

    InvoiceLinesPanel* linesPanel() const { return m_lines; }
    BusyButton* saveButton() const { return m_save; }
    std::optional<std::int64_t> cashAccountId() const { return m_cashAccountId; }
    const QList<ProductEntity>& products() const { return m_products; }

    // For the parts.
    bool isEditing() const { return m_id.has_value(); }
    void setProducts(QList<ProductEntity> products) { m_products = std::move(products); }
    QString amountPaidText() const;
    QString notesText() const;
    // The figures that follow typing: the intro and the payment and readiness cards, changed in
    // place so that a keystroke in a long invoice redraws only what it changed.
    void refreshSummary();
    QComboBox* addCashAccountSelector(QVBoxLayout* column, const QString& label);
    QLineEdit* addAmountPaidField(QVBoxLayout* column, const QString& text);
    QPlainTextEdit* addNotesField(QVBoxLayout* column, const QString& text);

protected:
    InvoiceFormPage(const PageContext& context, std::optional<std::int64_t> id, Setup setup,
                    std::shared_ptr<Parts> parts, QWidget* parent);

private:
    bool canAccessForm() const;
    QCoro::Task<void> loadInitialData();
    void render() override;
    void buildForm();
    void buildSummary();
    kavo::invoice::Readiness readiness(const std::vector<kavo::invoice::InvoiceLine>& lines) const;
    void showSaving(bool saving);
    QCoro::Task<void> save();
    QCoro::Task<void> scanBarcodeAndAddProduct();

    std::optional<std::int64_t> m_id;
    Setup m_setup;
    std::shared_ptr<Parts> m_parts;
    QString m_error;
    std::optional<std::int64_t> m_cashAccountId;
    QList<ProductEntity> m_products;
    QList<CashAccountEntity> m_cashAccounts;
    bool m_loading = true;
    bool m_saving = false;
    bool m_loadFailed = false;
    // A new invoice keeps its id across retries of the same payload.
    kavo::ClientGeneratedIdKeeper m_clientGeneratedId;
    QScrollArea* m_form = nullptr;
    QLineEdit* m_amountPaid = nullptr;
    QComboBox* m_cashAccount = nullptr;
    QPlainTextEdit* m_notes = nullptr;
    InvoiceLinesPanel* m_lines = nullptr;
    QVBoxLayout* m_summary = nullptr;
    PageIntroCard* m_intro = nullptr;
    ProgressInsightCard* m_payment = nullptr;
    QWidget* m_readiness = nullptr;
    QLabel* m_errorBox = nullptr;
    BusyButton* m_save = nullptr;
};
