/*
 * Takes an invoice entry form from the rights check to the save. The constructor schedules one
 * load, render picks the forbidden notice, the loading notice or the form, and the form is built
 * once and kept, so typed text survives later renders. The parts supply the data card, the lines'
 * content, validation and payload, while the page holds the summary cards, the cash account, the
 * error box and the saving state. Coroutines hold a QPointer to the page and check it after a
 * wait, before they touch members.
 */
#include "features/invoices/presentation/invoice_form_page.h"

#include "features/products/products_repository.h"
#include "features/invoices/presentation/invoice_form_parts.h"
#include "features/invoices/presentation/invoice_lines_panel.h"
#include "shared/async/fire_and_forget.h"
#include "shared/errors/error_text.h"
#include "shared/offline/offline_store.h"
#include "shared/scanner/barcode_scanner_page.h"
#include "shared/session/auth_controller.h"
#include "shared/widgets/busy_button.h"
#include "shared/widgets/controls.h"
#include "shared/widgets/formatters.h"
#include "shared/widgets/record_choice.h"
#include "shared/widgets/states/page_intro_card.h"
#include "shared/widgets/states/progress_insight_card.h"
#include "shared/widgets/two_card_row.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace kavo;
using kavo::invoice::InvoiceLine;

InvoiceFormPage::InvoiceFormPage(const PageContext& context, std::optional<std::int64_t> id, Setup setup,
                                 std::shared_ptr<Parts> parts, QWidget* parent)
    : Page(context, parent), m_id(id), m_setup(std::move(setup)), m_parts(std::move(parts))
{
    watch(container().read(authControllerProvider));
    if (canAccessForm()) {
        // The page may be destroyed before the scheduled call runs; the guard is then null and no
        // load starts.
        QPointer<InvoiceFormPage> self(this);
        scheduleAfterCurrentEvent(this, [self] {
            if (self)
                fireAndForget(self->loadInitialData());
        });
    } else {
        // No load is started for a user without the right, so nothing else would clear the flag.
        m_loading = false;
    }
    render();
}

// The id decides which right is asked: edit when there is one, create when there is none. It is
// asked again on each render, not remembered from construction.
bool InvoiceFormPage::canAccessForm() const
{
    const AppUser* user = currentUser();
    return isEditing() ? m_setup.canEdit(user) : m_setup.canCreate(user);
}

QCoro::Task<void> InvoiceFormPage::loadInitialData()
{
    QPointer<InvoiceFormPage> self(this);
    // The parts live on while their requests run, even when the page closes meanwhile.
    const std::shared_ptr<Parts> parts = m_parts;
    Loaded loaded = co_await parts->load(container(), m_id);
    // What follows writes to members, so a page destroyed during the load must end here.
    if (!self)
        co_return;
    // The error is only stored here; buildForm shows it. The failed flag bars saving an edit,
    // while a new invoice can still be filled in and saved.
    if (loaded.error) {
        m_error = *loaded.error;
        m_loadFailed = true;
    } else {
        m_products = std::move(loaded.products);
        m_cashAccounts = std::move(loaded.cashAccounts);
        m_cashAccountId = loaded.cashAccountId;
    }
    // Cleared on failure too, and before render, which would otherwise show the loading notice
    // again.
    m_loading = false;
    render();
}

void InvoiceFormPage::render()
{
    // Rights come before the loading and form checks, so a form already built also gives way to
    // the notice once the right is gone.
    if (!canAccessForm())
        return showForbidden(isEditing() ? m_setup.forbiddenEdit : m_setup.forbiddenCreate);
    if (m_loading)
        return showLoading(isEditing() ? QStringLiteral("جاري تحميل بيانات الفاتورة...")
                                       : QStringLiteral("جاري تجهيز الفاتورة..."));
    if (!m_form)
        buildForm();
    setBody(m_form);
}

