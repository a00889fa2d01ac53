/*
 * Checks how client, supplier and supplier order records are read from JSON, alone and as a page
 * of clients. The describe overloads turn each record into named text fields, and readers() pairs
 * them with the reading functions under the keys that the rows use. read() compares each row of
 * read_data with its expected fields or failure, and refusesNonObjects is given the same table.
 * Several rows cover keys that are not described, where success or failure is the one visible
 * effect.
 */
#include "record_fields.h"
#include "shared/models/party_records.h"

#include <QMap>
#include <QTest>

using namespace recordtest;

namespace {

// Each sale is cut down to its id, amount and number of items, enough to show that the nested
// lists were read. The contents of a sale line matter just in the row where a bad unit_price must
// fail.
void describe(Fields& f, const ClientEntity& c)
{
    f.add(QStringLiteral("id"), c.id);
    f.add(QStringLiteral("name"), c.name);
    f.add(QStringLiteral("phone"), c.phone);
    f.add(QStringLiteral("email"), c.email);
    f.add(QStringLiteral("address"), c.address);
    f.add(QStringLiteral("notes"), c.notes);
    f.add(QStringLiteral("total_sales"), c.totalSales);
    f.add(QStringLiteral("total_paid_sales"), c.totalPaidSales);
    f.add(QStringLiteral("outstanding"), c.outstanding);
    f.list(QStringLiteral("sales"), c.sales, [](Fields& g, const SaleEntity& s) {
        g.add(QStringLiteral("id"), s.id);
        g.add(QStringLiteral("amount"), s.amount);
        g.add(QStringLiteral("items.count"), std::int64_t(s.items.size()));
    });
}

void describe(Fields& f, const SupplierOrderEntity& o)
{
    f.add(QStringLiteral("order_number"), o.orderNumber);
    f.add(QStringLiteral("order_date"), o.orderDate);
    f.add(QStringLiteral("payment_status"), o.paymentStatus);
    f.add(QStringLiteral("amount_paid"), o.amountPaid);
    f.add(QStringLiteral("total_amount"), o.totalAmount);
    f.add(QStringLiteral("warehouse_name"), o.warehouseName);
}

// One name with one signature for f.list, since describe is overloaded.
void describeOrder(Fields& f, const SupplierOrderEntity& o) { describe(f, o); }

void describe(Fields& f, const SupplierEntity& s)
{
    f.add(QStringLiteral("id"), s.id);
    f.add(QStringLiteral("name"), s.name);
    f.add(QStringLiteral("contact_name"), s.contactName);
    f.add(QStringLiteral("phone"), s.phone);
    f.add(QStringLiteral("email"), s.email);
    f.add(QStringLiteral("address"), s.address);
    f.add(QStringLiteral("notes"), s.notes);
    f.add(QStringLiteral("total_purchases"), s.totalPurchases);
    f.add(QStringLiteral("total_paid"), s.totalPaid);
    f.add(QStringLiteral("outstanding"), s.outstanding);
    f.list(QStringLiteral("orders"), s.orders, describeOrder);
}

// The call to describe is resolved for each Rec, and ordinary lookup sees just the overloads
// above, so new ones belong before this template.
template <class Rec>
Reader readerOf()
{
    return reader(&Rec::fromJson, [](Fields& f, const Rec& r) { describe(f, r); });
}

// Tests readPage with ClientEntity::fromJson as the reader for its items. A page is not described
// through a record overload, so the paging numbers and the items are added here by hand.
Reader clientPage()
{
    return [](const Json& j) {
        const auto page = kavo::readPage(j, &ClientEntity::fromJson);
        Fields f;
        f.add(QStringLiteral("page"), page.page);
        f.add(QStringLiteral("last_page"), page.lastPage);
        f.add(QStringLiteral("total"), page.total);
        f.list(QStringLiteral("items"), page.items, [](Fields& g, const ClientEntity& c) { describe(g, c); });
        return f;
    };
}

// Created once on first use. The keys are the names that rows pass as their second argument.
const ReaderTable& readers()
{
    static const ReaderTable table{
        {QStringLiteral("client"), readerOf<ClientEntity>()},
        {QStringLiteral("supplier"), readerOf<SupplierEntity>()},
        {QStringLiteral("order"), readerOf<SupplierOrderEntity>()},
        {QStringLiteral("client_page"), clientPage()},
    };
    return table;
}

} // namespace

