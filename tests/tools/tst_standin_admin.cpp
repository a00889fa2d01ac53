#include "standin_ledger.h"
#include "standin_server.h"
#include "tools/standin_test_client.h"

#include <QTest>

#include <memory>

using namespace kavo::standin;

// Settings, users, backups, the activity log, chat and payroll on the stand-in server.
class TestStandinAdmin : public QObject {
    Q_OBJECT

    std::unique_ptr<StandinServer> server;
    // Bound to the origin of the current server, so it has to be replaced together with it.
    std::unique_ptr<StandinTestClient> client;
    QString admin;

    // Looks the id up in the server's own data by exact name; 0 means there is no such user.
    Id userId(const char* name)
    {
        for (const auto& [id, u] : server->data().users) {
            if (u.username == name)
                return id;
        }
        return 0;
    }

private Q_SLOTS:
    // Qt Test runs this before every test function and every data row. The origin is read after
    // listen() has succeeded, and a failed check here skips the test instead of letting it run
    // without a token.
    void init()
    {
        server = std::make_unique<StandinServer>();
        QVERIFY(server->listen(0));
        client = std::make_unique<StandinTestClient>(server->origin());
        admin = client->login(QStringLiteral("admin"), QStringLiteral("admin123"));
        QVERIFY(!admin.isEmpty());
    }

    // The client goes first, in the reverse order of init(), so its connections are gone before
    // the server they point to.
    void cleanup()
    {
        client.reset();
        server.reset();
    }

    void managedUserLifecycle()
    {
        const HttpResult created = client->api(
            "POST", QStringLiteral("/settings/users"),
            Json{{"username", "cashier"}, {"full_name", "منى الكاشير"}, {"role", "sales"}, {"password", "kasse-2026"}}, admin);
        QCOMPARE(created.status, 200);
        const Id id = created.data()["id"].get<Id>();
        // Three keys are sent but "sales.view" is there twice, so 2 remain.
        QCOMPARE(client->api("POST", QStringLiteral("/settings/users/%1/permissions").arg(id),
                             Json{{"permissions", Json::array({"sales.view", "cash.view", "sales.view"})}}, admin)
                     .data()["permissions"]
                     .size(),
                 size_t(2));
        // One unknown key refuses the whole list. The stored list is read back through /auth/me
        // below, which shows that this call did not replace it.
        QCOMPARE(client->api("POST", QStringLiteral("/settings/users/%1/permissions").arg(id),
                             Json{{"permissions", Json::array({"sales.fly"})}}, admin)
                     .status,
                 422);

        // This token is kept on purpose: it is used again after the password reset to show that
        // the session has ended.
        const QString cashier = client->login(QStringLiteral("cashier"), QStringLiteral("kasse-2026"));
        QVERIFY(!cashier.isEmpty());
        const HttpResult me = client->api("GET", QStringLiteral("/auth/me"), std::nullopt, cashier);
        // The order matters in this comparison: the duplicate is dropped and the first occurrence
        // keeps its place.
        JSON_COMPARE(me.data()["permissions"], Json::array({"sales.view", "cash.view"}));

        // A reset password ends the user's sessions; the old password no longer works.
        QCOMPARE(client->api("POST", QStringLiteral("/settings/users/%1/password").arg(id),
                             Json{{"new_password", "neu-2026"}, {"confirm_password", "neu-2027"}}, admin)
                     .status,
                 422);
        // The call before this one differs in the two fields ("neu-2026" and "neu-2027") and must
        // change nothing; this one carries the same value twice and takes effect.
        QCOMPARE(client->api("POST", QStringLiteral("/settings/users/%1/password").arg(id),
                             Json{{"new_password", "neu-2026"}, {"confirm_password", "neu-2026"}}, admin)
                     .status,
                 200);
        QCOMPARE(client->api("GET", QStringLiteral("/auth/me"), std::nullopt, cashier).status, 401);
        QVERIFY(client->login(QStringLiteral("cashier"), QStringLiteral("kasse-2026")).isEmpty());
        QVERIFY(!client->login(QStringLiteral("cashier"), QStringLiteral("neu-2026")).isEmpty());

        // Made an administrator, the permission list is dropped.
        const HttpResult promoted = client->api("PUT", QStringLiteral("/settings/users/%1").arg(id),
                                                Json{{"username", "cashier"}, {"full_name", "منى"}, {"role", "admin"}}, admin);
        QCOMPARE(promoted.status, 200);
        // Two keys were stored before the promotion, so an empty list shows that they were removed
        // and not merely never set.
        QVERIFY(promoted.data()["permissions"].empty());
        QCOMPARE(client->api("DELETE", QStringLiteral("/settings/users/%1").arg(id), std::nullopt, admin).status, 200);
        // The deleted id now answers 404, like an id that never existed.
        QCOMPARE(client->api("GET", QStringLiteral("/settings/users/%1").arg(id), std::nullopt, admin).status, 404);
    }

