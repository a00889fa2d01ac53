// The repositories' offline side: which calls save to the cache, which answer from it when the
// server cannot be reached, and which failures pass untouched.

#include "repository_fixture.h"

#include <QtTest>


namespace {

using namespace Qt::StringLiterals;

// The values are picked for the lookups below. "pen" occurs in the name of 7 and in the warehouse
// of 9, in different case; the sku of 7 has blanks around it; the sku of 12 equals the id of 9.
// Changing an item here shifts expected texts in several tables.
const char* const kProducts = R"({"items":[
    {"id":7,"name":"Blue PEN","sku":" P-7 ","warehouse":{"name":"Main"}},
    {"id":9,"name":"Paper","sku":"X","warehouse":{"name":"North pen store"}},
    {"id":12,"name":"Ink","sku":"9"}]})";
// Client 3 has "1234" in the middle of its phone, and "Giza" appears in the address of client 4
// and nowhere else, so a search on either tells which fields are looked at.
const char* const kClients = R"({"items":[
    {"id":3,"name":"Ali","phone":"01001234567","email":"a@x","address":"Cairo","outstanding":40.5},
    {"id":4,"name":"Mona","phone":"0111","email":"m@x","address":"Giza"}]})";
// A bare array, unlike the two lists above, which sit under "items". The movement totals are
// negative, zero and positive, one for each way the offline account summary can split into in and
// out.
const char* const kAccounts = R"([
    {"id":1,"name":"Main","transactions_total":-250.0},
    {"id":2,"name":"Branch","transactions_total":0.0},
    {"id":3,"name":"Safe","transactions_total":120.5}])";
const char* const kDashboard = R"({"role":"admin","cards":{"sales_total":1500.0},"company_name":"KAVO"})";

// Writes a page as page/lastPage/total and its ids in list order, so one string comparison covers
// paging, content and order. Products 7 and 9 on a single page give "1/1/2 [7,9]".
QString productsText(const kavo::PaginatedList<ProductEntity>& page)
{
    QStringList ids;
    for (const auto& p : page.items)
        ids << QString::number(p.id);
    return u"%1/%2/%3 [%4]"_s.arg(page.page).arg(page.lastPage).arg(page.total).arg(ids.join(u','));
}

QString clientsText(const kavo::PaginatedList<ClientEntity>& page)
{
    QStringList ids;
    for (const auto& c : page.items)
        ids << QString::number(c.id);
    return u"%1/%2/%3 [%4]"_s.arg(page.page).arg(page.lastPage).arg(page.total).arg(ids.join(u','));
}

// Accounts come as a plain list without paging, so the text is the ids alone, such as "[1,2,3]";
// an empty list gives "[]".
QString accountsText(const QList<CashAccountEntity>& accounts)
{
    QStringList ids;
    for (const auto& a : accounts)
        ids << QString::number(a.id);
    return u"[%1]"_s.arg(ids.join(u','));
}

// Goes through the JSON text form so that whole amounts keep their fraction: 250 is expected as
// "250.0" and zero as "0.0".
QString num(double v) { return kavo::json::textForm(Json(v)); }

// Fills the cache the way the app does: unsearched fetches while the server answers.
void primeCache(RepositoryFixture& f)
{
    // The answers are queued in the order of the four fetches further down. The two orders must
    // stay in step, or a repository would be handed another one's payload.
    f.server.enqueue(FakeResponse::envelope(Json::parse(kProducts)));
    f.server.enqueue(FakeResponse::envelope(Json::parse(kClients)));
    f.server.enqueue(FakeResponse::envelope(Json::parse(kAccounts)));
    f.server.enqueue(FakeResponse::envelope(Json::parse(kDashboard)));
    must(f.products.fetchProducts());
    must(f.clients.fetchClients());
    must(f.cash.fetchAccounts());
    must(f.dashboard.fetchDashboard());
    // Forgets the requests made while priming, so that the record starts empty for the call under
    // test.
    f.server.clearRequests();
}

// The calls that have an offline answer, each written as text.
struct NamedCall {
    // Goes into the printf-style row names of onlyNetworkFailuresFallBack_data.
    const char* name;
    RepositoryCall call;
};

