/*
 * Opens the sale and purchase forms on an existing invoice of three lines, fed by fixed records.
 * invoiceFormPreview replaces six repositories in the container and then builds the form, which
 * gets its invoice, products, parties and cash account from them. The records are tied together by
 * id: invoice lines point to products 1 to 3, the sale to client 5, and both invoices to cash
 * account 1. Changing an id in one sample means changing it wherever it is referred to.
 */
#include "invoice_form_previews.h"

#include "features/cash/cash_repository.h"
#include "features/clients/clients_repository.h"
#include "features/products/products_repository.h"
#include "features/purchases/presentation/purchase_form_page.h"
#include "features/purchases/purchases_repository.h"
#include "features/sales/presentation/sale_form_page.h"
#include "features/sales/sales_repository.h"
#include "features/suppliers/suppliers_repository.h"

using namespace Qt::StringLiterals;

namespace {

// Places the product in warehouse 1, the same one the sample purchase is entered for.
ProductEntity product(std::int64_t id, const QString& name, const QString& sku, double price, double quantity)
{
    ProductEntity p;
    p.id = id;
    p.name = name;
    p.sku = sku;
    p.unitPrice = price;
    p.quantity = quantity;
    p.warehouseId = 1;
    p.warehouseName = u"المخزن الرئيسي"_s;
    return p;
}

// The ids 1, 2 and 3 are the ones passed to item() by the sale and the purchase.
QList<ProductEntity> catalogue()
{
    return {product(1, u"طابعة حرارية"_s, u"TP-80"_s, 2450, 14), product(2, u"ورق حراري"_s, u"PR-57"_s, 40, 320),
            product(3, u"قارئ باركود"_s, u"BC-20"_s, 890, 9)};
}

// Carries the product's id but no name, so a name has to come from the catalogue. The line total
// is computed: 12 at 40 gives 480.
InvoiceItemEntity item(std::int64_t productId, double quantity, double price)
{
    InvoiceItemEntity i;
    i.productId = productId;
    i.quantity = quantity;
    i.unitPrice = price;
    i.lineTotal = quantity * price;
    return i;
}

class SampleProducts : public ProductsRepository {
public:
    using ProductsRepository::ProductsRepository;
    // Ignores its argument and gives the same three products whatever is asked for.
    QCoro::Task<kavo::PaginatedList<ProductEntity>> fetchProducts(QString) override
    {
        co_return kavo::PaginatedList<ProductEntity>::fromRows(catalogue());
    }
};

class SampleClients : public ClientsRepository {
public:
    using ClientsRepository::ClientsRepository;
    QCoro::Task<kavo::PaginatedList<ClientEntity>> fetchClients(QString) override
    {
        ClientEntity c;
        // Matches clientId in the sample sale.
        c.id = 5;
        c.name = u"محمد علي"_s;
        co_return kavo::PaginatedList<ClientEntity>::fromRows({c});
    }
};

class SampleSuppliers : public SuppliersRepository {
public:
    using SuppliersRepository::SuppliersRepository;
    QCoro::Task<kavo::PaginatedList<SupplierEntity>> fetchSuppliers(QString) override
    {
        SupplierEntity s;
        s.id = 3;
        // The sample purchase names its supplier with this same text, so the two should change
        // together.
        s.name = u"مؤسسة النيل"_s;
        co_return kavo::PaginatedList<SupplierEntity>::fromRows({s});
    }
};

class SampleSales : public SalesRepository {
public:
    using SalesRepository::SalesRepository;
    // Echoes the id it is asked for; the rest is fixed. The lines come to 2450 + 480 + 890 = 3820,
    // of which 2000 is paid, leaving 1820 open.
    QCoro::Task<SaleEntity> fetchSale(std::int64_t id) override
    {
        SaleEntity s;
        s.id = id;
        s.clientId = 5;
        s.clientName = u"محمد علي"_s;
        s.cashAccountId = 1;
        s.amountPaid = 2000;
        s.saleDate = u"2026-12-14"_s;
        s.notes = u"التسليم خلال يومين."_s;
        s.items = {item(1, 1, 2450), item(2, 12, 40), item(3, 1, 890)};
        co_return s;
    }
};

// Offers a single account, with the id that both sample invoices were paid through.
class SampleCash : public CashRepository {
public:
    using CashRepository::CashRepository;
    QCoro::Task<QList<CashAccountEntity>> fetchAccounts() override
    {
        CashAccountEntity a;
        a.id = 1;
        a.name = u"الخزنة الرئيسية"_s;
        co_return QList<CashAccountEntity>{a};
    }
};

class SamplePurchases : public PurchasesRepository {
public:
    using PurchasesRepository::PurchasesRepository;
    // Also echoes the id, which goes into the order number: 117 becomes PO-117. The lines come to
    // 6000 + 4200 + 2100 = 12300 with 5000 paid, leaving 7300. The prices are lower than in
    // catalogue(), for example 30 against 40 for product 2.
    QCoro::Task<PurchaseEntity> fetchPurchase(std::int64_t id) override
    {
        PurchaseEntity p;
        p.id = id;
        p.orderNumber = u"PO-"_s + QString::number(id);
        p.supplierName = u"مؤسسة النيل"_s;
        p.warehouseId = 1;
        p.warehouseName = u"المخزن الرئيسي"_s;
        p.cashAccountId = 1;
        p.amountPaid = 5000;
        p.orderDate = u"2026-12-10"_s;
        p.dueDate = u"2026-12-30"_s;
        p.items = {item(2, 200, 30), item(1, 2, 2100), item(3, 3, 700)};
        co_return p;
    }
};

} // namespace

