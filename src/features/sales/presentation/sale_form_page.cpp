#include "features/sales/presentation/sale_form_page.h"
#include "shared/theme/accent_colors.h"

#include "features/auth/auth_controller.h"
#include "features/clients/clients_repository.h"
#include "features/products/products_repository.h"
#include "features/sales/presentation/invoice_form_parts.h"
#include "features/sales/presentation/invoice_line_editor.h"
#include "features/sales/presentation/invoice_lines_panel.h"
#include "features/sales/presentation/invoice_load.h"
#include "features/sales/presentation/invoice_save.h"
#include "features/sales/sales_repository.h"
#include "shared/async/fire_and_forget.h"
#include "shared/auth/permissions.h"
#include "shared/errors/error_text.h"
#include "shared/scanner/barcode_scanner_page.h"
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

QColor rgb(QRgb value) { return QColor::fromRgba(value); }

} // namespace

SaleFormPage::SaleFormPage(const PageContext& context, std::optional<std::int64_t> id, QWidget* parent)
    : Page(context, parent), m_id(id)
{
    setObjectName(QStringLiteral("saleFormPage"));
    m_fill.values.saleDate = todayText();
    m_fill.lines.emplace_back();
    watch(container().read(authControllerProvider));
    if (canAccessForm()) {
        QPointer<SaleFormPage> self(this);
        scheduleAfterCurrentEvent(this, [self] {
            if (self)
                fireAndForget(self->loadInitialData());
        });
    } else {
        m_loading = false;
    }
    render();
}

SaleFormPage::~SaleFormPage() = default;

bool SaleFormPage::canAccessForm() const
{
    const AppUser* user = currentUser();
    return isEditing() ? canEditSales(user) : canCreateSales(user);
}

void SaleFormPage::render()
{
    if (!canAccessForm())
        return showForbidden(isEditing() ? QStringLiteral("صلاحياتك لا تسمح بتعديل فواتير البيع.")
                                         : QStringLiteral("صلاحياتك لا تسمح بإنشاء فواتير البيع."));
    if (m_loading)
        return showLoading(isEditing() ? QStringLiteral("جاري تحميل بيانات الفاتورة...")
                                       : QStringLiteral("جاري تجهيز الفاتورة..."));
    if (!m_form)
        buildForm();
    setBody(m_form);
}

QCoro::Task<void> SaleFormPage::loadInitialData()
{
    QPointer<SaleFormPage> self(this);
    ProviderContainer& c = container();
    const std::optional<std::int64_t> id = m_id;
    auto first = invoice::makeFirstFailure();
    // Started together; each records its failure if it is the first one.
    auto products = invoice::settle(c.read(productsRepositoryProvider).fetchProducts(), first);
    auto clients = invoice::settle(c.read(clientsRepositoryProvider).fetchClients(), first);
    auto accounts = invoice::settle(c.read(salesRepositoryProvider).fetchCashAccounts(), first);
    std::optional<QCoro::Task<std::optional<SaleEntity>>> sale;
    if (id)
        sale.emplace(invoice::settle(c.read(salesRepositoryProvider).fetchSale(*id), first));
    auto productPage = co_await std::move(products);
    auto clientPage = co_await std::move(clients);
    auto accountList = co_await std::move(accounts);
    std::optional<SaleEntity> edited;
    if (sale)
        edited = co_await std::move(*sale);
    if (!self)
        co_return;
    if (*first) {
        // The form keeps its initial values and says why; an edit cannot be saved from there.
        m_error = errorText(*first);
        m_loadFailed = true;
        m_loading = false;
        render();
        co_return;
    }
    m_fill = fillFromSale(edited ? &*edited : nullptr, m_fill.values);
    m_products = productPage->items;
    m_clients = clientPage->items;
    m_cashAccounts = *accountList;
    m_selectedClientId = m_fill.values.clientId;
    m_cashAccountId = m_fill.values.cashAccountId;
    m_loading = false;
    render();
}

void SaleFormPage::buildForm()
{
    // Inside the page from the start: the widgets of a long form are styled once as they come,
    // not again each time the finished tree would move under a new parent.
    auto* body = new QWidget;
    m_form = makeScrollPage(body, this);
    keepBody(m_form);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(20, 20, 20, 24);
    column->setSpacing(16);

    m_summary = new QVBoxLayout;
    m_summary->setContentsMargins(0, 0, 0, 0);
    column->addLayout(m_summary);
    column->addWidget(buildDataCard());

    m_lines = new InvoiceLinesPanel(
        QStringLiteral("أضف المنتجات يدويًا أو بالباركود وسيُحسب الإجمالي تلقائيًا."), QStringLiteral("sale_item_"),
        [this] { fireAndForget(scanBarcodeAndAddProduct()); }, [this] { refreshSummary(); });
    column->addWidget(m_lines);
    m_lines->setProducts(m_products);
    m_lines->setLines(m_fill.lines);

    m_errorBox = invoice::makeErrorBox();
    invoice::showError(m_errorBox, m_error);
    column->addWidget(m_errorBox);
    m_save = invoice::makeSaveButton(isEditing());
    connect(m_save, &QPushButton::clicked, this, [this] { fireAndForget(save()); });
    column->addWidget(m_save);
    column->addStretch(1);
    showSaving(false);
    refreshSummary();
}

