/*
 * Opens the details and print screens of sales and purchases on canned answers and checks which
 * actions the user's rights bring up, how the amounts are read and what a failed load shows. A
 * test registers its answers and signs in, shows a page, waits for the loading view to go, then
 * reads labels and looks up widgets. Clicks are checked by the route that is pushed and by the
 * requests that follow. The page is owned by the test and destroyed before the rig that it depends
 * on.
 */
#include "features/invoices/presentation/invoice_details_page.h"
#include "features/purchases/presentation/purchase_details_page.h"
#include "features/purchases/presentation/purchase_print_page.h"
#include "features/sales/presentation/sale_details_page.h"
#include "features/sales/presentation/sale_print_page.h"
#include "shared/widgets/states/progress_insight_card.h"
#include "shared/widgets/states/state_views.h"
#include "support/icon_queries.h"
#include "support/screen_rig.h"
#include "support/widget_queries.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// Finds descendants of type W that no hidden parent conceals. Visibility is judged relative to the
// window, so the window's own state plays no part. A null name, the default, matches any object
// name.
template <class W>
QList<W*> visible(const QWidget* root, const QString& name = QString())
{
    QList<W*> out;
    for (W* w : root->findChildren<W*>(name))
        if (w->isVisibleTo(root->window()))
            out << w;
    return out;
}

// Takes ownership of the page. Call it after the rig is declared, so that the page is destroyed
// first. The tall window leaves room for the whole page.
std::unique_ptr<QWidget> show(QWidget* page)
{
    page->resize(900, 1600);
    page->show();
    return std::unique_ptr<QWidget>(page);
}

// True as soon as no loading view is visible, which also holds when the load ended in an error or
// a refusal; callers therefore check the labels next.
bool loaded(QWidget* page)
{
    return QTest::qWaitFor([page] { return visible<LoadingView>(page).isEmpty(); }, 5000);
}

// The line total is worked out here: 2 at 20 gives 40.
Json item(const char* name, double qty, double price)
{
    return Json{{"product_name", name}, {"quantity", qty}, {"unit_price", price}, {"line_total", qty * price}};
}

// A sale of 100 with 40 paid, so 40% is settled. Its lines add up to the amount (40 + 60). The
// count says 3 while there are two lines, so a test can tell the server's count from the number of
// line cards.
Json sale(int userId)
{
    return Json{{"id", 12}, {"amount", 100}, {"amount_paid", 40}, {"status", "partial"}, {"sale_date", "2024-05-01"},
                {"items_count", 3}, {"user", {{"id", userId}, {"name", "سارة"}}},
                {"items", Json::array({item("قلم", 2, 20), item("ورق", 1, 60)})}};
}

} // namespace