// The ids and the code asked for here (product 7, "P-7", client 3, account 1) are present in what
// primeCache stores. With a primed cache the calls therefore could answer offline, which makes an
// error from them proof that the cache was not used. Sales, purchases and expenses are not primed;
// their offline answer is an empty page.
QList<NamedCall> fallbackCalls()
{
    return {
        {"products list", [](RepositoryFixture& f) -> QCoro::Task<QString> {
             co_return productsText(co_await f.products.fetchProducts());
         }},
        {"product", [](RepositoryFixture& f) -> QCoro::Task<QString> {
             co_return QString::number((co_await f.products.fetchProduct(7)).id);
         }},
        {"barcode lookup", [](RepositoryFixture& f) -> QCoro::Task<QString> {
             co_return QString::number((co_await f.products.lookupByBarcode(u"P-7"_s)).product.id);
         }},
        {"clients list", [](RepositoryFixture& f) -> QCoro::Task<QString> {
             co_return clientsText(co_await f.clients.fetchClients());
         }},
        {"client", [](RepositoryFixture& f) -> QCoro::Task<QString> {
             co_return QString::number((co_await f.clients.fetchClient(3)).id);
         }},
        {"cash accounts", [](RepositoryFixture& f) -> QCoro::Task<QString> {
             co_return accountsText(co_await f.cash.fetchAccounts());
         }},
        {"account details", [](RepositoryFixture& f) -> QCoro::Task<QString> {
             co_return QString::number((co_await f.cash.fetchAccountDetails(1)).account.id);
         }},
        {"dashboard", [](RepositoryFixture& f) -> QCoro::Task<QString> {
             co_return (co_await f.dashboard.fetchDashboard()).companyName;
         }},
        {"sales list", [](RepositoryFixture& f) -> QCoro::Task<QString> {
             co_return QString::number((co_await f.sales.fetchSales()).total);
         }},
        {"purchases list", [](RepositoryFixture& f) -> QCoro::Task<QString> {
             co_return QString::number((co_await f.purchases.fetchPurchases()).total);
         }},
        {"expenses list", [](RepositoryFixture& f) -> QCoro::Task<QString> {
             co_return QString::number((co_await f.expenses.fetchExpenses()).total);
         }},
    };
}

} // namespace

// Each test builds its own RepositoryFixture, so a row starts from its own cache and server and
// depends on no row before it. Calls are passed around as RepositoryCall and reduced to text by
// outcome(), where a failure reads "error:" and its kind; a table can then expect an answer or a
// failure in the same column.
class TestRepositoryOffline : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void offlineAnswers_data();
    void offlineAnswers();
    void onlyNetworkFailuresFallBack_data();
    void onlyNetworkFailuresFallBack();
    void cacheSaves_data();
    void cacheSaves();
    void failingSaveFailsTheFetch_data();
    void failingSaveFailsTheFetch();
    void wrongShapeIsAReadErrorWithoutFallback();
    void blankCodeMatchesNothing_data();
    void blankCodeMatchesNothing();
};

