/*
 * Runs the entry form for a purchase on top of InvoiceFormPage, which receives a Setup of texts
 * and permission checks and a Fields object with the purchase's own behaviour. Fields::load
 * gathers the records and leaves the start values in m_fill; buildDataCard turns those into
 * widgets; fillLines and showWarehouses then need both the widgets and the form's products. From
 * there on the edited state lives in the widgets, in the form and in m_warehouseId, and payload
 * reads it back from those places, not from m_fill.
 */
#include "features/purchases/presentation/purchase_form_page.h"
#include "shared/theme/accent_colors.h"

#include "features/cash/cash_repository.h"
#include "features/products/products_repository.h"
#include "features/purchases/presentation/purchase_form_logic.h"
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
#include "shared/session/auth_controller.h"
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
        // Assigned once the whole answer is in, so the caller gets either the full list or an
        // empty one. The call itself sits inside the try too, which covers a throw before the
        // first suspension.
        items = (co_await suppliers.fetchSuppliers()).items;
    } catch (...) {
        items.clear();
    }
    co_return items;
}

InvoiceFormPage::Setup purchaseSetup()
{
    // Designated initialisers have to follow the order in which Setup declares its members, so a
    // new entry goes at its declared place and not simply at the end.
    return {
        .kind = invoice::InvoiceKind::purchase,
        .update = [](ProviderContainer& c, std::int64_t id, Json payload) -> QCoro::Task<void> {
            // The purchase the server sends back is dropped; the form learns of success by
            // completion and of failure by the exception. The lambda captures nothing, and id and
            // payload are copied into the coroutine, but the container is held by reference and
            // must outlive the request.
            co_await c.read(purchasesRepositoryProvider).updatePurchase(id, std::move(payload));
        },
        .canCreate = [](const AppUser* u) { return canCreatePurchases(u); },
        .canEdit = [](const AppUser* u) { return canEditPurchases(u); },
        .forbiddenCreate = QStringLiteral("صلاحياتك لا تسمح بإنشاء فواتير الشراء."),
        .forbiddenEdit = QStringLiteral("صلاحياتك لا تسمح بتعديل فواتير الشراء."),
        .createTitle = QStringLiteral("إنشاء فاتورة شراء"),
        .editTitle = QStringLiteral("تعديل فاتورة شراء"),
        .createSubtitle = QStringLiteral("سجل بيانات المورد والبنود الداخلة وحدد المدفوع قبل الحفظ."),
        .editSubtitle = QStringLiteral("حدّث المورد والبنود والمدفوع ثم احفظ التعديلات."),
        .icon = IconKind::cart,
        .gradientStart = kavo::theme::colors::plum,
        .gradientEnd = kavo::theme::colors::violet,
        .linesHint = QStringLiteral("أضف الأصناف الواردة أو استخدم الباركود وسيتم احتساب التكلفة تلقائيًا."),
        .lineNamePrefix = QStringLiteral("purchase_item_"),
        .createReadiness = QStringLiteral("راجع المورد والمخزن والبنود قبل حفظ الفاتورة."),
        .editReadiness = QStringLiteral("سيتم تعديل فاتورة الشراء مباشرة على الخادم."),
        .readinessWords = {.party = {QStringLiteral("مورد محدد"), kavo::theme::colors::settled},
                           .partyMissing = {QStringLiteral("مورد غير محدد"), kavo::theme::colors::amber},
                           .place = QStringLiteral("مخزن محدد"),
                           .placeMissing = QStringLiteral("بدون مخزن")},
        .queued = QStringLiteral("تم حفظ فاتورة الشراء محليًا وسيتم رفعها تلقائيًا عند عودة الاتصال."),
    };
}

} // namespace

// The supplier, the warehouse, the dates and what the form keeps of them.
class PurchaseFormPage::Fields final : public InvoiceFormPage::Parts {
public:
    // Starts as a blank purchase: today's date and one empty line. load hands the values on to
    // fillFromPurchase as its `current`, while the lines are replaced by what that function
    // returns.
    Fields()
    {
        m_fill.values.orderDate = todayText();
        m_fill.lines.emplace_back();
    }

    QCoro::Task<Loaded> load(ProviderContainer& c, std::optional<std::int64_t> id) override;
    QWidget* buildDataCard(InvoiceFormPage& form) override;
    void fillLines(InvoiceFormPage& form) override;
    // The supplier is the one field checked here. This dereferences m_supplierField, so
    // buildDataCard must have run; the same holds for partyGiven and payload.
    bool validate() override { return m_supplierField->validate(); }
    Json payload(const InvoiceFormPage& form) const override;
    // Blanks alone count as no supplier, in line with the validator in buildDataCard.
    bool partyGiven() const override { return !m_supplierField->lineEdit()->text().trimmed().isEmpty(); }
    bool placeChosen(const InvoiceFormPage&) const override { return m_warehouseId.has_value(); }
    void takeScannedProduct(InvoiceFormPage& form, const ProductEntity& product) override;

