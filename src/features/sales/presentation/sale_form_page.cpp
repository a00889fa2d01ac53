/*
 * Supplies what a sale adds to the shared invoice form: texts, permission checks and the update
 * call from saleSetup, and a Fields object that the form works through as its Parts. load fills
 * m_fill, m_clients and the linked client's id, and buildDataCard and fillLines turn these into
 * widgets, so load has to finish before them. From then on the widgets hold what the user types
 * and m_selectedClientId holds the link, and payload gathers both. Picking a suggestion or typing
 * a name can change the link, and the form is then asked to refresh its summary.
 */
#include "features/sales/presentation/sale_form_page.h"
#include "shared/theme/accent_colors.h"

#include "features/cash/cash_repository.h"
#include "features/clients/clients_repository.h"
#include "features/products/products_repository.h"
#include "features/invoices/presentation/invoice_form_parts.h"
#include "features/invoices/presentation/invoice_line_editor.h"
#include "features/invoices/presentation/invoice_lines_panel.h"
#include "features/invoices/presentation/invoice_load.h"
#include "features/invoices/presentation/invoice_save.h"
#include "features/sales/presentation/sale_form_logic.h"
#include "features/sales/sales_repository.h"
#include "shared/async/fire_and_forget.h"
#include "shared/auth/permissions.h"
#include "shared/errors/error_text.h"
#include "shared/scanner/barcode_scanner_page.h"
#include "shared/session/auth_controller.h"
#include "shared/theme/app_theme.h"
#include "shared/widgets/busy_button.h"
#include "shared/widgets/controls.h"
#include "shared/widgets/flow_layout.h"
#include "shared/widgets/formatters.h"
#include "shared/widgets/record_choice.h"
#include "shared/widgets/states/page_intro_card.h"
#include "shared/widgets/states/section_card.h"
#include "shared/widgets/suggesting_text_field.h"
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
using namespace kavo::saleform;
using kavo::invoice::InvoiceLine;

namespace {

InvoiceFormPage::Setup saleSetup()
{
    return {
        .kind = invoice::InvoiceKind::sale,
        .update = [](ProviderContainer& c, std::int64_t id, Json payload) -> QCoro::Task<void> {
            // The updated sale that comes back is dropped, since this callback yields nothing; an
            // exception from the repository passes on to whoever awaits it.
            co_await c.read(salesRepositoryProvider).updateSale(id, std::move(payload));
        },
        .canCreate = [](const AppUser* u) { return canCreateSales(u); },
        .canEdit = [](const AppUser* u) { return canEditSales(u); },
        .forbiddenCreate = QStringLiteral("صلاحياتك لا تسمح بإنشاء فواتير البيع."),
        .forbiddenEdit = QStringLiteral("صلاحياتك لا تسمح بتعديل فواتير البيع."),
        .createTitle = QStringLiteral("إنشاء فاتورة بيع"),
        .editTitle = QStringLiteral("تعديل فاتورة بيع"),
        .createSubtitle = QStringLiteral("اختر العميل والبنود وحدد المبلغ المدفوع قبل حفظ الفاتورة."),
        .editSubtitle = QStringLiteral("حدّث العميل والبنود والمبلغ المدفوع ثم احفظ التعديلات."),
        .icon = IconKind::receipt,
        .gradientStart = kavo::theme::colors::umber,
        .gradientEnd = kavo::theme::colors::orange,
        .linesHint = QStringLiteral("أضف المنتجات يدويًا أو بالباركود وسيُحسب الإجمالي تلقائيًا."),
        .lineNamePrefix = QStringLiteral("sale_item_"),
        .createReadiness = QStringLiteral("تأكد من اكتمال البيانات الأساسية قبل حفظ الفاتورة."),
        .editReadiness = QStringLiteral("الفاتورة ستُحدث مباشرة على الخادم عند الحفظ."),
        .readinessWords = {.party = {QStringLiteral("عميل مرتبط"), kavo::theme::colors::settled},
                           .partyMissing = {QStringLiteral("اسم يدوي"), kavo::theme::colors::gold},
                           .place = QStringLiteral("صندوق محدد"),
                           .placeMissing = QStringLiteral("بدون صندوق")},
        .queued = QStringLiteral("تم حفظ الفاتورة محليًا وسيتم رفعها تلقائيًا عند عودة الاتصال."),
    };
}

} // namespace

// The client, the sale's date and what the form keeps of them.
class SaleFormPage::Fields final : public InvoiceFormPage::Parts {
public:
    Fields()
    {
        // load passes these values to fillFromSale, where a new sale keeps this date; without it
        // the date field of a new sale would open empty.
        m_fill.values.saleDate = todayText();
        m_fill.lines.emplace_back();
    }