// Any name other than "sale-form" opens the purchase form, so a third name needs a branch in
// invoiceFormPreview.
QStringList invoiceFormPreviewNames() { return {u"sale-form"_s, u"purchase-form"_s}; }

// Installs the whole set of samples for either form, before the form is created and can ask for
// them. The returned widget has no parent here and belongs to the caller.
QWidget* invoiceFormPreview(const QString& name, ProviderContainer& container, const PageContext& context)
{
    container.overrideWith(productsRepositoryProvider, [](ProviderContainer& c) -> std::unique_ptr<ProductsRepository> {
        // The arguments follow the constructor each sample inherits: some repositories take the
        // offline store as well as the client, others the client alone.
        return std::make_unique<SampleProducts>(c.read(apiClientProvider), c.read(offlineStoreProvider));
    });
    container.overrideWith(clientsRepositoryProvider, [](ProviderContainer& c) -> std::unique_ptr<ClientsRepository> {
        return std::make_unique<SampleClients>(c.read(apiClientProvider), c.read(offlineStoreProvider));
    });
    container.overrideWith(suppliersRepositoryProvider, [](ProviderContainer& c) -> std::unique_ptr<SuppliersRepository> {
        return std::make_unique<SampleSuppliers>(c.read(apiClientProvider));
    });
    container.overrideWith(salesRepositoryProvider, [](ProviderContainer& c) -> std::unique_ptr<SalesRepository> {
        return std::make_unique<SampleSales>(c.read(apiClientProvider));
    });
    container.overrideWith(cashRepositoryProvider, [](ProviderContainer& c) -> std::unique_ptr<CashRepository> {
        return std::make_unique<SampleCash>(c.read(apiClientProvider), c.read(offlineStoreProvider));
    });
    container.overrideWith(purchasesRepositoryProvider, [](ProviderContainer& c) -> std::unique_ptr<PurchasesRepository> {
        return std::make_unique<SamplePurchases>(c.read(apiClientProvider));
    });
    // The number is the id of the invoice to edit; fetchSale and fetchPurchase put it into the
    // record they return.
    if (name == u"sale-form"_s)
        return new SaleFormPage(context, 120);
    return new PurchaseFormPage(context, 117);
}