    // Null until buildDataCard creates it, like the other widget pointers below.
    SuggestingTextField* m_supplierField = nullptr;
    // The current warehouse, empty for none. Set by load, by the selector and by a scan; the
    // selector is redrawn from it in showWarehouses.
    std::optional<std::int64_t> m_warehouseId;

private:
    void syncSelectedSupplierFromText(InvoiceFormPage& form, const QString& text);
    // The warehouse entries and the products each line offers, after a change of either.
    void showWarehouses(InvoiceFormPage& form);

    // Serves twice: copied into the suggestions when the card is built, and searched by
    // storedSupplierName on typed text.
    QList<SupplierEntity> m_suppliers;
    // The start values only. Edits do not flow back into it, so calling fillLines again would
    // bring back the loaded lines.
    PurchaseFormFill m_fill;
    QComboBox* m_warehouse = nullptr;
    QLineEdit* m_orderDate = nullptr;
    QLineEdit* m_dueDate = nullptr;
};

// An empty id means a new purchase. The coroutine touches this and the container's repositories,
// so both have to stay alive until it ends.
QCoro::Task<InvoiceFormPage::Loaded> PurchaseFormPage::Fields::load(ProviderContainer& c,
                                                                    std::optional<std::int64_t> id)
{
    // One slot shared by the settle calls below. It is looked at once, after the awaits, so a
    // failing request does not cut the others short.
    auto first = invoice::makeFirstFailure();
    auto products = invoice::settle(c.read(productsRepositoryProvider).fetchProducts(), first);
    auto suppliers = invoice::settle(suppliersOrNone(c.read(suppliersRepositoryProvider)), first);
    auto accounts = invoice::settle(c.read(cashRepositoryProvider).fetchAccounts(), first);
    std::optional<QCoro::Task<std::optional<PurchaseEntity>>> purchase;
    // Wrapped in an optional because a new purchase has no request to start.
    if (id)
        purchase.emplace(invoice::settle(c.read(purchasesRepositoryProvider).fetchPurchase(*id), first));
    // QCoro tasks start running when they are created, so the requests are already under way side
    // by side; the awaits merely collect the results one after another.
    auto productPage = co_await std::move(products);
    auto supplierList = co_await std::move(suppliers);
    auto accountList = co_await std::move(accounts);
    std::optional<PurchaseEntity> edited;
    if (purchase)
        edited = co_await std::move(*purchase);
    // Has to come before the dereferences below, since a request that failed has no value to
    // offer. Leaving here also keeps m_fill, m_suppliers and m_warehouseId as they were.
    if (*first)
        co_return Loaded{.error = errorText(*first)};
    // The old values are passed in and then overwritten by the result. That works because the
    // function returns a new object, which is complete before the assignment starts.
    m_fill = fillFromPurchase(edited ? &*edited : nullptr, productPage->items, m_fill.values);
    m_suppliers = *supplierList;
    m_warehouseId = m_fill.values.warehouseId;
    co_return Loaded{.products = productPage->items,
                     .cashAccounts = *accountList,
                     .cashAccountId = m_fill.values.cashAccountId};
}

// Needs the selector made by buildDataCard and the form's products from load, because
// showWarehouses uses both.
void PurchaseFormPage::Fields::fillLines(InvoiceFormPage& form)
{
    form.linesPanel()->setLines(m_fill.lines);
    showWarehouses(form);
}

