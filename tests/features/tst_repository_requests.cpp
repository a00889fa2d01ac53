// Every repository operation against the fake server: method, route, query (keys, order, form
// encoding), body (keys, order, JSON types) and how the answer's data is read.

#include "repository_fixture.h"

#include <QtTest>

namespace {

using namespace Qt::StringLiterals;

// A sale payload with the values most easily altered on the way out: Arabic text, a zero client
// id, an empty note, whole numbers written as 2.0, and a 24-digit id that has to stay a string
// because it exceeds 64-bit integers. The line breaks in the literal lie between JSON tokens, so
// parsing drops them. The expected body in the sales create row repeats this object, so both must
// be changed together.
Json sampleSale()
{
    return parseJson(R"({"client_id":0,"client_name":"عميل","amount_paid":12.5,"sale_date":"2024-05-01",
        "cash_account_id":2,"notes":"","items":[{"product_id":7,"quantity":2.0,"unit_price":5.25,
        "line_total":10.5}],"client_generated_id":"171234567890123412345678"})");
}

// The purchase counterpart. It mixes an integer 0 for amount_paid with 4.0 and 6.0 as doubles, and
// keeps zero ids and an empty due date, so a repository that converted numbers or dropped blank
// fields would fail the purchases create row.
Json samplePurchase()
{
    return parseJson(R"({"supplier_name":"مورد","warehouse_id":0,"order_date":"2024-05-01","due_date":"",
        "amount_paid":0,"cash_account_id":0,"notes":"n","items":[{"product_id":3,"quantity":1.5,"unit_cost":4.0,
        "line_total":6.0}]})");
}

// Gives a double the JSON spelling, so a row reads 20.0 where QString::arg would print 20. The
// read column must therefore spell whole amounts with their decimal part.
QString num(double v) { return kavo::json::textForm(Json(v)); }

} // namespace

// One table-driven test: the data slot describes each call together with the request it should
// cause, the answer it gets and the text that answer should be read as. The test slot runs once
// for each row, with a new fixture, and compares both directions. A new repository operation
// normally needs just another row.
class TestRepositoryRequests : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test pairs this with sendsAndReads through the _data suffix and calls it first to fill
    // the table; it isn't run as a test of its own.
    void sendsAndReads_data();
    void sendsAndReads();
};