void TestRepositoryOffline::offlineAnswers_data()
{
    QTest::addColumn<bool>("primed");
    QTest::addColumn<RepositoryCall>("call");
    QTest::addColumn<QString>("answer");

    // Taking the call as a RepositoryCall converts the lambda before it is streamed. QTest checks
    // the type of a streamed value against its column, so a bare lambda would not fit. The stream
    // order must follow the addColumn calls above.
    auto row = [](const char* name, bool primed, RepositoryCall call, const QString& answer) {
        QTest::newRow(name) << primed << call << answer;
    };

    row("products list: the cached first page", true, [](RepositoryFixture& f) -> QCoro::Task<QString> {
        co_return productsText(co_await f.products.fetchProducts());
    }, u"1/1/3 [7,9,12]"_s);
    // The search text is trimmed and compared without case: "  PEN " finds 7 by its name "Blue
    // PEN" and 9 by its warehouse "North pen store". Total counts the matches, 2, and not the 3
    // cached products.
    row("products list: search over name, sku and warehouse", true, [](RepositoryFixture& f) -> QCoro::Task<QString> {
        co_return productsText(co_await f.products.fetchProducts(u"  PEN "_s));
    }, u"1/1/2 [7,9]"_s);
    row("products list: nothing matches", true, [](RepositoryFixture& f) -> QCoro::Task<QString> {
        co_return productsText(co_await f.products.fetchProducts(u"zzz"_s));
    }, u"1/1/0 []"_s);
    // A list with nothing stored gives an empty page and not the network error, unlike a single
    // record that is missing.
    row("products list: empty cache", false, [](RepositoryFixture& f) -> QCoro::Task<QString> {
        co_return productsText(co_await f.products.fetchProducts());
    }, u"1/1/0 []"_s);
    row("product: cached", true, [](RepositoryFixture& f) -> QCoro::Task<QString> {
        auto p = co_await f.products.fetchProduct(9);
        co_return u"%1 %2"_s.arg(p.id).arg(p.name);
    }, u"9 Paper"_s);
    // Id 8 lies between the cached 7 and 9. With no record to show, the original network failure
    // reaches the caller.
    row("product: not cached", true, [](RepositoryFixture& f) -> QCoro::Task<QString> {
        co_return QString::number((co_await f.products.fetchProduct(8)).id);
    }, u"error:network"_s);
    // Blanks are dropped on both sides of the comparison: the cached sku is " P-7 " and the code
    // asked for is " P-7  ", which differ until both are trimmed.
    row("lookup: sku with blanks on both sides", true, [](RepositoryFixture& f) -> QCoro::Task<QString> {
        co_return QString::number((co_await f.products.lookupByBarcode(u" P-7  "_s)).product.id);
    }, u"7"_s);
    // "9" is the id of the second product and the sku of the third. Product 9 wins because sku and
    // id are tested product by product in list order; a pass over the skus first would return 12.
    row("lookup: id of an earlier product before a later sku", true, [](RepositoryFixture& f) -> QCoro::Task<QString> {
        co_return QString::number((co_await f.products.lookupByBarcode(u"9"_s)).product.id);
    }, u"9"_s);
    // The sku of product 12 is "9", so this match can come from the id alone, after the leading
    // blank is dropped.
    row("lookup: decimal id", true, [](RepositoryFixture& f) -> QCoro::Task<QString> {
        co_return QString::number((co_await f.products.lookupByBarcode(u" 12"_s)).product.id);
    }, u"12"_s);
    row("lookup: no match", true, [](RepositoryFixture& f) -> QCoro::Task<QString> {
        co_return QString::number((co_await f.products.lookupByBarcode(u"404"_s)).product.id);
    }, u"error:network"_s);
    // "1234" matches inside 01001234567, so the phone is searched by substring and not from its
    // start.
    row("clients list: search over phone", true, [](RepositoryFixture& f) -> QCoro::Task<QString> {
        co_return clientsText(co_await f.clients.fetchClients(u"1234"_s));
    }, u"1/1/1 [3]"_s);
    row("clients list: address is not searched", true, [](RepositoryFixture& f) -> QCoro::Task<QString> {
        co_return clientsText(co_await f.clients.fetchClients(u"giza"_s));
    }, u"1/1/0 []"_s);
    // Outstanding comes from the stored list entry, 40.5. That entry carries no sales, so the
    // offline client has an empty sales list.
    row("client: cached, with totals and no sales", true, [](RepositoryFixture& f) -> QCoro::Task<QString> {
        auto c = co_await f.clients.fetchClient(3);
        co_return u"%1 %2 %3"_s.arg(c.id).arg(num(c.outstanding)).arg(c.sales.size());
    }, u"3 40.5 0"_s);
    row("client: not cached", true, [](RepositoryFixture& f) -> QCoro::Task<QString> {
        co_return QString::number((co_await f.clients.fetchClient(5)).id);
    }, u"error:network"_s);
    row("cash accounts: cached", true, [](RepositoryFixture& f) -> QCoro::Task<QString> {
        co_return accountsText(co_await f.cash.fetchAccounts());
    }, u"[1,2,3]"_s);
    // An empty cache reads as no accounts, not as a failure, the same as for the products list.
    row("cash accounts: nothing cached", false, [](RepositoryFixture& f) -> QCoro::Task<QString> {
        co_return accountsText(co_await f.cash.fetchAccounts());
    }, u"[]"_s);
    // Builds the call for one account. The id is a capture and so lives in the lambda, not in the
    // coroutine frame: the RepositoryCall holding it must outlive the run, as the fetched local in
    // offlineAnswers does.
    auto details = [](std::int64_t id) {
        return [id](RepositoryFixture& f) -> QCoro::Task<QString> {
            // The filters cannot apply offline: the cache holds no movements.
            auto d = co_await f.cash.fetchAccountDetails(id, u"sales"_s, u"2024-01-01"_s, QString(), u"x"_s);
            co_return u"%1 n=%2 in=%3 out=%4 net=%5 rows=%6"_s.arg(d.account.name).arg(d.summary.transactionsCount)
                .arg(num(d.summary.totalIn), num(d.summary.totalOut), num(d.summary.netTransactions))
                .arg(d.transactions.size());
        };
    };
    // The summary is derived from the sign of the account's single movements total: -250 becomes
    // out=250.0 with in=0.0, and net keeps the sign. The count and the rows stay 0.
    row("account details: negative movements total", true, details(1),
        u"Main n=0 in=0.0 out=250.0 net=-250.0 rows=0"_s);
    row("account details: zero movements total", true, details(2), u"Branch n=0 in=0.0 out=0.0 net=0.0 rows=0"_s);
    // The mirror case: +120.5 goes to in, out stays 0.0, and net is again the total itself.
    row("account details: positive movements total", true, details(3),
        u"Safe n=0 in=120.5 out=0.0 net=120.5 rows=0"_s);
    row("account details: not cached", true, details(4), u"error:network"_s);
    // The cards are compared as dumped JSON, so the stored number must come back as 1500.0 and not
    // as 1500.
    row("dashboard: cached", true, [](RepositoryFixture& f) -> QCoro::Task<QString> {
        auto d = co_await f.dashboard.fetchDashboard();
        co_return u"%1 %2"_s.arg(d.companyName, QString::fromStdString(d.cards.dump()));
    }, uR"(KAVO {"sales_total":1500.0})"_s);
    // A dashboard has no empty form to fall back on: with nothing stored, the network failure goes
    // through, unlike the lists.
    row("dashboard: nothing cached", false, [](RepositoryFixture& f) -> QCoro::Task<QString> {
        co_return (co_await f.dashboard.fetchDashboard()).companyName;
    }, u"error:network"_s);
    // Sales are not among the primed data, and the search makes no difference: offline the page is
    // empty, with page and last page both 1.
    row("sales list: empty page", true, [](RepositoryFixture& f) -> QCoro::Task<QString> {
        auto page = co_await f.sales.fetchSales(u"x"_s);
        co_return u"%1/%2/%3 %4"_s.arg(page.page).arg(page.lastPage).arg(page.total).arg(page.items.size());
    }, u"1/1/0 0"_s);
    row("purchases list: empty page", true, [](RepositoryFixture& f) -> QCoro::Task<QString> {
        auto page = co_await f.purchases.fetchPurchases(u"x"_s);
        co_return u"%1/%2/%3 %4"_s.arg(page.page).arg(page.lastPage).arg(page.total).arg(page.items.size());
    }, u"1/1/0 0"_s);
    // The four summary totals are added into one number to keep the text short; 0.0 is what an
    // all-zero summary gives.
    row("expenses list: empty result, zero summary", true, [](RepositoryFixture& f) -> QCoro::Task<QString> {
        auto r = co_await f.expenses.fetchExpenses(u"x"_s, u"critical"_s);
        co_return u"%1/%2/%3 %4 %5"_s.arg(r.page).arg(r.lastPage).arg(r.total).arg(r.items.size())
            .arg(num(r.summary.totalAmount + r.summary.criticalTotal + r.summary.importantTotal + r.summary.optionalTotal));
    }, u"1/1/0 0 0.0"_s);
    // Calls without an offline answer let the network failure through.
    row("suppliers list passes", true, [](RepositoryFixture& f) -> QCoro::Task<QString> {
        co_return QString::number((co_await f.suppliers.fetchSuppliers()).total);
    }, u"error:network"_s);
    row("sale passes", true, [](RepositoryFixture& f) -> QCoro::Task<QString> {
        co_return QString::number((co_await f.sales.fetchSale(1)).id);
    }, u"error:network"_s);
    // A write has no offline answer either: the caller sees the failure and gets no made-up sale
    // id.
    row("new sale passes", true, [](RepositoryFixture& f) -> QCoro::Task<QString> {
        co_return QString::number((co_await f.sales.createSale(Json::object())).id);
    }, u"error:network"_s);
    row("expense passes", true, [](RepositoryFixture& f) -> QCoro::Task<QString> {
        co_return QString::number((co_await f.expenses.fetchExpense(1)).id);
    }, u"error:network"_s);
    row("employees list passes", true, [](RepositoryFixture& f) -> QCoro::Task<QString> {
        co_return QString::number((co_await f.employees.fetchEmployees()).items.size());
    }, u"error:network"_s);
    // The call's result is not looked at. "ok" would appear only if the await returned normally,
    // so the expected error shows that it threw.
    row("reports overview passes", true, [](RepositoryFixture& f) -> QCoro::Task<QString> {
        co_await f.reports.fetchOverview();
        co_return u"ok"_s;
    }, u"error:network"_s);
    row("transfer passes", true, [](RepositoryFixture& f) -> QCoro::Task<QString> {
        co_await f.cash.transferFundsFromPayload(Json::object());
        co_return u"ok"_s;
    }, u"error:network"_s);
    row("chat passes", true, [](RepositoryFixture& f) -> QCoro::Task<QString> {
        co_await f.chat.fetchMessages();
        co_return u"ok"_s;
    }, u"error:network"_s);
}