class TestPartyRecords : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void read_data()
    {
        // Has to run before the first row, because Qt Test adds rows to columns that already
        // exist.
        addReadColumns();
        const auto row = readRow;
        const QStringList fail = readFailure();

        // The first sale holds one empty item, which must still be counted, so an item with no
        // keys is valid.
        row("client full", "client",
            R"({"id":2,"name":"سعيد","phone":"010","email":"s@x.eg","address":"القاهرة","notes":"-",
                "total_sales":300.5,"total_paid_sales":200,"outstanding":100.5,
                "sales":[{"id":8,"amount":100,"items":[{}]},{"id":9,"amount":200.5}]})",
            fields({"id=2", "name=سعيد", "phone=010", "email=s@x.eg", "address=القاهرة", "notes=-",
                    "total_sales=300.5", "total_paid_sales=200", "outstanding=100.5", "sales.count=2",
                    "sales[0].id=8", "sales[0].items.count=1", "sales[1].id=9", "sales[1].amount=200.5"}));
        row("client empty", "client", "{}",
            fields({"id=0", "name=", "phone=", "total_sales=0", "outstanding=0", "sales.count=0"}));
        // A null list reads as empty, but a null entry inside the list fails the client, as a row
        // below shows.
        row("client sales null", "client", R"({"sales":null})", fields({"sales.count=0"}));
        // A phone sent as a number must become its plain digits. This one has twelve, too many for
        // a 32-bit integer, and must not turn into exponent form.
        row("client phone number keeps digits", "client", R"({"phone":201001234567})", fields({"phone=201001234567"}));
        // Names keep their outer spaces exactly as received.
        row("client name kept untrimmed", "client", R"({"name":"  سعيد "})", fields({"name=  سعيد "}));
        row("client sale amount as text fails", "client", R"({"sales":[{"id":8,"amount":"100"}]})", fail);
        // The fault lies three levels down, in a line of a sale of a client, and still fails the
        // whole client.
        row("client sale line fails", "client", R"({"sales":[{"items":[{"unit_price":"1"}]}]})", fail);
        row("client sale null fails", "client", R"({"sales":[{},null]})", fail);
        row("client sales as object fails", "client", R"({"sales":{"id":8}})", fail);
        row("client outstanding as text fails", "client", R"({"outstanding":"1"})", fail);
        row("client id as text fails", "client", R"({"id":"2"})", fail);

        // The input also holds orders_count, last_order_date, items_count and user_name, which no
        // expected field mentions. The second order has just a number, so its total falls back to
        // 0 and its warehouse to an empty text.
        row("supplier full", "supplier",
            R"({"id":7,"name":"مورد","contact_name":"حسن","phone":"02","email":"m@x.eg","address":"الجيزة",
                "notes":"n","total_purchases":500,"total_paid":450,"outstanding":50,"orders_count":2,
                "last_order_date":"2024-01-01",
                "orders":[{"id":1,"order_number":"PO-1","order_date":"2024-01-01","payment_status":"paid",
                           "amount_paid":450,"total_amount":450,"items_count":3,"warehouse_name":"مخزن",
                           "user_name":"علي"},{"order_number":"PO-2"}]})",
            fields({"id=7", "name=مورد", "contact_name=حسن", "phone=02", "email=m@x.eg", "address=الجيزة", "notes=n",
                    "total_purchases=500", "total_paid=450", "outstanding=50", "orders.count=2",
                    "orders[0].order_number=PO-1", "orders[0].order_date=2024-01-01", "orders[0].payment_status=paid",
                    "orders[0].amount_paid=450", "orders[0].total_amount=450", "orders[0].warehouse_name=مخزن",
                    "orders[1].order_number=PO-2", "orders[1].warehouse_name=", "orders[1].total_amount=0"}));
        row("supplier empty", "supplier", "{}", fields({"id=0", "contact_name=", "total_paid=0", "orders.count=0"}));
        // orders_count must be a number even though it isn't described, while the next row shows
        // that last_order_date may be of any kind, here an object.
        row("supplier orders count as text fails", "supplier", R"({"orders_count":"2"})", fail);
        row("supplier last order date of any kind", "supplier", R"({"last_order_date":{"a":1}})", fields({"id=0"}));
        row("supplier order id as text fails", "supplier", R"({"orders":[{"id":"1"}]})", fail);
        row("supplier order items count as text fails", "supplier", R"({"orders":[{"items_count":"3"}]})", fail);
        // Within an order the same split holds: a user_name of another kind passes, but a text in
        // items_count fails.
        row("supplier order user name of any kind", "supplier", R"({"orders":[{"user_name":5}]})",
            fields({"orders.count=1"}));
        row("supplier order null fails", "supplier", R"({"orders":[null]})", fail);
        row("order paid as text fails", "order", R"({"amount_paid":"1"})", fail);

        // Without pagination the list counts as one complete page: page 1 of 1, with a total equal
        // to the 3 items present.
        row("page without pagination", "client_page", R"({"items":[{"id":1},{"id":2},{"id":3}]})",
            fields({"page=1", "last_page=1", "total=3", "items.count=3", "items[2].id=3"}));
        // When pagination is given, its total wins over the number of items: 41, although this
        // page holds a single client.
        row("page with pagination", "client_page",
            R"({"items":[{"id":1}],"pagination":{"page":2,"last_page":5,"total":41}})",
            fields({"page=2", "last_page=5", "total=41"}));
        // One unreadable client rejects the page; it is not skipped, even though the client before
        // it is valid.
        row("page with bad client fails", "client_page", R"({"items":[{"id":1},{"sales":[{"amount":"1"}]}]})", fail);
    }

    // The table passed here must hold the keys named in read_data.
    void read() { checkReadRow(readers()); }

    void refusesNonObjects_data() { addReaderRows(readers()); }
    void refusesNonObjects() { checkRefusesNonObjectsRow(readers()); }
};

QTEST_GUILESS_MAIN(TestPartyRecords)
#include "tst_party_records.moc"