// Each row's coroutine boils the typed result down to a short string, choosing the fields whose
// parsing or default matters. That lets calls with quite different return types share one table
// and one comparison.
void TestRepositoryRequests::sendsAndReads_data()
{
    // Column names and types are matched at run time by the QFETCH lines, and their order by the
    // streaming in the row helper, so the three places have to change together.
    QTest::addColumn<RepositoryCall>("call");
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QByteArray>("target");  // after the base address
    QTest::addColumn<QByteArray>("body");    // compact JSON; empty for none
    QTest::addColumn<QByteArray>("data");    // the envelope's data answered
    QTest::addColumn<QString>("read");       // what the answer was read as

    // Converts the arguments to the exact column types, since Qt Test rejects a streamed value
    // whose type differs from its column. The calls passed in capture nothing and take the fixture
    // by reference: a coroutine lambda's captures would die with the lambda object, while the
    // fixture only has to outlive the task.
    auto row = [](const char* name, RepositoryCall call, const char* method, const char* target, const char* body,
                  const char* data, const QString& read) {
        // The row name is what a failure prints and what can be given on the command line to run
        // that row alone, so it should stay unique.
        QTest::newRow(name) << call << QByteArray(method) << QByteArray(target) << QByteArray(body)
                            << QByteArray(data) << read;
    };

    // Products
    row("products: list with a search", [](RepositoryFixture& f) -> QCoro::Task<QString> {
            // The search text isn't trimmed: both outer spaces arrive as +, the typed plus as %2B
            // so it can't be taken for a space, and the Arabic letters as percent-encoded UTF-8.
            auto page = co_await f.products.fetchProducts(u" قلم a+b "_s);
            // Paging comes from the answer, not the request: page 1 is asked for but 2 is
            // reported. A fractional last_page is cut, not rounded, so 3.9 becomes 3.
            co_return u"%1/%2/%3 %4:%5"_s.arg(page.page).arg(page.lastPage).arg(page.total)
                .arg(page.items.at(0).id).arg(page.items.at(0).name);
        }, "GET", "/products?search=+%D9%82%D9%84%D9%85+a%2Bb+&page=1&per_page=100", "",
        R"({"items":[{"id":7,"name":"قلم","sku":"P-7"}],"pagination":{"page":2,"last_page":3.9,"total":250}})",
        u"2/3/250 7:قلم"_s);
    // Without a pagination object the page and last page fall back to 1 and the total to the
    // number of items, here 2. An omitted search is still sent as an empty key.
    row("products: list without pagination", [](RepositoryFixture& f) -> QCoro::Task<QString> {
            auto page = co_await f.products.fetchProducts();
            co_return u"%1/%2/%3 n=%4"_s.arg(page.page).arg(page.lastPage).arg(page.total).arg(page.items.size());
        }, "GET", "/products?search=&page=1&per_page=100", "", R"({"items":[{"id":1},{"id":2}]})", u"1/1/2 n=2"_s);
    row("products: one product", [](RepositoryFixture& f) -> QCoro::Task<QString> {
            auto p = co_await f.products.fetchProduct(7);
            // The two-argument form of arg replaces both places in one pass, so a percent sign
            // inside the name could not be mistaken for a placeholder.
            co_return u"%1:%2 %3"_s.arg(p.id).arg(p.name, num(p.unitPrice));
        }, "GET", "/products/7", "", R"({"id":7,"name":"قلم","unit_price":3.5})", u"7:قلم 3.5"_s);
    // The scanned code keeps its outer spaces, as the list search does, and the product is read
    // from under the answer's product key.
    row("products: barcode lookup", [](RepositoryFixture& f) -> QCoro::Task<QString> {
            auto r = co_await f.products.lookupByBarcode(u" 6221 "_s);
            co_return u"%1:%2"_s.arg(r.product.id).arg(r.product.sku);
        }, "GET", "/barcode-lookup?code=+6221+", "", R"({"product":{"id":9,"sku":"6221"}})", u"9:6221"_s);
    // An empty label_settings object is enough: the default width then reads as 40.
    row("products: qr preview", [](RepositoryFixture& f) -> QCoro::Task<QString> {
            auto r = co_await f.products.fetchQrPreview(7);
            co_return u"%1 %2 %3"_s.arg(r.value, r.printUrl).arg(r.labelSettings.defaultWMm);
        }, "GET", "/products/7/qr", "", R"({"value":"QR-7","print_url":"https://x/p","label_settings":{}})",
        u"QR-7 https://x/p 40"_s);
    // The reverse of the row above: a copies value that is present has to win over the built-in
    // default.
    row("products: barcode preview", [](RepositoryFixture& f) -> QCoro::Task<QString> {
            auto r = co_await f.products.fetchBarcodePreview(7);
            co_return u"%1 %2"_s.arg(r.value).arg(r.labelSettings.defaultCopies);
        }, "GET", "/products/7/barcode", "", R"({"value":"BC-7","label_settings":{"default_copies":3}})",
        u"BC-7 3"_s);
    // The fourth argument sets per_page while page stays 1. The counts are taken from the summary,
    // so they read 3, 2 and 1 although the item list is empty.
    row("products: serials with filters", [](RepositoryFixture& f) -> QCoro::Task<QString> {
            auto r = co_await f.products.fetchSerials(7, u"s 1"_s, u"sold"_s, 1);
            co_return u"%1 %2/%3/%4 %5"_s.arg(r.product.id).arg(r.summary.total).arg(r.summary.inStock)
                .arg(r.summary.sold).arg(r.items.size());
        }, "GET", "/products/7/serials?search=s+1&status=sold&page=1&per_page=1", "",
        R"({"product":{"id":7},"summary":{"total":3,"in_stock":2,"sold":1},"items":[],"pagination":{"page":1}})",
        u"7 3/2/1 0"_s);
    // Filters left out are sent as empty keys, not skipped. A missing product reads as id 0, and a
    // serial without a status counts as in_stock.
    row("products: serials with defaults and no product", [](RepositoryFixture& f) -> QCoro::Task<QString> {
            auto r = co_await f.products.fetchSerials(7);
            co_return u"%1 %2 %3"_s.arg(r.product.id).arg(r.items.at(0).code, r.items.at(0).status);
        }, "GET", "/products/7/serials?search=&status=&page=1&per_page=100", "", R"({"items":[{"id":1,"code":"SN1"}]})",
        u"0 SN1 in_stock"_s);
    // The repository builds this body itself from the bare code, so the row pins down the key name
    // as well as the value.
    row("products: add a serial", [](RepositoryFixture& f) -> QCoro::Task<QString> {
            auto s = co_await f.products.createSerial(7, u"SN-9"_s);
            co_return u"%1:%2"_s.arg(s.id).arg(s.code);
        }, "POST", "/products/7/serials", R"({"code":"SN-9"})", R"({"id":5,"code":"SN-9"})", u"5:SN-9"_s);
    // The path holds the product id first and the serial id second; using 7 and 5 makes a swap of
    // the two arguments visible.
    row("products: change a serial", [](RepositoryFixture& f) -> QCoro::Task<QString> {
            auto s = co_await f.products.updateSerial(7, 5, u"SN-10"_s);
            co_return u"%1:%2"_s.arg(s.id).arg(s.code);
        }, "PUT", "/products/7/serials/5", R"({"code":"SN-10"})", R"({"id":5,"code":"SN-10"})", u"5:SN-10"_s);
    // The call yields no value, so the answer's data may be anything, here a plain string. The
    // word done is returned only once the awaited call has finished without throwing.
    row("products: delete a serial, any data", [](RepositoryFixture& f) -> QCoro::Task<QString> {
            co_await f.products.deleteSerial(7, 5);
            co_return u"done"_s;
        }, "DELETE", "/products/7/serials/5", "", R"("deleted")", u"done"_s);

    // Clients and suppliers
    row("clients: list", [](RepositoryFixture& f) -> QCoro::Task<QString> {
            // The total of 40 comes from the pagination although only one item is in the page, so
            // it must not be replaced by the item count when the server gives one.
            auto page = co_await f.clients.fetchClients(u"Ali B"_s);
            co_return u"%1 %2"_s.arg(page.total).arg(page.items.at(0).name);
        }, "GET", "/clients?search=Ali+B&page=1&per_page=100", "",
        R"({"items":[{"id":3,"name":"Ali Baba"}],"pagination":{"total":40}})", u"40 Ali Baba"_s);
    // The nested sales are parsed along with the client; counting two of them shows the list isn't
    // ignored.
    row("clients: one client with sales", [](RepositoryFixture& f) -> QCoro::Task<QString> {
            auto c = co_await f.clients.fetchClient(3);
            co_return u"%1 %2 sales=%3"_s.arg(c.id).arg(num(c.outstanding)).arg(c.sales.size());
        }, "GET", "/clients/3", "", R"({"id":3,"outstanding":12.5,"sales":[{"id":1},{"id":2}]})", u"3 12.5 sales=2"_s);
    // Blank phone, email and other fields are part of the body, so an empty string reaches the
    // server instead of the key being left out.
    row("clients: create", [](RepositoryFixture& f) -> QCoro::Task<QString> {
            auto c = co_await f.clients.createClient(
                parseJson(R"({"name":"علي","phone":"010","email":"","address":"","notes":""})"));
            co_return u"%1:%2"_s.arg(c.id).arg(c.name);
        }, "POST", "/clients", R"({"name":"علي","phone":"010","email":"","address":"","notes":""})",
        R"({"id":11,"name":"علي"})", u"11:علي"_s);
    // The id travels in the path only; the body holds just the fields passed in.
    row("clients: update", [](RepositoryFixture& f) -> QCoro::Task<QString> {
            auto c = co_await f.clients.updateClient(11, parseJson(R"({"name":"x","phone":"","email":"e@x","address":"a","notes":"n"})"));
            co_return u"%1:%2"_s.arg(c.id).arg(c.name);
        }, "PUT", "/clients/11", R"({"name":"x","phone":"","email":"e@x","address":"a","notes":"n"})",
        R"({"id":11,"name":"x"})", u"11:x"_s);
    // Same fallback as for products: no pagination, so page 1 and a total equal to the single item
    // returned.
    row("suppliers: list", [](RepositoryFixture& f) -> QCoro::Task<QString> {
            auto page = co_await f.suppliers.fetchSuppliers(u"نور"_s);
            co_return u"%1/%2 %3"_s.arg(page.page).arg(page.total).arg(page.items.at(0).name);
        }, "GET", "/suppliers?search=%D9%86%D9%88%D8%B1&page=1&per_page=100", "",
        R"({"items":[{"id":4,"name":"نور"}]})", u"1/1 نور"_s);
    // Checks a snake_case key, contact_name, and an order nested in the supplier.
    row("suppliers: one supplier with orders", [](RepositoryFixture& f) -> QCoro::Task<QString> {
            auto s = co_await f.suppliers.fetchSupplier(4);
            co_return u"%1 %2 %3"_s.arg(s.id).arg(s.contactName).arg(s.orders.at(0).orderNumber);
        }, "GET", "/suppliers/4", "", R"({"id":4,"contact_name":"سامي","orders":[{"order_number":"PO-1"}]})",
        u"4 سامي PO-1"_s);
    row("suppliers: create", [](RepositoryFixture& f) -> QCoro::Task<QString> {
            auto s = co_await f.suppliers.createSupplier(parseJson(
                R"({"name":"n","contact_name":"c","phone":"p","email":"e","address":"a","notes":""})"));
            co_return QString::number(s.id);
        }, "POST", "/suppliers", R"({"name":"n","contact_name":"c","phone":"p","email":"e","address":"a","notes":""})",
        R"({"id":5})", u"5"_s);
    // A partial object is sent as it is. The repository doesn't fill in the supplier's other
    // fields, so what to include is up to the caller.
    row("suppliers: update", [](RepositoryFixture& f) -> QCoro::Task<QString> {
            auto s = co_await f.suppliers.updateSupplier(5, parseJson(R"({"name":"m"})"));
            co_return u"%1:%2"_s.arg(s.id).arg(s.name);
        }, "PUT", "/suppliers/5", R"({"name":"m"})", R"({"id":5,"name":"m"})", u"5:m"_s);

    // Sales and purchases
    row("sales: list", [](RepositoryFixture& f) -> QCoro::Task<QString> {
            // The client's name sits in a nested client object in the answer but is read into a
            // flat field of the sale. Only last_page is given here, and it is still honoured.
            auto page = co_await f.sales.fetchSales(u"S-1"_s);
            co_return u"%1 %2:%3"_s.arg(page.lastPage).arg(page.items.at(0).id).arg(page.items.at(0).clientName);
        }, "GET", "/sales?search=S-1&page=1&per_page=100", "",
        R"({"items":[{"id":1,"client":{"id":2,"name":"c"}}],"pagination":{"last_page":4}})", u"4 1:c"_s);
    row("sales: one sale", [](RepositoryFixture& f) -> QCoro::Task<QString> {
            auto s = co_await f.sales.fetchSale(4);
            // The amount goes through num, which is why the expected text ends in 20.0 and not 20.
            co_return u"%1 %2 %3"_s.arg(s.id).arg(s.items.size()).arg(num(s.amount));
        }, "GET", "/sales/4", "", R"({"id":4,"amount":20.0,"items":[{"product_id":7}]})", u"4 1 20.0"_s);
    // The print route has its own answer shape, with title and invoice_number at the top level.
    row("sales: print data", [](RepositoryFixture& f) -> QCoro::Task<QString> {
            auto p = co_await f.sales.fetchSalePrint(4);
            co_return u"%1 %2"_s.arg(p.invoiceNumber, p.title);
        }, "GET", "/sales/4/print", "", R"({"title":"فاتورة بيع","invoice_number":"S-4"})", u"S-4 فاتورة بيع"_s);
    // The expected body is the sampleSale object on one line. Reordered keys, 2.0 turned into 2,
    // or the long id turned into a number would each fail the comparison.
    row("sales: create sends the payload unchanged", [](RepositoryFixture& f) -> QCoro::Task<QString> {
            auto s = co_await f.sales.createSale(sampleSale());
            co_return QString::number(s.id);
        }, "POST", "/sales",
        R"({"client_id":0,"client_name":"عميل","amount_paid":12.5,"sale_date":"2024-05-01","cash_account_id":2,"notes":"","items":[{"product_id":7,"quantity":2.0,"unit_price":5.25,"line_total":10.5}],"client_generated_id":"171234567890123412345678"})",
        R"({"id":30})", u"30"_s);
    // An empty items array has to survive as [], since leaving the key out would be a different
    // request.
    row("sales: update", [](RepositoryFixture& f) -> QCoro::Task<QString> {
            auto s = co_await f.sales.updateSale(30, parseJson(R"({"client_id":3,"items":[]})"));
            co_return QString::number(s.id);
        }, "PUT", "/sales/30", R"({"client_id":3,"items":[]})", R"({"id":30})", u"30"_s);
    // Looks at the second account, so both the count and the order of the answer's array are
    // checked.
    row("cash: accounts by name", [](RepositoryFixture& f) -> QCoro::Task<QString> {
            auto list = co_await f.cash.fetchAccounts();
            co_return u"%1 %2:%3"_s.arg(list.size()).arg(list.at(1).id).arg(list.at(1).name);
        }, "GET", "/cash-accounts", "", R"([{"id":1,"name":"الرئيسي"},{"id":2,"name":"فرع"}])", u"2 2:فرع"_s);
    // Null in place of the array is read as an empty list, not as a failure.
    row("cash: accounts, null data", [](RepositoryFixture& f) -> QCoro::Task<QString> {
            auto list = co_await f.cash.fetchAccounts();
            co_return QString::number(list.size());
        }, "GET", "/cash-accounts", "", "null", u"0"_s);
    // With one item and no pagination the total is 1; the spaces around the search text are kept
    // as + signs.
    row("purchases: list", [](RepositoryFixture& f) -> QCoro::Task<QString> {
            auto page = co_await f.purchases.fetchPurchases(u" po "_s);
            co_return u"%1 %2"_s.arg(page.total).arg(page.items.at(0).orderNumber);
        }, "GET", "/purchases?search=+po+&page=1&per_page=100", "", R"({"items":[{"id":8,"order_number":"PO-8"}]})",
        u"1 PO-8"_s);
    // As with the client of a sale, the supplier's name is lifted out of a nested object into a
    // flat field.
    row("purchases: one purchase", [](RepositoryFixture& f) -> QCoro::Task<QString> {
            auto p = co_await f.purchases.fetchPurchase(8);
            co_return u"%1 %2"_s.arg(p.id).arg(p.supplierName);
        }, "GET", "/purchases/8", "", R"({"id":8,"supplier":{"name":"مورد"}})", u"8 مورد"_s);
    row("purchases: print data", [](RepositoryFixture& f) -> QCoro::Task<QString> {
            auto p = co_await f.purchases.fetchPurchasePrint(8);
            co_return p.invoiceNumber;
        }, "GET", "/purchases/8/print", "", R"({"invoice_number":"PO-8"})", u"PO-8"_s);
    // Here amount_paid is the integer 0 while unit_cost is 4.0, so a repository that rebuilt the
    // payload with every amount as a double would send 0.0 and fail.
    row("purchases: create sends the payload unchanged", [](RepositoryFixture& f) -> QCoro::Task<QString> {
            auto p = co_await f.purchases.createPurchase(samplePurchase());
            co_return QString::number(p.id);
        }, "POST", "/purchases",
        R"({"supplier_name":"مورد","warehouse_id":0,"order_date":"2024-05-01","due_date":"","amount_paid":0,"cash_account_id":0,"notes":"n","items":[{"product_id":3,"quantity":1.5,"unit_cost":4.0,"line_total":6.0}]})",
        R"({"id":9})", u"9"_s);
    row("purchases: update", [](RepositoryFixture& f) -> QCoro::Task<QString> {
            auto p = co_await f.purchases.updatePurchase(9, parseJson(R"({"notes":"x"})"));
            co_return QString::number(p.id);
        }, "PUT", "/purchases/9", R"({"notes":"x"})", R"({"id":9})", u"9"_s);

    // Cash
    row("cash: accounts", [](RepositoryFixture& f) -> QCoro::Task<QString> {
            // A negative total keeps its sign and its fraction.
            auto list = co_await f.cash.fetchAccounts();
            co_return u"%1 %2"_s.arg(list.size()).arg(num(list.at(0).transactionsTotal));
        }, "GET", "/cash-accounts", "", R"([{"id":1,"transactions_total":-250.5}])", u"1 -250.5"_s);
    // The arguments come in the order category, from, to, search, but the query has the dates
    // first, then search, then category. All four are strings, so the compiler wouldn't notice a
    // mix-up; the distinct values here do.
    row("cash: account details with filters", [](RepositoryFixture& f) -> QCoro::Task<QString> {
            auto d = co_await f.cash.fetchAccountDetails(2, u"sales"_s, u"2024-01-01"_s, u"2024-01-31"_s, u"a b"_s);
            // The transaction in the answer has no direction, and it reads as in.
            co_return u"%1 %2 %3 %4"_s.arg(d.account.id).arg(d.summary.transactionsCount).arg(num(d.summary.totalIn))
                .arg(d.transactions.at(0).direction);
        }, "GET", "/cash-accounts/2?date_from=2024-01-01&date_to=2024-01-31&search=a+b&category=sales&limit=100", "",
        R"({"account":{"id":2},"summary":{"transactions_count":1,"total_in":5.5},"transactions":[{"amount":5.5}]})",
        u"2 1 5.5 in"_s);
    // The filter keys stay in the query even when empty, and the limit of 100 is added without
    // being asked for.
    row("cash: account details, every filter empty", [](RepositoryFixture& f) -> QCoro::Task<QString> {
            auto d = co_await f.cash.fetchAccountDetails(2);
            co_return QString::number(d.account.id);
        }, "GET", "/cash-accounts/2?date_from=&date_to=&search=&category=&limit=100", "", R"({"account":{"id":2}})",
        u"2"_s);
    // The balance is passed as the integer 250 but must arrive as 250.0: the repository sends it
    // as a double, and the body check tells the two apart.
    row("cash: create an account", [](RepositoryFixture& f) -> QCoro::Task<QString> {
            auto a = co_await f.cash.createAccount(u"صندوق"_s, 250);
            co_return u"%1:%2"_s.arg(a.id).arg(a.name);
        }, "POST", "/cash-accounts", R"({"name":"صندوق","opening_balance":250.0})", R"({"id":3,"name":"صندوق"})",
        u"3:صندوق"_s);
    // Null data is a valid answer to a delete, because nothing is read from it.
    row("cash: delete an account", [](RepositoryFixture& f) -> QCoro::Task<QString> {
            co_await f.cash.deleteAccount(3);
            co_return u"done"_s;
        }, "DELETE", "/cash-accounts/3", "", "null", u"done"_s);
    // The payload goes out unchanged, with client_generated_id still a string. Unlike in the
    // details row, the direction is present in the answer, so out is read from it.
    row("cash: movement", [](RepositoryFixture& f) -> QCoro::Task<QString> {
            auto t = co_await f.cash.createTransactionFromPayload(parseJson(
                R"({"account_id":2,"type":"withdraw","amount":50.5,"description":"d","client_generated_id":"77"})"));
            co_return u"%1 %2"_s.arg(num(t.amount), t.direction);
        }, "POST", "/cash-transactions",
        R"({"account_id":2,"type":"withdraw","amount":50.5,"description":"d","client_generated_id":"77"})",
        R"({"amount":50.5,"direction":"out"})", u"50.5 out"_s);
    // The answer's data is an array of mixed types, which would not parse as a record; the call
    // must still succeed. The integer amount 10 also stays an integer, in contrast to the
    // account's opening balance.
    row("cash: transfer, any data", [](RepositoryFixture& f) -> QCoro::Task<QString> {
            co_await f.cash.transferFundsFromPayload(
                parseJson(R"({"from_account_id":1,"to_account_id":0,"amount":10,"description":""})"));
            co_return u"done"_s;
        }, "POST", "/cash-transfers", R"({"from_account_id":1,"to_account_id":0,"amount":10,"description":""})",
        R"([1,"x"])", u"done"_s);

    // Expenses and employees
    row("expenses: list with summary", [](RepositoryFixture& f) -> QCoro::Task<QString> {
            // Only the total is in the pagination, so page and last page each fall back to 1 on
            // their own while 7 is kept: the defaults apply per field, not to the object as a
            // whole.
            auto r = co_await f.expenses.fetchExpenses(u"كهرباء"_s, u"critical"_s);
            co_return u"%1/%2/%3 %4 %5"_s.arg(r.page).arg(r.lastPage).arg(r.total).arg(num(r.summary.criticalTotal))
                .arg(r.items.at(0).title);
        }, "GET", "/expenses?search=%D9%83%D9%87%D8%B1%D8%A8%D8%A7%D8%A1&priority=critical&page=1&per_page=100", "",
        R"({"items":[{"id":1,"title":"t"}],"summary":{"critical_total":99.5},"pagination":{"total":7}})",
        u"1/1/7 99.5 t"_s);
    // An empty object is enough for an answer: no items, no summary, and a total of 0.
    row("expenses: list with defaults", [](RepositoryFixture& f) -> QCoro::Task<QString> {
            auto r = co_await f.expenses.fetchExpenses();
            co_return QString::number(r.total);
        }, "GET", "/expenses?search=&priority=&page=1&per_page=100", "", R"({})", u"0"_s);
    // The priority is one the answer states, so it is returned as given.
    row("expenses: one expense", [](RepositoryFixture& f) -> QCoro::Task<QString> {
            auto e = co_await f.expenses.fetchExpense(5);
            co_return u"%1 %2"_s.arg(e.id).arg(e.priority);
        }, "GET", "/expenses/5", "", R"({"id":5,"priority":"optional"})", u"5 optional"_s);
    // The literal appears twice, as what is passed in and as what must arrive, so an edit to one
    // needs the same edit to the other.
    row("expenses: create", [](RepositoryFixture& f) -> QCoro::Task<QString> {
            auto e = co_await f.expenses.createExpense(parseJson(
                R"({"title":"t","description":"","amount":12.0,"expense_date":"2024-05-01","priority":"important","cash_account_id":0,"client_generated_id":"5"})"));
            co_return QString::number(e.id);
        }, "POST", "/expenses",
        R"({"title":"t","description":"","amount":12.0,"expense_date":"2024-05-01","priority":"important","cash_account_id":0,"client_generated_id":"5"})",
        R"({"id":6})", u"6"_s);
    // The amount is the integer 1 and must not become 1.0, which shows that updates pass their
    // object through without rebuilding it.
    row("expenses: update", [](RepositoryFixture& f) -> QCoro::Task<QString> {
            auto e = co_await f.expenses.updateExpense(6, parseJson(R"({"amount":1})"));
            co_return QString::number(e.id);
        }, "PUT", "/expenses/6", R"({"amount":1})", R"({"id":6})", u"6"_s);
    // The defaults here aren't blank: status is sent as the word all and due_soon as false, so
    // both keys have a value even with no filter chosen.
    row("employees: list with defaults", [](RepositoryFixture& f) -> QCoro::Task<QString> {
            auto r = co_await f.employees.fetchEmployees();
            co_return u"%1 %2"_s.arg(r.items.size()).arg(r.summary.employeesCount);
        }, "GET", "/employees?search=&status=all&due_soon=false&page=1&per_page=100", "",
        R"({"items":[{"id":1}],"summary":{"employees_count":1},"pagination":{"page":1}})", u"1 1"_s);
    // The flag is written as the word true, not as 1. The empty answer also checks that a missing
    // item list reads as no employees.
    row("employees: list with filters", [](RepositoryFixture& f) -> QCoro::Task<QString> {
            auto r = co_await f.employees.fetchEmployees(u"م ح"_s, u"inactive"_s, true);
            co_return QString::number(r.items.size());
        }, "GET", "/employees?search=%D9%85+%D8%AD&status=inactive&due_soon=true&page=1&per_page=100", "", R"({})",
        u"0"_s);
    // Neither value is in the answer: a missing pay day reads as 1 and a payment without a type as
    // salary.
    row("employees: one employee", [](RepositoryFixture& f) -> QCoro::Task<QString> {
            auto e = co_await f.employees.fetchEmployee(6);
            co_return u"%1 %2 %3"_s.arg(e.id).arg(e.payDay).arg(e.payments.at(0).type);
        }, "GET", "/employees/6", "", R"({"id":6,"payments":[{"amount":5}]})", u"6 1 salary"_s);
    // The whole salary stays 3000.0 on the way out while pay_day stays the integer 1.
    row("employees: create", [](RepositoryFixture& f) -> QCoro::Task<QString> {
            auto e = co_await f.employees.createEmployee(parseJson(
                R"({"name":"n","phone":"","job_title":"j","salary":3000.0,"pay_day":1,"hire_date":"","status":"active","notes":""})"));
            co_return QString::number(e.id);
        }, "POST", "/employees",
        R"({"name":"n","phone":"","job_title":"j","salary":3000.0,"pay_day":1,"hire_date":"","status":"active","notes":""})",
        R"({"id":7})", u"7"_s);
    // The status is taken from the answer, and the request holds only the changed field.
    row("employees: update", [](RepositoryFixture& f) -> QCoro::Task<QString> {
            auto e = co_await f.employees.updateEmployee(7, parseJson(R"({"status":"inactive"})"));
            co_return e.status;
        }, "PUT", "/employees/7", R"({"status":"inactive"})", R"({"id":7,"status":"inactive"})", u"inactive"_s);
    // The server answers a payment with the employee, not the payment, so the caller gets the
    // updated totals at once; here deductions of 100.0.
    row("employees: payment", [](RepositoryFixture& f) -> QCoro::Task<QString> {
            auto e = co_await f.employees.addPayment(7, parseJson(
                R"({"amount":100.0,"payment_date":"2024-05-01","type":"deduction","reference":"","notes":"","cash_account_id":0})"));
            co_return num(e.totalDeductions);
        }, "POST", "/employees/7/payments",
        R"({"amount":100.0,"payment_date":"2024-05-01","type":"deduction","reference":"","notes":"","cash_account_id":0})",
        R"({"id":7,"total_deductions":100.0})", u"100.0"_s);
    // Only the difference goes out, as the double 500.0. The new salary of 3500.0 is what the
    // server reports and isn't computed on this side.
    row("employees: raise sends only the increase", [](RepositoryFixture& f) -> QCoro::Task<QString> {
            auto e = co_await f.employees.raiseSalary(7, 500);
            co_return u"%1 %2"_s.arg(num(e.salary), num(e.lastRaiseAmount));
        }, "POST", "/employees/7/raise", R"({"increase_amount":500.0})",
        R"({"id":7,"salary":3500.0,"last_raise_amount":500.0})", u"3500.0 500.0"_s);

    // Dashboard and reports
    row("dashboard", [](RepositoryFixture& f) -> QCoro::Task<QString> {
            auto d = co_await f.dashboard.fetchDashboard();
            // The cards stay raw JSON, so dumping them shows that 2.0 and the nested array are
            // left as they came, keys in the same order.
            co_return u"%1 %2 %3"_s.arg(d.role, d.companyName, QString::fromStdString(d.cards.dump()));
        }, "GET", "/dashboard", "", R"({"role":"admin","cards":{"sales":2.0,"x":[1]},"company_name":"كافو"})",
        u"admin كافو {\"sales\":2.0,\"x\":[1]}"_s);
    // Unlike the list calls, this one leaves unset dates out altogether, so the target has no
    // question mark at all.
    row("reports: overview without dates", [](RepositoryFixture& f) -> QCoro::Task<QString> {
            auto r = co_await f.reports.fetchOverview();
            co_return u"%1 %2"_s.arg(r.filters.dateFrom).arg(r.topClients.size());
        }, "GET", "/reports/overview", "", R"({"filters":{"date_from":"d"},"top_clients":[{"name":"a"}]})", u"d 1"_s);
    // A null QString stands for no start date; its key is dropped while the end date is still
    // sent.
    row("reports: overview with only a date-to", [](RepositoryFixture& f) -> QCoro::Task<QString> {
            co_await f.reports.fetchOverview(QString(), u"2024-02-01"_s);
            co_return u"ok"_s;
        }, "GET", "/reports/overview?date_to=2024-02-01", "", R"({})", u"ok"_s);
    row("reports: overview with both dates", [](RepositoryFixture& f) -> QCoro::Task<QString> {
            co_await f.reports.fetchOverview(u"2024-01-01"_s, u"2024-02-01"_s);
            co_return u"ok"_s;
        }, "GET", "/reports/overview?date_from=2024-01-01&date_to=2024-02-01", "", R"({})", u"ok"_s);
    // The answer is handed on as JSON without being turned into a typed record, so the read text
    // equals the data, 2.0 included.
    row("reports: meta", [](RepositoryFixture& f) -> QCoro::Task<QString> {
            auto m = co_await f.reports.fetchMeta();
            co_return QString::fromStdString(m.dump());
        }, "GET", "/reports/meta", "", R"({"users":[{"id":1}],"a":2.0})", uR"({"users":[{"id":1}],"a":2.0})"_s);
    // The filters are encoded in the order the caller lists them, and the id is given as text, so
    // 3 appears without a fraction.
    row("reports: detailed report with filters", [](RepositoryFixture& f) -> QCoro::Task<QString> {
            const QueryParams query{{u"date_from"_s, QueryValue(u"2024-01-01"_s)}, {u"client_id"_s, QueryValue(u"3"_s)}};
            auto m = co_await f.reports.fetchDetailedReport(u"invoice-profit"_s, query);
            co_return QString::fromStdString(m.dump());
        }, "GET", "/reports/invoice-profit?date_from=2024-01-01&client_id=3", "", R"({"rows":[]})", uR"({"rows":[]})"_s);
    // With no query given the target ends at the report key, with no trailing question mark.
    row("reports: detailed report without filters", [](RepositoryFixture& f) -> QCoro::Task<QString> {
            co_await f.reports.fetchDetailedReport(u"sales"_s);
            co_return u"ok"_s;
        }, "GET", "/reports/sales", "", R"({})", u"ok"_s);
    // The slash, question mark and equals sign are percent-encoded, so the key can neither climb
    // to another route nor start a query. Dots need no encoding; without the raw slash after them
    // they don't form a path step.
    row("reports: a key stays one segment", [](RepositoryFixture& f) -> QCoro::Task<QString> {
            co_await f.reports.fetchDetailedReport(u"../settings?x=1"_s);
            co_return u"ok"_s;
        }, "GET", "/reports/..%2Fsettings%3Fx%3D1", "", R"({})", u"ok"_s);

    // Settings
    row("settings: overview", [](RepositoryFixture& f) -> QCoro::Task<QString> {
            auto s = co_await f.settings.fetchOverview();
            // The answer has no maintenance section, and the backup limit then reads as 5.
            co_return u"%1 %2 %3"_s.arg(s.summary.usersCount).arg(s.users.at(0).username).arg(s.maintenance.backupLimitMb);
        }, "GET", "/settings", "", R"({"summary":{"users_count":2},"users":[{"id":1,"username":"admin"}]})",
        u"2 admin 5"_s);
    // Joining the permissions with commas checks their content and order in a single string.
    row("settings: one user", [](RepositoryFixture& f) -> QCoro::Task<QString> {
            auto u = co_await f.settings.fetchUser(8);
            co_return u"%1 %2"_s.arg(u.id).arg(u.permissions.join(u','));
        }, "GET", "/settings/users/8", "", R"({"id":8,"permissions":["sales.view","cash.view"]})",
        u"8 sales.view,cash.view"_s);
    // The spaces around the password must arrive intact, because trimming would store a different
    // password from the one typed.
    row("settings: create a user", [](RepositoryFixture& f) -> QCoro::Task<QString> {
            auto u = co_await f.settings.createUser(
                parseJson(R"({"username":"u","full_name":"f","role":"sales","password":" p "})"));
            co_return QString::number(u.id);
        }, "POST", "/settings/users", R"({"username":"u","full_name":"f","role":"sales","password":" p "})",
        R"({"id":12})", u"12"_s);
    row("settings: update a user", [](RepositoryFixture& f) -> QCoro::Task<QString> {
            auto u = co_await f.settings.updateUser(12, parseJson(R"({"username":"u","full_name":"f","role":"admin"})"));
            co_return u.role;
        }, "PUT", "/settings/users/12", R"({"username":"u","full_name":"f","role":"admin"})",
        R"({"id":12,"role":"admin"})", u"admin"_s);
    // A bare true as data is accepted, as with the other deletes, since nothing is read from it.
    row("settings: delete a user, any data", [](RepositoryFixture& f) -> QCoro::Task<QString> {
            co_await f.settings.deleteUser(12);
            co_return u"done"_s;
        }, "DELETE", "/settings/users/12", "", "true", u"done"_s);
    // The list is wrapped in an object under permissions and keeps the caller's order.
    row("settings: permissions", [](RepositoryFixture& f) -> QCoro::Task<QString> {
            const QStringList keys{u"sales.view"_s, u"cash.view"_s};
            auto u = co_await f.settings.updatePermissions(12, keys);
            co_return QString::number(u.permissions.size());
        }, "POST", "/settings/users/12/permissions", R"({"permissions":["sales.view","cash.view"]})",
        R"({"id":12,"permissions":["sales.view","cash.view"]})", u"2"_s);
    // Taking away every permission has to send an explicit empty array; a missing key would not
    // say the same. An answer without the key also reads as an empty list.
    row("settings: no permissions", [](RepositoryFixture& f) -> QCoro::Task<QString> {
            auto u = co_await f.settings.updatePermissions(12, QStringList());
            co_return QString::number(u.permissions.size());
        }, "POST", "/settings/users/12/permissions", R"({"permissions":[]})", R"({"id":12})", u"0"_s);
    // The two values differ by their spaces on purpose: both are sent exactly as given, so the
    // repository neither trims nor compares them. A caller that wants them checked against each
    // other beforehand must do it itself.
    row("settings: reset a user's password", [](RepositoryFixture& f) -> QCoro::Task<QString> {
            auto u = co_await f.settings.resetUserPassword(12, u" new "_s, u"new"_s);
            co_return QString::number(u.id);
        }, "POST", "/settings/users/12/password", R"({"new_password":" new ","confirm_password":"new"})",
        R"({"id":12})", u"12"_s);
    // The route has no user id, which sets it apart from the reset above, and the plain string in
    // the answer is ignored.
    row("settings: own password, any data", [](RepositoryFixture& f) -> QCoro::Task<QString> {
            co_await f.settings.changePassword(u"a b"_s, u"a b"_s);
            co_return u"done"_s;
        }, "POST", "/settings/password", R"({"new_password":"a b","confirm_password":"a b"})", R"("ok")", u"done"_s);
    // One string, one boolean and one integer, so each JSON type is checked for reaching the
    // server unchanged.
    row("settings: printing", [](RepositoryFixture& f) -> QCoro::Task<QString> {
            auto p = co_await f.settings.updatePrinting(
                parseJson(R"({"company_name":"c","print_show_thanks":true,"print_copies":2})"));
            co_return u"%1 %2"_s.arg(p.companyName).arg(p.printCopies);
        }, "POST", "/settings/printing", R"({"company_name":"c","print_show_thanks":true,"print_copies":2})",
        R"({"company_name":"c","print_copies":2})", u"c 2"_s);
    // The request has an empty JSON object as its body, not an empty body. The answer gives no
    // filename, and backup.sql is used in its place.
    row("settings: backup export", [](RepositoryFixture& f) -> QCoro::Task<QString> {
            auto b = co_await f.settings.exportBackup();
            co_return u"%1 %2"_s.arg(b.filename, b.sql);
        }, "POST", "/settings/backup/export", R"({})", R"({"sql":"SELECT 1;"})", u"backup.sql SELECT 1;"_s);
    // The call holds a real line break, while the raw literals of the table hold the JSON escape
    // \n. They match after parsing, so this checks that multi-line SQL with quotes is escaped and
    // not altered.
    row("settings: backup restore", [](RepositoryFixture& f) -> QCoro::Task<QString> {
            auto m = co_await f.settings.restoreBackup(u"INSERT INTO t VALUES ('x');\n"_s);
            co_return QString::number(m.resetRowsCount);
        }, "POST", "/settings/backup/restore", R"({"sql":"INSERT INTO t VALUES ('x');\n"})",
        R"({"reset_rows_count":4})", u"4"_s);
    // The password is placed under admin_password, and the answer's targets are parsed as a list.
    row("settings: data reset", [](RepositoryFixture& f) -> QCoro::Task<QString> {
            auto m = co_await f.settings.resetData(u"secret"_s);
            co_return QString::number(m.targets.size());
        }, "POST", "/settings/reset-data", R"({"admin_password":"secret"})", R"({"targets":[{"label":"l"}]})", u"1"_s);

    // Activity log and chat
    row("logs: every user", [](RepositoryFixture& f) -> QCoro::Task<QString> {
            // With no user chosen, user_id is missing from the query, although the other filters
            // are sent empty. An entry without a user name gets the Arabic word expected below.
            auto r = co_await f.logs.fetchLogs();
            co_return u"%1 %2 %3"_s.arg(r.items.at(0).userName).arg(r.summary.totalLogs).arg(r.filters.actions.size());
        }, "GET", "/logs?search=&action=&entity=&date_from=&date_to=&page=1&per_page=100", "",
        R"({"items":[{"action":"create"}],"summary":{"total_logs":9},"filters":{"actions":[{"key":"create"}]}})",
        u"نظام 9 1"_s);
    row("logs: one user and filters", [](RepositoryFixture& f) -> QCoro::Task<QString> {
            // Designated initializers must follow the order in which the struct declares its
            // fields. In the query, user_id comes second, right after search, although it is set
            // last here.
            const LogsQuery query{.search = u"فاتورة"_s, .action = u"update"_s, .entity = u"sale"_s,
                                  .dateFrom = u"2024-01-01"_s, .dateTo = u"2024-01-31"_s, .userId = 4};
            co_await f.logs.fetchLogs(query);
            co_return u"ok"_s;
        }, "GET",
        "/logs?search=%D9%81%D8%A7%D8%AA%D9%88%D8%B1%D8%A9&user_id=4&action=update&entity=sale&date_from=2024-01-01&date_to=2024-01-31&page=1&per_page=100",
        "", R"({})", u"ok"_s);
    row("chat: messages", [](RepositoryFixture& f) -> QCoro::Task<QString> {
            // Called without arguments, it asks for messages after id 0 with a limit of 60. The
            // total is read from the summary and not counted from the items.
            auto c = co_await f.chat.fetchMessages();
            co_return u"%1 %2 %3"_s.arg(c.currentUser.id).arg(c.totalMessages).arg(c.items.at(0).message);
        }, "GET", "/chat?after_id=0&limit=60", "",
        R"({"current_user":{"id":3},"summary":{"total_messages":1},"items":[{"message":"مرحبا"}]})", u"3 1 مرحبا"_s);
    row("chat: send", [](RepositoryFixture& f) -> QCoro::Task<QString> {
            // The sender's id comes from the nested user object in the answer; the request itself
            // holds nothing but the text.
            auto m = co_await f.chat.sendMessage(u"أهلا"_s);
            co_return u"%1 %2"_s.arg(m.userId).arg(m.message);
        }, "POST", "/chat", R"({"message":"أهلا"})", R"({"user":{"id":3},"message":"أهلا"})", u"3 أهلا"_s);
}