void TestRepositoryOffline::offlineAnswers()
{
    QFETCH(bool, primed);
    QFETCH(RepositoryCall, call);
    QFETCH(QString, answer);

    RepositoryFixture f;
    if (primed)
        primeCache(f);
    // Must come after priming, which needs the server to answer.
    goOffline(f);
    QCOMPARE(outcome(f, call), answer);
}

// Crosses the 11 calls that have an offline answer with 3 ways a reachable server can refuse, 33
// rows in all. The last way is a 200 reply whose body says success false; it is expected as error
// 422, so the body decides and not the HTTP status.
void TestRepositoryOffline::onlyNetworkFailuresFallBack_data()
{
    QTest::addColumn<RepositoryCall>("call");
    QTest::addColumn<FakeResponse>("response");
    QTest::addColumn<QString>("error");

    for (const NamedCall& c : fallbackCalls()) {
        QTest::addRow("%s, server error", c.name) << c.call << serverError() << u"error:500"_s;
        QTest::addRow("%s, route missing", c.name) << c.call << routeMissing() << u"error:route"_s;
        QTest::addRow("%s, success false", c.name)
            << c.call << FakeResponse::jsonBody(200, Json::parse(R"({"success":false,"message":"لا"})"))
            << u"error:422"_s;
    }
}

