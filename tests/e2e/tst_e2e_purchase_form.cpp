// The purchase form of the real client against the stand-in: a purchase of a warehouse's product
// saved online arrives with its keys in order and its types, the supplier's stored spelling and
// the chosen warehouse; with the server down it is queued with its id and replayed once.

#include "e2e/e2e_client.h"
#include "e2e/e2e_helpers.h"

#include "features/auth/presentation/login_page.h"
#include "features/purchases/presentation/purchase_form_page.h"
#include "features/invoices/presentation/invoice_line_editor.h"
#include "features/invoices/presentation/invoice_lines_panel.h"
#include "shared/widgets/busy_button.h"
#include "shared/widgets/suggesting_text_field.h"
#include "standin_server.h"
#include "support/task_runner.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace Qt::StringLiterals;
using kavo::standin::StandinServer;

namespace {

// Signs in as the demo administrator, fills the purchase form through its widgets and checks what
// ends up in the server's data and request log. enterPurchase does the typing and presses save for
// both tests, which then wait for the outcome themselves. The online test reads the last posted
// body; the offline one closes the server, copies the queued operation, reopens the server on the
// same port and runs a sync. Each test builds its own server and client, so they share no
// purchases or queue.
constexpr int kWaitMs = 15000;


// A product kept in a warehouse.
const kavo::standin::Product* warehouseProduct(StandinServer& server)
{
    // warehouseId is optional and enterPurchase dereferences it, so a product without one is
    // skipped. The pointer refers to the server's own data and is usable only while that server
    // exists.
    for (const auto& [id, p] : server.data().products)
        if (p.warehouseId && p.costPrice > 0)
            return &p;
    return nullptr;
}

const kavo::standin::RequestRecord* lastPurchasePost(const StandinServer& server)
{
    const auto& all = server.requests();
    // Backwards, so the newest matching request is found first. The result points into the
    // server's log, so the tests read it at once, before more requests come in.
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        if (it->method == u"POST" && it->path.endsWith(u"/purchases"))
            return &*it;
    return nullptr;
}

int storedPurchasesWith(StandinServer& server, const std::string& clientGeneratedId)
{
    // Counting on past the first match lets a purchase stored twice under one id show up as 2.
    int n = 0;
    for (const auto& [id, p] : server.data().purchases)
        n += p.clientGeneratedId == clientGeneratedId ? 1 : 0;
    return n;
}

// Compared element by element, so a key that is missing, added or moved fails the check. Both the
// posted body and the queued payload are held to this list.
const QStringList purchaseKeys{u"supplier_name"_s, u"warehouse_id"_s, u"order_date"_s, u"due_date"_s, u"amount_paid"_s,
                               u"cash_account_id"_s, u"notes"_s, u"items"_s, u"client_generated_id"_s};

} // namespace

class TestE2ePurchaseForm : public QObject {
    Q_OBJECT

private:
    void signInAsAdmin(E2eClient& client) { signInThroughForm(client, u"100"_s, u"admin"_s, u"admin123"_s, kWaitMs); }