QWidget* SaleFormPage::buildDataCard()
{
    auto* inner = new QWidget;
    auto* column = new QVBoxLayout(inner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(new SectionHeader(QStringLiteral("بيانات الفاتورة"),
                                        QStringLiteral("اختر العميل وحدد التاريخ والمبلغ المدفوع والصندوق المستلم.")));

    m_clientField = makeSuggestingTextField<ClientEntity>(
        QStringLiteral("اسم العميل"), QStringLiteral("ابدأ كتابة الاسم وسيظهر اقتراح العملاء"),
        std::vector<ClientEntity>(m_clients.begin(), m_clients.end()), [](const ClientEntity& c) { return c.name; },
        [this](const ClientEntity& c) {
            m_selectedClientId = c.id;
            refreshSummary();
        },
        [this](const QString& text) { syncSelectedClientFromText(text); },
        [](const QString& text) -> std::optional<QString> {
            if (text.trimmed().isEmpty())
                return QStringLiteral("اسم العميل مطلوب");
            return std::nullopt;
        });
    m_clientField->setObjectName(QStringLiteral("clientNameField"));
    m_clientField->lineEdit()->setText(m_fill.values.clientName);
    column->addWidget(m_clientField);

    m_linkBadge = new SoftBadge(QString(), rgb(kavo::theme::colors::brand));
    m_linkBadge->setObjectName(QStringLiteral("clientLinkBadge"));
    m_linkBadge->hide();
    column->addWidget(m_linkBadge, 0, Qt::AlignLeading);

    m_date = makeLineEdit();
    m_date->setObjectName(QStringLiteral("saleDateField"));
    m_date->setText(m_fill.values.saleDate);
    invoice::addLabelledField(column, QStringLiteral("تاريخ الفاتورة"), m_date);

    m_amountPaid = makeLineEdit();
    m_amountPaid->setObjectName(QStringLiteral("amountPaidField"));
    m_amountPaid->setText(m_fill.values.amountPaid);
    connect(m_amountPaid, &QLineEdit::textEdited, this, [this] { refreshSummary(); });
    invoice::addLabelledField(column, QStringLiteral("المبلغ المدفوع"), m_amountPaid);

    m_cashAccount = makeRecordSelector(QStringLiteral("الصندوق المستلم"));
    m_cashAccount->setObjectName(QStringLiteral("cashAccountSelector"));
    fillRecordChoices(m_cashAccount, recordChoices(m_cashAccounts));
    showRecordChoice(m_cashAccount, m_cashAccountId);
    connect(m_cashAccount, &QComboBox::activated, this, [this](int index) {
        m_cashAccountId = recordChoiceAt(m_cashAccount, index);
        refreshSummary();
    });
    invoice::addLabelledField(column, QStringLiteral("الصندوق المستلم"), m_cashAccount);

    m_notes = new QPlainTextEdit;
    m_notes->setObjectName(QStringLiteral("notesField"));
    m_notes->setPlainText(m_fill.values.notes);
    m_notes->setFixedHeight(m_notes->fontMetrics().lineSpacing() * 3 + 24);
    m_notes->setTabChangesFocus(true);
    invoice::addLabelledField(column, QStringLiteral("ملاحظات"), m_notes);
    return new SectionCard(inner);
}

void SaleFormPage::syncSelectedClientFromText(const QString& text)
{
    // Typing links the first client of that name (any letter case, blanks around) and unlinks
    // otherwise; the typed text itself stays.
    const std::optional<std::int64_t> candidate = clientIdForName(m_clients, text);
    if (candidate == m_selectedClientId)
        return;
    m_selectedClientId = candidate;
    refreshSummary();
}

SaleFormValues SaleFormPage::values() const
{
    SaleFormValues v;
    v.clientId = m_selectedClientId;
    v.clientName = m_clientField->lineEdit()->text();
    v.amountPaid = m_amountPaid->text();
    v.saleDate = m_date->text();
    v.cashAccountId = m_cashAccountId;
    v.notes = m_notes->toPlainText();
    return v;
}

void SaleFormPage::refreshSummary()
{
    if (!m_form)
        return;
    const auto& lines = m_lines->lines();
    const double total = invoice::invoiceTotal(lines);
    const invoice::PaymentSummary payment = invoice::paymentSummary(total, m_amountPaid->text());
    const bool editing = isEditing();

    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    auto* intro = new PageIntroCard(
        editing ? QStringLiteral("تعديل فاتورة بيع") : QStringLiteral("إنشاء فاتورة بيع"),
        editing ? QStringLiteral("حدّث العميل والبنود والمبلغ المدفوع ثم احفظ التعديلات.")
                : QStringLiteral("اختر العميل والبنود وحدد المبلغ المدفوع قبل حفظ الفاتورة."),
        IconKind::receipt,
        {{QStringLiteral("عدد البنود"), formatCompactNumber(static_cast<std::int64_t>(lines.size()))},
         {QStringLiteral("إجمالي الفاتورة"), formatCurrency(total)}},
        nullptr, rgb(kavo::theme::colors::umber), rgb(kavo::theme::colors::orange));
    intro->setObjectName(QStringLiteral("introCard"));
    column->addWidget(intro);
    const bool linked = m_selectedClientId.has_value();
    const bool accountChosen = m_cashAccountId.has_value();
    auto* readiness = invoice::makeReadinessCard(
        editing ? QStringLiteral("الفاتورة ستُحدث مباشرة على الخادم عند الحفظ.")
                : QStringLiteral("تأكد من اكتمال البيانات الأساسية قبل حفظ الفاتورة."),
        {new SoftBadge(linked ? QStringLiteral("عميل مرتبط") : QStringLiteral("اسم يدوي"),
                       rgb(linked ? kavo::theme::colors::settled : kavo::theme::colors::gold)),
         new SoftBadge(formatCompactNumber(invoice::activeItemsCount(lines)) + QStringLiteral(" بند صالح"), rgb(kavo::theme::colors::slate)),
         new SoftBadge(accountChosen ? QStringLiteral("صندوق محدد") : QStringLiteral("بدون صندوق"),
                       rgb(accountChosen ? kavo::theme::colors::brand : kavo::theme::colors::amber)),
         new SoftBadge(editing ? QStringLiteral("وضع تعديل مباشر") : QStringLiteral("وضع إنشاء"), rgb(kavo::theme::colors::jade))});
    column->addWidget(new TwoCardRow(invoice::makePaymentCard(total, payment), readiness));

    if (m_summaryContent) {
        m_summaryContent->hide();
        m_summaryContent->deleteLater();
    }
    m_summaryContent = content;
    m_summary->addWidget(content);

    m_linkBadge->setVisible(linked);
    if (linked)
        m_linkBadge->setText(QStringLiteral("سيتم الربط مع عميل موجود #") + QString::number(*m_selectedClientId));
}

void SaleFormPage::showSaving(bool saving)
{
    m_save->setBusy(saving);
    // An edit whose sale did not load would replace the stored sale with a blank one.
    if (!saving && isEditing() && m_loadFailed)
        m_save->setEnabled(false);
}

QCoro::Task<void> SaleFormPage::save()
{
    if (m_saving || (isEditing() && m_loadFailed) || !m_clientField->validate())
        co_return;
    m_saving = true;
    m_error.clear();
    invoice::showError(m_errorBox, m_error);
    showSaving(true);
    // Built before the wait: edits made meanwhile do not change what is sent.
    Json payload = buildSalePayload(values(), m_lines->lines());
    QPointer<SaleFormPage> self(this);
    const invoice::SaveResult result =
        co_await invoice::saveInvoice(container(), invoice::InvoiceKind::sale, m_id, std::move(payload));
    if (!self)
        co_return;
    m_saving = false;
    showSaving(false);
    switch (result.outcome) {
    case invoice::SaveResult::Outcome::queued:
        showSnackBar(QStringLiteral("تم حفظ الفاتورة محليًا وسيتم رفعها تلقائيًا عند عودة الاتصال."), 4000);
        closePage(true);
        break;
    case invoice::SaveResult::Outcome::saved:
        closePage(true);
        break;
    case invoice::SaveResult::Outcome::failed:
        m_error = result.error;
        invoice::showError(m_errorBox, m_error);
        break;
    }
}

QCoro::Task<void> SaleFormPage::scanBarcodeAndAddProduct()
{
    QPointer<SaleFormPage> self(this);
    ProviderContainer& c = container();
    const std::optional<QString> code = co_await scanBarcode(navigator());
    if (!self || !code || code->trimmed().isEmpty())
        co_return;
    std::optional<ProductEntity> found;
    QString error;
    try {
        const BarcodeLookupEntity lookup = co_await c.read(productsRepositoryProvider).lookupByBarcode(code->trimmed());
        found = lookup.product;
    } catch (...) {
        error = errorText(std::current_exception());
    }
    if (!self)
        co_return;
    if (!found) {
        showSnackBar(error, 4000);
        co_return;
    }
    QList<ProductEntity> products = m_products;
    std::vector<InvoiceLine> lines = m_lines->lines();
    invoice::mergeScannedProduct(products, lines, *found);
    if (products.size() != m_products.size()) {
        m_products = products;
        m_lines->setProducts(m_products);
    }
    m_lines->setLines(std::move(lines));
    refreshSummary();
    showSnackBar(QStringLiteral("تمت إضافة ") + found->name + QStringLiteral(" من خلال الباركود."), 4000);
}
