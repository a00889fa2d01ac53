/*
 * Provides the sales and purchases lists, the details of one invoice of either kind and the
 * printed invoice, drawn from fixed records. invoicePreview puts the two sample repositories into
 * the container and then creates the page, so the page's requests end in the builders here. List,
 * details and print share those builders, which keeps the same lines and dates on the different
 * screens. Amounts are passed in or written out and not summed from the lines, so they have to be
 * kept in step by hand.
 */
#include "invoice_previews.h"

#include "features/purchases/presentation/purchase_details_page.h"
#include "features/purchases/presentation/purchases_page.h"
#include "features/purchases/purchases_repository.h"
#include "features/sales/presentation/sale_details_page.h"
#include "features/sales/presentation/sale_print_page.h"
#include "features/sales/presentation/sales_page.h"
#include "features/sales/sales_repository.h"

using namespace Qt::StringLiterals;

namespace {

// Computes the line total from quantity and price; the second sale line, 12.5 at 40, gives 500 and
// shows a fractional quantity.
InvoiceItemEntity line(const QString& name, const QString& sku, const QString& description, double qty, double price)
{
    InvoiceItemEntity i;
    i.productName = name;
    i.sku = sku;
    i.description = description;
    i.quantity = qty;
    i.unitPrice = price;
    i.lineTotal = qty * price;
    return i;
}

// The two lines are the same for any sale and come to 2450 + 500 = 2950, the amount used for sale
// 120 and for the details. itemsCount has to follow the number of lines. The second line has no
// SKU or description, which shows how the page copes with blanks.
SaleEntity sale(std::int64_t id, const QString& client, double amount, double paid, const QString& status)
{
    SaleEntity s;
    s.id = id;
    s.clientName = client;
    s.amount = amount;
    s.amountPaid = paid;
    s.status = status;
    s.saleDate = u"2026-12-14"_s;
    s.userId = 7;
    s.userName = u"سارة محمود"_s;
    s.itemsCount = 2;
    s.notes = u"التسليم خلال يومين."_s;
    s.items = {line(u"طابعة حرارية"_s, u"TP-80"_s, u"مع كابل USB"_s, 1, 2450), line(u"ورق حراري"_s, {}, {}, 12.5, 40)};
    return s;
}

// Has one line of 200 at 30, which gives 6000; the order number is made from the id.
PurchaseEntity purchase(std::int64_t id, const QString& supplier, double total, double paid, const QString& status)
{
    PurchaseEntity p;
    p.id = id;
    p.orderNumber = u"PO-"_s + QString::number(id);
    p.supplierName = supplier;
    p.warehouseName = u"المخزن الرئيسي"_s;
    p.totalAmount = total;
    p.amountPaid = paid;
    p.paymentStatus = status;
    p.orderDate = u"2026-12-10"_s;
    p.dueDate = u"2026-12-30"_s;
    p.userId = 7;
    p.userName = u"سارة محمود"_s;
    p.items = {line(u"ورق حراري"_s, u"PR-57"_s, {}, 200, 30)};
    return p;
}

class SampleSales : public SalesRepository {
public:
    using SalesRepository::SalesRepository;
    QCoro::Task<kavo::PaginatedList<SaleEntity>> fetchSales(QString) override
    {
        // One row for each payment state: paid in full, 600 of 1800 paid, and nothing paid. The
        // last also has no client name.
        auto page = kavo::PaginatedList<SaleEntity>::fromRows(
            {sale(120, u"شركة الأفق للتجارة"_s, 2950, 2950, u"مدفوعة"_s), sale(119, u"محمد علي"_s, 1800, 600, u"سداد جزئي"_s),
             sale(118, {}, 950, 0, u"غير مدفوعة"_s)});
        // Set after fromRows so that the page reports more sales than the three rows it holds.
        page.total = 120;
        co_return page;
    }
    // Any id gives the partly paid sale, with 2950 - 1000 = 1950 still due.
    QCoro::Task<SaleEntity> fetchSale(std::int64_t id) override { co_return sale(id, u"محمد علي"_s, 2950, 1000, u"سداد جزئي"_s); }
    QCoro::Task<InvoicePrintEntity> fetchSalePrint(std::int64_t) override
    {
        InvoicePrintEntity p;
        p.title = u"فاتورة بيع"_s;
        p.invoiceNumberLabel = u"رقم الفاتورة"_s;
        p.invoiceNumber = u"120"_s;
        p.invoiceDateLabel = u"التاريخ"_s;
        p.invoiceDate = u"2026-12-14"_s;
        p.partyLabel = u"العميل"_s;
        p.party = {u"محمد علي"_s, u"01001234567"_s, {}};
        // Filled by position, so the flags depend on the order in which the fields are declared.
        p.company = {u"زنترل للتجارة"_s, u"0223456789"_s, u"القاهرة"_s, true, true, false, true};
        p.printSettings.defaultMode = u"thermal"_s;
        p.totalAmount = 2950;
        p.amountPaid = 1000;
        // Written out and not computed: it must stay 2950 - 1000, in line with fetchSale.
        p.dueAmount = 1950;
        // Calls sale() just for its two lines; the blank and zero arguments are thrown away with
        // the rest of the record.
        p.items = sale(120, {}, 0, 0, {}).items;
        co_return p;
    }
};

class SamplePurchases : public PurchasesRepository {
public:
    using PurchasesRepository::PurchasesRepository;
    QCoro::Task<kavo::PaginatedList<PurchaseEntity>> fetchPurchases(QString) override
    {
        auto page = kavo::PaginatedList<PurchaseEntity>::fromRows(
            {purchase(118, u"مؤسسة النيل"_s, 6000, 6000, u"paid"_s), purchase(117, u"شركة الورق الحديث"_s, 18340.75, 10000, u"partial"_s)});
        // As with sales, the total is larger than the two rows given.
        page.total = 42;
        co_return page;
    }
    // Leaves 6000 - 2500 = 3500 to pay; the id changes nothing but the id field and the order
    // number.
    QCoro::Task<PurchaseEntity> fetchPurchase(std::int64_t id) override
    {
        co_return purchase(id, u"مؤسسة النيل"_s, 6000, 2500, u"partial"_s);
    }
};

} // namespace

QStringList invoicePreviewNames()
{
    return {u"sales"_s, u"purchases"_s, u"sale-details"_s, u"purchase-details"_s, u"invoice-print"_s};
}

// Both repositories are replaced whichever page is wanted, and before it is built. The caller owns
// the returned widget.
QWidget* invoicePreview(const QString& name, ProviderContainer& container, const PageContext& context)
{
    container.overrideWith(salesRepositoryProvider, [](ProviderContainer& c) -> std::unique_ptr<SalesRepository> {
        return std::make_unique<SampleSales>(c.read(apiClientProvider));
    });
    container.overrideWith(purchasesRepositoryProvider, [](ProviderContainer& c) -> std::unique_ptr<PurchasesRepository> {
        return std::make_unique<SamplePurchases>(c.read(apiClientProvider));
    });
    if (name == u"sales"_s)
        return new SalesPage(context);
    if (name == u"purchases"_s)
        return new PurchasesPage(context);
    if (name == u"sale-details"_s)
        return new SaleDetailsPage(context, 120);
    if (name == u"purchase-details"_s)
        return new PurchaseDetailsPage(context, 117);
    // Reached by "invoice-print" and by any name not tested above. The id 120 is the number that
    // fetchSalePrint writes on the invoice.
    return new SalePrintPage(context, 120);
}
