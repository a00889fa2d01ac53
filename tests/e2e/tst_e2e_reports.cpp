// The reports and the activity log through the real client, against the stand-in server.

#include "e2e/e2e_client.h"

#include "features/auth/presentation/login_page.h"
#include "features/logs/presentation/logs_page.h"
#include "features/reports/presentation/report_details_page.h"
#include "features/reports/presentation/reports_page.h"
#include "shared/server/server_capabilities.h"
#include "standin_server.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QUrlQuery>
#include <QtTest>

using namespace Qt::StringLiterals;
using kavo::standin::DemoLogins;
using kavo::standin::StandinServer;

namespace {

// Opens each report by its route and judges it from two sides: the widgets the page shows and the
// GET requests the server recorded. After signing in, one test goes through the overview, the
// eight detail reports, a sales report filtered by client and the activity log, all in a single
// session. Because the request log keeps growing during that session, the later steps compare
// counts taken before and after an action.
constexpr int kWaitMs = 15000;

QList<kavo::standin::RequestRecord> requestsTo(const StandinServer& server, const QString& route)
{
    QList<kavo::standin::RequestRecord> out;
    // The path has to match in full: "/reports/sales" finds only
    // "/mobile-api/index.php/reports/sales". Entries are copied in the order they arrived, so
    // last() is the newest and stays valid while the log grows.
    for (const auto& r : server.requests())
        if (r.method == u"GET"_s && r.path == u"/mobile-api/index.php"_s + route)
            out << r;
    return out;
}

QStringList queryKeys(const QString& query)
{
    // Values are dropped and the order of the query is kept, so a comparison with a list also
    // checks the order and finds repeated keys.
    QStringList keys;
    for (const auto& [k, v] : QUrlQuery(query).queryItems())
        keys << k;
    return keys;
}

// The combos of what the page shows now (a replaced body may linger until deleted).
QList<QComboBox*> shownCombos(const QWidget* page)
{
    QList<QComboBox*> out;
    // isVisibleTo asks whether the combo would show if the page itself were shown, so the result
    // does not depend on the window being on screen.
    for (QComboBox* c : page->findChildren<QComboBox*>())
        if (c->isVisibleTo(page))
            out << c;
    return out;
}

bool hasText(const QWidget* page, const QString& text)
{
    for (const QLabel* l : page->findChildren<QLabel*>())
        if (l->isVisibleTo(page) && l->text() == text)
            return true;
    return false;
}

} // namespace