void TestRepositoryOffline::onlyNetworkFailuresFallBack()
{
    QFETCH(RepositoryCall, call);
    QFETCH(FakeResponse, response);
    QFETCH(QString, error);

    RepositoryFixture f;
    // Without stored data this test would prove little: the cache has to hold an answer that the
    // call could wrongly give in place of the error.
    primeCache(f);
    // Set after priming, whose four fetches have used up the queued answers, so the call under
    // test meets this response.
    f.server.setFallback(response);
    QCOMPARE(outcome(f, call), error);
}

// Each row runs one fetch online over the primed cache, then reads offline to see what is stored.
// The ids in the new answers (50, 60, 8) are not in the primed data, so the text shows whether the
// old content or the new one was kept.
void TestRepositoryOffline::cacheSaves_data()
{
    QTest::addColumn<RepositoryCall>("fetch");   // run online against `answer`
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<RepositoryCall>("read");    // run offline afterwards
    QTest::addColumn<QString>("cached");

    const RepositoryCall products = [](RepositoryFixture& f) -> QCoro::Task<QString> {
        co_return productsText(co_await f.products.fetchProducts());
    };
    const RepositoryCall clients = [](RepositoryFixture& f) -> QCoro::Task<QString> {
        co_return clientsText(co_await f.clients.fetchClients());
    };
    // The search is captured by value, since the parameter is gone by the time the returned call
    // runs.
    auto searchProducts = [](QString search) -> RepositoryCall {
        return [search](RepositoryFixture& f) -> QCoro::Task<QString> {
            co_return productsText(co_await f.products.fetchProducts(search));
        };
    };
    auto searchClients = [](QString search) -> RepositoryCall {
        return [search](RepositoryFixture& f) -> QCoro::Task<QString> {
            co_return clientsText(co_await f.clients.fetchClients(search));
        };
    };
    const RepositoryCall accounts = [](RepositoryFixture& f) -> QCoro::Task<QString> {
        co_return accountsText(co_await f.cash.fetchAccounts());
    };
    const RepositoryCall dashboard = [](RepositoryFixture& f) -> QCoro::Task<QString> {
        auto d = co_await f.dashboard.fetchDashboard();
        co_return u"%1 %2"_s.arg(d.companyName, QString::fromStdString(d.cards.dump()));
    };

    // Three blanks count as no search, so the answer is taken for the whole list and the one
    // product 50 takes the place of 7, 9 and 12.
    QTest::newRow("products: blank search replaces") << searchProducts(u"   "_s) << QByteArray(R"({"items":[{"id":50}]})")
                                                     << products << u"1/1/1 [50]"_s;
    // A searched answer is only part of the list. Storing it would make the other products vanish
    // offline, so the primed three must still be there.
    QTest::newRow("products: a search leaves the cache") << searchProducts(u"ink"_s)
                                                         << QByteArray(R"({"items":[{"id":50}]})") << products
                                                         << u"1/1/3 [7,9,12]"_s;
    // An empty list from the server is an answer like the others and is stored. Skipping it would
    // bring back the three old products offline.
    QTest::newRow("products: an empty first page empties it") << products << QByteArray(R"({"items":[]})") << products
                                                              << u"1/1/0 []"_s;
    // A null search string is treated like a blank one and replaces the stored clients.
    QTest::newRow("clients: blank search replaces") << searchClients(QString()) << QByteArray(R"({"items":[{"id":60}]})")
                                                    << clients << u"1/1/1 [60]"_s;
    QTest::newRow("clients: a search leaves the cache") << searchClients(u"a"_s) << QByteArray(R"({"items":[{"id":60}]})")
                                                        << clients << u"1/1/2 [3,4]"_s;
    QTest::newRow("cash accounts: no accounts empties it") << accounts << QByteArray("[]") << accounts << u"[]"_s;
    QTest::newRow("cash accounts: a new list replaces") << accounts << QByteArray(R"([{"id":8}])") << accounts
                                                        << u"[8]"_s;
    // The answer has no cards at all. They read back as {}, so the stored dashboard is replaced
    // whole and the earlier sales_total is not merged in.
    QTest::newRow("dashboard: empty cards replace") << dashboard << QByteArray(R"({"company_name":"New"})") << dashboard
                                                    << u"New {}"_s;
}

