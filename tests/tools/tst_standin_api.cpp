#include "standin_ledger.h"
#include "standin_server.h"
#include "tools/standin_test_client.h"

#include <QTest>

#include <memory>

using namespace kavo::standin;

namespace {

// "The requested route does not exist." It is kept in one place because unknownRoutes() expects it
// while codeLookup() uses it to rule out that its 404 came from the routing.
const QString kRouteMissing = QStringLiteral("المسار المطلوب غير موجود.");

// Exact match on the name; with a sorted map the lowest id wins if a name occurs twice. Returns 0
// when nothing matches, a value the API treats as "no account", so a renamed seed account shows up
// as a refused request.
Id firstId(const std::map<Id, CashAccount>& rows, const char* name)
{
    for (const auto& [id, a] : rows) {
        if (a.name == name)
            return id;
    }
    return 0;
}

// Compares the SKU exactly, unlike the lookup route, which ignores case and surrounding blanks.
// Callers use the result as a key into the products, so the SKU has to exist in the seeded data.
Id productBySku(const StandinData& d, const char* sku)
{
    for (const auto& [id, p] : d.products) {
        if (p.sku == sku)
            return id;
    }
    return 0;
}

} // namespace

// The data tables hold plain text with placeholders where an id is needed, because they are built
// without asking the server for ids; the test functions put the real ids in before sending.
class TestStandinApi : public QObject {
    Q_OBJECT

    std::unique_ptr<StandinServer> server;
    std::unique_ptr<StandinTestClient> client;
    QString admin;

    // Worked out from the server's data directly, so a wrong figure in an API answer cannot hide a
    // wrong balance. The account getters below look the id up anew on each call.
    double balance(Id account) { return accountBalance(server->data(), account); }
    Id mainBox() { return firstId(server->data().cashAccounts, "الخزنة الرئيسية"); }
    Id bank() { return firstId(server->data().cashAccounts, "حساب البنك الأهلي"); }
    Id salesBox() { return firstId(server->data().cashAccounts, "صندوق المبيعات"); }
    Id firstClient() { return server->data().clients.begin()->first; }
    // Asks the API rather than the data, so this is the figure a client would see. It needs the
    // administrator's token from init(), and the client must exist, as the answer is read without
    // a status check.
    double clientOutstanding(Id id)
    {
        const HttpResult r = client->api("GET", QStringLiteral("/clients/%1").arg(id), std::nullopt, admin);
        return r.data()["outstanding"].get<double>();
    }

private Q_SLOTS:
    // Runs before every test function and data row. The login depends on the server listening
    // already, and a failure in any step keeps the test from running with an empty token.
    void init()
    {
        server = std::make_unique<StandinServer>();
        QVERIFY(server->listen(0));
        client = std::make_unique<StandinTestClient>(server->origin());
        admin = client->login(QStringLiteral("admin"), QStringLiteral("admin123"));
        QVERIFY(!admin.isEmpty());
    }

    // Takes the client down before the server it talks to.
    void cleanup()
    {
        client.reset();
        server.reset();
    }