void InvoiceFormPage::buildForm()
{
    // Inside the page from the start: the widgets of a long form are styled once as they come,
    // not again each time the finished tree would move under a new parent.
    auto* body = new QWidget;
    m_form = makeScrollPage(body, this);
    keepBody(m_form);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(20, 20, 20, 24);
    column->setSpacing(16);

    // Put in first to hold the top place, but left empty: its cards need the lines and the paid
    // amount, which are made further down. buildSummary fills it at the end.
    m_summary = new QVBoxLayout;
    m_summary->setContentsMargins(0, 0, 0, 0);
    m_summary->setSpacing(16);
    column->addLayout(m_summary);
    // The parts must call addAmountPaidField by the time buildSummary runs, since the summary
    // reads m_amountPaid without a null check.
    column->addWidget(m_parts->buildDataCard(*this));

    m_lines = new InvoiceLinesPanel(
        m_setup.linesHint, m_setup.lineNamePrefix, [this] { fireAndForget(scanBarcodeAndAddProduct()); },
        [this] { refreshSummary(); }, body);
    column->addWidget(m_lines);
    m_parts->fillLines(*this);

    m_errorBox = invoice::makeErrorBox();
    invoice::showError(m_errorBox, m_error);
    column->addWidget(m_errorBox);
    m_save = invoice::makeSaveButton(isEditing());
    connect(m_save, &QPushButton::clicked, this, [this] { fireAndForget(save()); });
    column->addWidget(m_save);
    column->addStretch(1);
    // Besides showing the idle state, this disables the button at once when an edit failed to
    // load.
    showSaving(false);
    buildSummary();
}

void InvoiceFormPage::buildSummary()
{
    const auto& lines = m_lines->lines();
    const double total = invoice::invoiceTotal(lines);
    const bool editing = isEditing();
    // The order of the stats matters: refreshSummary updates the line count as index 0 and the
    // total as index 1.
    m_intro = new PageIntroCard(editing ? m_setup.editTitle : m_setup.createTitle,
                                editing ? m_setup.editSubtitle : m_setup.createSubtitle, m_setup.icon,
                                {{QStringLiteral("عدد البنود"), formatCompactNumber(static_cast<std::int64_t>(lines.size()))},
                                 {QStringLiteral("إجمالي الفاتورة"), formatCurrency(total)}},
                                nullptr, QColor::fromRgba(m_setup.gradientStart), QColor::fromRgba(m_setup.gradientEnd));
    m_intro->setObjectName(QStringLiteral("introCard"));
    m_summary->addWidget(m_intro);
    m_payment = invoice::makePaymentCard(total, invoice::paymentSummary(total, m_amountPaid->text()));
    m_readiness = invoice::makeReadinessCard(editing ? m_setup.editReadiness : m_setup.createReadiness,
                                             invoice::readinessBadges(readiness(lines)));
    m_summary->addWidget(new TwoCardRow(m_payment, m_readiness));
    m_parts->summaryShown();
}

// Starts from a copy of the setup's words and overwrites the flags and the count with the form's
// present state, so the setup itself stays unchanged.
invoice::Readiness InvoiceFormPage::readiness(const std::vector<InvoiceLine>& lines) const
{
    invoice::Readiness r = m_setup.readinessWords;
    r.partyGiven = m_parts->partyGiven();
    r.placeChosen = m_parts->placeChosen(*this);
    r.editing = isEditing();
    r.validLines = invoice::activeItemsCount(lines);
    return r;
}

QString InvoiceFormPage::amountPaidText() const { return m_amountPaid->text(); }

QString InvoiceFormPage::notesText() const { return m_notes->toPlainText(); }

QComboBox* InvoiceFormPage::addCashAccountSelector(QVBoxLayout* column, const QString& label)
{
    m_cashAccount = makeRecordSelector(label);
    m_cashAccount->setObjectName(QStringLiteral("cashAccountSelector"));
    fillRecordChoices(m_cashAccount, recordChoices(m_cashAccounts));
    showRecordChoice(m_cashAccount, m_cashAccountId);
    // activated comes from the user's choice only, so showing the loaded account above does not
    // set off a refresh before the cards exist.
    connect(m_cashAccount, &QComboBox::activated, this, [this](int index) {
        m_cashAccountId = recordChoiceAt(m_cashAccount, index);
        refreshSummary();
    });
    invoice::addLabelledField(column, label, m_cashAccount);
    return m_cashAccount;
}

QLineEdit* InvoiceFormPage::addAmountPaidField(QVBoxLayout* column, const QString& text)
{
    m_amountPaid = makeLineEdit();
    m_amountPaid->setObjectName(QStringLiteral("amountPaidField"));
    m_amountPaid->setText(text);
    // textEdited is not emitted by setText, so filling in the initial amount triggers no refresh.
    connect(m_amountPaid, &QLineEdit::textEdited, this, [this] { refreshSummary(); });
    invoice::addLabelledField(column, QStringLiteral("المبلغ المدفوع"), m_amountPaid);
    return m_amountPaid;
}