    // Three of `product` into its own warehouse from a supplier typed as `supplier`, 30 of 37.50 paid from
    // the first cash account.
    void enterPurchase(E2eClient& client, StandinServer& server, const kavo::standin::Product& product,
                       const QString& supplier)
    {
        client.router().go(u"/purchases/new"_s);
        QTRY_VERIFY_WITH_TIMEOUT(client.page<PurchaseFormPage>() && client.page<PurchaseFormPage>()->linesPanel(), kWaitMs);
        PurchaseFormPage* page = client.page<PurchaseFormPage>();
        auto* warehouses = page->findChild<QComboBox*>(u"warehouseSelector"_s);
        QVERIFY(warehouses);
        // The name comes from the server object's data, which can still be read after close(), so
        // the offline test uses the same lookup.
        e2e::choose(warehouses, QString::fromStdString(server.data().warehouses.at(*product.warehouseId).name));
        InvoiceLineEditor* line = page->linesPanel()->editor(0);
        QVERIFY(line);
        e2e::choose(line->productSelector(), QString::fromStdString(product.name));
        e2e::retype(line->quantityField(), u"3"_s);
        // 3 × 12.5 makes a line total of 37.50; the 30 entered below pays only part of it.
        e2e::retype(line->priceField(), u"12.5"_s);
        typeInto(page->supplierField()->lineEdit(), supplier);
        e2e::retype(page->findChild<QLineEdit*>(u"amountPaidField"_s), u"30"_s);
        // A failed check inside a helper returns only from that helper. Without this stop the form
        // would be saved half filled.
        if (QTest::currentTestFailed())
            return;
        auto* accounts = page->findChild<QComboBox*>(u"cashAccountSelector"_s);
        QVERIFY(accounts && accounts->count() > 0);
        e2e::choose(accounts, accounts->itemText(0));
        QTest::mouseClick(page->saveButton(), Qt::LeftButton);
    }

private Q_SLOTS:
    void purchaseSavedOnline()
    {
        StandinServer server(e2e::demoLogins());
        QVERIFY(server.listen(0));
        E2eClient client(server.baseUrl());
        client.start();
        signInAsAdmin(client);
        if (QTest::currentTestFailed())
            return;
        const auto* product = warehouseProduct(server);
        QVERIFY(product);
        QVERIFY(!server.data().suppliers.empty());
        const QString stored = QString::fromStdString(server.data().suppliers.begin()->second.name);
        // The data may already hold purchases, so the tests measure growth, not a total.
        const size_t before = server.data().purchases.size();

        // Typed with spaces around it: the form writes the stored spelling.
        enterPurchase(client, server, *product, u" "_s + stored + u" "_s);
        if (QTest::currentTestFailed())
            return;
        QTRY_COMPARE_WITH_TIMEOUT(server.data().purchases.size(), before + 1, kWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(client.location(), u"/purchases"_s, kWaitMs);

        const auto* post = lastPurchasePost(server);
        QVERIFY(post);
        // Comes before the lookups below, because operator[] on a const JSON object needs the key
        // to be there.
        QCOMPARE(e2e::keys(post->body), purchaseKeys);
        QCOMPARE(QString::fromStdString(post->body["supplier_name"].get<std::string>()), stored);
        QVERIFY(post->body["warehouse_id"].is_number_integer());
        QCOMPARE(post->body["warehouse_id"].get<std::int64_t>(), std::int64_t(*product->warehouseId));
        // dump() gives the JSON text, so only an empty string passes here, not null.
        QCOMPARE(post->body["due_date"].dump(), std::string(R"("")"));
        QVERIFY(post->body["amount_paid"].is_number());
        QCOMPARE(post->body["amount_paid"].get<double>(), 30.0);
        QVERIFY(post->body["cash_account_id"].is_number_integer() && post->body["cash_account_id"] != Json(0));
        const Json& item = post->body["items"][0];
        QCOMPARE(e2e::keys(item), (QStringList{u"product_id"_s, u"quantity"_s, u"unit_cost"_s, u"line_total"_s}));
        QCOMPARE(item["product_id"].get<std::int64_t>(), std::int64_t(product->id));
        QCOMPARE(item["quantity"].get<double>(), 3.0);
        QCOMPARE(item["unit_cost"].get<double>(), 12.5);
        QCOMPARE(item["line_total"].get<double>(), 37.5);
        QVERIFY(client.sync().state().operations.isEmpty());
    }

    void purchaseQueuedOfflineIsReplayedOnce()
    {
        StandinServer server(e2e::demoLogins());
        QVERIFY(server.listen(0));
        // Kept because the client goes on using the base URL it was built with, so the server must
        // come back on this port.
        const quint16 port = server.port();
        E2eClient client(server.baseUrl());
        client.start();
        signInAsAdmin(client);
        if (QTest::currentTestFailed())
            return;
        const auto* product = warehouseProduct(server);
        QVERIFY(product);
        const size_t before = server.data().purchases.size();

        // Down: an offline session, the form works from the cached products.
        server.close();
        client.restart();
        QTRY_COMPARE_WITH_TIMEOUT(client.location(), u"/dashboard"_s, kWaitMs);
        // Waits until the start's own sync work is over, so that it does not overlap with the
        // operation queued below.
        QTRY_VERIFY_WITH_TIMEOUT(!client.sync().state().syncing && client.sync().state().lastSyncAt, kWaitMs);
        enterPurchase(client, server, *product, u"مورد بدون اتصال"_s);
        if (QTest::currentTestFailed())
            return;
        QTRY_COMPARE_WITH_TIMEOUT(client.sync().state().operations.size(), 1, kWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(client.location(), u"/purchases"_s, kWaitMs);
        // A copy, because the queue is already empty when the payload is compared with the
        // replayed body.
        const QueuedSyncOperation op = client.sync().state().operations.first();
        QCOMPARE(op.kind, QueueKind::purchase);
        QCOMPARE(e2e::keys(op.payload), purchaseKeys);
        const std::string id = op.payload.value("client_generated_id", std::string());
        QVERIFY(!id.empty());

        QVERIFY2(server.listen(port), qPrintable(server.errorString()));
        auto run = runTask(client.sync().syncNow());
        QVERIFY(run.succeeded());
        QCOMPARE(storedPurchasesWith(server, id), 1);
        // Together with the count by id, this also catches a second copy stored under a different
        // id.
        QCOMPARE(server.data().purchases.size(), before + 1);
        QVERIFY(client.sync().state().operations.isEmpty());
        // Comparing the text covers key order and number types as well: 30 and 30.0 would differ
        // here.
        QCOMPARE(QString::fromStdString(lastPurchasePost(server)->body.dump()), QString::fromStdString(op.payload.dump()));
    }
};

QTEST_MAIN(TestE2ePurchaseForm)
#include "tst_e2e_purchase_form.moc"