class TestInvoiceDetailPages : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void saleActionsFollowTheRights_data()
    {
        QTest::addColumn<QByteArray>("role");
        QTest::addColumn<QStringList>("permissions");
        QTest::addColumn<int>("recordingUser");
        QTest::addColumn<bool>("edit");
        QTest::addColumn<bool>("print");
        QTest::newRow("admin") << QByteArray("admin") << QStringList() << 99 << true << true;
        // The edit right reaches another user's sale, but printing it is refused.
        QTest::newRow("editor of another's sale") << QByteArray("user") << QStringList{u"sales.view"_s, u"sales.edit"_s}
                                                  << 99 << true << false;
        // The reverse case: the view right is enough to print one's own sale, not to edit it.
        QTest::newRow("viewer of own sale") << QByteArray("user") << QStringList{u"sales.view"_s} << 7 << false << true;
    }
    void saleActionsFollowTheRights()
    {
        QFETCH(QByteArray, role);
        QFETCH(QStringList, permissions);
        QFETCH(int, recordingUser);
        QFETCH(bool, edit);
        QFETCH(bool, print);
        ScreenRig rig;
        rig.server.on("GET", "/sales/12", FakeResponse::envelope(sale(recordingUser)));
        rig.signIn(ScreenRig::user(role.constData(), permissions));
        auto page = show(new SaleDetailsPage(rig.context, 12));
        QVERIFY(loaded(page.get()));
        QVERIFY(labelTexts(page.get()).contains(u"فاتورة بيع #12"_s));
        QCOMPARE(visible<QToolButton>(page.get(), u"editIcon"_s).size(), edit ? 1 : 0);
        QCOMPARE(visible<QPushButton>(page.get(), u"editButton"_s).size(), edit ? 1 : 0);
        QCOMPARE(visible<QToolButton>(page.get(), u"printIcon"_s).size(), print ? 1 : 0);
        // One card for each line, whatever count the server gives.
        QCOMPARE(visible<InvoiceLineCard>(page.get()).size(), 2);
        const QStringList labels = labelTexts(page.get());
        QVERIFY(labels.contains(u"3"_s));      // the server's count in the summary
        QVERIFY(labels.contains(u"40٪"_s));
        QVERIFY(labels.contains(u"يوجد متبقي"_s));
        if (print) {
            QTest::mouseClick(visible<QToolButton>(page.get(), u"printIcon"_s).first(), Qt::LeftButton);
            QCOMPARE(rig.navigator.pushed.last(), u"/sales/12/print"_s);
        }
        if (edit) {
            // Taken before the click, because the page loads the sale again after going to the
            // edit screen. That one extra request is how the test sees the refresh.
            const int before = rig.server.requestsTo({}, "/sales/12").size();
            QTest::mouseClick(visible<QPushButton>(page.get(), u"editButton"_s).first(), Qt::LeftButton);
            QVERIFY(QTest::qWaitFor([&] { return rig.server.requestsTo({}, "/sales/12").size() == before + 1; }, 3000));
            QCOMPARE(rig.navigator.pushed.last(), u"/sales/12/edit"_s);
        }
    }

    // The glyphs of the figures and the print action, and the edit button's tonal style.
    void figuresAndActionsDrawTheirGlyphs_data()
    {
        QTest::addColumn<bool>("purchase");
        // The icons are passed as int, so QTest can store and print them without a metatype
        // declaration for the enum.
        QTest::addColumn<int>("paid"); // IconKind
        QTest::addColumn<int>("remaining");
        QTest::newRow("sale") << false << int(kavo::IconKind::trendingUp) << int(kavo::IconKind::wallet);
        QTest::newRow("purchase") << true << int(kavo::IconKind::payments) << int(kavo::IconKind::inbox);
    }
    void figuresAndActionsDrawTheirGlyphs()
    {
        QFETCH(bool, purchase);
        QFETCH(int, paid);
        QFETCH(int, remaining);
        ScreenRig rig;
        rig.server.on("GET", "/sales/12", FakeResponse::envelope(sale(1)));
        // Carries no user and no lines; the page still has to draw both figures from the total and
        // the paid amount.
        rig.server.on("GET", "/purchases/12", FakeResponse::envelope(Json{{"id", 12}, {"order_number", "PO-12"}, {"total_amount", 80},
                                                                         {"amount_paid", 20}}));
        rig.signIn(ScreenRig::user("admin", {}));
        // The casts give both branches one type; pointers to two different page classes have no
        // common one.
        auto page = show(purchase ? static_cast<QWidget*>(new PurchaseDetailsPage(rig.context, 12))
                                  : static_cast<QWidget*>(new SaleDetailsPage(rig.context, 12)));
        QVERIFY(loaded(page.get()));
        const QList<ProgressInsightCard*> figures = visible<ProgressInsightCard>(page.get());
        QCOMPARE(figures.size(), 2);
        // The order matters: the paid figure comes first, the remaining one second.
        QCOMPARE(int(tileIcon(figures[0])), paid);
        QCOMPARE(int(tileIcon(figures[1])), remaining);
        QCOMPARE(visible<QToolButton>(page.get(), u"printIcon"_s).size(), 1);
        // Drawn in white, so both the glyph and its colour are checked.
        QVERIFY(drawsGlyph(visible<QToolButton>(page.get(), u"printIcon"_s).first()->icon(), kavo::IconKind::print, Qt::white));
        QCOMPARE(visible<QPushButton>(page.get(), u"editButton"_s).first()->property("kavoKind").toString(), u"tonal"_s);
    }

    // Viewing and creating purchases do not add up to editing them, so neither the icon nor the
    // button appears.
    void purchaseWithoutManageHasNoEdit()
    {
        ScreenRig rig;
        // A total of 0 with no paid amount leaves nothing owed, so the invoice reads as settled.
        rig.server.on("GET", "/purchases/4", FakeResponse::envelope(Json{{"id", 4}, {"order_number", "PO-4"}, {"total_amount", 0}}));
        rig.signIn(ScreenRig::user("user", {u"purchases.view"_s, u"purchases.create"_s}));
        auto page = show(new PurchaseDetailsPage(rig.context, 4));
        QVERIFY(loaded(page.get()));
        QVERIFY(labelTexts(page.get()).contains(u"فاتورة شراء PO-4"_s));
        QVERIFY(labelTexts(page.get()).contains(u"مسددة بالكامل"_s));
        QVERIFY(visible<QToolButton>(page.get(), u"editIcon"_s).isEmpty());
        QVERIFY(visible<QPushButton>(page.get(), u"editButton"_s).isEmpty());
    }

    // 100 with 99.99 paid leaves one cent, computed to the cent: both details screens call it settled.
    void aCentLeftReadsAsSettled()
    {
        ScreenRig rig;
        Json owed = sale(7);
        // The sale keeps its "partial" status and the purchase below also says partly paid, so the
        // settled label has to come from the amounts.
        owed["amount_paid"] = 99.99;
        rig.server.on("GET", "/sales/12", FakeResponse::envelope(owed));
        rig.server.on("GET", "/purchases/4",
                      FakeResponse::envelope(Json{{"id", 4}, {"order_number", "PO-4"}, {"total_amount", 100},
                                                  {"amount_paid", 99.99}, {"payment_status", "مدفوعة جزئيًا"}}));
        rig.signIn(ScreenRig::user("admin", {}));
        for (int kind = 0; kind < 2; ++kind) {
            auto page = show(kind == 0 ? static_cast<QWidget*>(new SaleDetailsPage(rig.context, 12))
                                       : static_cast<QWidget*>(new PurchaseDetailsPage(rig.context, 4)));
            QVERIFY(loaded(page.get()));
            const QStringList labels = labelTexts(page.get());
            // On failure the message lists all labels that were found.
            QVERIFY2(labels.contains(u"مسددة بالكامل"_s), qPrintable(labels.join(u'|')));
            QVERIFY(!labels.contains(u"يوجد متبقي"_s));
        }
    }

    void failuresShowTheMessageWithARetry()
    {
        ScreenRig rig;
        rig.signIn(ScreenRig::user("admin", {}));
        // The handler holds the same shared object, so assigning to *answer changes the next reply
        // without registering the route again.
        auto answer = std::make_shared<FakeResponse>(FakeResponse::failure(404, u"فاتورة البيع غير موجودة."_s));
        rig.server.on("GET", "/sales/5", [answer](const RecordedRequest&) { return *answer; });
        auto page = show(new SaleDetailsPage(rig.context, 5));
        QVERIFY(QTest::qWaitFor([&] { return !visible<ErrorView>(page.get()).isEmpty(); }, 3000));
        QVERIFY(labelTexts(page.get()).contains(u"فاتورة البيع غير موجودة."_s));
        *answer = FakeResponse::text(200, "<html>oops</html>");
        // The retry gets status 200 with a body that is not JSON. This must end in the error view
        // as well, not in an empty invoice.
        QTest::mouseClick(visible<ErrorView>(page.get()).first()->retryButton(), Qt::LeftButton);
        // The count shows that the retry was really sent; the error view alone could still be the
        // one from the first failure.
        QVERIFY(QTest::qWaitFor([&] { return rig.server.requestsTo({}, "/sales/5").size() == 2 && !visible<ErrorView>(page.get()).isEmpty(); }, 3000));
    }

    // The right to view sales opens the print view for sales and nothing for purchases: that page
    // shows a refusal and sends no request.
    void printNeedsTheViewRightOfItsKind()
    {
        ScreenRig rig;
        rig.server.on("GET", "/sales/5/print",
                      FakeResponse::envelope(Json{{"title", "فاتورة بيع"}, {"print_settings", {{"default_mode", "thermal"}, {"copies", 2}}},
                                                  {"company", {{"show_thanks", true}}}, {"items", Json::array()}}));
        rig.signIn(ScreenRig::user("user", {u"sales.view"_s}));
        auto sale = show(new SalePrintPage(rig.context, 5));
        QVERIFY(loaded(sale.get()));
        const QStringList labels = labelTexts(sale.get());
        QVERIFY(labels.contains(u"فاتورة بيع"_s));
        // The line of thanks comes with show_thanks, set in the company block of the answer.
        QVERIFY(labels.contains(u"شكرًا لتعاملكم معنا."_s));
        QCOMPARE(rig.server.requestsTo({}, "/sales/5/print").size(), 1);

        auto purchase = show(new PurchasePrintPage(rig.context, 5));
        // Leaves time for a request that should not come, before the count is read.
        QTest::qWait(100);
        QVERIFY(labelTexts(purchase.get()).contains(u"صلاحياتك لا تسمح بعرض نسخة الطباعة."_s));
        QCOMPARE(rig.server.requestsTo({}, "/purchases/5/print").size(), 0);

        // With the right, the purchase view asks for the purchase's print data, not the sale's.
        rig.server.on("GET", "/purchases/5/print",
                      FakeResponse::envelope(Json{{"title", "فاتورة شراء"}, {"items", Json::array()}}));
        // Changes the rights in the running session; a new page is then built to apply them from
        // the start.
        rig.session().signIn({u"purchases.view"_s});
        auto allowed = show(new PurchasePrintPage(rig.context, 5));
        QVERIFY(loaded(allowed.get()));
        QVERIFY(labelTexts(allowed.get()).contains(u"فاتورة شراء"_s));
        QCOMPARE(rig.server.requestsTo({}, "/purchases/5/print").size(), 1);
        QCOMPARE(rig.server.requestsTo({}, "/sales/5/print").size(), 1);
    }
};

// Supplies the QApplication that the pages need; the include after it brings in the moc output for
// the class declared above.
QTEST_MAIN(TestInvoiceDetailPages)
#include "tst_invoice_detail_pages.moc"
