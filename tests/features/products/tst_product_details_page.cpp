// The product details offscreen over the fake server: the load waits for the capability probes,
// code tools only with the product-code features, copy, print addresses and the serials round trip.
#include "app/app_routes.h"
#include "app/router_view.h"
#include "features/products/presentation/code_views.h"
#include "features/products/presentation/product_details_page.h"
#include "shared/navigation/app_router.h"
#include "shared/server/server_capabilities.h"
#include "shared/update/app_update_state.h"
#include "shared/widgets/states/state_views.h"
#include "shared/widgets/two_card_row.h"
#include "support/icon_queries.h"
#include "support/snack_text.h"

#include "features/products/catalogue_screen_support.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPushButton>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// A plain user with this single right, which is enough to open the details and get the code tools.
// Tests that go on to the serials sign in as admin.
const Json kUser = ScreenRig::user("user", {u"inventory.manage"_s});
// Sent with a 404 for a route the server does not have. The page then goes on without the code
// tools, unlike the 500 in aPreviewFailureFailsTheLoad, which fails the whole load.
const QString kRouteMissing = u"المسار المطلوب غير موجود."_s;

// The body shared by the barcode and QR routes. An empty print address leaves the card without
// print buttons, and showing the price adds a fourth badge. The label sizes are left out, so the
// cards show the default ones.
Json preview(const char* value, const char* printUrl, bool showPrice = false)
{
    return Json{{"product", productJson(5, "شاشة", 4)},
                {"value", value},
                {"print_url", printUrl},
                {"label_settings", Json{{"show_price", showPrice}, {"price_prefix", "السعر"}, {"currency", "ج.م"}}}};
}

// A server that has every module, with product 5 and its code routes.
void serveProduct(ScreenRig& rig, const char* barcodeUrl = "https://kavo.example/labels/5?type=barcode")
{
    // 4 pieces against a threshold of 10 make the product low, which the tests look for as a
    // badge.
    rig.server.on("GET", "/products/5", FakeResponse::envelope(productJson(5, "شاشة", 4, 10.0, 2500, "SCR-5")));
    // The items are empty although the summary counts three, so a total of 3 on the page can only
    // come from the summary.
    rig.server.on("GET", "/products/5/serials",
                  FakeResponse::envelope(Json{{"product", productJson(5, "شاشة", 4)},
                                              {"summary", Json{{"total", 3}, {"in_stock", 2}, {"sold", 1}}},
                                              {"items", Json::array()}}));
    rig.server.on("GET", "/products/5/barcode", FakeResponse::envelope(preview("SCR-5", barcodeUrl)));
    // Unlike the barcode, the QR preview has no print address and shows the price;
    // cardsDrawAndCopy relies on this contrast.
    rig.server.on("GET", "/products/5/qr", FakeResponse::envelope(preview("https://kavo.example/p/5", "", true)));
}

// Owns the page under test. It is declared after the rig in each test, so the page is destroyed
// before the context it was given.
struct Screen {
    std::unique_ptr<ProductDetailsPage> page;
    void open(ScreenRig& rig, int width = 1000)
    {
        // The page is created here and not earlier, so a test can first set its answers and clear
        // the request log.
        page = std::make_unique<ProductDetailsPage>(rig.context, 5);
        page->resize(width, 2600);
        page->show();
    }
    bool settled() const
    {
        // Waits until no loading view is shown, so an error screen counts as settled too. It
        // returns at once if loading has not begun yet; after an action, wait for the new request
        // first.
        return QTest::qWaitFor([&] { return shown<LoadingView>(page.get()).isEmpty(); }, 8000);
    }
    // Gives null for a widget that is hidden as well as for one that does not exist, so a test of
    // the result asks whether the user can see it.
    QWidget* named(const QString& name) const { return shownChild<QWidget>(page.get(), name); }
};

} // namespace

