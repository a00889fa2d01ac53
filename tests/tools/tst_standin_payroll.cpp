// The stand-in's payroll answers that the employee screens rely on: which employees fall due
// within a week, and the pay day read as a whole number.
#include "standin_server.h"
#include "tools/standin_test_client.h"

#include <QDate>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;
using namespace kavo::standin;

class TestStandinPayroll : public QObject {
    Q_OBJECT

    std::unique_ptr<StandinServer> server;
    std::unique_ptr<StandinTestClient> client;
    // The token from signing in as admin, not the account name.
    QString admin;

    // A failed QCOMPARE leaves only this helper, not the test that called it, which then goes on
    // to its own checks.
    void addEmployee(const std::string& name, int payDay, const char* status = "active")
    {
        const HttpResult r = client->api("POST", u"/employees"_s,
                                         Json{{"name", name}, {"phone", ""}, {"job_title", ""}, {"salary", 1000.0},
                                              {"pay_day", payDay}, {"hire_date", ""}, {"status", status}, {"notes", ""}},
                                         admin);
        QCOMPARE(r.status, 200);
    }

private Q_SLOTS:
    void init()
    {
        server = std::make_unique<StandinServer>();
        QVERIFY(server->listen(0));
        // Removes the employees the server starts with, so the lists hold just what a test adds
        // and can be compared with 0 or 1.
        server->data().employees.clear();
        client = std::make_unique<StandinTestClient>(server->origin());
        admin = client->login(u"admin"_s, u"admin123"_s);
        QVERIFY(!admin.isEmpty());
    }

    void cleanup()
    {
        client.reset();
        server.reset();
    }

    void dueSoonIsTheNextSevenDays_data()
    {
        QTest::addColumn<int>("daysAhead");
        QTest::addColumn<bool>("active");
        QTest::addColumn<bool>("listed");
        QTest::newRow("today") << 0 << true << true;
        // Day 7 is still inside and day 8 is not, so with today the window spans eight calendar
        // days.
        QTest::newRow("in 7 days") << 7 << true << true;
        QTest::newRow("in 8 days") << 8 << true << false;
        QTest::newRow("inactive, tomorrow") << 1 << false << false;
    }
    void dueSoonIsTheNextSevenDays()
    {
        QFETCH(int, daysAhead);
        QFETCH(bool, active);
        QFETCH(bool, listed);
        // A pay day of the month that many days ahead falls due exactly then.
        addEmployee("موظف", QDate::currentDate().addDays(daysAhead).day(), active ? "active" : "inactive");
        // status=all keeps the status filter out of it, so an inactive employee can be missing
        // only because of due_soon.
        const HttpResult soon =
            client->api("GET", u"/employees?search=&status=all&due_soon=true&page=1&per_page=100"_s, std::nullopt, admin);
        QCOMPARE(soon.status, 200);
        QCOMPARE(soon.data()["items"].size(), listed ? 1u : 0u);
        const HttpResult all =
            client->api("GET", u"/employees?search=&status=all&due_soon=false&page=1&per_page=100"_s, std::nullopt, admin);
        // The same employee has to appear without the filter, which shows that an empty list above
        // does not come from a failed creation.
        QCOMPARE(all.data()["items"].size(), 1u);
    }

    void payDayMustBeWhole()
    {
        // 1.5 lies between the first and last day of a month, so a range check alone would let it
        // through, and cutting it to 1 would change the pay day unnoticed.
        const HttpResult r = client->api("POST", u"/employees"_s, Json{{"name", "موظف"}, {"salary", 10.0}, {"pay_day", 1.5}},
                                         admin);
        QCOMPARE(r.status, 422);
    }
};

QTEST_GUILESS_MAIN(TestStandinPayroll)
#include "tst_standin_payroll.moc"