QPlainTextEdit* InvoiceFormPage::addNotesField(QVBoxLayout* column, const QString& text)
{
    m_notes = new QPlainTextEdit;
    m_notes->setObjectName(QStringLiteral("notesField"));
    m_notes->setPlainText(text);
    // Three text lines plus 24 pixels: with a line spacing of 20 the field is 84 high.
    m_notes->setFixedHeight(m_notes->fontMetrics().lineSpacing() * 3 + 24);
    m_notes->setTabChangesFocus(true);
    invoice::addLabelledField(column, QStringLiteral("ملاحظات"), m_notes);
    return m_notes;
}

void InvoiceFormPage::refreshSummary()
{
    // Until buildSummary has run there are no cards to update, and a change reported while the
    // lines are being filled ends here.
    if (!m_intro)
        return;
    const auto& lines = m_lines->lines();
    const double total = invoice::invoiceTotal(lines);
    m_intro->setStatValue(0, formatCompactNumber(static_cast<std::int64_t>(lines.size())));
    m_intro->setStatValue(1, formatCurrency(total));
    invoice::showPayment(m_payment, total, invoice::paymentSummary(total, m_amountPaid->text()));
    invoice::showReadiness(m_readiness, invoice::readinessBadges(readiness(lines)));
    m_parts->summaryShown();
}

void InvoiceFormPage::showSaving(bool saving)
{
    // setBusy goes first, so that the disabling below has the last word on the button.
    m_save->setBusy(saving);
    // An edit whose invoice did not load would replace the stored one with a blank one.
    if (!saving && isEditing() && m_loadFailed)
        m_save->setEnabled(false);
}

QCoro::Task<void> InvoiceFormPage::save()
{
    // A second click during a save does nothing. validate stands last, so it runs only when a save
    // could really start.
    if (m_saving || (isEditing() && m_loadFailed) || !m_parts->validate())
        co_return;
    // Set before the wait, during which the event loop can deliver further clicks.
    m_saving = true;
    m_error.clear();
    invoice::showError(m_errorBox, m_error);
    showSaving(true);
    // Built before the wait: edits made meanwhile do not change what is sent.
    Json payload = m_parts->payload(*this);
    // Only a new invoice is stamped; an edit is already identified by m_id.
    if (!isEditing())
        payload = m_clientGeneratedId.stamp(std::move(payload), container().read(offlineStoreProvider));
    QPointer<InvoiceFormPage> self(this);
    const SaveResult result = co_await invoice::saveInvoice(container(), m_setup.kind, m_setup.update, m_id, std::move(payload));
    if (!self)
        co_return;
    // Reset whatever the outcome, so that a failed save can be tried again from the same form.
    m_saving = false;
    showSaving(false);
    switch (result.outcome) {
    // A queued invoice closes the page just as a saved one does, with a message to tell the two
    // apart.
    case SaveResult::Outcome::queued:
        showSnackBar(m_setup.queued, 4000);
        closePage(true);
        break;
    case SaveResult::Outcome::saved:
        closePage(true);
        break;
    // The page stays open with what was typed, and the reason appears above the save button.
    case SaveResult::Outcome::failed:
        m_error = result.error;
        invoice::showError(m_errorBox, m_error);
        break;
    }
}

QCoro::Task<void> InvoiceFormPage::scanBarcodeAndAddProduct()
{
    QPointer<InvoiceFormPage> self(this);
    ProviderContainer& c = container();
    const std::optional<QString> code = co_await scanBarcode(navigator());
    // A scan that gives no code, or only spaces, ends without a message.
    if (!self || !code || code->trimmed().isEmpty())
        co_return;
    std::optional<ProductEntity> found;
    QString error;
    // A failed lookup is turned into text here and shown only after the page is known to be alive.
    try {
        const BarcodeLookupEntity lookup = co_await c.read(productsRepositoryProvider).lookupByBarcode(code->trimmed());
        found = lookup.product;
    } catch (...) {
        error = errorText(std::current_exception());
    }
    // The lookup is a second wait, so the earlier check no longer holds.
    if (!self)
        co_return;
    if (!found) {
        showSnackBar(error, 4000);
        co_return;
    }
    m_parts->takeScannedProduct(*this, *found);
    refreshSummary();
    showSnackBar(QStringLiteral("تمت إضافة ") + found->name + QStringLiteral(" من خلال الباركود."), 4000);
}
