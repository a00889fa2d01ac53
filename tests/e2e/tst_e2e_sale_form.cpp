// The sale form of the real client against the stand-in: a sale saved online, and a sale saved
// with the server down, queued and replayed exactly once even when the first answer is lost.

#include "e2e/e2e_client.h"
#include "e2e/e2e_helpers.h"

#include "features/auth/presentation/login_page.h"
#include "features/invoices/presentation/invoice_line_editor.h"
#include "features/invoices/presentation/invoice_lines_panel.h"
#include "features/sales/presentation/sale_form_page.h"
#include "shared/widgets/busy_button.h"
#include "shared/widgets/suggesting_text_field.h"
#include "standin_server.h"
#include "support/task_runner.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace Qt::StringLiterals;
using kavo::standin::FaultKind;
using kavo::standin::RouteFault;
using kavo::standin::StandinServer;

namespace {

// Drives the sale form through its widgets, then compares the client's queue with the server's
// stored sales and request log. enterSale fills in and saves the form for both tests, and each
// test waits for its own result. The offline test follows one sale through the whole path: queued
// while the server is closed, posted with its answer dropped, then posted again under the same
// client_generated_id. Counting posts and stored sales separately is what shows that two attempts
// left one sale.
constexpr int kWaitMs = 15000;


// A product in stock without serial numbers, as a shop sells it from the counter.
const kavo::standin::Product* sellableProduct(StandinServer& server)
{
    const auto& d = server.data();
    for (const auto& [id, p] : d.products) {
        // Serials are held apart from the products, so they are searched for one that names this
        // product's id.
        const bool hasSerials = std::any_of(d.serials.begin(), d.serials.end(),
                                            [&](const auto& s) { return s.second.productId == id; });
        // enterSale sells two, so a stock of 1 would not do, and a price above zero keeps the
        // amount paid above zero.
        if (p.quantity >= 2 && p.unitPrice > 0 && !hasSerials)
            return &p;
    }
    return nullptr;
}

int salePosts(const StandinServer& server)
{
    // Counts attempts, not sales: a post whose answer is lost is in the log too, so it adds one
    // here.
    int n = 0;
    for (const auto& r : server.requests())
        n += r.method == u"POST" && r.path.endsWith(u"/sales") ? 1 : 0;
    return n;
}

const kavo::standin::RequestRecord* lastSalePost(const StandinServer& server)
{
    const auto& all = server.requests();
    // Newest first, so after the replays this gives the last attempt and not an earlier one.
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        if (it->method == u"POST" && it->path.endsWith(u"/sales"))
            return &*it;
    return nullptr;
}

int storedSalesWith(StandinServer& server, const std::string& clientGeneratedId)
{
    // A sale stored twice under the same id would give 2, which a search for the first match would
    // hide.
    int n = 0;
    for (const auto& [id, s] : server.data().sales)
        n += s.clientGeneratedId == clientGeneratedId ? 1 : 0;
    return n;
}

} // namespace

class TestE2eSaleForm : public QObject {
    Q_OBJECT

private:
    void signInAsAdmin(E2eClient& client) { signInThroughForm(client, u"100"_s, u"admin"_s, u"admin123"_s, kWaitMs); }