// Runs once for each row. The order matters: the answer is queued, the call is made, and only then
// can the recorded request be inspected.
void TestRepositoryRequests::sendsAndReads()
{
    // The macro declares a local named after the column, and the type has to be exactly the one
    // the column was added with, or the test stops at run time.
    QFETCH(RepositoryCall, call);
    QFETCH(QByteArray, method);
    QFETCH(QByteArray, target);
    QFETCH(QByteArray, body);
    QFETCH(QByteArray, data);
    QFETCH(QString, read);

    // Built inside the slot so that each row starts with no queued answers and no recorded
    // requests; sharing it would break the count of one below.
    RepositoryFixture f;
    QVERIFY(f.folder.isValid());
    // Has to be queued before the call so the server has something to answer with. The data column
    // must itself be valid JSON, which is why rows without a result use null and not an empty
    // string.
    f.server.enqueue(FakeResponse::envelope(Json::parse(data.toStdString())));

    // Checks the reading half first. A mismatch returns from the slot at once, so the request
    // checks below run only for a call that was read as expected.
    QCOMPARE(outcome(f, call), read);

    // Exactly one request: a repeated or extra call fails here, and the check also guards the
    // access to index 0 that follows.
    QCOMPARE(f.server.requests().size(), 1);
    // A reference into the server's log, so the fixture must stay alive and should make no further
    // requests while it is in use.
    const RecordedRequest& request = f.server.requests().at(0);
    QCOMPARE(request.method, method);
    // Compared as raw bytes, without decoding, so the order of the query keys, empty values and
    // the choice between + and %20 all count.
    QCOMPARE(request.target, QByteArrayLiteral("/mobile-api/index.php") + target);
    // An empty column means that no bytes at all may be sent. The backup export row has {} as its
    // body, so it takes the other branch.
    if (body.isEmpty()) {
        QCOMPARE(request.body, QByteArray());
    } else {
        // A body that isn't JSON gives no value, and the check after it returns before the value
        // is dereferenced.
        const auto sent = request.json();
        QVERIFY(sent.has_value());
        // Compact text of what arrived: keys in order, and 2 apart from 2.0.
        QCOMPARE(QByteArray::fromStdString(sent->dump()), QByteArray::fromStdString(Json::parse(body.toStdString()).dump()));
    }
}

// Provides a main with a QCoreApplication, so there is an event loop for the network calls without
// needing a display.
QTEST_GUILESS_MAIN(TestRepositoryRequests)
#include "tst_repository_requests.moc"