    QCoro::Task<Loaded> load(ProviderContainer& c, std::optional<std::int64_t> id) override;
    QWidget* buildDataCard(InvoiceFormPage& form) override;
    void fillLines(InvoiceFormPage& form) override;
    bool validate() override { return m_clientField->validate(); }
    Json payload(const InvoiceFormPage& form) const override;
    bool partyGiven() const override { return m_selectedClientId.has_value(); }
    bool placeChosen(const InvoiceFormPage& form) const override { return form.cashAccountId().has_value(); }
    void summaryShown() override;
    void takeScannedProduct(InvoiceFormPage& form, const ProductEntity& product) override;

    // Null until buildDataCard runs. validate and payload use it unchecked, so the card has to be
    // built before either is called.
    SuggestingTextField* m_clientField = nullptr;
    // No value means a name typed by hand. Set by load, by a picked suggestion and by typing, and
    // sent with the payload.
    std::optional<std::int64_t> m_selectedClientId;

private:
    void syncSelectedClientFromText(InvoiceFormPage& form, const QString& text);

    // Kept after the load because typed names are matched against it; the suggestion field gets a
    // copy of its own.
    QList<ClientEntity> m_clients;
    // Starting values only. Later edits stay in the widgets and are not written back here.
    SaleFormFill m_fill;
    SoftBadge* m_linkBadge = nullptr;
    QLineEdit* m_date = nullptr;
};

// Sends three requests for a new sale and four for an edited one. The members change only when no
// request failed; otherwise the first failure's text is returned and the earlier values stay.
QCoro::Task<InvoiceFormPage::Loaded> SaleFormPage::Fields::load(ProviderContainer& c, std::optional<std::int64_t> id)
{
    auto first = invoice::makeFirstFailure();
    // Started together; each records its failure if it is the first one.
    auto products = invoice::settle(c.read(productsRepositoryProvider).fetchProducts(), first);
    auto clients = invoice::settle(c.read(clientsRepositoryProvider).fetchClients(), first);
    auto accounts = invoice::settle(c.read(cashRepositoryProvider).fetchAccounts(), first);
    // Optional because a new sale has no id and so nothing to fetch.
    std::optional<QCoro::Task<std::optional<SaleEntity>>> sale;
    if (id)
        sale.emplace(invoice::settle(c.read(salesRepositoryProvider).fetchSale(*id), first));
    // The requests are already running, so awaiting them in turn takes about as long as the
    // slowest one, not their sum. Each is awaited even if an earlier one failed, so none is still
    // running when the failure is examined.
    auto productPage = co_await std::move(products);
    auto clientPage = co_await std::move(clients);
    auto accountList = co_await std::move(accounts);
    std::optional<SaleEntity> edited;
    if (sale)
        edited = co_await std::move(*sale);
    // Has to stay ahead of the lines below, which dereference the results unchecked: a failed
    // request leaves no value to read.
    if (*first)
        co_return Loaded{.error = errorText(*first)};
    // The current values are read while the new fill is being built, and m_fill is overwritten
    // only after that.
    m_fill = fillFromSale(edited ? &*edited : nullptr, m_fill.values);
    m_clients = clientPage->items;
    m_selectedClientId = m_fill.values.clientId;
    co_return Loaded{.products = productPage->items,
                     .cashAccounts = *accountList,
                     .cashAccountId = m_fill.values.cashAccountId};
}

// The panel gets the products before the lines that refer to them, the same order as in
// takeScannedProduct.
void SaleFormPage::Fields::fillLines(InvoiceFormPage& form)
{
    form.linesPanel()->setProducts(form.products());
    form.linesPanel()->setLines(m_fill.lines);
}

