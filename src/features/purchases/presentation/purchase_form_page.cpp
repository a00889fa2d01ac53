#include "features/purchases/presentation/purchase_form_page.h"
#include "shared/theme/accent_colors.h"

#include "features/auth/auth_controller.h"
#include "features/cash/cash_repository.h"
#include "features/products/products_repository.h"
#include "features/purchases/purchases_repository.h"
#include "features/invoices/presentation/invoice_form_parts.h"
#include "features/invoices/presentation/invoice_lines_panel.h"
#include "features/invoices/presentation/invoice_load.h"
#include "features/invoices/presentation/invoice_save.h"
#include "features/suppliers/suppliers_repository.h"
#include "shared/async/fire_and_forget.h"
#include "shared/auth/permissions.h"
#include "shared/errors/error_text.h"
#include "shared/scanner/barcode_scanner_page.h"
#include "shared/widgets/busy_button.h"
#include "shared/widgets/controls.h"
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
using namespace kavo::purchaseform;
using kavo::invoice::InvoiceLine;

namespace {

// The supplier list only feeds suggestions: any failure (offline, a server without suppliers)
// gives none and never fails the form's load.
QCoro::Task<QList<SupplierEntity>> suppliersOrNone(SuppliersRepository& suppliers)
{
    QList<SupplierEntity> items;
    try {
        items = (co_await suppliers.fetchSuppliers()).items;
    } catch (...) {
        items.clear();
    }
    co_return items;
}

} // namespace

PurchaseFormPage::PurchaseFormPage(const PageContext& context, std::optional<std::int64_t> id, QWidget* parent)
    : InvoiceFormPage(context, id, invoice::InvoiceKind::purchase,
                      {QStringLiteral("صلاحياتك لا تسمح بتعديل فواتير الشراء."),
                       QStringLiteral("صلاحياتك لا تسمح بإنشاء فواتير الشراء."),
                       QStringLiteral("أضف الأصناف الواردة أو استخدم الباركود وسيتم احتساب التكلفة تلقائيًا."),
                       QStringLiteral("purchase_item_"),
                       QStringLiteral("تم حفظ فاتورة الشراء محليًا وسيتم رفعها تلقائيًا عند عودة الاتصال.")},
                      parent)
{
    setObjectName(QStringLiteral("purchaseFormPage"));
    m_fill.values.orderDate = todayText();
    m_fill.lines.emplace_back();
    start();
}

PurchaseFormPage::~PurchaseFormPage() = default;

bool PurchaseFormPage::canAccessForm() const
{
    const AppUser* user = currentUser();
    return isEditing() ? canEditPurchases(user) : canCreatePurchases(user);
}

QCoro::Task<QList<SupplierEntity>> PurchaseFormPage::loadSuppliersSafely()
{
    return suppliersOrNone(container().read(suppliersRepositoryProvider));
}

QCoro::Task<void> PurchaseFormPage::loadInitialData()
{
    QPointer<PurchaseFormPage> self(this);
    ProviderContainer& c = container();
    const std::optional<std::int64_t> id = m_id;
    auto first = invoice::makeFirstFailure();
    auto products = invoice::settle(c.read(productsRepositoryProvider).fetchProducts(), first);
    auto suppliers = invoice::settle(loadSuppliersSafely(), first);
    auto accounts = invoice::settle(c.read(cashRepositoryProvider).fetchAccounts(), first);
    std::optional<QCoro::Task<std::optional<PurchaseEntity>>> purchase;
    if (id)
        purchase.emplace(invoice::settle(c.read(purchasesRepositoryProvider).fetchPurchase(*id), first));
    auto productPage = co_await std::move(products);
    auto supplierList = co_await std::move(suppliers);
    auto accountList = co_await std::move(accounts);
    std::optional<PurchaseEntity> edited;
    if (purchase)
        edited = co_await std::move(*purchase);
    if (!self)
        co_return;
    if (*first)
        co_return finishLoad(errorText(*first));
    m_products = productPage->items;
    m_fill = fillFromPurchase(edited ? &*edited : nullptr, m_products, m_fill.values);
    m_suppliers = *supplierList;
    m_cashAccounts = *accountList;
    m_cashAccountId = m_fill.values.cashAccountId;
    m_warehouseId = m_fill.values.warehouseId;
    finishLoad(std::nullopt);
}

void PurchaseFormPage::fillLines()
{
    m_lines->setLines(m_fill.lines);
    showWarehouses();
}

