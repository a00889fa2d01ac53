/*
 * Builds the client and supplier pages over fixed sample records, so their contents are the same
 * on each run. Two repository subclasses replace the list and single-record fetches and answer
 * from literals, with small helpers filling in the entities. partyPreview first overrides both
 * repository providers in the caller's container and then creates the page for the given name.
 * That order matters, because a page that reads its repository while being built must already get
 * the sample one.
 */
#include "party_previews.h"

#include "features/clients/clients_repository.h"
#include "features/clients/presentation/client_details_page.h"
#include "features/clients/presentation/client_form_page.h"
#include "features/clients/presentation/clients_page.h"
#include "features/suppliers/presentation/supplier_details_page.h"
#include "features/suppliers/presentation/supplier_form_page.h"
#include "features/suppliers/presentation/suppliers_page.h"
#include "features/suppliers/suppliers_repository.h"

#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace {

// outstanding is worked out here so that the three money fields agree: 18450 in sales with 12000
// paid leaves 6450.
ClientEntity sampleClient(std::int64_t id, const QString& name, const QString& phone, const QString& email, double sales,
                          double paid)
{
    ClientEntity c;
    c.id = id;
    c.name = name;
    c.phone = phone;
    c.email = email;
    c.totalSales = sales;
    c.totalPaidSales = paid;
    c.outstanding = sales - paid;
    return c;
}

// status is taken as given and not worked out from the amounts, so the caller has to pick a text
// that fits them, as with 2000 paid out of 8450 for a partly paid sale.
SaleEntity sampleSale(std::int64_t id, double amount, double paid, const QString& status, const QString& date)
{
    SaleEntity s;
    s.id = id;
    s.amount = amount;
    s.amountPaid = paid;
    s.status = status;
    s.saleDate = date;
    s.itemsCount = 3;
    s.userName = u"سارة محمود"_s;
    return s;
}

class SampleClients : public ClientsRepository {
public:
    using ClientsRepository::ClientsRepository;
    QCoro::Task<kavo::PaginatedList<ClientEntity>> fetchClients(QString) override
    {
        auto page = kavo::PaginatedList<ClientEntity>::fromRows({
            sampleClient(1, u"محمد علي"_s, u"01001234567"_s, {}, 18450, 12000),
            sampleClient(2, u"شركة الأفق للتجارة"_s, {}, u"info@ofoq.example"_s, 42300.5, 42300.5),
            sampleClient(3, u"مؤسسة النيل"_s, u"01117654321"_s, {}, 9600, 2400),
            sampleClient(4, u"هدى إبراهيم"_s, {}, {}, 0, 0),
        });
        // Sets the total above the four rows supplied, so the result looks like one page of a
        // longer list.
        page.total = 38;
        co_return page;
    }
    // The requested id is copied into the record, but the person is the same for any id.
    QCoro::Task<ClientEntity> fetchClient(std::int64_t id) override
    {
        ClientEntity c = sampleClient(id, u"محمد علي"_s, u"01001234567"_s, u"m.ali@example.com"_s, 18450, 12000);
        c.address = u"القاهرة، مدينة نصر، شارع عباس العقاد"_s;
        c.notes = u"يفضل التواصل صباحًا، والسداد على دفعتين."_s;
        // The two sales add up to the client's own figures: 8450 + 10000 = 18450 sold and 2000 +
        // 10000 = 12000 paid. Change them together.
        c.sales = {sampleSale(1042, 8450, 2000, u"مدفوعة جزئيًا"_s, u"2026-12-12"_s),
                   sampleSale(1017, 10000, 10000, u"مدفوعة"_s, u"2026-11-28"_s)};
        co_return c;
    }
};

SupplierEntity sampleSupplier(std::int64_t id, const QString& name, const QString& contact, const QString& phone,
                              double purchases, double paid)
{
    SupplierEntity s;
    s.id = id;
    s.name = name;
    s.contactName = contact;
    s.phone = phone;
    s.totalPurchases = purchases;
    s.totalPaid = paid;
    s.outstanding = purchases - paid;
    return s;
}