class TestProductDetailsPage : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void withoutTheRightNothingIsAsked()
    {
        ScreenRig rig;
        rig.signIn(ScreenRig::user("user", {u"sales.view"_s}));
        rig.server.clearRequests();
        Screen s;
        s.open(rig);
        QVERIFY(labelTexts(s.page.get()).contains(u"صلاحياتك لا تسمح بعرض المنتج."_s));
        // A request that is not sent can only be shown by giving the event loop time to send it.
        QTest::qWait(100);
        QCOMPARE(rig.server.requestsTo("GET", "/products/5").size(), 0);
    }

    void loadWaitsForTheCapabilityProbes()
    {
        ScreenRig rig;
        rig.signIn(kUser);
        serveProduct(rig);
        // The slow chat answer keeps the probes unfinished long enough to look at the page in
        // between.
        rig.server.on("GET", "/chat", FakeResponse::envelope(Json::object()).withDelay(700));
        rig.server.clearRequests();
        Screen s;
        s.open(rig);
        QVERIFY(rig.server.waitForRequests(7, 5000)); // the probes, one after another
        // 300 ms is well inside the 700 ms delay, so the page must still be loading and must not
        // have asked for the product.
        QTest::qWait(300);
        QVERIFY(shownChild<LoadingView>(s.page.get(), QString()));
        QCOMPARE(rig.server.requestsTo("GET", "/products/5").size(), 0);
        QVERIFY(s.settled());
        // Exactly one request: the wait for the probes must not lead to a second load when they
        // finish.
        QCOMPARE(rig.server.requestsTo("GET", "/products/5").size(), 1);
        QVERIFY(s.named(u"barcodeCard"_s));
    }

    // The tools need all their routes, so one missing route takes all of them away. The column of
    // asked routes shows how far the load gets before it gives up.
    void codeToolsFollowTheServer_data()
    {
        QTest::addColumn<QByteArray>("missingRoute"); // answered with the route-missing message
        QTest::addColumn<bool>("tools");
        QTest::addColumn<QStringList>("asked");        // code routes asked, in order
        QTest::addColumn<bool>("counts");
        QTest::newRow("every module") << QByteArray() << true
                                      << QStringList{u"/serials"_s, u"/barcode"_s, u"/qr"_s} << true;
        // The chat route has nothing to do with codes, but its absence marks a server without the
        // code features. No code route is tried, although this server would answer them.
        QTest::newRow("older server without chat") << QByteArray("/chat") << false << QStringList{} << false;
        // Serials are asked first; when that route is missing, the previews are not requested and
        // there are no counts.
        QTest::newRow("no serial routes") << QByteArray("/products/5/serials") << false << QStringList{u"/serials"_s}
                                          << false;
        // The serials answered before the QR route failed, so the counts stay on the page although
        // both cards and the serials buttons go.
        QTest::newRow("no QR route") << QByteArray("/products/5/qr") << false
                                     << QStringList{u"/serials"_s, u"/barcode"_s, u"/qr"_s} << true;
    }
    void codeToolsFollowTheServer()
    {
        QFETCH(QByteArray, missingRoute);
        QFETCH(bool, tools);
        QFETCH(QStringList, asked);
        QFETCH(bool, counts);
        ScreenRig rig;
        rig.signIn(kUser);
        serveProduct(rig);
        // Set after serveProduct, so that this answer replaces the good one for the same route.
        if (!missingRoute.isEmpty())
            rig.server.on("GET", missingRoute, FakeResponse::failure(404, kRouteMissing));
        rig.server.clearRequests();
        Screen s;
        s.open(rig);
        QVERIFY(s.settled());

        QStringList codeRoutes;
        // The slash after the 5 leaves out the request for the product itself. Only the last part
        // of each path is kept, in the order sent.
        for (const auto& r : rig.server.requests())
            if (r.path().contains("/products/5/"))
                codeRoutes << QString::fromLatin1(r.path().mid(r.path().lastIndexOf('/')));
        QCOMPARE(codeRoutes, asked);
        if (!asked.isEmpty())
            QVERIFY(rig.server.requestsTo("GET", "/serials").first().query().contains("per_page=1"));

        // The cards and serials buttons appear together or not at all, and the card saying that
        // codes are unavailable takes their place.
        QCOMPARE(bool(s.named(u"barcodeCard"_s)), tools);
        QCOMPARE(bool(s.named(u"qrCard"_s)), tools);
        QCOMPARE(bool(s.named(u"codesUnavailableCard"_s)), !tools);
        QCOMPARE(bool(s.named(u"manageSerialsButton"_s)), tools);
        QCOMPARE(bool(s.named(u"serialsIconButton"_s)), tools);
        const QStringList labels = labelTexts(s.page.get());
        QCOMPARE(labels.contains(u"إدارة السيريالات غير متاحة لأن الخادم الحالي لا يدعم وحدات الباركود والسيريالات بعد."_s), !tools);
        QCOMPARE(labels.contains(u"يمكنك إضافة الأكواد الفردية، تعديلها، ومتابعة حالة كل قطعة."_s), tools);
        // The product itself is always shown.
        QVERIFY(labels.contains(u"صحة المخزون"_s));
        QVERIFY(badgeTexts(s.page.get()).contains(u"منخفض"_s));
        QCOMPARE(badgeTexts(s.page.get()).contains(u"الإجمالي 3"_s), counts);
    }

    void aPreviewFailureFailsTheLoad()
    {
        ScreenRig rig;
        rig.signIn(kUser);
        serveProduct(rig);
        // A server error is not a missing feature: the user gets an error view to retry from, not
        // a page that claims the codes are unsupported.
        rig.server.on("GET", "/products/5/barcode", FakeResponse::failure(500, u"خطأ في الخادم"_s));
        Screen s;
        s.open(rig);
        QVERIFY(s.settled());
        ErrorView* error = shownChild<ErrorView>(s.page.get(), QString());
        QVERIFY(error);
        // The good answers must be back before the click, since the retry asks the server again.
        serveProduct(rig);
        QTest::mouseClick(error->retryButton(), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return s.named(u"barcodeCard"_s) != nullptr; }, 8000));
    }

    void cardsDrawAndCopy()
    {
        ScreenRig rig;
        rig.signIn(kUser);
        serveProduct(rig);
        Screen s;
        s.open(rig);
        QVERIFY(s.settled());
        QWidget* barcode = s.named(u"barcodeCard"_s);
        QWidget* qr = s.named(u"qrCard"_s);
        QVERIFY(barcode && qr);
        auto* bars = barcode->findChild<Code128View*>();
        QVERIFY(bars && bars->isDrawn());
        QCOMPARE(bars->height(), 88);
        QVERIFY(qr->findChild<QrCodeView*>()->isDrawn());
        // These three texts are the defaults, as the preview sends no sizes.
        QCOMPARE(badgeTexts(barcode), (QStringList{u"40×30 مم"_s, u"ارتفاع الباركود 20 مم"_s, u"نسخ افتراضية 1"_s}));
        QCOMPARE(badgeTexts(qr).size(), 4); // the price is shown on the QR label
        QVERIFY(barcode->width() >= 300 && barcode->width() <= 420);
        // The QR preview has no print address: copy only.
        QVERIFY(!shownChild<QAbstractButton>(qr, u"printButton"_s));
        QVERIFY(!shownChild<QAbstractButton>(qr, u"printIconButton"_s));

        QTest::mouseClick(shownChild<QPushButton>(qr, u"copyButton"_s), Qt::LeftButton);
        // What is copied is the value inside the code. This preview has no print address, so the
        // two cannot be mixed up.
        QCOMPARE(QGuiApplication::clipboard()->text(), u"https://kavo.example/p/5"_s);
        QCOMPARE(shownSnackBarText(s.page.get()), u"تم نسخ قيمة QR"_s);
    }

    // Two columns describe the browser: whether it accepts an address, and how many addresses it
    // should have been handed.
    void printAddresses_data()
    {
        QTest::addColumn<QByteArray>("address");
        QTest::addColumn<bool>("browserTakes");
        QTest::addColumn<int>("opened");
        QTest::addColumn<QString>("snack");
        QTest::newRow("web address") << QByteArray("https://kavo.example/labels/5?type=barcode") << true << 1 << QString();
        // A refused address was still handed over, so it counts as one opened; only the message
        // tells the user that it failed.
        QTest::newRow("browser refuses") << QByteArray("https://kavo.example/labels/5") << false << 1
                                         << u"تعذر فتح رابط الطباعة."_s;
        // The browser would accept it here, so a count of 0 shows that the page itself stopped the
        // address.
        QTest::newRow("relative") << QByteArray("/labels/5") << true << 0 << u"رابط الطباعة غير صالح."_s;
        QTest::newRow("local file") << QByteArray("file:///C:/Windows/System32/calc.exe") << true << 0
                                    << u"رابط الطباعة غير صالح."_s;
    }
    void printAddresses()
    {
        QFETCH(QByteArray, address);
        QFETCH(bool, browserTakes);
        QFETCH(int, opened);
        QFETCH(QString, snack);
        ScreenRig rig;
        rig.signIn(kUser);
        serveProduct(rig, address.constData());
        rig.browser->succeed = browserTakes;
        Screen s;
        s.open(rig);
        QVERIFY(s.settled());
        QWidget* barcode = s.named(u"barcodeCard"_s);
        // The print buttons are there for invalid addresses too; they go only when the address is
        // empty.
        QVERIFY(shownChild<QAbstractButton>(barcode, u"printIconButton"_s));
        QTest::mouseClick(shownChild<QPushButton>(barcode, u"printButton"_s), Qt::LeftButton);
        QCOMPARE(rig.browser->opened.size(), opened);
        if (opened)
            QCOMPARE(rig.browser->opened.first(), QUrl(QString::fromUtf8(address)));
        // The expected text is empty when the browser took the address: success shows no message.
        QCOMPARE(shownSnackBarText(s.page.get()), snack);
    }

    void aValueCode128CannotCarryShowsANotice()
    {
        ScreenRig rig;
        rig.signIn(kUser);
        serveProduct(rig);
        // Arabic letters and an Arabic-Indic digit cannot be put into Code 128. The load must
        // still succeed, with the problem kept inside the barcode card while the QR and serials
        // cards stay.
        rig.server.on("GET", "/products/5/barcode", FakeResponse::envelope(preview("شاشة-٥", "")));
        Screen s;
        s.open(rig);
        QVERIFY(s.settled());
        QWidget* barcode = s.named(u"barcodeCard"_s);
        QVERIFY(barcode);
        // The view stays in its card and is merely not drawn; its notice takes the place of the
        // bars.
        QVERIFY(!barcode->findChild<Code128View*>()->isDrawn());
        QVERIFY(shownChild<QLabel>(barcode, u"codeNotice"_s));
        QVERIFY(s.named(u"qrCard"_s)->findChild<QrCodeView*>()->isDrawn());
        QVERIFY(s.named(u"serialsCard"_s));
    }

    void comingBackFromTheSerialsReloads()
    {
        ScreenRig rig;
        rig.signIn(ScreenRig::user("admin", {}));
        serveProduct(rig);
        Screen s;
        s.open(rig);
        QVERIFY(s.settled());
        rig.server.clearRequests();
        // The rig's navigator records the location it was asked for, and the reload is expected to
        // follow without the test closing a serials page.
        QTest::mouseClick(shownChild<QPushButton>(s.page.get(), u"manageSerialsButton"_s), Qt::LeftButton);
        QCOMPARE(rig.navigator.pushed, (QStringList{u"/products/5/serials"_s}));
        // This wait comes before settled because the old content is still shown until the reload
        // starts, and settled would return too early.
        QVERIFY(QTest::qWaitFor([&] { return rig.server.requestsTo("GET", "/products/5/serials").size() == 1; }, 5000));
        QVERIFY(s.settled());
        QVERIFY(s.named(u"barcodeCard"_s));
    }

    // Back from the serial numbers, only a details page that is still shown loads again. One that
    // was left (the bottom bar, a session change, a right taken away) sends nothing.
    void backFromTheSerialsReloadsOnlyWhileShown_data()
    {
        QTest::addColumn<QString>("leave");
        QTest::newRow("serials closed") << u"close"_s;
        QTest::newRow("bottom bar") << u"bottom bar"_s;
        QTest::newRow("session change") << u"session"_s;
        QTest::newRow("right gone") << u"right gone"_s;
    }
    void backFromTheSerialsReloadsOnlyWhileShown()
    {
        QFETCH(QString, leave);
        ScreenRig rig;
        rig.signIn(ScreenRig::user("admin", {}));
        serveProduct(rig);
        // A real router with the app's own routes is used here instead of the recording navigator,
        // since the test is about pages being removed from under a pending return.
        AppRouter router(rig.container, kavo::nav::routeTable());
        RouterView view(router);
        view.resize(1000, 2000);
        view.show();
        const AppUpdateState ready{AppUpdateStatus::ready, {}, {}};
        router.reset(rig.auth().state(), ready);
        router.go(u"/products/5"_s);
        // The pointer becomes null when the page is deleted, so it can be tested later without
        // touching freed memory.
        QPointer<ProductDetailsPage> details = qobject_cast<ProductDetailsPage*>(router.topPage());
        QVERIFY(details);
        QVERIFY(QTest::qWaitFor([&] { return shownChild<QPushButton>(details, u"manageSerialsButton"_s); }, 8000));
        QTest::mouseClick(shownChild<QPushButton>(details, u"manageSerialsButton"_s), Qt::LeftButton);
        QTRY_COMPARE(router.currentLocation(), u"/products/5/serials"_s);
        // The details page asked for the serials once for its summary, and the serials page asks a
        // second time for its list.
        QVERIFY(QTest::qWaitFor([&] { return rig.server.requestsTo("GET", "/products/5/serials").size() == 2; }, 5000));
        QTest::qWait(50);
        // From here on, the log holds only what leaving the serials page causes.
        rig.server.clearRequests();

        if (leave == u"close"_s) {
            // Going back is the only one of the four ways that leaves the details page on screen.
            router.pop();
        } else if (leave == u"bottom bar"_s) {
            router.go(u"/sales"_s);
        } else {
            if (leave == u"right gone"_s)
                rig.session().signIn({u"sales.view"_s});
            // Both session rows end here: one resets with the same sign-in, the other after the
            // right to see products was taken away.
            router.reset(rig.auth().state(), ready);
        }
        if (leave == u"close"_s) {
            QTRY_COMPARE(rig.server.requestsTo("GET", "/products/5").size(), 1);
            QVERIFY(QTest::qWaitFor([&] { return details && shownChild<QWidget>(details, u"barcodeCard"_s); }, 8000));
            return;
        }
        // Time for a wrong reload to show up; without it the zero counts below would pass too
        // early.
        QTest::qWait(300);
        for (const QByteArray path : {"/products/5", "/products/5/serials", "/products/5/barcode", "/products/5/qr"})
            QCOMPARE(rig.server.requestsTo("GET", path).size(), 0);
        QVERIFY(!details); // gone with its route
    }

    void healthCardsStackBelow760_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("sideBySide");
        QTest::newRow("759") << 759 << false;
        QTest::newRow("760") << 760 << true;
    }
    void healthCardsStackBelow760()
    {
        QFETCH(int, width);
        QFETCH(bool, sideBySide);
        ScreenRig rig;
        rig.signIn(kUser);
        serveProduct(rig);
        Screen s;
        // A window of 799 gives a row of 759, and one of 800 gives 760, the first width with the
        // cards side by side.
        s.open(rig, width + 40); // the column keeps 20 on each side
        QVERIFY(s.settled());
        QWidget* health = s.named(u"stockHealthCard"_s);
        QVERIFY(health);
        QCOMPARE(tileIcon(health), kavo::IconKind::heartMonitor);
        QWidget* row = health->parentWidget();
        // Confirms the 20 on each side first; if the page margins change, this fails rather than
        // the check of the arrangement.
        QCOMPARE(row->width(), width);
        auto* two = qobject_cast<TwoCardRow*>(row);
        QVERIFY(two);
        QCOMPARE(two->sideBySide(), sideBySide);
    }
};

// The pages, clipboard and clicks need a full widget application, unlike the tests of the pure
// rules.
QTEST_MAIN(TestProductDetailsPage)
#include "tst_product_details_page.moc"