    // Covers an absent token and an invented one, on reading and writing routes alike, and also
    // logout, which has nothing to end without a session.
    void sessionRequired_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("token");
        QTest::newRow("me without token") << QByteArray("GET") << QStringLiteral("/auth/me") << QString();
        QTest::newRow("products with unknown token") << QByteArray("GET") << QStringLiteral("/products") << QStringLiteral("not-a-token");
        QTest::newRow("sale create without token") << QByteArray("POST") << QStringLiteral("/sales") << QString();
        QTest::newRow("settings without token") << QByteArray("GET") << QStringLiteral("/settings") << QString();
        QTest::newRow("logout without token") << QByteArray("POST") << QStringLiteral("/auth/logout") << QString();
    }

    void sessionRequired()
    {
        QFETCH(QByteArray, method);
        QFETCH(QString, route);
        QFETCH(QString, token);
        // The body is an empty object even for POST /sales; the 401 shows that the session is
        // checked before the content, which would otherwise be refused with 422.
        const HttpResult r = client->api(method, route, Json::object(), token);
        QCOMPARE(r.status, 401);
        QVERIFY(r.json);
        JSON_COMPARE((*r.json)["success"], Json(false));
        QVERIFY(!r.message().isEmpty());
        // The release check is open to everyone.
        QCOMPARE(client->api("GET", QStringLiteral("/app-version?platform=windows&version=1.0.0")).status, 200);
    }

    // An empty role stands for "not compared", as the refused rows return before the role is
    // looked at. An empty password is an incomplete form and gives 422, while wrong values give
    // 401.
    void login_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("role");
        QTest::newRow("admin") << "100" << "admin" << "admin123" << 200 << "admin";
        QTest::newRow("sales") << "100" << "sales" << "sales123" << 200 << "sales";
        // The code is accepted with blanks around it, as it may be typed by hand.
        QTest::newRow("code with blanks") << " 100 " << "admin" << "admin123" << 200 << "admin";
        QTest::newRow("wrong password") << "100" << "admin" << "admin124" << 401 << "";
        // A password that exists but belongs to someone else must not open this account.
        QTest::newRow("password of the other user") << "100" << "admin" << "sales123" << 401 << "";
        QTest::newRow("wrong code") << "other" << "admin" << "admin123" << 401 << "";
        QTest::newRow("unknown user") << "100" << "nobody" << "admin123" << 401 << "";
        QTest::newRow("empty password") << "100" << "admin" << "" << 422 << "";
    }

    void login()
    {
        QFETCH(QString, code);
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(int, status);
        QFETCH(QString, role);
        // Sent by hand instead of through client->login(), which reduces every refusal to an empty
        // string and would hide the status.
        const HttpResult r = client->api("POST", QStringLiteral("/auth/login"),
                                         Json{{"code", code.toStdString()},
                                              {"username", user.toStdString()},
                                              {"password", password.toStdString()},
                                              {"device_name", "Zentrel KAVO"}});
        QCOMPARE(r.status, status);
        if (status != 200) {
            JSON_COMPARE((*r.json)["success"], Json(false));
            // The text mentions the password in every refused row, also when the code or the user
            // name is what was wrong.
            QVERIFY(r.message().contains(QStringLiteral("كلمة المرور")));
            return;
        }
        const Json& data = r.data();
        QVERIFY(data["token"].is_string() && data["token"].get<std::string>().size() >= 32);
        QCOMPARE(QString::fromStdString(data["user"]["role"].get<std::string>()), role);
        QVERIFY(data["user"]["id"].is_number_integer());
        QVERIFY(data["user"]["permissions"].is_array());
        const QString token = QString::fromStdString(data["token"].get<std::string>());
        // Uses the new token at once, which shows that it opens a session for the user who signed
        // in and is not just a well-formed string.
        const HttpResult me = client->api("GET", QStringLiteral("/auth/me"), std::nullopt, token);
        QCOMPARE(me.status, 200);
        QCOMPARE(QString::fromStdString(me.data()["username"].get<std::string>()), user);
    }

    // Logging out ends the session of the token that was sent and no other.
    void logoutRevokesToken()
    {
        QCOMPARE(client->api("POST", QStringLiteral("/auth/logout"), Json::object(), admin).status, 200);
        QCOMPARE(client->api("GET", QStringLiteral("/auth/me"), std::nullopt, admin).status, 401);
        // Another session of the same user is not touched.
        const QString other = client->login(QStringLiteral("admin"), QStringLiteral("admin123"));
        QCOMPARE(client->api("GET", QStringLiteral("/auth/me"), std::nullopt, other).status, 200);
    }

    // A known path with a wrong method is answered with 404 and not 405, and a path with a
    // superfluous id is not taken for the shorter route.
    void unknownRoutes_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        QTest::newRow("unknown route") << QByteArray("GET") << "/mobile-api/index.php/nothing-here" << 404;
        QTest::newRow("id that is not a number") << QByteArray("GET") << "/mobile-api/index.php/sales/abc" << 404;
        QTest::newRow("outside the prefix") << QByteArray("GET") << "/sales" << 404;
        QTest::newRow("known path, other method") << QByteArray("DELETE") << "/mobile-api/index.php/sales" << 404;
        QTest::newRow("id where none is taken") << QByteArray("GET") << "/mobile-api/index.php/dashboard/5" << 404;
    }

    void unknownRoutes()
    {
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(int, status);
        // Goes through send(), because one row lies outside the API prefix, and carries a valid
        // token, so that a missing session cannot be the reason for the refusal.
        const HttpResult r = client->send(method, path, std::nullopt, admin);
        QCOMPARE(r.status, status);
        JSON_COMPARE((*r.json)["success"], Json(false));
        // The exact text matters: it tells a missing route from a missing record, which is also a
        // 404.
        QCOMPARE(r.message(), kRouteMissing);
    }

    // Follows one partly paid sale through everything it touches: the list, the single view,
    // stock, the cash box, the client's debt and the client's own page.
    void createdSaleAppearsInList()
    {
        const Id phone = productBySku(server->data(), "PH-SAM-A54");
        const Id cable = productBySku(server->data(), "AC-CBL-C1");
        // Stock, balance and debt are noted before the sale, since the seeded figures are not
        // written into the test.
        const double phonesBefore = server->data().products[phone].quantity;
        const Id box = mainBox();
        const double boxBefore = balance(box);
        const Id buyer = firstClient();
        const double owedBefore = clientOutstanding(buyer);

        // The lines add up to 2 × 12500 + 3 × 120.5 = 25361.5, of which 5000 is paid, so 20361.5
        // stays owed.
        const Json body = {{"client_id", buyer},
                           {"client_name", ""},
                           {"amount_paid", 5000},
                           {"sale_date", "2026-01-15"},
                           {"cash_account_id", box},
                           {"notes", "اختبار"},
                           {"items",
                            Json::array({Json{{"product_id", phone}, {"quantity", 2}, {"unit_price", 12500}, {"line_total", 25000}},
                                         Json{{"product_id", cable}, {"quantity", 3}, {"unit_price", 120.5}, {"line_total", 361.5}}})}};
        const HttpResult created = client->api("POST", QStringLiteral("/sales"), body, admin);
        QCOMPARE(created.status, 200);
        // A reference into created, which has to stay in scope for as long as sale is used.
        const Json& sale = created.data();
        QCOMPARE(sale["amount"].get<double>(), 25361.5);
        QCOMPARE(sale["amount_paid"].get<double>(), 5000.0);
        // "Partly paid", because the 5000 lies between zero and the total.
        QCOMPARE(QString::fromStdString(sale["status"].get<std::string>()), QStringLiteral("مدفوعة جزئيًا"));
        QCOMPARE(sale["client"]["id"].get<Id>(), buyer);
        QCOMPARE(sale["items"].size(), size_t(2));
        QCOMPARE(sale["items"][1]["unit_price"].get<double>(), 120.5);
        const Id id = sale["id"].get<Id>();

        const HttpResult list = client->api("GET", QStringLiteral("/sales?search=&page=1&per_page=100"), std::nullopt, admin);
        QCOMPARE(list.status, 200);
        // The new sale is expected at the top of the first page.
        QCOMPARE(list.data()["items"][0]["id"].get<Id>(), id);
        // The total counts all sales, not just those on the page.
        QCOMPARE(list.data()["pagination"]["total"].get<qint64>(), static_cast<qint64>(server->data().sales.size()));
        const HttpResult one = client->api("GET", QStringLiteral("/sales/%1").arg(id), std::nullopt, admin);
        JSON_COMPARE(one.data()["notes"], Json("اختبار"));

        // The stock falls by the quantity sold, the box grows by what was paid and the debt by the
        // rest.
        QCOMPARE(server->data().products[phone].quantity, phonesBefore - 2);
        QCOMPARE(balance(box), boxBefore + 5000);
        QCOMPARE(clientOutstanding(buyer), owedBefore + 20361.5);
        const HttpResult details = client->api("GET", QStringLiteral("/clients/%1").arg(buyer), std::nullopt, admin);
        // The client's page lists the new sale first as well.
        QCOMPARE(details.data()["sales"][0]["id"].get<Id>(), id);
    }

    // Every row changes one thing in a sale that would otherwise be accepted. A product id of 0 is
    // a placeholder for the real phone, so that the quantity rows fail because of the quantity;
    // the id 999999 is sent as it is. The second column is a piece of the expected message, which
    // ties each refusal to its own rule.
    void saleRefusals_data()
    {
        QTest::addColumn<QByteArray>("change"); // JSON merged over a valid sale
        QTest::addColumn<QString>("messagePart");
        QTest::newRow("no lines") << QByteArray(R"({"items":[]})") << QStringLiteral("منتجًا واحدًا");
        QTest::newRow("unknown product") << QByteArray(R"({"items":[{"product_id":999999,"quantity":1,"unit_price":5}]})")
                                         << QStringLiteral("غير موجود");
        QTest::newRow("more than in stock") << QByteArray(R"({"items":[{"product_id":0,"quantity":100000,"unit_price":5}]})")
                                            << QStringLiteral("غير متوفرة");
        QTest::newRow("zero quantity") << QByteArray(R"({"items":[{"product_id":0,"quantity":0,"unit_price":5}]})")
                                       << QStringLiteral("أكبر من صفر");
        // The valid sale comes to 12500, so 999999 is more than there is to pay.
        QTest::newRow("paid above total") << QByteArray(R"({"amount_paid":999999})") << QStringLiteral("أكبر من إجمالي");
        // Fails because the valid sale has 100 paid, and money received needs an account to go
        // into.
        QTest::newRow("paid without account") << QByteArray(R"({"cash_account_id":0})") << QStringLiteral("الصندوق");
        QTest::newRow("unknown client") << QByteArray(R"({"client_id":999999})") << QStringLiteral("العميل");
        QTest::newRow("bad date") << QByteArray(R"({"sale_date":"15/01/2026"})") << QStringLiteral("YYYY-MM-DD");
        QTest::newRow("amount as words") << QByteArray(R"({"amount_paid":"كثير"})") << QStringLiteral("رقمًا");
    }

    void saleRefusals()
    {
        QFETCH(QByteArray, change);
        QFETCH(QString, messagePart);
        const Id phone = productBySku(server->data(), "PH-SAM-A54");
        // The accepted starting point: one phone for 12500 with 100 paid into the main box.
        Json body = {{"client_id", firstClient()},   {"client_name", ""}, {"amount_paid", 100}, {"sale_date", "2026-01-15"},
                     {"cash_account_id", mainBox()}, {"notes", ""},
                     {"items", Json::array({Json{{"product_id", phone}, {"quantity", 1}, {"unit_price", 12500}}})}};
        Json patch = *kavo::json::parse(change);
        // Swaps the placeholder 0 for the phone's id. An empty item list is left alone, as it has
        // no first line to look at.
        if (patch.contains("items") && !patch["items"].empty() && patch["items"][0]["product_id"] == 0)
            patch["items"][0]["product_id"] = phone;
        // Replaces whole top-level values, so a row with "items" swaps the entire list and does
        // not merge into the valid line.
        body.update(patch);
        // Noted right before the request. Sales, clients, stock and cash are all checked, because
        // a refusal halfway through could leave any one of them changed.
        const size_t salesBefore = server->data().sales.size();
        const size_t clientsBefore = server->data().clients.size();
        const double stockBefore = server->data().products[phone].quantity;
        const double boxBefore = balance(mainBox());

        const HttpResult r = client->api("POST", QStringLiteral("/sales"), body, admin);
        QCOMPARE(r.status, 422);
        // On a mismatch the actual message is printed, which shows which other rule refused the
        // sale.
        QVERIFY2(r.message().contains(messagePart), qPrintable(r.message()));
        QCOMPARE(server->data().sales.size(), salesBefore);
        QCOMPARE(server->data().clients.size(), clientsBefore);
        QCOMPARE(server->data().products[phone].quantity, stockBefore);
        QCOMPARE(balance(mainBox()), boxBefore);
    }

    // One row for each kind of record that a client may send again after a lost answer. All the
    // bodies move money through the main box (120, 60, 75, 40 and 90), which lets one test use
    // that balance to see whether a record was booked once or twice.
    void repeatedClientGeneratedIdCreatesNothing_data()
    {
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("sale") << "/sales" << "sales"
                              << QByteArray(R"({"client_id":0,"client_name":"","amount_paid":120,"sale_date":"","cash_account_id":"MAIN","notes":"","items":[{"product_id":"CABLE","quantity":1,"unit_price":120,"line_total":120}]})");
        QTest::newRow("purchase") << "/purchases" << "purchases"
                                  << QByteArray(R"({"supplier_name":"مورد اختبار","warehouse_id":0,"order_date":"","due_date":"","amount_paid":60,"cash_account_id":"MAIN","notes":"","items":[{"product_id":"CABLE","quantity":1,"unit_cost":60,"line_total":60}]})");
        QTest::newRow("expense") << "/expenses" << "expenses"
                                 << QByteArray(R"({"title":"طباعة","description":"","amount":75,"expense_date":"","priority":"optional","cash_account_id":"MAIN"})");
        QTest::newRow("cash transaction") << "/cash-transactions" << "cash-transactions"
                                          << QByteArray(R"({"account_id":"MAIN","type":"withdraw","amount":40,"description":"نثريات"})");
        QTest::newRow("cash transfer") << "/cash-transfers" << "cash-transfers"
                                       << QByteArray(R"({"from_account_id":"MAIN","to_account_id":"BANK","amount":90,"description":""})");
    }

    void repeatedClientGeneratedIdCreatesNothing()
    {
        QFETCH(QString, route);
        QFETCH(QString, control);
        QFETCH(QByteArray, body);
        // The quotes are part of the text replaced, so "MAIN" as a string becomes a bare number,
        // as the API expects for an id. A name that does not occur in the row is skipped.
        body.replace("\"MAIN\"", QByteArray::number(mainBox()));
        body.replace("\"BANK\"", QByteArray::number(bank()));
        body.replace("\"CABLE\"", QByteArray::number(productBySku(server->data(), "AC-CBL-C1")));
        Json payload = *kavo::json::parse(body);
        // The key that makes the request repeatable; the rest of the payload stays identical in
        // both calls.
        payload["client_generated_id"] = "local-7f3a";
        const double boxBefore = balance(mainBox());

        const HttpResult first = client->api("POST", route, payload, admin);
        QCOMPARE(first.status, 200);
        const double boxAfterFirst = balance(mainBox());
        QVERIFY(boxAfterFirst != boxBefore); // every one of these moves money in or out
        const HttpResult again = client->api("POST", route, payload, admin);
        QCOMPARE(again.status, 200);
        // The repeat is answered with success and the record made the first time, so a client can
        // treat both answers alike.
        JSON_COMPARE(again.data()["id"], first.data()["id"]);
        QCOMPARE(balance(mainBox()), boxAfterFirst);
        // Counts the stored records through the control route, since an unchanged balance alone
        // would not reveal a second record that was never booked.
        const HttpResult found =
            client->send("GET", QStringLiteral("/__control/%1?client_generated_id=local-7f3a").arg(control));
        QCOMPARE(found.data()["count"].get<int>(), 1);

        // A new id is a new record.
        payload["client_generated_id"] = "local-8b21";
        // Everything but the generated id is the same, so this shows that the id decides and not
        // the similarity of the contents.
        const HttpResult other = client->api("POST", route, payload, admin);
        QCOMPARE(other.status, 200);
        QVERIFY(other.data()["id"] != first.data()["id"]);
        QVERIFY(balance(mainBox()) != boxAfterFirst);
    }

    // The same amount has to leave one account and reach the other, and both the account list and
    // the movement list must agree with it.
    void transferMovesBalances()
    {
        const Id from = mainBox(), to = bank();
        const double fromBefore = balance(from), toBefore = balance(to);
        const HttpResult r = client->api("POST", QStringLiteral("/cash-transfers"),
                                         Json{{"from_account_id", from}, {"to_account_id", to}, {"amount", 1234.5},
                                              {"description", "تغذية البنك"}},
                                         admin);
        QCOMPARE(r.status, 200);
        QCOMPARE(balance(from), fromBefore - 1234.5);
        QCOMPARE(balance(to), toBefore + 1234.5);

        const HttpResult list = client->api("GET", QStringLiteral("/cash-accounts"), std::nullopt, admin);
        for (const Json& a : list.data()) {
            // Looks for the source account wherever it stands in the list; the others are passed
            // over.
            if (a["id"].get<Id>() == from)
                QCOMPARE(a["balance"].get<double>(), fromBefore - 1234.5);
        }
        const HttpResult details = client->api(
            "GET", QStringLiteral("/cash-accounts/%1?date_from=&date_to=&search=&category=transfer&limit=100").arg(from),
            std::nullopt, admin);
        QCOMPARE(details.status, 200);
        // The newest movement comes first, so this is the transfer just made.
        const Json& newest = details.data()["transactions"][0];
        // Seen from the account asked about, which is the source, the transfer goes out.
        JSON_COMPARE(newest["direction"], Json("out"));
        QCOMPARE(newest["amount"].get<double>(), 1234.5);
        JSON_COMPARE(newest["description"], Json("تغذية البنك"));
        // No other kind of movement may slip through the category filter.
        for (const Json& m : details.data()["transactions"])
            JSON_COMPARE(m["category"], Json("transfer"));
    }

    // The kind picks the target account in the test, because real ids are not known here; "normal"
    // means the bank, leaving the amount as the only thing wrong.
    void refusedTransferMovesNothing_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<double>("amount");
        QTest::newRow("same account") << "same" << 10.0;
        QTest::newRow("more than the balance") << "normal" << 99999999.0;
        QTest::newRow("zero") << "normal" << 0.0;
        QTest::newRow("negative") << "normal" << -5.0;
        QTest::newRow("no target") << "none" << 10.0;
        QTest::newRow("unknown target") << "unknown" << 10.0;
    }

    void refusedTransferMovesNothing()
    {
        QFETCH(QString, kind);
        QFETCH(double, amount);
        const Id from = mainBox();
        // "same" gives the source itself, "none" gives 0, "unknown" an id that no account has, and
        // anything else the bank.
        const Id to = kind == QLatin1String("same") ? from : kind == QLatin1String("none") ? 0 : kind == QLatin1String("unknown") ? 999999 : bank();
        const double fromBefore = balance(from), bankBefore = balance(bank());
        const HttpResult r = client->api(
            "POST", QStringLiteral("/cash-transfers"),
            Json{{"from_account_id", from}, {"to_account_id", to}, {"amount", amount}, {"description", ""}}, admin);
        QCOMPARE(r.status, 422);
        QVERIFY(!r.message().isEmpty());
        // Both sides are checked, since a transfer that failed halfway could have changed just one
        // of them.
        QCOMPARE(balance(from), fromBefore);
        QCOMPARE(balance(bank()), bankBefore);
        QCOMPARE(server->data().transfers.size(), size_t(2)); // the two seeded ones
    }

    // Takes one sale from unpaid to paid by editing it, then does the like for money the company
    // owes to an employee.
    void paymentReducesWhatIsOwed()
    {
        const Id buyer = firstClient();
        const Id cable = productBySku(server->data(), "AC-CBL-C1");
        const Json items = Json::array({Json{{"product_id", cable}, {"quantity", 10}, {"unit_price", 100}}});
        const double owedBefore = clientOutstanding(buyer);
        // 10 × 100 = 1000, all of it owed. Account 0 is accepted here because nothing is paid;
        // saleRefusals() shows that the same 0 is refused once an amount is paid.
        const HttpResult unpaid = client->api("POST", QStringLiteral("/sales"),
                                              Json{{"client_id", buyer}, {"amount_paid", 0}, {"cash_account_id", 0}, {"items", items}},
                                              admin);
        QCOMPARE(unpaid.status, 200);
        JSON_COMPARE(unpaid.data()["status"], Json("غير مدفوعة"));
        QCOMPARE(clientOutstanding(buyer), owedBefore + 1000);

        const double boxBefore = balance(mainBox());
        // The edit sends the whole sale again with the same lines, so the amount paid is the only
        // change that matters: the debt falls by 1000 and the box gains 1000.
        const HttpResult paid = client->api(
            "PUT", QStringLiteral("/sales/%1").arg(unpaid.data()["id"].get<Id>()),
            Json{{"client_id", buyer}, {"amount_paid", 1000}, {"cash_account_id", mainBox()}, {"items", items}}, admin);
        QCOMPARE(paid.status, 200);
        JSON_COMPARE(paid.data()["status"], Json("مدفوعة"));
        // Back to the figure from before the sale, which would not hold if the edit had counted
        // the sale a second time.
        QCOMPARE(clientOutstanding(buyer), owedBefore);
        QCOMPARE(balance(mainBox()), boxBefore + 1000);

        // Paying an employee lowers what the company still owes them.
        const HttpResult list = client->api("GET", QStringLiteral("/employees?search=&status=active&due_soon=false&page=1&per_page=100"),
                                            std::nullopt, admin);
        const Json& employee = list.data()["items"][0];
        // Copied as a number before paying, to compare with the balance in the next answer.
        const double owedToEmployee = employee["balance"].get<double>();
        const HttpResult afterPay = client->api(
            "POST", QStringLiteral("/employees/%1/payments").arg(employee["id"].get<Id>()),
            Json{{"amount", 700}, {"payment_date", ""}, {"type", "salary"}, {"reference", ""}, {"notes", ""}, {"cash_account_id", bank()}},
            admin);
        QCOMPARE(afterPay.status, 200);
        QCOMPARE(afterPay.data()["balance"].get<double>(), owedToEmployee - 700);
        // The payment just made heads the employee's list.
        QCOMPARE(afterPay.data()["payments"][0]["amount"].get<double>(), 700.0);
    }

    // What the seeded sales user may and may not do. The rows with 200 matter as much as the
    // others: they show that the refusals come from the right in question and not from a session
    // that is not accepted at all.
    void salesUserRights_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("route");
        QTest::addColumn<int>("status");
        QTest::newRow("transfer") << QByteArray("POST") << "/cash-transfers" << 403;
        QTest::newRow("deposit") << QByteArray("POST") << "/cash-transactions" << 403;
        QTest::newRow("account details") << QByteArray("GET") << "/cash-accounts/ACCOUNT" << 403;
        QTest::newRow("create account") << QByteArray("POST") << "/cash-accounts" << 403;
        QTest::newRow("settings") << QByteArray("GET") << "/settings" << 403;
        QTest::newRow("employees") << QByteArray("GET") << "/employees" << 403;
        QTest::newRow("logs") << QByteArray("GET") << "/logs" << 403;
        QTest::newRow("sales list") << QByteArray("GET") << "/sales" << 200;
        QTest::newRow("dashboard") << QByteArray("GET") << "/dashboard" << 200;
        QTest::newRow("chat") << QByteArray("GET") << "/chat" << 200;
    }

    void salesUserRights()
    {
        QFETCH(QByteArray, method);
        QFETCH(QString, route);
        QFETCH(int, status);
        const QString sales = client->login(QStringLiteral("sales"), QStringLiteral("sales123"));
        // Rows without the placeholder pass through unchanged.
        route.replace(QStringLiteral("ACCOUNT"), QString::number(mainBox()));
        const size_t movementsBefore = server->data().movements.size();
        // One body with the fields of all the POST routes in the table, so that a refusal has to
        // come from the missing right and not from missing data.
        const HttpResult r = client->api(method, route,
                                         Json{{"from_account_id", mainBox()}, {"to_account_id", bank()}, {"account_id", mainBox()},
                                              {"type", "deposit"}, {"amount", 10}, {"name", "x"}},
                                         sales);
        QCOMPARE(r.status, status);
        // Neither the refused requests nor the permitted reads may book anything.
        QCOMPARE(server->data().movements.size(), movementsBefore);
    }

    // Two limits on the same user: the account list shows just the user's own box, and a printout
    // is given only for a sale the user made.
    void salesUserSeesOwnAccountsAndPrintsOwnSales()
    {
        const QString sales = client->login(QStringLiteral("sales"), QStringLiteral("sales123"));
        const HttpResult accounts = client->api("GET", QStringLiteral("/cash-accounts"), std::nullopt, sales);
        QCOMPARE(accounts.status, 200);
        QCOMPARE(accounts.data().size(), size_t(1));
        QCOMPARE(accounts.data()[0]["id"].get<Id>(), salesBox());
        // The administrator's list is the full one, so the single account above is a restriction
        // and not the whole seed.
        QCOMPARE(client->api("GET", QStringLiteral("/cash-accounts"), std::nullopt, admin).data().size(),
                 server->data().cashAccounts.size());

        const Id cable = productBySku(server->data(), "AC-CBL-C1");
        // A walk-in customer: the client id is 0 and the name travels with the sale. The money
        // goes into the sales user's own box.
        const HttpResult own = client->api("POST", QStringLiteral("/sales"),
                                           Json{{"client_id", 0}, {"client_name", "زبون عابر"}, {"amount_paid", 120},
                                                {"cash_account_id", salesBox()},
                                                {"items", Json::array({Json{{"product_id", cable}, {"quantity", 1}, {"unit_price", 120}}})}},
                                           sales);
        QCOMPARE(own.status, 200);
        JSON_COMPARE(own.data()["client"]["name"], Json("زبون عابر"));
        const HttpResult ownPrint =
            client->api("GET", QStringLiteral("/sales/%1/print").arg(own.data()["id"].get<Id>()), std::nullopt, sales);
        QCOMPARE(ownPrint.status, 200);
        QCOMPARE(ownPrint.data()["totals"]["total_amount"].get<double>(), 120.0);
        // The name given with the sale also appears on the printout.
        JSON_COMPARE(ownPrint.data()["party"]["name"], Json("زبون عابر"));

        Id adminSale = 0;
        // Finds a sale by a different user by comparing with the owner of the sale just made; if
        // there are several, the last one is kept.
        for (const auto& [id, s] : server->data().sales) {
            if (s.userId != server->data().sales.at(own.data()["id"].get<Id>()).userId)
                adminSale = id;
        }
        // Without such a sale in the seeded data the two requests below would prove nothing.
        QVERIFY(adminSale != 0);
        QCOMPARE(client->api("GET", QStringLiteral("/sales/%1/print").arg(adminSale), std::nullopt, sales).status, 403);
        // The same printout works for the administrator, so the 403 above was about the user and
        // not about the sale.
        QCOMPARE(client->api("GET", QStringLiteral("/sales/%1/print").arg(adminSale), std::nullopt, admin).status, 200);
    }

    // Four ways to name the same phone, each with the kind of match expected in the answer. An
    // empty second column marks the code that must not be found.
    void codeLookup_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("matchedBy");
        QTest::newRow("manufacturer barcode") << "6221000000010" << "barcode";
        QTest::newRow("sku in other case with blanks") << "  ph-sam-a54 " << "sku";
        QTest::newRow("serial number") << "PH-SAM-A54-SN10003" << "serial";
        QTest::newRow("product id") << "PRODUCT" << "id";
        QTest::newRow("unknown") << "NO-SUCH-CODE" << "";
    }

    void codeLookup()
    {
        QFETCH(QString, code);
        QFETCH(QString, matchedBy);
        const Id phone = productBySku(server->data(), "PH-SAM-A54");
        code.replace(QStringLiteral("PRODUCT"), QString::number(phone));
        // The code is percent-encoded because one row has blanks in it, which could not stand in a
        // URL as they are.
        const HttpResult r = client->api(
            "GET", QStringLiteral("/barcode-lookup?code=") + QString::fromLatin1(QUrl::toPercentEncoding(code)), std::nullopt, admin);
        if (matchedBy.isEmpty()) {
            QCOMPARE(r.status, 404);
            // A 404 with a different text: the route exists and it is the code that is unknown.
            QVERIFY(r.message() != kRouteMissing);
            return;
        }
        QCOMPARE(r.status, 200);
        QCOMPARE(QString::fromStdString(r.data()["matched_by"].get<std::string>()), matchedBy);
        QCOMPARE(r.data()["product"]["id"].get<Id>(), phone);
    }

    // The QR code and the barcode of a product both carry its SKU, which codeLookup() shows can be
    // looked up again.
    void labelValuesScanBack()
    {
        for (const char* kind : {"qr", "barcode"}) {
            const Id phone = productBySku(server->data(), "PH-SAM-A54");
            const HttpResult preview =
                client->api("GET", QStringLiteral("/products/%1/%2").arg(phone).arg(QLatin1String(kind)), std::nullopt, admin);
            QCOMPARE(preview.status, 200);
            // The encoded value is the SKU, which the client also matches when it scans offline.
            JSON_COMPARE(preview.data()["value"], Json("PH-SAM-A54"));
            QVERIFY(preview.data()["label_settings"]["default_w_mm"].is_number_integer());
            const QString printUrl = QString::fromStdString(preview.data()["print_url"].get<std::string>());
            QVERIFY(printUrl.startsWith(server->origin() + QStringLiteral("/labels/")));
            // The print address is absolute, but send() puts the origin in front itself, so it is
            // cut off here first. The page is fetched without a token.
            const HttpResult page = client->send("GET", printUrl.mid(server->origin().size()));
            QCOMPARE(page.status, 200);
            QVERIFY(page.body.contains("PH-SAM-A54"));
        }
    }

    // Takes a serial number through creating, finding, renaming and deleting; the steps depend on
    // one another, so their order matters.
    void serialNumbers()
    {
        const Id laptop = productBySku(server->data(), "LP-LEN-IP3");
        const QString route = QStringLiteral("/products/%1/serials").arg(laptop);
        // The blanks around the code are removed before it is stored, and a new serial starts out
        // as in stock.
        const HttpResult created = client->api("POST", route, Json{{"code", "  LEN-NEW-1 "}}, admin);
        QCOMPARE(created.status, 200);
        JSON_COMPARE(created.data()["code"], Json("LEN-NEW-1"));
        JSON_COMPARE(created.data()["status"], Json("in_stock"));
        const Id serial = created.data()["id"].get<Id>();
        // The same code twice, in any case, is refused.
        QCOMPARE(client->api("POST", route, Json{{"code", "len-new-1"}}, admin).status, 422);
        // Nothing is left of this code once the blanks are removed.
        QCOMPARE(client->api("POST", route, Json{{"code", "   "}}, admin).status, 422);
        const HttpResult list = client->api("GET", route + QStringLiteral("?search=NEW&status=&page=1&per_page=100"), std::nullopt, admin);
        QCOMPARE(list.data()["items"].size(), size_t(1));
        // The search narrows the items to 1, but the summary still counts all the serials of the
        // laptop: the new one and 4 from the seeded data.
        QCOMPARE(list.data()["summary"]["total"].get<int>(), 5);
        const HttpResult changed = client->api("PUT", route + QStringLiteral("/%1").arg(serial), Json{{"code", "LEN-NEW-2"}}, admin);
        JSON_COMPARE(changed.data()["code"], Json("LEN-NEW-2"));
        // A serial of another product is not reachable under this one.
        const Id phone = productBySku(server->data(), "PH-SAM-A54");
        // The serial exists, but under the laptop, so the phone's route answers 404; the next call
        // shows that it was still there to delete.
        QCOMPARE(client->api("DELETE", QStringLiteral("/products/%1/serials/%2").arg(phone).arg(serial), std::nullopt, admin).status, 404);
        QCOMPARE(client->api("DELETE", route + QStringLiteral("/%1").arg(serial), std::nullopt, admin).status, 200);
        QVERIFY(!server->data().serials.count(serial));
        // A sold serial stays.
        Id sold = 0;
        // Keeps the last sold serial found. The seeded data must contain one, as at() below throws
        // for 0.
        for (const auto& [id, sn] : server->data().serials)
            sold = sn.status == "sold" ? id : sold;
        // Addressed under its own product, so the refusal is about its being sold and not, as
        // above, about the wrong product.
        const HttpResult refused = client->api(
            "DELETE", QStringLiteral("/products/%1/serials/%2").arg(server->data().serials.at(sold).productId).arg(sold), std::nullopt, admin);
        QCOMPARE(refused.status, 422);
        QVERIFY(server->data().serials.count(sold));
    }

    // A purchase is the mirror of a sale: stock goes up and money leaves the account.
    void purchaseAddsStockAndPays()
    {
        const Id cable = productBySku(server->data(), "AC-CBL-C1");
        const double stockBefore = server->data().products[cable].quantity;
        const double bankBefore = balance(bank());
        const size_t suppliersBefore = server->data().suppliers.size();
        // 20 × 55 = 1100 in total, with 600 paid now from the bank.
        const Json body = {{"supplier_name", "شركة التقنية الحديثة"}, {"warehouse_id", 0}, {"order_date", "2026-02-01"},
                           {"due_date", "2026-03-01"}, {"amount_paid", 600}, {"cash_account_id", bank()}, {"notes", ""},
                           {"items", Json::array({Json{{"product_id", cable}, {"quantity", 20}, {"unit_cost", 55}, {"line_total", 1100}}})}};
        const HttpResult r = client->api("POST", QStringLiteral("/purchases"), body, admin);
        QCOMPARE(r.status, 200);
        JSON_COMPARE(r.data()["supplier"]["name"], Json("شركة التقنية الحديثة"));
        QCOMPARE(r.data()["total_amount"].get<double>(), 1100.0);
        QCOMPARE(r.data()["items"][0]["unit_cost"].get<double>(), 55.0);
        // A paid purchase refers to the cash movement that was booked for it.
        QVERIFY(r.data()["cash_transaction_id"].get<Id>() > 0);
        QCOMPARE(server->data().products[cable].quantity, stockBefore + 20);
        QCOMPARE(balance(bank()), bankBefore - 600);
        QCOMPARE(server->data().suppliers.size(), suppliersBefore); // matched by name

        // Reuses the accepted purchase and raises it to 10000 × 55 = 550000, all paid from the
        // sales box. The amount paid equals the new total, so the balance that does not cover it
        // is what remains to object to.
        Json tooMuch = body;
        tooMuch["cash_account_id"] = salesBox();
        tooMuch["items"][0]["quantity"] = 10000;
        tooMuch["amount_paid"] = 550000;
        const HttpResult refused = client->api("POST", QStringLiteral("/purchases"), tooMuch, admin);
        QCOMPARE(refused.status, 422);
        // The message has to say that the balance is insufficient, not merely that something was
        // wrong.
        QVERIFY(refused.message().contains(QStringLiteral("غير كافٍ")));
        // Still just the 20 from the first purchase; the refused one added no stock.
        QCOMPARE(server->data().products[cable].quantity, stockBefore + 20);
    }

    // The sales user may enter expenses and go on reading and editing the ones entered, without
    // having the right to view everyone's.
    void expenseEditRights()
    {
        const QString sales = client->login(QStringLiteral("sales"), QStringLiteral("sales123"));
        // Account 0 is accepted here, so an expense can be entered without naming a cash account.
        const Json body = {{"title", "مواصلات"}, {"description", ""}, {"amount", 60}, {"expense_date", ""}, {"priority", "important"},
                           {"cash_account_id", 0}};
        const HttpResult own = client->api("POST", QStringLiteral("/expenses"), body, sales);
        QCOMPARE(own.status, 200);
        const Id ownId = own.data()["id"].get<Id>();
        Json changed = body;
        changed["amount"] = 65;
        QCOMPARE(client->api("PUT", QStringLiteral("/expenses/%1").arg(ownId), changed, sales).status, 200);
        QCOMPARE(client->api("GET", QStringLiteral("/expenses/%1").arg(ownId), std::nullopt, sales).status, 200);
        // Without the view right the list stays closed, and so do other users' expenses.
        QCOMPARE(client->api("GET", QStringLiteral("/expenses"), std::nullopt, sales).status, 403);
        Id othersId = 0;
        // Keeps the last expense whose user differs from the owner of the one just created.
        for (const auto& [id, e] : server->data().expenses)
            othersId = e.userId != server->data().expenses.at(ownId).userId ? id : othersId;
        // The same body was accepted for the user's own expense, so the owner makes the
        // difference.
        QCOMPARE(client->api("PUT", QStringLiteral("/expenses/%1").arg(othersId), changed, sales).status, 403);
        // Editing one's own expense is still checked for content: "urgent" is not a known
        // priority.
        QCOMPARE(client->api("PUT", QStringLiteral("/expenses/%1").arg(ownId), Json{{"title", "x"}, {"amount", 5}, {"priority", "urgent"}}, sales).status,
                 422);
        // 65 from the accepted edit and not 5 from the refused one.
        QCOMPARE(server->data().expenses.at(ownId).amount, 65.0);
    }

    // A broad pass over the reading routes that looks at the common outer shape and leaves the
    // contents to other tests. The route itself names the row, so a failure shows at once which
    // one it was.
    void everyReadRouteAnswersTheEnvelope_data()
    {
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("shape"); // "object" or "list"
        const char* const objects[] = {
            "/products?search=&page=1&per_page=100", "/products/PRODUCT", "/products/PRODUCT/qr", "/products/PRODUCT/barcode",
            "/products/PRODUCT/serials?search=&status=&page=1&per_page=1", "/barcode-lookup?code=PH-SAM-A54",
            "/clients?search=&page=1&per_page=100", "/clients/CLIENT", "/suppliers?search=&page=1&per_page=100",
            "/sales?search=&page=1&per_page=100", "/purchases?search=&page=1&per_page=100",
            "/expenses?search=&priority=&page=1&per_page=100", "/employees?search=&status=all&due_soon=false&page=1&per_page=100",
            "/dashboard", "/reports/overview", "/reports/meta", "/reports/sales", "/reports/purchases", "/reports/expenses",
            "/reports/products", "/reports/clients", "/reports/suppliers", "/reports/profit", "/reports/invoice-profit",
            "/logs?search=&action=&entity=&date_from=&date_to=&page=1&per_page=100", "/chat?after_id=0&limit=60", "/settings",
            "/auth/me", "/app-version?platform=windows&version=1.0.0&build=1"};
        for (const char* r : objects)
            QTest::newRow(r) << QString::fromLatin1(r) << "object";
        QTest::newRow("/cash-accounts") << "/cash-accounts" << "list";
    }

    void everyReadRouteAnswersTheEnvelope()
    {
        QFETCH(QString, route);
        QFETCH(QString, shape);
        // Replacing is case-sensitive, so the capital placeholders are filled in while "/products"
        // and "/clients" stay as they are.
        route.replace(QStringLiteral("PRODUCT"), QString::number(productBySku(server->data(), "PH-SAM-A54")));
        route.replace(QStringLiteral("CLIENT"), QString::number(firstClient()));
        const HttpResult r = client->api("GET", route, std::nullopt, admin);
        QCOMPARE(r.status, 200);
        QVERIFY(r.contentType.startsWith("application/json"));
        JSON_COMPARE((*r.json)["success"], Json(true));
        // Both shapes are checked for every route, so a null or missing "data" fails whichever
        // shape was expected.
        QCOMPARE(r.data().is_array(), shape == QLatin1String("list"));
        QCOMPARE(r.data().is_object(), shape == QLatin1String("object"));
        // Not every object has a list in it; where there is one, it has to be an array.
        if (r.data().contains("items"))
            QVERIFY(r.data()["items"].is_array());
    }
};

// No window is needed, only a core application whose event loop carries the requests.
QTEST_GUILESS_MAIN(TestStandinApi)
#include "tst_standin_api.moc"