class SampleSuppliers : public SuppliersRepository {
public:
    using SuppliersRepository::SuppliersRepository;
    QCoro::Task<kavo::PaginatedList<SupplierEntity>> fetchSuppliers(QString) override
    {
        // The third supplier has been paid more than was bought, 9000 against 7400, so its
        // outstanding is negative: -1600.
        co_return kavo::PaginatedList<SupplierEntity>::fromRows({
            sampleSupplier(1, u"مورد الشرق"_s, u"أحمد سالم"_s, u"0227654321"_s, 58340.75, 40000),
            sampleSupplier(2, u"دلتا للإلكترونيات"_s, u"منى فؤاد"_s, {}, 21500, 21500),
            sampleSupplier(3, u"مصنع الأمل"_s, {}, {}, 7400, 9000),
        });
    }
    QCoro::Task<SupplierEntity> fetchSupplier(std::int64_t id) override
    {
        SupplierEntity s = sampleSupplier(id, u"مورد الشرق"_s, u"أحمد سالم"_s, u"0227654321"_s, 58340.75, 40000);
        s.email = u"sales@east.example"_s;
        s.address = u"الإسكندرية، المنطقة الصناعية"_s;
        SupplierOrderEntity a;
        a.orderNumber = u"PO-118"_s;
        a.orderDate = u"2026-12-10"_s;
        a.paymentStatus = u"مدفوعة جزئيًا"_s;
        a.totalAmount = 18340.75;
        a.amountPaid = 10000;
        a.warehouseName = u"المخزن الرئيسي"_s;
        SupplierOrderEntity b;
        b.orderNumber = u"PO-102"_s;
        b.orderDate = u"2026-11-20"_s;
        b.paymentStatus = u"مدفوعة"_s;
        b.totalAmount = 40000;
        b.amountPaid = 40000;
        s.orders = {a, b};
        co_return s;
    }
};

} // namespace

// Keep these names in step with the branches of partyPreview, which has no error path for a name
// it does not know.
QStringList partyPreviewNames()
{
    return {u"clients"_s, u"client-form"_s, u"client-details"_s, u"suppliers"_s, u"supplier-form"_s, u"supplier-details"_s};
}

// The page is created without a parent being passed, so the caller has to delete it.
QWidget* partyPreview(const QString& name, ProviderContainer& container, const PageContext& context)
{
    container.overrideWith(clientsRepositoryProvider, [](ProviderContainer& c) -> std::unique_ptr<ClientsRepository> {
        return std::make_unique<SampleClients>(c.read(apiClientProvider), c.read(offlineStoreProvider));
    });
    container.overrideWith(suppliersRepositoryProvider, [](ProviderContainer& c) -> std::unique_ptr<SuppliersRepository> {
        return std::make_unique<SampleSuppliers>(c.read(apiClientProvider));
    });
    if (name == u"clients"_s)
        return new ClientsPage(context);
    if (name == u"client-details"_s)
        return new ClientDetailsPage(context, 1);
    if (name == u"suppliers"_s)
        return new SuppliersPage(context);
    if (name == u"supplier-details"_s)
        return new SupplierDetailsPage(context, 1);
    if (name == u"client-form"_s) {
        auto* form = new ClientFormPage(context, std::nullopt);
        // The cast is unchecked, so both keys must name fields that really are QLineEdit objects.
        static_cast<QLineEdit*>(form->field("name"))->setText(u"شركة الأفق للتجارة"_s);
        static_cast<QLineEdit*>(form->field("phone"))->setText(u"01001234567"_s);
        return form;
    }
    // Reached by "supplier-form" and by any name not matched above. Unlike the client form, which
    // gets no id, this one is given id 1.
    return new SupplierFormPage(context, 1);
}