void TestRepositoryOffline::cacheSaves()
{
    QFETCH(RepositoryCall, fetch);
    QFETCH(QByteArray, answer);
    QFETCH(RepositoryCall, read);
    QFETCH(QString, cached);

    RepositoryFixture f;
    primeCache(f);
    f.server.enqueue(FakeResponse::envelope(Json::parse(answer.toStdString())));
    // The online fetch must have succeeded. Otherwise the rows that expect an untouched cache
    // would pass without the fetch having tested anything.
    QVERIFY(!outcome(f, fetch).startsWith(u"error"_s));
    goOffline(f);
    QCOMPARE(outcome(f, read), cached);
}

void TestRepositoryOffline::failingSaveFailsTheFetch_data()
{
    QTest::addColumn<RepositoryCall>("call");
    QTest::addColumn<QByteArray>("answer");

    // There is no helper lambda here to convert the argument, so the lambda is wrapped by hand to
    // give the stream the column's type.
    QTest::newRow("products") << RepositoryCall([](RepositoryFixture& f) -> QCoro::Task<QString> {
        co_return productsText(co_await f.products.fetchProducts());
    }) << QByteArray(kProducts);
    QTest::newRow("clients") << RepositoryCall([](RepositoryFixture& f) -> QCoro::Task<QString> {
        co_return clientsText(co_await f.clients.fetchClients());
    }) << QByteArray(kClients);
    QTest::newRow("cash accounts") << RepositoryCall([](RepositoryFixture& f) -> QCoro::Task<QString> {
        co_return accountsText(co_await f.cash.fetchAccounts());
    }) << QByteArray(kAccounts);
    QTest::newRow("dashboard") << RepositoryCall([](RepositoryFixture& f) -> QCoro::Task<QString> {
        co_return (co_await f.dashboard.fetchDashboard()).companyName;
    }) << QByteArray(kDashboard);
}

