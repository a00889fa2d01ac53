// The sales list, a sale's details and its print preview against the stand-in; a sale queued while
// the server is down shows in the list at once and is gone after the refresh sent it.

#include "e2e/e2e_client.h"
#include "e2e/e2e_helpers.h"
#include "e2e/e2e_payloads.h"

#include "features/auth/presentation/login_page.h"
#include "features/invoices/presentation/invoice_details_page.h"
#include "features/invoices/presentation/invoice_list_cards.h"
#include "shared/widgets/queued_cards.h"
#include "features/invoices/presentation/invoice_print_page.h"
#include "features/sales/presentation/sale_details_page.h"
#include "features/sales/presentation/sales_page.h"
#include "shared/widgets/states/state_views.h"
#include "standin_server.h"
#include "support/task_runner.h"
#include "support/widget_queries.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

using namespace Qt::StringLiterals;
using kavo::standin::DemoLogins;
using kavo::standin::StandinServer;

namespace {

// Limit in milliseconds for the polling waits. It also has to cover the sync run after the server
// comes back.
constexpr int kWaitMs = 15000;
// Given to the server as its demo company and typed into the login form. The two must agree or the
// sign-in fails.
const QString companyCode = u"100"_s;

// Collects the matching descendants that would be seen if the window were shown. An empty name
// matches any object name, and root must not be null.
template <class W>
QList<W*> visible(const QWidget* root, const QString& name = QString())
{
    QList<W*> out;
    for (W* w : root->findChildren<W*>(name))
        if (w->isVisibleTo(root->window()))
            out << w;
    return out;
}

// Replaces the field's content. Each character goes in as a key event carrying its text, so the
// field reacts as it does to a user, which setText() would not bring about.
void typeInto(QLineEdit* field, const QString& text)
{
    field->setFocus();
    field->clear();
    for (QChar c : text)
        QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// The list counts as shown when its page exists, no loading view is visible and the refresh button
// is there. The same test serves for the first load and for the reload after a refresh.
bool listShown(E2eClient& client)
{
    auto* page = client.page<SalesPage>();
    return page && visible<LoadingView>(page).isEmpty() && !visible<QToolButton>(page, u"refreshButton"_s).isEmpty();
}

} // namespace

// Each test has its own server and client. The first follows one stored sale from the list to its
// print preview, the second follows a sale from the offline queue into the list.
class TestE2eInvoiceLists : public QObject {
    Q_OBJECT

private:
    // The client must be started already. A failed check leaves only this function, so each caller
    // looks at currentTestFailed() next.
    void signInAsAdmin(E2eClient& client)
    {
        QTRY_VERIFY_WITH_TIMEOUT(client.page<LoginPage>() != nullptr, kWaitMs);
        E2eClient::settle();
        LoginPage* page = client.page<LoginPage>();
        typeInto(page->codeField(), companyCode);
        typeInto(page->usernameField(), u"admin"_s);
        typeInto(page->passwordField(), u"admin123"_s);
        QTest::mouseClick(page->signInButton(), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(client.location(), u"/dashboard"_s, kWaitMs);
        // Lets the sync run of the sign-in end first. Otherwise it could still be going when the
        // server is closed in the queue test.
        QTRY_VERIFY_WITH_TIMEOUT(client.sync().state().lastSyncAt.has_value() && !client.sync().state().syncing, kWaitMs);
    }

private Q_SLOTS:
    void listDetailsAndPrint()
    {
        DemoLogins logins;
        logins.companyCode = companyCode;
        StandinServer server(logins);
        QVERIFY(server.listen(0));
        E2eClient client(server.baseUrl());
        client.start();
        signInAsAdmin(client);
        if (QTest::currentTestFailed())
            return;

        client.router().go(u"/sales"_s);
        QTRY_VERIFY_WITH_TIMEOUT(listShown(client), kWaitMs);
        auto* list = client.page<SalesPage>();
        // The label gives the number of all sales, while the cards counted below cover only the
        // first page.
        QVERIFY(labelTexts(list).contains(QString::number(server.data().sales.size())));
        // One card per sale of the first page, read down to the last.
        QList<std::int64_t> ids;
        // Rows of other kinds are passed over. The callback returns true each time, so the walk
        // goes on to the end.
        QVERIFY(e2e::walkRows(list, [&](QWidget* row) {
            if (auto* card = qobject_cast<InvoiceSummaryCard*>(row))
                ids << card->model().id;
            return true;
        }));
        // A page holds at most 100 sales: 250 stored sales would give 100 cards, 40 would give 40.
        QCOMPARE(ids.size(), static_cast<qsizetype>(std::min<size_t>(100, server.data().sales.size())));

        // The newest sale first, as the server lists them; its card opens its details.
        const std::int64_t id = ids.first();
        // The server's table is ordered by id, so its last entry has the highest one, which is
        // taken as the newest sale.
        QCOMPARE(id, server.data().sales.rbegin()->first);
        InvoiceSummaryCard* first = nullptr;
        // The cast result is stored and tested in one step. The callback returns false at the
        // first summary card, so first ends up as the topmost one.
        QVERIFY(e2e::walkRows(list, [&](QWidget* row) { return !(first = qobject_cast<InvoiceSummaryCard*>(row)); }));
        QVERIFY(first);
        QCOMPARE(first->model().id, id);
        QTest::mouseClick(first, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(client.location(), u"/sales/"_s + QString::number(id), kWaitMs);
        // Asks for the base class Page, so it takes the current page whatever its type. The route
        // compared just before tells which page that should be.
        QTRY_VERIFY_WITH_TIMEOUT(client.page<Page>() && visible<LoadingView>(client.page<Page>()).isEmpty(), kWaitMs);
        auto* details = client.page<Page>();
        QVERIFY(labelTexts(details).contains(u"فاتورة بيع #"_s + QString::number(id)));
        // One line card for each item of the sale, compared with the server's own record.
        QCOMPARE(visible<InvoiceLineCard>(details).size(),
                 static_cast<qsizetype>(server.data().sales.rbegin()->second.items.size()));

        auto prints = visible<QToolButton>(details, u"printIcon"_s);
        QCOMPARE(prints.size(), 1);
        QTest::mouseClick(prints.first(), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(client.location(), u"/sales/"_s + QString::number(id) + u"/print"_s, kWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(client.page<Page>() && visible<LoadingView>(client.page<Page>()).isEmpty(), kWaitMs);
        // The loading view also goes away when loading fails, so the absence of an error view is
        // checked as well.
        QVERIFY(visible<ErrorView>(client.page<Page>()).isEmpty());
        QVERIFY(labelTexts(client.page<Page>()).contains(u"بنود الفاتورة"_s));
    }

    void queuedSaleShowsAtOnceAndGoesAfterTheRefresh()
    {
        DemoLogins logins;
        logins.companyCode = companyCode;
        StandinServer server(logins);
        QVERIFY(server.listen(0));
        // The client keeps the address it was built with, so the server must come back on this
        // same port.
        const quint16 port = server.port();
        E2eClient client(server.baseUrl());
        client.start();
        signInAsAdmin(client);
        if (QTest::currentTestFailed())
            return;
        const Json payload = salePayload(server);
        QVERIFY(payload.is_object());
        const size_t salesBefore = server.data().sales.size();

        client.router().go(u"/sales"_s);
        QTRY_VERIFY_WITH_TIMEOUT(listShown(client), kWaitMs);
        // Closed before the sale is queued, so the sale cannot go out at once and has to stay in
        // the queue.
        server.close();
        auto queued = runTask(client.sync().queue(QueueKind::sale, payload));
        QVERIFY(queued.succeeded());
        auto* list = client.page<SalesPage>();
        // The page is not reloaded here. The card has to appear because the queue changed, and the
        // sync panel has to come with it.
        QTRY_COMPARE_WITH_TIMEOUT(visible<QueuedCard>(list).size(), 1, kWaitMs);
        QCOMPARE(visible<QueuedCard>(list).first()->model().title, u"عميل نقدي"_s);
        QCOMPARE(visible<SyncPanel>(list).size(), 1);

        QVERIFY2(server.listen(port), qPrintable(server.errorString()));
        QTest::mouseClick(visible<QToolButton>(list, u"refreshButton"_s).first(), Qt::LeftButton);
        // Exactly one more sale than before: the refresh must send the queued one, and not twice.
        QTRY_COMPARE_WITH_TIMEOUT(server.data().sales.size(), salesBefore + 1, kWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(listShown(client) && visible<QueuedCard>(list).isEmpty(), kWaitMs);
        QVERIFY(visible<SyncPanel>(list).isEmpty());
        // The reload after the run lists the sale it sent first.
        const std::int64_t newest = server.data().sales.rbegin()->first;
        // For a moment the list may still show the cards of the earlier load, so this polls until
        // the sale just stored is on top. Its id was read only after the server's count had grown.
        QTRY_VERIFY_WITH_TIMEOUT(listShown(client) && !visible<InvoiceSummaryCard>(list).isEmpty()
                                     && visible<InvoiceSummaryCard>(list).first()->model().id == newest,
                                 kWaitMs);
    }
};

QTEST_MAIN(TestE2eInvoiceLists)
#include "tst_e2e_invoice_lists.moc"