QWidget* PurchaseFormPage::buildDataCard()
{
    auto* inner = new QWidget;
    auto* column = new QVBoxLayout(inner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(new SectionHeader(QStringLiteral("بيانات الفاتورة"),
                                        QStringLiteral("حدد المورد والمخزن والتواريخ والصندوق قبل اعتماد عملية الشراء.")));

    m_supplierField = makeSuggestingTextField<SupplierEntity>(
        QStringLiteral("اسم المورد"), QStringLiteral("ابدأ كتابة الاسم وسيظهر اقتراح الموردين"),
        std::vector<SupplierEntity>(m_suppliers.begin(), m_suppliers.end()),
        [](const SupplierEntity& s) { return s.name; }, [this](const SupplierEntity&) { refreshSummary(); },
        [this](const QString& text) { syncSelectedSupplierFromText(text); },
        [](const QString& text) -> std::optional<QString> {
            if (text.trimmed().isEmpty())
                return QStringLiteral("اسم المورد مطلوب");
            return std::nullopt;
        });
    m_supplierField->setObjectName(QStringLiteral("supplierNameField"));
    m_supplierField->lineEdit()->setText(m_fill.values.supplierName);
    column->addWidget(m_supplierField);

    m_warehouse = makeRecordSelector(QStringLiteral("المخزن"));
    m_warehouse->setObjectName(QStringLiteral("warehouseSelector"));
    connect(m_warehouse, &QComboBox::activated, this, [this](int index) {
        // The lines stay as they are; only what each line offers changes.
        m_warehouseId = recordChoiceAt(m_warehouse, index);
        showWarehouses();
        refreshSummary();
    });
    invoice::addLabelledField(column, QStringLiteral("المخزن"), m_warehouse);

    m_orderDate = makeLineEdit();
    m_orderDate->setObjectName(QStringLiteral("orderDateField"));
    m_orderDate->setText(m_fill.values.orderDate);
    invoice::addLabelledField(column, QStringLiteral("تاريخ الفاتورة"), m_orderDate);

    m_dueDate = makeLineEdit();
    m_dueDate->setObjectName(QStringLiteral("dueDateField"));
    m_dueDate->setText(m_fill.values.dueDate);
    invoice::addLabelledField(column, QStringLiteral("تاريخ الاستحقاق"), m_dueDate);

    addAmountPaidField(column, m_fill.values.amountPaid);
    addCashAccountSelector(column, QStringLiteral("الصندوق"));
    addNotesField(column, m_fill.values.notes);
    return new SectionCard(inner);
}

void PurchaseFormPage::showWarehouses()
{
    QList<RecordChoice> choices;
    for (const WarehouseOption& w : warehouseOptions(m_products))
        choices.append({w.id, w.name});
    fillRecordChoices(m_warehouse, choices);
    showRecordChoice(m_warehouse, m_warehouseId);
    m_lines->setProducts(productsForWarehouse(m_products, m_warehouseId));
}

void PurchaseFormPage::syncSelectedSupplierFromText(const QString& text)
{
    // A known supplier's name typed in another letter case (or with blanks) becomes the stored one.
    if (const std::optional<QString> stored = storedSupplierName(m_suppliers, text))
        m_supplierField->lineEdit()->setText(*stored);
    refreshSummary();
}

PurchaseFormValues PurchaseFormPage::values() const
{
    PurchaseFormValues v;
    v.supplierName = m_supplierField->lineEdit()->text();
    v.warehouseId = m_warehouseId;
    v.orderDate = m_orderDate->text();
    v.dueDate = m_dueDate->text();
    v.amountPaid = m_amountPaid->text();
    v.cashAccountId = m_cashAccountId;
    v.notes = m_notes->toPlainText();
    return v;
}

PurchaseFormPage::IntroLook PurchaseFormPage::introLook() const
{
    const bool editing = isEditing();
    return {editing ? QStringLiteral("تعديل فاتورة شراء") : QStringLiteral("إنشاء فاتورة شراء"),
            editing ? QStringLiteral("حدّث المورد والبنود والمدفوع ثم احفظ التعديلات.")
                    : QStringLiteral("سجل بيانات المورد والبنود الداخلة وحدد المدفوع قبل الحفظ."),
            IconKind::cart, kavo::theme::colors::plum, kavo::theme::colors::violet};
}

QString PurchaseFormPage::readinessSubtitle() const
{
    return isEditing() ? QStringLiteral("سيتم تعديل فاتورة الشراء مباشرة على الخادم.")
                       : QStringLiteral("راجع المورد والمخزن والبنود قبل حفظ الفاتورة.");
}

invoice::Readiness PurchaseFormPage::readiness(const std::vector<InvoiceLine>& lines) const
{
    invoice::Readiness r;
    r.partyGiven = !m_supplierField->lineEdit()->text().trimmed().isEmpty();
    r.placeChosen = m_warehouseId.has_value();
    r.editing = isEditing();
    r.validLines = invoice::activeItemsCount(lines);
    r.party = {QStringLiteral("مورد محدد"), kavo::theme::colors::settled};
    r.partyMissing = {QStringLiteral("مورد غير محدد"), kavo::theme::colors::amber};
    r.place = QStringLiteral("مخزن محدد");
    r.placeMissing = QStringLiteral("بدون مخزن");
    return r;
}

bool PurchaseFormPage::validateBeforeSave() { return m_supplierField->validate(); }

Json PurchaseFormPage::buildPayload() const { return buildPurchasePayload(values(), m_lines->lines()); }

void PurchaseFormPage::takeScannedProduct(const ProductEntity& product)
{
    QList<ProductEntity> products = m_products;
    std::vector<InvoiceLine> lines = m_lines->lines();
    std::optional<std::int64_t> warehouse = m_warehouseId;
    mergeScannedProduct(products, lines, warehouse, product);
    m_products = products;
    m_warehouseId = warehouse;
    m_lines->setLines(std::move(lines));
    showWarehouses();
}