class TestE2eReports : public QObject {
    Q_OBJECT

private:
    void signIn(E2eClient& client)
    {
        QTRY_VERIFY_WITH_TIMEOUT(client.page<LoginPage>() != nullptr, kWaitMs);
        // The page fills in the remembered code and user name just after it is built; clearing the
        // fields earlier could leave that text mixed with the typed one.
        E2eClient::settle();
        LoginPage* page = client.page<LoginPage>();
        page->codeField()->clear();
        page->usernameField()->clear();
        typeInto(page->codeField(), u"100"_s);
        typeInto(page->usernameField(), u"admin"_s);
        typeInto(page->passwordField(), u"admin123"_s);
        QTest::mouseClick(page->signInButton(), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(client.location(), u"/dashboard"_s, kWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(client.sync().state().lastSyncAt.has_value() && !client.sync().state().syncing, kWaitMs);
        // The capability probe asks for the overview too, without dates: it must be over before
        // the page's own request is read as the last one.
        QTRY_VERIFY_WITH_TIMEOUT(!client.container().read(serverCapabilitiesProvider).state().isLoading(), kWaitMs);
    }

private Q_SLOTS:
    void everyReportOpensWithItsFilters()
    {
        DemoLogins logins;
        // The sign-in form accepts three-digit codes only, and signIn types this one.
        logins.companyCode = u"100"_s;
        StandinServer server(logins);
        QVERIFY(server.listen());
        E2eClient client(server.baseUrl());
        client.start();
        signIn(client);
        if (QTest::currentTestFailed())
            return;

        client.router().go(u"/reports"_s);
        QTRY_VERIFY_WITH_TIMEOUT(client.page<ReportsPage>() && hasText(client.page<ReportsPage>(), u"أفضل العملاء"_s), kWaitMs);
        QCOMPARE(queryKeys(requestsTo(server, u"/reports/overview"_s).last().query),
                 (QStringList{u"date_from"_s, u"date_to"_s}));

        for (const QString& key : {u"sales"_s, u"purchases"_s, u"expenses"_s, u"products"_s, u"clients"_s,
                                  u"suppliers"_s, u"profit"_s, u"invoice-profit"_s}) {
            client.router().go(u"/reports/"_s + key);
            QTRY_VERIFY_WITH_TIMEOUT(!requestsTo(server, u"/reports/"_s + key).isEmpty(), kWaitMs);
            // Every detail report uses the same page class, so the type alone could match the
            // report opened before; the key tells them apart.
            QTRY_VERIFY_WITH_TIMEOUT(client.page<ReportDetailsPage>() && client.page<ReportDetailsPage>()->reportKey() == key
                                         && !shownCombos(client.page<ReportDetailsPage>()).isEmpty(),
                                     kWaitMs);
            const auto sent = requestsTo(server, u"/reports/"_s + key);
            QVERIFY2(!sent.isEmpty(), qPrintable(key));
            QCOMPARE(queryKeys(sent.last().query), (QStringList{u"date_from"_s, u"date_to"_s}));
            QCOMPARE(sent.last().status, 200);
        }

        // A client chosen on the sales report is sent with the next update.
        const auto salesBefore = requestsTo(server, u"/reports/sales"_s).size();
        // The loop has already opened this report, so an earlier request exists. With one recorded
        // before, the wait below ends at two.
        client.router().go(u"/reports/sales"_s);
        ReportDetailsPage* page = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT(requestsTo(server, u"/reports/sales"_s).size() == salesBefore + 1, kWaitMs);
        // The assignment sits inside the condition so that each poll fetches the current page
        // again; the pointer left at the end is the one that passed.
        QTRY_VERIFY_WITH_TIMEOUT((page = client.page<ReportDetailsPage>()) && page->reportKey() == u"sales"_s
                                     && !shownCombos(page).isEmpty(),
                                 kWaitMs);
        QComboBox* clients = nullptr;
        for (QComboBox* c : shownCombos(page))
            if (c->accessibleName() == u"العميل"_s)
                clients = c;
        // Index 1 is chosen next, so at least two entries are needed.
        QVERIFY(clients && clients->count() > 1);
        clients->setCurrentIndex(1);
        // setCurrentIndex does not emit activated, which QComboBox sends only for a user's choice,
        // so the test emits it itself.
        Q_EMIT clients->activated(1);
        const auto before = requestsTo(server, u"/reports/sales"_s).size();
        for (QPushButton* b : page->findChildren<QPushButton*>())
            if (b->isVisibleTo(page) && b->text() == u"تحديث التقرير"_s) {
                QTest::mouseClick(b, Qt::LeftButton);
                // One click only, since the wait below expects exactly one more request. If no
                // button matched, that wait would time out.
                break;
            }
        QTRY_VERIFY_WITH_TIMEOUT(requestsTo(server, u"/reports/sales"_s).size() == before + 1, kWaitMs);
        QVERIFY(queryKeys(requestsTo(server, u"/reports/sales"_s).last().query).contains(u"client_id"_s));

        client.router().go(u"/logs"_s);
        QTRY_VERIFY_WITH_TIMEOUT(client.page<LogsPage>() && hasText(client.page<LogsPage>(), u"فلاتر السجل"_s), kWaitMs);
        QCOMPARE(requestsTo(server, u"/logs"_s).last().status, 200);
    }
};

QTEST_MAIN(TestE2eReports)
#include "tst_e2e_reports.moc"