QWidget* PurchaseFormPage::Fields::buildDataCard(InvoiceFormPage& form)
{
    auto* inner = new QWidget;
    auto* column = new QVBoxLayout(inner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(new SectionHeader(QStringLiteral("بيانات الفاتورة"),
                                        QStringLiteral("حدد المورد والمخزن والتواريخ والصندوق قبل اعتماد عملية الشراء.")));

    // The suggestions are a copy of m_suppliers taken now, so suppliers loaded later would not
    // show up in this field. The callbacks keep plain pointers to this object and the form, which
    // must both outlive the field.
    m_supplierField = makeSuggestingTextField<SupplierEntity>(
        QStringLiteral("اسم المورد"), QStringLiteral("ابدأ كتابة الاسم وسيظهر اقتراح الموردين"),
        std::vector<SupplierEntity>(m_suppliers.begin(), m_suppliers.end()),
        [](const SupplierEntity& s) { return s.name; }, [page = &form](const SupplierEntity&) { page->refreshSummary(); },
        [this, page = &form](const QString& text) { syncSelectedSupplierFromText(*page, text); },
        [](const QString& text) -> std::optional<QString> {
            if (text.trimmed().isEmpty())
                return QStringLiteral("اسم المورد مطلوب");
            return std::nullopt;
        });
    m_supplierField->setObjectName(QStringLiteral("supplierNameField"));
    // Done after m_supplierField is assigned, because a text change can lead to
    // syncSelectedSupplierFromText, which goes through that member.
    m_supplierField->lineEdit()->setText(m_fill.values.supplierName);
    column->addWidget(m_supplierField);

    m_warehouse = makeRecordSelector(QStringLiteral("المخزن"));
    m_warehouse->setObjectName(QStringLiteral("warehouseSelector"));
    // QComboBox emits activated for a user's choice and not for changes made by code, so the
    // refill in showWarehouses does not come back here.
    QObject::connect(m_warehouse, &QComboBox::activated, &form, [this, page = &form](int index) {
        // The lines stay as they are; only what each line offers changes.
        m_warehouseId = recordChoiceAt(m_warehouse, index);
        // Refills the same selector that sent the signal, so index has to be turned into a
        // warehouse before this call.
        showWarehouses(*page);
        page->refreshSummary();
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

    // The amount, the cash account and the notes are kept by the form, and payload asks the form
    // for them.
    form.addAmountPaidField(column, m_fill.values.amountPaid);
    form.addCashAccountSelector(column, QStringLiteral("الصندوق"));
    form.addNotesField(column, m_fill.values.notes);
    return new SectionCard(inner);
}

// The options come from the full product list, not from the filtered one, so the other warehouses
// stay selectable. With product A in warehouse 3, B in 5 and C in none, the options are 3 and 5;
// choosing 3 offers A to the lines, and choosing none offers C.
void PurchaseFormPage::Fields::showWarehouses(InvoiceFormPage& form)
{
    QList<RecordChoice> choices;
    for (const WarehouseOption& w : warehouseOptions(form.products()))
        choices.append({w.id, w.name});
    fillRecordChoices(m_warehouse, choices);
    // The refill replaces the entries, so the choice is shown anew from m_warehouseId.
    showRecordChoice(m_warehouse, m_warehouseId);
    form.linesPanel()->setProducts(productsForWarehouse(form.products(), m_warehouseId));
}

// Setting the text can bring this method round again. It stops there, because storedSupplierName
// gives none once the text is exactly the stored name: " nile co" becomes "Nile Co", and the
// second pass changes nothing.
void PurchaseFormPage::Fields::syncSelectedSupplierFromText(InvoiceFormPage& form, const QString& text)
{
    // A known supplier's name typed in another letter case (or with blanks) becomes the stored one.
    if (const std::optional<QString> stored = storedSupplierName(m_suppliers, text))
        m_supplierField->lineEdit()->setText(*stored);
    // Runs without a match too, since partyGiven depends on the text and not on a known supplier.
    form.refreshSummary();
}

// The dates and the amount go on as the typed text; nothing is parsed or trimmed at this point.
Json PurchaseFormPage::Fields::payload(const InvoiceFormPage& form) const
{
    PurchaseFormValues v;
    v.supplierName = m_supplierField->lineEdit()->text();
    v.warehouseId = m_warehouseId;
    v.orderDate = m_orderDate->text();
    v.dueDate = m_dueDate->text();
    v.amountPaid = form.amountPaidText();
    v.cashAccountId = form.cashAccountId();
    v.notes = form.notesText();
    return buildPurchasePayload(v, form.linesPanel()->lines());
}

void PurchaseFormPage::Fields::takeScannedProduct(InvoiceFormPage& form, const ProductEntity& product)
{
    // mergeScannedProduct changes its arguments in place, so it works on copies that are handed
    // back to their owners below.
    QList<ProductEntity> products = form.products();
    std::vector<InvoiceLine> lines = form.linesPanel()->lines();
    std::optional<std::int64_t> warehouse = m_warehouseId;
    mergeScannedProduct(products, lines, warehouse, product);
    // The products and m_warehouseId must both be stored before showWarehouses reads them. If no
    // warehouse was chosen and the scanned product belongs to warehouse 4, the choice becomes 4
    // and the lines are offered that warehouse's products.
    form.setProducts(products);
    m_warehouseId = warehouse;
    form.linesPanel()->setLines(std::move(lines));
    showWarehouses(form);
}

// Delegates so that the new Fields object has a name: the base needs it for its own construction,
// and m_fields needs its address afterwards.
PurchaseFormPage::PurchaseFormPage(const PageContext& context, std::optional<std::int64_t> id, QWidget* parent)
    : PurchaseFormPage(context, id, std::make_shared<Fields>(), parent)
{
}

// The base is initialised first and gets a copy of the shared pointer. Moving it instead would
// leave `fields` empty and m_fields null.
PurchaseFormPage::PurchaseFormPage(const PageContext& context, std::optional<std::int64_t> id,
                                   std::shared_ptr<Fields> fields, QWidget* parent)
    : InvoiceFormPage(context, id, purchaseSetup(), fields, parent), m_fields(fields.get())
{
    setObjectName(QStringLiteral("purchaseFormPage"));
}

// m_fields is not deleted here, as ownership went to the base with the shared pointer.
PurchaseFormPage::~PurchaseFormPage() = default;

// Null as long as the data card has not been built.
SuggestingTextField* PurchaseFormPage::supplierField() const { return m_fields->m_supplierField; }

std::optional<std::int64_t> PurchaseFormPage::warehouseId() const { return m_fields->m_warehouseId; }
