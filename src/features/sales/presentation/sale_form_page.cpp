#include "features/sales/presentation/sale_form_page.h"
#include "shared/theme/accent_colors.h"

#include "features/auth/auth_controller.h"
#include "features/cash/cash_repository.h"
#include "features/clients/clients_repository.h"
#include "features/products/products_repository.h"
#include "features/invoices/presentation/invoice_form_parts.h"
#include "features/invoices/presentation/invoice_line_editor.h"
#include "features/invoices/presentation/invoice_lines_panel.h"
#include "features/invoices/presentation/invoice_load.h"
#include "features/invoices/presentation/invoice_save.h"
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

SaleFormPage::SaleFormPage(const PageContext& context, std::optional<std::int64_t> id, QWidget* parent)
    : InvoiceFormPage(context, id, invoice::InvoiceKind::sale,
                      {QStringLiteral("صلاحياتك لا تسمح بتعديل فواتير البيع."),
                       QStringLiteral("صلاحياتك لا تسمح بإنشاء فواتير البيع."),
                       QStringLiteral("أضف المنتجات يدويًا أو بالباركود وسيُحسب الإجمالي تلقائيًا."), QStringLiteral("sale_item_"),
                       QStringLiteral("تم حفظ الفاتورة محليًا وسيتم رفعها تلقائيًا عند عودة الاتصال.")},
                      parent)
{
    setObjectName(QStringLiteral("saleFormPage"));
    m_fill.values.saleDate = todayText();
    m_fill.lines.emplace_back();
    start();
}

SaleFormPage::~SaleFormPage() = default;

bool SaleFormPage::canAccessForm() const
{
    const AppUser* user = currentUser();
    return isEditing() ? canEditSales(user) : canCreateSales(user);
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
    auto accounts = invoice::settle(c.read(cashRepositoryProvider).fetchAccounts(), first);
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
    if (*first)
        co_return finishLoad(errorText(*first));
    m_fill = fillFromSale(edited ? &*edited : nullptr, m_fill.values);
    m_products = productPage->items;
    m_clients = clientPage->items;
    m_cashAccounts = *accountList;
    m_selectedClientId = m_fill.values.clientId;
    m_cashAccountId = m_fill.values.cashAccountId;
    finishLoad(std::nullopt);
}

void SaleFormPage::fillLines()
{
    m_lines->setProducts(m_products);
    m_lines->setLines(m_fill.lines);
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

    m_linkBadge = new SoftBadge(QString(), kavo::theme::color(kavo::theme::colors::brand));
    m_linkBadge->setObjectName(QStringLiteral("clientLinkBadge"));
    m_linkBadge->hide();
    column->addWidget(m_linkBadge, 0, Qt::AlignLeading);

    m_date = makeLineEdit();
    m_date->setObjectName(QStringLiteral("saleDateField"));
    m_date->setText(m_fill.values.saleDate);
    invoice::addLabelledField(column, QStringLiteral("تاريخ الفاتورة"), m_date);

    addAmountPaidField(column, m_fill.values.amountPaid);
    addCashAccountSelector(column, QStringLiteral("الصندوق المستلم"));
    addNotesField(column, m_fill.values.notes);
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

SaleFormPage::IntroLook SaleFormPage::introLook() const
{
    const bool editing = isEditing();
    return {editing ? QStringLiteral("تعديل فاتورة بيع") : QStringLiteral("إنشاء فاتورة بيع"),
            editing ? QStringLiteral("حدّث العميل والبنود والمبلغ المدفوع ثم احفظ التعديلات.")
                    : QStringLiteral("اختر العميل والبنود وحدد المبلغ المدفوع قبل حفظ الفاتورة."),
            IconKind::receipt, kavo::theme::colors::umber, kavo::theme::colors::orange};
}

QString SaleFormPage::readinessSubtitle() const
{
    return isEditing() ? QStringLiteral("الفاتورة ستُحدث مباشرة على الخادم عند الحفظ.")
                       : QStringLiteral("تأكد من اكتمال البيانات الأساسية قبل حفظ الفاتورة.");
}

invoice::Readiness SaleFormPage::readiness(const std::vector<InvoiceLine>& lines) const
{
    invoice::Readiness r;
    r.partyGiven = m_selectedClientId.has_value();
    r.placeChosen = m_cashAccountId.has_value();
    r.editing = isEditing();
    r.validLines = invoice::activeItemsCount(lines);
    r.party = {QStringLiteral("عميل مرتبط"), kavo::theme::colors::settled};
    r.partyMissing = {QStringLiteral("اسم يدوي"), kavo::theme::colors::gold};
    r.place = QStringLiteral("صندوق محدد");
    r.placeMissing = QStringLiteral("بدون صندوق");
    return r;
}

void SaleFormPage::summaryShown()
{
    const bool linked = m_selectedClientId.has_value();
    m_linkBadge->setVisible(linked);
    if (linked)
        m_linkBadge->setText(QStringLiteral("سيتم الربط مع عميل موجود #") + QString::number(*m_selectedClientId));
}

bool SaleFormPage::validateBeforeSave() { return m_clientField->validate(); }

Json SaleFormPage::buildPayload() const { return buildSalePayload(values(), m_lines->lines()); }

void SaleFormPage::takeScannedProduct(const ProductEntity& product)
{
    QList<ProductEntity> products = m_products;
    std::vector<InvoiceLine> lines = m_lines->lines();
    invoice::mergeScannedProduct(products, lines, product);
    if (products.size() != m_products.size()) {
        m_products = products;
        m_lines->setProducts(m_products);
    }
    m_lines->setLines(std::move(lines));
}