QWidget* SaleFormPage::Fields::buildDataCard(InvoiceFormPage& form)
{
    auto* inner = new QWidget;
    auto* column = new QVBoxLayout(inner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(new SectionHeader(QStringLiteral("بيانات الفاتورة"),
                                        QStringLiteral("اختر العميل وحدد التاريخ والمبلغ المدفوع والصندوق المستلم.")));

    // The callbacks keep `this` and the form's address, so both have to live at least as long as
    // the field can call them.
    m_clientField = makeSuggestingTextField<ClientEntity>(
        QStringLiteral("اسم العميل"), QStringLiteral("ابدأ كتابة الاسم وسيظهر اقتراح العملاء"),
        std::vector<ClientEntity>(m_clients.begin(), m_clients.end()), [](const ClientEntity& c) { return c.name; },
        [this, page = &form](const ClientEntity& c) {
            // Takes the id straight from the picked client, without the name lookup that typing
            // uses, which gives the first of several clients with one name.
            m_selectedClientId = c.id;
            page->refreshSummary();
        },
        [this, page = &form](const QString& text) { syncSelectedClientFromText(*page, text); },
        [](const QString& text) -> std::optional<QString> {
            // Only a blank name is refused. A name that matches no client passes, and the sale
            // then goes out without a client id.
            if (text.trimmed().isEmpty())
                return QStringLiteral("اسم العميل مطلوب");
            return std::nullopt;
        });
    m_clientField->setObjectName(QStringLiteral("clientNameField"));
    m_clientField->lineEdit()->setText(m_fill.values.clientName);
    column->addWidget(m_clientField);

    m_linkBadge = new SoftBadge(QString(), kavo::theme::color(kavo::theme::colors::brand));
    m_linkBadge->setObjectName(QStringLiteral("clientLinkBadge"));
    m_linkBadge->hide();
    column->addWidget(m_linkBadge, 0, Qt::AlignLeading);

    m_date = makeLineEdit();
    m_date->setObjectName(QStringLiteral("saleDateField"));
    m_date->setText(m_fill.values.saleDate);
    invoice::addLabelledField(column, QStringLiteral("تاريخ الفاتورة"), m_date);

    // These three inputs belong to the form, so payload asks the form for their contents; the name
    // and the date are read from the widgets kept here.
    form.addAmountPaidField(column, m_fill.values.amountPaid);
    form.addCashAccountSelector(column, QStringLiteral("الصندوق المستلم"));
    form.addNotesField(column, m_fill.values.notes);
    return new SectionCard(inner);
}

void SaleFormPage::Fields::syncSelectedClientFromText(InvoiceFormPage& form, const QString& text)
{
    // Typing links the first client of that name (any letter case, blanks around) and unlinks
    // otherwise; the typed text itself stays.
    const std::optional<std::int64_t> candidate = clientIdForName(m_clients, text);
    // Spares a refresh for each key press that changes nothing. If the only client is "Sara" with
    // id 5, typing "Sar" gives none and returns here, "Sara" gives 5 and goes on, and "Sarah"
    // gives none again and unlinks.
    if (candidate == m_selectedClientId)
        return;
    // Set before the refresh, because partyGiven and summaryShown read this member.
    m_selectedClientId = candidate;
    form.refreshSummary();
}

// Reads the widgets and not m_fill, which still holds the values from the load. The name goes in
// as typed, even when it is linked through a match that ignores case and outer blanks.
Json SaleFormPage::Fields::payload(const InvoiceFormPage& form) const
{
    SaleFormValues v;
    v.clientId = m_selectedClientId;
    v.clientName = m_clientField->lineEdit()->text();
    v.amountPaid = form.amountPaidText();
    v.saleDate = m_date->text();
    v.cashAccountId = form.cashAccountId();
    v.notes = form.notesText();
    return buildSalePayload(v, form.linesPanel()->lines());
}

void SaleFormPage::Fields::summaryShown()
{
    const bool linked = m_selectedClientId.has_value();
    // The badge follows the link alone: with id 12 the text ends in "#12", and without a link it
    // is hidden and there is no id to read.
    m_linkBadge->setVisible(linked);
    if (linked)
        m_linkBadge->setText(QStringLiteral("سيتم الربط مع عميل موجود #") + QString::number(*m_selectedClientId));
}

void SaleFormPage::Fields::takeScannedProduct(InvoiceFormPage& form, const ProductEntity& product)
{
    // The merge works on copies of the products and lines, which are then handed back to the form
    // and the panel.
    QList<ProductEntity> products = form.products();
    std::vector<InvoiceLine> lines = form.linesPanel()->lines();
    invoice::mergeScannedProduct(products, lines, product);
    // A changed count is the sign that the merge added the product. With 40 known products, a new
    // one makes 41 and both lists are replaced; a known one leaves 40 and only the lines are set
    // again.
    if (products.size() != form.products().size()) {
        form.setProducts(products);
        form.linesPanel()->setProducts(form.products());
    }
    form.linesPanel()->setLines(std::move(lines));
}

// Creates the Fields before the base class is built, so that the private constructor can give it
// to the base and also keep a typed pointer to it.
SaleFormPage::SaleFormPage(const PageContext& context, std::optional<std::int64_t> id, QWidget* parent)
    : SaleFormPage(context, id, std::make_shared<Fields>(), parent)
{
}

// `fields` is copied into the base, not moved, because fields.get() is read afterwards and would
// give null after a move. m_fields itself owns nothing and relies on the shared pointer given to
// the base.
SaleFormPage::SaleFormPage(const PageContext& context, std::optional<std::int64_t> id, std::shared_ptr<Fields> fields,
                           QWidget* parent)
    : InvoiceFormPage(context, id, saleSetup(), fields, parent), m_fields(fields.get())
{
    setObjectName(QStringLiteral("saleFormPage"));
}

SaleFormPage::~SaleFormPage() = default;

// Null until the data card has been built.
SuggestingTextField* SaleFormPage::clientField() const { return m_fields->m_clientField; }

std::optional<std::int64_t> SaleFormPage::selectedClientId() const { return m_fields->m_selectedClientId; }