// primeCache must not run first here: its saves would already have needed a key, and the refused
// key write would no longer be what the fetch runs into. The server's answer itself is good, so
// the error can come from the save alone, and the caller gets it instead of the data.
void TestRepositoryOffline::failingSaveFailsTheFetch()
{
    QFETCH(RepositoryCall, call);
    QFETCH(QByteArray, answer);

    RepositoryFixture f;
    // No key yet and the key cannot be written: the save fails.
    f.secure.failWrites = true;
    f.server.enqueue(FakeResponse::envelope(Json::parse(answer.toStdString())));
    const QString result = outcome(f, call);
    // Compares the kind of error only; whatever text follows "error:other" is left open, and the
    // full result is printed when the check fails.
    QVERIFY2(result.startsWith(u"error:other"_s), qPrintable(result));
}

// A reply that arrives but cannot be read counts as a read error, even though the primed cache
// could have answered. Three misfits are tried: a string where the id should be a number, an
// object where the accounts list is expected, and a list where the dashboard object is expected.
void TestRepositoryOffline::wrongShapeIsAReadErrorWithoutFallback()
{
    RepositoryFixture f;
    primeCache(f);
    f.server.enqueue(FakeResponse::envelope(Json::parse(R"({"items":[{"id":"7"}]})")));
    QCOMPARE(outcome(f, [](RepositoryFixture& f) -> QCoro::Task<QString> {
        co_return productsText(co_await f.products.fetchProducts());
    }), u"error:read"_s);
    f.server.enqueue(FakeResponse::envelope(Json::parse(R"({"id":1})")));
    QCOMPARE(outcome(f, [](RepositoryFixture& f) -> QCoro::Task<QString> {
        co_return accountsText(co_await f.cash.fetchAccounts());
    }), u"error:read"_s);
    f.server.enqueue(FakeResponse::envelope(Json::parse("[1]")));
    QCOMPARE(outcome(f, [](RepositoryFixture& f) -> QCoro::Task<QString> {
        co_return (co_await f.dashboard.fetchDashboard()).companyName;
    }), u"error:read"_s);
    // The failed reads changed nothing in the cache.
    goOffline(f);
    // The products are read back because the first misfit was an unsearched products fetch, the
    // kind that replaces the stored list. The three primed products show that nothing was saved
    // from it.
    QCOMPARE(outcome(f, [](RepositoryFixture& f) -> QCoro::Task<QString> {
        co_return productsText(co_await f.products.fetchProducts());
    }), u"1/1/3 [7,9,12]"_s);
}

// Four rows: a null string and a mix of spaces and a tab, each with and without a server. The
// expected result does not depend on the connection.
void TestRepositoryOffline::blankCodeMatchesNothing_data()
{
    QTest::addColumn<bool>("online");
    QTest::addColumn<QString>("code");
    for (bool online : {true, false}) {
        QTest::addRow("%s, empty", online ? "online" : "offline") << online << QString();
        QTest::addRow("%s, blanks", online ? "online" : "offline") << online << u" \t "_s;
    }
}

// Both sources are set up to give a wrong hit: the cache begins with product 5, whose sku is
// empty, and the server would answer product 5 to whatever it is asked. Getting neither shows that
// the blank code is turned down before the server or the cache is consulted.
void TestRepositoryOffline::blankCodeMatchesNothing()
{
    QFETCH(bool, online);
    QFETCH(QString, code);
    RepositoryFixture f;
    // A cached product without a code comes first, where a blank code would find it.
    f.server.enqueue(FakeResponse::envelope(Json::parse(R"({"items":[{"id":5,"sku":""},{"id":7,"sku":"P-7"}]})")));
    must(f.products.fetchProducts());
    // The products fetch above was recorded too; without this the final check for no requests
    // would fail.
    f.server.clearRequests();
    f.server.setFallback(FakeResponse::envelope(Json::parse(R"({"product":{"id":5}})")));
    if (!online)
        goOffline(f);
    const QString found = outcome(f, [code](RepositoryFixture& fx) -> QCoro::Task<QString> {
        co_return QString::number((co_await fx.products.lookupByBarcode(code)).product.id);
    });
    // Offline the result is error 0 as well, and not error:network: the refusal comes from the
    // lookup itself and not from a failed connection.
    QCOMPARE(found, u"error:0"_s);
    QVERIFY(f.server.requests().isEmpty());
}

// The tests open no widgets, so a core application without a GUI is enough to run them.
QTEST_GUILESS_MAIN(TestRepositoryOffline)
#include "tst_repository_offline.moc"
