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
// that may queue a new invoice. A subclass calls start() at the end of its constructor.
class InvoiceFormPage : public Page {
    Q_OBJECT
public:
    InvoiceLinesPanel* linesPanel() const { return m_lines; }
    BusyButton* saveButton() const { return m_save; }
    std::optional<std::int64_t> cashAccountId() const { return m_cashAccountId; }
    const QList<ProductEntity>& products() const { return m_products; }

protected:
    struct Texts {
        QString forbiddenEdit;
        QString forbiddenCreate;
        QString linesHint;
        QString lineNamePrefix;
        QString queued; // the snack bar of a queued invoice
    };
    InvoiceFormPage(const PageContext& context, std::optional<std::int64_t> id, kavo::invoice::InvoiceKind kind,
                    Texts texts, QWidget* parent);
    void start();

    bool isEditing() const { return m_id.has_value(); }
    virtual bool canAccessForm() const = 0;
    virtual QCoro::Task<void> loadInitialData() = 0;
    // Ends the load: with an error the form keeps its initial values and says why, and an edit
    // cannot be saved from there.
    void finishLoad(std::optional<QString> error);
    virtual QWidget* buildDataCard() = 0;
    // Called once the lines panel exists, before the first summary.
    virtual void fillLines() = 0;
    virtual bool validateBeforeSave() = 0;
    virtual Json buildPayload() const = 0;
    // The intro card's words, icon and gradient; its stats are the base's.
    struct IntroLook {
        QString title;
        QString subtitle;
        kavo::IconKind icon;
        QRgb start;
        QRgb end;
    };
    virtual IntroLook introLook() const = 0;
    virtual QString readinessSubtitle() const = 0;
    virtual kavo::invoice::Readiness readiness(const std::vector<kavo::invoice::InvoiceLine>& lines) const = 0;
    virtual void summaryShown() {}
    // Takes a product found by its barcode into the lines.
    virtual void takeScannedProduct(const ProductEntity& product) = 0;

    // The figures that follow typing: the intro and the payment and readiness cards, changed in
    // place so that a keystroke in a long invoice redraws only what it changed.
    void refreshSummary();
    QComboBox* addCashAccountSelector(QVBoxLayout* column, const QString& label);
    QLineEdit* addAmountPaidField(QVBoxLayout* column, const QString& text);
    QPlainTextEdit* addNotesField(QVBoxLayout* column, const QString& text);

    std::optional<std::int64_t> m_id;
    QString m_error;
    std::optional<std::int64_t> m_cashAccountId;
    QList<ProductEntity> m_products;
    QList<CashAccountEntity> m_cashAccounts;
    QScrollArea* m_form = nullptr;
    QLineEdit* m_amountPaid = nullptr;
    QComboBox* m_cashAccount = nullptr;
    QPlainTextEdit* m_notes = nullptr;
    InvoiceLinesPanel* m_lines = nullptr;

private:
    void render() override;
    void buildForm();
    void buildSummary();
    void showSaving(bool saving);
    QCoro::Task<void> save();
    QCoro::Task<void> scanBarcodeAndAddProduct();

    kavo::invoice::InvoiceKind m_kind;
    Texts m_texts;
    bool m_loading = true;
    bool m_saving = false;
    bool m_loadFailed = false;
    // A new invoice keeps its id across retries of the same payload.
    kavo::ClientGeneratedIdKeeper m_clientGeneratedId;
    QVBoxLayout* m_summary = nullptr;
    PageIntroCard* m_intro = nullptr;
    ProgressInsightCard* m_payment = nullptr;
    QWidget* m_readiness = nullptr;
    QLabel* m_errorBox = nullptr;
    BusyButton* m_save = nullptr;
};