    // Each body breaks one rule and is valid otherwise, because the test checks only for a 422
    // with some message and could not tell two broken rules apart. "SALES" collides with the
    // seeded "sales", so names are compared without regard to case, and a full name of one blank
    // counts as missing.
    void managedUserRefusals_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("taken name") << QByteArray(R"({"username":"SALES","full_name":"x","role":"sales","password":"123456"})");
        QTest::newRow("name with spaces") << QByteArray(R"({"username":"a b","full_name":"x","role":"sales","password":"123456"})");
        QTest::newRow("short password") << QByteArray(R"({"username":"newone","full_name":"x","role":"sales","password":"123"})");
        QTest::newRow("unknown role") << QByteArray(R"({"username":"newone","full_name":"x","role":"owner","password":"123456"})");
        QTest::newRow("no full name") << QByteArray(R"({"username":"newone","full_name":" ","role":"sales","password":"123456"})");
    }

    void managedUserRefusals()
    {
        // The row's text is parsed and dereferenced at once, so a new row has to be well-formed
        // JSON.
        QFETCH(QByteArray, body);
        const size_t before = server->data().users.size();
        const HttpResult r = client->api("POST", QStringLiteral("/settings/users"), *kavo::json::parse(body), admin);
        QCOMPARE(r.status, 422);
        QVERIFY(!r.message().isEmpty());
        // A refusal must leave no half-created user behind.
        QCOMPARE(server->data().users.size(), before);
    }

    // Neither deleting the only administrator nor giving that account another role is allowed,
    // even when the administrator asks for it.
    void lastAdministratorStays()
    {
        const Id self = userId("admin");
        QCOMPARE(client->api("DELETE", QStringLiteral("/settings/users/%1").arg(self), std::nullopt, admin).status, 422);
        QCOMPARE(client->api("PUT", QStringLiteral("/settings/users/%1").arg(self),
                             Json{{"username", "admin"}, {"full_name", "المدير"}, {"role", "sales"}}, admin)
                     .status,
                 422);
        // at() throws for a missing id, so this line covers both refusals: the account still
        // exists and still has its role.
        QCOMPARE(server->data().users.at(self).role, std::string("admin"));
        const QString sales = client->login(QStringLiteral("sales"), QStringLiteral("sales123"));
        // The same request gets 403 here and 422 above: a user without the right is turned away
        // before the last-administrator rule is considered.
        QCOMPARE(client->api("DELETE", QStringLiteral("/settings/users/%1").arg(self), std::nullopt, sales).status, 403);
    }

    void ownPasswordChange()
    {
        // Two sessions of one user are needed to tell apart the one that changes the password,
        // which goes on working, and the other, which must end with 401.
        const QString sales = client->login(QStringLiteral("sales"), QStringLiteral("sales123"));
        const QString otherSession = client->login(QStringLiteral("sales"), QStringLiteral("sales123"));
        QCOMPARE(client->api("POST", QStringLiteral("/settings/password"),
                             Json{{"new_password", "fresh-pass"}, {"confirm_password", "fresh-pass"}}, sales)
                     .status,
                 200);
        QCOMPARE(client->api("GET", QStringLiteral("/auth/me"), std::nullopt, sales).status, 200);
        QCOMPARE(client->api("GET", QStringLiteral("/auth/me"), std::nullopt, otherSession).status, 401);
        QVERIFY(!client->login(QStringLiteral("sales"), QStringLiteral("fresh-pass")).isEmpty());
    }

    void printingSettings()
    {
        // Starts from a copy of the complete current settings, so that the request is valid apart
        // from the values a test changes on purpose.
        Json body = server->data().printing;
        body["print_copies"] = 2;
        body["print_default_mode"] = "thermal";
        // The blanks around the name are expected to be gone in the answer and on the printed
        // document.
        body["company_name"] = "  متجر النور ";
        const HttpResult saved = client->api("POST", QStringLiteral("/settings/printing"), body, admin);
        QCOMPARE(saved.status, 200);
        QCOMPARE(saved.data()["print_copies"].get<int>(), 2);
        JSON_COMPARE(saved.data()["company_name"], Json("متجر النور"));
        // Any sale will do; the printout is fetched to show that the saved settings reach it,
        // under the shorter names "default_mode" and "name".
        const Id sale = server->data().sales.begin()->first;
        const HttpResult print = client->api("GET", QStringLiteral("/sales/%1/print").arg(sale), std::nullopt, admin);
        JSON_COMPARE(print.data()["print_settings"]["default_mode"], Json("thermal"));
        JSON_COMPARE(print.data()["company"]["name"], Json("متجر النور"));

        // Mostly a check of types: 1 is not accepted as a boolean, nor 2.0 as a whole number
        // although it equals 2. The first entry spells out the pair type, because the compiler
        // cannot deduce it from the bare braces that follow.
        for (const auto& [key, value] : {std::pair<const char*, Json>{"print_copies", "two"}, {"print_copies", 0},
                                         {"print_show_thanks", 1}, {"print_default_mode", "a5"},
                                         {"print_copies", 2.0}, {"company_name", 5}}) {
            // A fresh copy per round, so that just one key is wrong each time.
            Json bad = body;
            bad[key] = value;
            QCOMPARE(client->api("POST", QStringLiteral("/settings/printing"), bad, admin).status, 422);
        }
        // Still the 2 saved at the start, after six refused requests that carried the same body
        // otherwise.
        QCOMPARE(server->data().printing["print_copies"].get<int>(), 2);
    }

    void backupRestoresThePast()
    {
        const HttpResult backup = client->api("POST", QStringLiteral("/settings/backup/export"), Json::object(), admin);
        QCOMPARE(backup.status, 200);
        const std::string sql = backup.data()["sql"].get<std::string>();
        QVERIFY(QString::fromStdString(backup.data()["filename"].get<std::string>()).endsWith(QStringLiteral(".sql")));
        // The size counts bytes, not characters; Arabic letters take two bytes each in UTF-8.
        QCOMPARE(backup.data()["size_bytes"].get<size_t>(), sql.size());
        const size_t salesAtBackup = server->data().sales.size();

        // Empties the table behind the API's back, so that a successful restore has something to
        // bring back.
        server->data().sales.clear();
        // Valid SQL that is not a backup is refused, and the table stays as empty as it was.
        QCOMPARE(client->api("POST", QStringLiteral("/settings/backup/restore"), Json{{"sql", "SELECT 1;"}}, admin).status, 422);
        QCOMPARE(server->data().sales.size(), size_t(0));
        const HttpResult restored = client->api("POST", QStringLiteral("/settings/backup/restore"), Json{{"sql", sql}}, admin);
        QCOMPARE(restored.status, 200);
        // Compared with the count taken before the table was emptied.
        QCOMPARE(server->data().sales.size(), salesAtBackup);
        QVERIFY(restored.data()["targets"].is_array());
        // The session that restored is still valid.
        QCOMPARE(client->api("GET", QStringLiteral("/auth/me"), std::nullopt, admin).status, 200);
    }

    void resetDataNeedsThePassword()
    {
        const size_t sales = server->data().sales.size();
        // The wrong password has to be tried first, while there are still sales whose survival can
        // be checked.
        QCOMPARE(client->api("POST", QStringLiteral("/settings/reset-data"), Json{{"admin_password", "wrong"}}, admin).status, 422);
        QCOMPARE(server->data().sales.size(), sales);
        const HttpResult done = client->api("POST", QStringLiteral("/settings/reset-data"), Json{{"admin_password", "admin123"}}, admin);
        QCOMPARE(done.status, 200);
        QVERIFY(server->data().sales.empty());
        QVERIFY(server->data().movements.empty());
        QCOMPARE(done.data()["targets"][0]["count"].get<int>(), 0);
        // Balances fall back to the opening balances; products and parties stay.
        for (const auto& [id, a] : server->data().cashAccounts)
            QCOMPARE(accountBalance(server->data(), id), a.openingBalance);
        QVERIFY(!server->data().products.empty());
    }

    void chatAndLog()
    {
        const QString sales = client->login(QStringLiteral("sales"), QStringLiteral("sales123"));
        const HttpResult before = client->api("GET", QStringLiteral("/chat?after_id=0&limit=60"), std::nullopt, sales);
        // Baseline for the count below. It works as long as the seeded messages stay under the
        // limit of 60; at the limit, one more message would not make the list longer.
        const size_t count = before.data()["items"].size();
        const HttpResult sent = client->api("POST", QStringLiteral("/chat"), Json{{"message", "  وصلت البضاعة  "}}, sales);
        QCOMPARE(sent.status, 200);
        JSON_COMPARE(sent.data()["message"], Json("وصلت البضاعة"));
        JSON_COMPARE(sent.data()["user"]["username"], Json("sales"));
        QCOMPARE(client->api("POST", QStringLiteral("/chat"), Json{{"message", "   "}}, sales).status, 422);
        const HttpResult after = client->api("GET", QStringLiteral("/chat?after_id=0&limit=60"), std::nullopt, admin);
        // Exactly one more, so the blank message refused just before left nothing behind. The
        // newest message is the last item.
        QCOMPARE(after.data()["items"].size(), count + 1);
        JSON_COMPARE(after.data()["items"].back()["message"], Json("وصلت البضاعة"));
        // The current user is the one who asks, here the administrator, and not the author of the
        // last message.
        QCOMPARE(after.data()["current_user"]["id"].get<Id>(), userId("admin"));
        QCOMPARE(client->api("GET", QStringLiteral("/chat?after_id=0&limit=2"), std::nullopt, admin).data()["items"].size(), size_t(2));

        // The log filters by user; the sign-in of the sales user is there.
        const HttpResult log = client->api(
            "GET", QStringLiteral("/logs?search=&user_id=%1&action=login&entity=&date_from=&date_to=&page=1&per_page=100").arg(userId("sales")),
            std::nullopt, admin);
        QCOMPARE(log.status, 200);
        QVERIFY(!log.data()["items"].empty());
        // The loop would pass on an empty list, hence the check before it.
        for (const Json& entry : log.data()["items"]) {
            QCOMPARE(entry["user"]["id"].get<Id>(), userId("sales"));
            JSON_COMPARE(entry["action"], Json("login"));
        }
        // Holds while all matching entries fit on one page of 100; the total counts the filtered
        // entries, not the whole log.
        QCOMPARE(log.data()["summary"]["total_logs"].get<size_t>(), log.data()["items"].size());
        // The choice of users offered for filtering is not narrowed by the filter in use.
        QVERIFY(log.data()["filters"]["users"].size() >= 2);
    }

    void salaryRaise()
    {
        // Takes the employee with the first id in the seeded data; the old salary is copied before
        // the request changes it.
        const Id employee = server->data().employees.begin()->first;
        const double before = server->data().employees.at(employee).salary;
        const HttpResult raised =
            client->api("POST", QStringLiteral("/employees/%1/raise").arg(employee), Json{{"increase_amount", 250}}, admin);
        QCOMPARE(raised.status, 200);
        QCOMPARE(raised.data()["salary"].get<double>(), before + 250);
        QCOMPARE(raised.data()["last_raise_amount"].get<double>(), 250.0);
        // A raise of 0 is refused as a bad value with 422, while an unknown employee is a 404.
        QCOMPARE(client->api("POST", QStringLiteral("/employees/%1/raise").arg(employee), Json{{"increase_amount", 0}}, admin).status, 422);
        QCOMPARE(client->api("POST", QStringLiteral("/employees/999999/raise"), Json{{"increase_amount", 5}}, admin).status, 404);
        // A deduction needs no cash account and moves no money.
        const size_t movements = server->data().movements.size();
        const HttpResult deducted = client->api("POST", QStringLiteral("/employees/%1/payments").arg(employee),
                                                Json{{"amount", 100}, {"type", "deduction"}, {"cash_account_id", 0}}, admin);
        QCOMPARE(deducted.status, 200);
        QCOMPARE(server->data().movements.size(), movements);
        // The counterpart of the deduction above: with the type "salary" money has to leave an
        // account, so account 0 is refused.
        QCOMPARE(client->api("POST", QStringLiteral("/employees/%1/payments").arg(employee),
                             Json{{"amount", 100}, {"type", "salary"}, {"cash_account_id", 0}}, admin)
                     .status,
                 422);
    }
};

// Runs with a core application and no GUI, which is enough for the event loop that the HTTP client
// waits in.
QTEST_GUILESS_MAIN(TestStandinAdmin)
#include "tst_standin_admin.moc"