    // Opens a new sale and enters two of `product` for a client typed by hand, paid in full into
    // the first cash account; then saves.
    void enterSale(E2eClient& client, const kavo::standin::Product& product, const QString& clientName)
    {
        client.router().go(u"/sales/new"_s);
        QTRY_VERIFY_WITH_TIMEOUT(client.page<SaleFormPage>() && client.page<SaleFormPage>()->linesPanel(), kWaitMs);
        SaleFormPage* page = client.page<SaleFormPage>();
        InvoiceLineEditor* line = page->linesPanel()->editor(0);
        QVERIFY(line);
        e2e::choose(line->productSelector(), QString::fromStdString(product.name));
        e2e::retype(line->quantityField(), u"2"_s);
        typeInto(page->clientField()->lineEdit(), clientName);
        // The price is left as the form has it, so the full amount follows from the product: a
        // unit price of 12.5 gives "25.00" in the field.
        const double total = 2 * product.unitPrice;
        e2e::retype(page->findChild<QLineEdit*>(u"amountPaidField"_s), QString::number(total, 'f', 2));
        auto* accounts = page->findChild<QComboBox*>(u"cashAccountSelector"_s);
        // itemText(0) below is empty when there are no accounts, so the list is checked first.
        QVERIFY(accounts->count() > 0);
        e2e::choose(accounts, accounts->itemText(0));
        QTest::mouseClick(page->saveButton(), Qt::LeftButton);
    }

private Q_SLOTS:
    void saleSavedOnline()
    {
        StandinServer server(e2e::demoLogins());
        QVERIFY(server.listen(0));
        E2eClient client(server.baseUrl());
        client.start();
        signInAsAdmin(client);
        if (QTest::currentTestFailed())
            return;
        const auto* product = sellableProduct(server);
        QVERIFY(product);
        const size_t before = server.data().sales.size();

        enterSale(client, *product, u"عميل المعرض"_s);
        // The checks in enterSale end only enterSale when they fail; without this the test would
        // wait for a sale that was never saved.
        if (QTest::currentTestFailed())
            return;
        QTRY_COMPARE_WITH_TIMEOUT(server.data().sales.size(), before + 1, kWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(client.location(), u"/sales"_s, kWaitMs);

        const auto* post = lastSalePost(server);
        QVERIFY(post);
        // The order of the keys counts as well. The lookups that follow rely on these keys being
        // present.
        QCOMPARE(e2e::keys(post->body), (QStringList{u"client_id"_s, u"client_name"_s, u"amount_paid"_s, u"sale_date"_s,
                                                u"cash_account_id"_s, u"notes"_s, u"items"_s, u"client_generated_id"_s}));
        QCOMPARE(QString::fromStdString(post->body["client_name"].get<std::string>()), u"عميل المعرض"_s);
        // The client was typed by hand, yet the id must still be sent as an integer and not as
        // null or text.
        QVERIFY(post->body["client_id"].is_number_integer());
        QVERIFY(post->body["cash_account_id"].is_number_integer() && post->body["cash_account_id"] != Json(0));
        const Json& item = post->body["items"][0];
        QCOMPARE(e2e::keys(item), (QStringList{u"product_id"_s, u"quantity"_s, u"unit_price"_s, u"line_total"_s}));
        QCOMPARE(item["product_id"].get<std::int64_t>(), std::int64_t(product->id));
        QCOMPARE(item["quantity"].get<double>(), 2.0);
        QCOMPARE(item["line_total"].get<double>(), 2 * product->unitPrice);
        // An empty queue shows that the sale went straight to the server and is not waiting to be
        // sent again.
        QVERIFY(client.sync().state().operations.isEmpty());
    }

    void saleQueuedOfflineIsReplayedOnce()
    {
        StandinServer server(e2e::demoLogins());
        QVERIFY(server.listen(0));
        // The client keeps its base URL across the restart, so the server has to listen on the
        // same port when it returns.
        const quint16 port = server.port();
        E2eClient client(server.baseUrl());
        client.start();
        signInAsAdmin(client);
        if (QTest::currentTestFailed())
            return;
        const auto* product = sellableProduct(server);
        QVERIFY(product);
        const size_t before = server.data().sales.size();

        // Down: the next start is an offline session, and the form works from the cached data.
        server.close();
        client.restart();
        QTRY_COMPARE_WITH_TIMEOUT(client.location(), u"/dashboard"_s, kWaitMs);
        // The start runs sync work of its own; the form is filled only after that has ended, so
        // the queue count below reflects this sale alone.
        QTRY_VERIFY_WITH_TIMEOUT(!client.sync().state().syncing && client.sync().state().lastSyncAt, kWaitMs);
        enterSale(client, *product, u"عميل بدون اتصال"_s);
        if (QTest::currentTestFailed())
            return;
        QTRY_COMPARE_WITH_TIMEOUT(client.sync().state().operations.size(), 1, kWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(client.location(), u"/sales"_s, kWaitMs);
        // Copied, since the operation leaves the queue after the second sync while its payload is
        // still needed for the last comparison.
        const QueuedSyncOperation op = client.sync().state().operations.first();
        QCOMPARE(op.kind, QueueKind::sale);
        QCOMPARE(op.title, u"عميل بدون اتصال"_s);
        // A missing key gives an empty string, which the next check rejects.
        const std::string id = op.payload.value("client_generated_id", std::string());
        QVERIFY(!id.empty());
        QCOMPARE(e2e::keys(op.payload), (QStringList{u"client_id"_s, u"client_name"_s, u"amount_paid"_s, u"sale_date"_s,
                                                u"cash_account_id"_s, u"notes"_s, u"items"_s, u"client_generated_id"_s}));

        // Back, and the first answer is lost although the server stores the sale.
        QVERIFY2(server.listen(port), qPrintable(server.errorString()));
        RouteFault lost;
        lost.method = u"POST"_s;
        lost.path = u"/sales"_s;
        lost.kind = FaultKind::LostAnswer;
        // Once only: the first replay loses its answer and the second gets through.
        lost.times = 1;
        server.addFault(lost);
        const int postsBefore = salePosts(server);
        // The sync task itself succeeds even though the answer is lost; the failure shows only in
        // the operation that stays queued.
        auto first = runTask(client.sync().syncNow());
        QVERIFY(first.succeeded());
        QCOMPARE(storedSalesWith(server, id), 1);
        // The client cannot know that the sale was stored, so it must keep the operation. Dropping
        // it here would lose the sale whenever the request itself had failed.
        QCOMPARE(client.sync().state().operations.size(), 1);
        auto second = runTask(client.sync().syncNow());
        QVERIFY(second.succeeded());
        // Both syncs posted, so the single stored sale comes from the server recognising the
        // repeated id, not from the client skipping the second attempt.
        QCOMPARE(salePosts(server), postsBefore + 2);
        QCOMPARE(storedSalesWith(server, id), 1);
        // Checks the total too, which would reveal a duplicate stored under another id.
        QCOMPARE(server.data().sales.size(), before + 1);
        QVERIFY(client.sync().state().operations.isEmpty());
        // The replay sent the payload the form queued, id included.
        QCOMPARE(QString::fromStdString(lastSalePost(server)->body.dump()), QString::fromStdString(op.payload.dump()));
    }
};

QTEST_MAIN(TestE2eSaleForm)
#include "tst_e2e_sale_form.moc"
