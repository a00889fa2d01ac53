// The products list offscreen over the fake server: the right first, figures, filters and sorts
// without reloading, search, cards, and the scan that opens a product.
#include "features/products/presentation/product_card.h"
#include "features/products/presentation/products_page.h"
#include "features/products/products_repository.h"
#include "shared/widgets/formatters.h"
#include "shared/widgets/states/search_field.h"
#include "shared/widgets/states/state_views.h"
#include "support/snack_text.h"
#include "support/task_runner.h"

#include "features/products/catalogue_screen_support.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QPushButton>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Runs the products page and its repository against a scripted server whose recorded requests show
// what was really asked. catalogue() supplies four products whose quantities and prices make every
// figure and sort order checkable by hand, and Screen opens the page and reads back card names and
// gauge texts in the order found. Filters and sorts are expected to work on the products already
// loaded, while search, retry and scan reach the server. Navigation is checked through the paths
// the navigator recorded. The last test leaves the page out and calls the repository directly.
const Json kUser = ScreenRig::user("user", {u"inventory.manage"_s});

// Sent in neither name, quantity nor value order, so a correct list proves that the page sorted
// it. Alpha has zero units and delta has -2, which covers both ways of being out of stock.
Json catalogue()
{
    return Json{{"items", Json::array({productJson(1, "beta", 3, {}, 100, "B-1"), productJson(2, "Alpha", 0, {}, 50),
                                       productJson(3, "gamma", 12, 4.0, 10, "G-3"), productJson(4, "delta", -2, 1.0, 7)})}};
}

struct Screen {
    std::unique_ptr<ProductsPage> page;
    // The navigator is passed apart from the rig so that the scan test can use one that returns a
    // prepared code. Both must outlive the page, so tests declare them before the Screen.
    bool open(ScreenRig& rig, Navigator& navigator)
    {
        page = std::make_unique<ProductsPage>(PageContext{rig.container, navigator});
        page->resize(900, 2400);
        page->show();
        return QTest::qWaitFor([&] { return !shown<LoadingView>(page.get()).size(); }, 5000);
    }
    // The sort checks compare this list as it stands, so they depend on shown() returning the
    // cards in display order.
    QStringList cardNames() const
    {
        QStringList out;
        for (ProductCard* c : shown<ProductCard>(page.get()))
            out << c->accessibleName();
        return out;
    }
    QStringList gauges() const
    {
        QStringList out;
        for (QLabel* l : shown<QLabel>(page.get(), u"gaugeText"_s))
            out << l->text();
        return out;
    }
    QPushButton* chip(const char* name) const { return shownChild<QPushButton>(page.get(), QLatin1String(name)); }
};

} // namespace

class TestProductsPage : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void withoutTheRightNothingIsAsked()
    {
        ScreenRig rig;
        // Sales rights are given on purpose: neither of them may open the product list.
        rig.signIn(ScreenRig::user("user", {u"sales.view"_s, u"sales.manage"_s}));
        rig.server.clearRequests();
        Screen s;
        QVERIFY(s.open(rig, rig.navigator));
        QVERIFY(labelTexts(s.page.get()).contains(u"صلاحياتك لا تسمح بعرض المنتجات."_s));
        // Gives a late request 100 ms to arrive, since the absence of one cannot be waited for.
        QTest::qWait(100);
        QCOMPARE(rig.server.requestsTo("GET", "/products").size(), 0);
    }

    void figuresStayWhileChipsFilterAndSort()
    {
        ScreenRig rig;
        rig.signIn(kUser);
        rig.server.on("GET", "/products", FakeResponse::envelope(catalogue()));
        rig.server.clearRequests();
        Screen s;
        QVERIFY(s.open(rig, rig.navigator));
        // Units are 3 + 0 + 12 - 2 = 13 and the value is 3×100 + 0×50 + 12×10 - 2×7 = 406, so
        // negative stock lowers both totals and is not counted as zero.
        const QStringList figures{u"4"_s, u"13"_s, kavo::formatCurrency(406.0)};
        // Reads the labels anew on each call, so the same comparison can be repeated after the
        // chips have been used.
        auto figuresShown = [&] {
            return QStringList{introStat(s.page.get(), u"عدد المنتجات"_s), introStat(s.page.get(), u"إجمالي الوحدات"_s),
                               introStat(s.page.get(), u"القيمة التقديرية"_s)};
        };
        QCOMPARE(figuresShown(), figures);
        QCOMPARE(s.cardNames(), (QStringList{u"Alpha"_s, u"beta"_s, u"delta"_s, u"gamma"_s}));
        // In card order: Alpha with 0 units and delta with -2 both read 0%, beta's 3 units read
        // 25% and gamma's 12 read 100%. A negative quantity must not give a negative percentage.
        QCOMPARE(s.gauges(), (QStringList{u"0%"_s, u"25%"_s, u"0%"_s, u"100%"_s}));
        // Only beta is low: it has 3 units left, while Alpha and delta count as out of stock and
        // not as low too.
        QCOMPARE(s.chip("lowStockChip")->text(), u"مخزون منخفض (1)"_s);
        QCOMPARE(s.chip("outOfStockChip")->text(), u"نفد المخزون (2)"_s);
        QVERIFY(s.chip("sortByName")->isChecked());

        QTest::mouseClick(s.chip("lowStockChip"), Qt::LeftButton);
        QCOMPARE(s.cardNames(), (QStringList{u"beta"_s}));
        // The two stock filters exclude each other, so choosing this one must release the low
        // stock chip. Clicking it a second time below removes the filter and brings all four cards
        // back.
        QTest::mouseClick(s.chip("outOfStockChip"), Qt::LeftButton);
        QVERIFY(!s.chip("lowStockChip")->isChecked());
        QVERIFY(s.chip("outOfStockChip")->isChecked());
        QCOMPARE(s.cardNames(), (QStringList{u"Alpha"_s, u"delta"_s}));
        QCOMPARE(s.gauges(), (QStringList{u"0%"_s, u"0%"_s}));
        QTest::mouseClick(s.chip("outOfStockChip"), Qt::LeftButton);
        QCOMPARE(s.cardNames().size(), 4);

        QTest::mouseClick(s.chip("sortByQuantity"), Qt::LeftButton);
        // Largest first: 12, 3, 0, -2.
        QCOMPARE(s.cardNames(), (QStringList{u"gamma"_s, u"beta"_s, u"Alpha"_s, u"delta"_s}));
        QTest::mouseClick(s.chip("sortByQuantity"), Qt::LeftButton); // the current sort stays chosen
        QVERIFY(s.chip("sortByQuantity")->isChecked());
        QTest::mouseClick(s.chip("sortByValue"), Qt::LeftButton);
        // The value is quantity times price, largest first: beta 300, gamma 120, Alpha 0, delta
        // -14. beta and gamma change places compared with the quantity order.
        QCOMPARE(s.cardNames(), (QStringList{u"beta"_s, u"gamma"_s, u"Alpha"_s, u"delta"_s}));
        QVERIFY(!s.chip("sortByQuantity")->isChecked());

        // Figures and chip counts describe the whole catalogue, so they must equal those read
        // before any filter or sort.
        QCOMPARE(figuresShown(), figures);
        QCOMPARE(s.chip("outOfStockChip")->text(), u"نفد المخزون (2)"_s);
        QCOMPARE(rig.server.requestsTo("GET", "/products").size(), 1); // chips never reload
    }

    void emptyAnswerAndEmptyFilter()
    {
        ScreenRig rig;
        rig.signIn(kUser);
        // A single product with 50 units is not low on stock, so the list has a card at first and
        // the low stock filter then leaves none. The text must blame the filters, since the
        // catalogue is not empty.
        rig.server.on("GET", "/products", FakeResponse::envelope(Json{{"items", Json::array({productJson(1, "a", 50)})}}));
        Screen s;
        QVERIFY(s.open(rig, rig.navigator));
        QVERIFY(!shownChild<QWidget>(s.page.get(), u"emptyProductsCard"_s));
        QTest::mouseClick(s.chip("lowStockChip"), Qt::LeftButton);
        QVERIFY(shownChild<QWidget>(s.page.get(), u"emptyProductsCard"_s));
        QVERIFY(labelTexts(s.page.get()).contains(u"لا توجد منتجات مطابقة للفلاتر الحالية."_s));
    }

    void searchSendsTheTypedTextAndRetryLoadsAll()
    {
        ScreenRig rig;
        rig.signIn(kUser);
        // The first load has to fail so that the retry button appears. The route is given a good
        // answer only after the error has been checked.
        rig.server.on("GET", "/products", FakeResponse::failure(422, u"تعذر تحميل المنتجات الآن."_s));
        rig.server.clearRequests();
        Screen s;
        QVERIFY(s.open(rig, rig.navigator));
        ErrorView* error = shownChild<ErrorView>(s.page.get(), QString());
        QVERIFY(error);
        QVERIFY2(labelTexts(error).contains(u"تعذر تحميل المنتجات الآن."_s), qPrintable(labelTexts(error).join(u'|')));

        rig.server.on("GET", "/products", FakeResponse::envelope(catalogue()));
        QTest::mouseClick(error->retryButton(), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return s.cardNames().size() == 4; }, 5000));
        auto* search = shownChild<SearchField>(s.page.get(), u"productSearch"_s);
        QVERIFY(search);
        // The text goes out as typed, outer spaces included: each space becomes + and the plus
        // sign becomes %2B, giving search=+a+b%2B+. Without that escape a typed plus would read as
        // a space.
        search->setText(u" a b+ "_s);
        QTest::keyClick(search, Qt::Key_Return);
        // Request 1 is the failed load, 2 the retry and 3 this search. The count is awaited first
        // because four cards are already on screen from the retry.
        QVERIFY(QTest::qWaitFor([&] { return rig.server.requestsTo("GET", "/products").size() == 3; }, 5000));
        QVERIFY(QTest::qWaitFor([&] { return s.cardNames().size() == 4; }, 5000));
        const QList<RecordedRequest> asked = rig.server.requestsTo("GET", "/products");
        // Only the start of the query is compared, up to the & that ends the search value, so
        // other parameters may follow.
        QVERIFY2(asked[1].query().startsWith("search=&"), asked[1].query().constData());
        QVERIFY2(asked[2].query().startsWith("search=+a+b%2B+&"), asked[2].query().constData());
        // The field keeps its text across the reload.
        search = shownChild<SearchField>(s.page.get(), u"productSearch"_s);
        QCOMPARE(search->text(), u" a b+ "_s);
    }

    void cardsOpenTheirProduct()
    {
        ScreenRig rig;
        rig.signIn(kUser);
        rig.server.on("GET", "/products", FakeResponse::envelope(catalogue()));
        Screen s;
        QVERIFY(s.open(rig, rig.navigator));
        // Cards come in name order, so index 0 is Alpha (id 2), 1 is beta (id 1) and 3 is gamma
        // (id 3). This explains the order of the paths expected at the end.
        const QList<ProductCard*> cards = shown<ProductCard>(s.page.get());
        QTest::mouseClick(cards[0], Qt::LeftButton);
        // A screen reader presses the card through its accessible action.
        QAccessibleInterface* card = QAccessible::queryAccessibleInterface(cards[3]);
        QVERIFY(card && card->actionInterface());
        QCOMPARE(card->text(QAccessible::Name), u"gamma"_s);
        card->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        // The press must have landed before the key is sent, or the recorded order of the paths
        // could differ.
        QVERIFY(QTest::qWaitFor([&] { return rig.navigator.pushed.size() == 2; }, 2000)); // an animated click
        cards[1]->setFocus();
        QTest::keyClick(cards[1], Qt::Key_Return);
        QCOMPARE(rig.navigator.pushed.join(u','), u"/products/2,/products/3,/products/1"_s);
    }

    // An empty query means that no lookup may be sent. No scan result and a blank one are separate
    // rows because the first is an empty optional and the second holds a string that trims to
    // nothing.
    void scanLooksUpTheTrimmedCode_data()
    {
        QTest::addColumn<std::optional<QString>>("scanned");
        QTest::addColumn<bool>("lookupFails");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("pushed");
        QTest::addColumn<QString>("snack");
        QTest::newRow("nothing scanned") << std::optional<QString>() << false << QString() << QStringList{} << QString();
        QTest::newRow("blank scan") << std::optional<QString>(u"   "_s) << false << QString() << QStringList{} << QString();
        QTest::newRow("found") << std::optional<QString>(u"  G-3 "_s) << false << u"code=G-3"_s
                               << QStringList{u"/products/3"_s} << QString();
        QTest::newRow("unknown code") << std::optional<QString>(u"XYZ"_s) << true << u"code=XYZ"_s << QStringList{}
                                      << u"لم يتم العثور على منتج بهذا الكود."_s;
    }
    void scanLooksUpTheTrimmedCode()
    {
        QFETCH(std::optional<QString>, scanned);
        QFETCH(bool, lookupFails);
        QFETCH(QString, query);
        QFETCH(QStringList, pushed);
        QFETCH(QString, snack);
        ScreenRig rig;
        rig.signIn(kUser);
        rig.server.on("GET", "/products", FakeResponse::envelope(catalogue()));
        rig.server.on("GET", "/barcode-lookup",
                      lookupFails ? FakeResponse::failure(404, u"لم يتم العثور على منتج بهذا الكود."_s)
                                  : FakeResponse::envelope(Json{{"product", productJson(3, "gamma", 12)}}));
        ScanningNavigator navigator;
        navigator.scanned = scanned;
        Screen s;
        QVERIFY(s.open(rig, navigator));
        // Forgets the opening load so that what follows is due to the scan alone.
        rig.server.clearRequests();
        QTest::mouseClick(shownChild<QPushButton>(s.page.get(), u"scanButton"_s), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return navigator.scans == 1; }, 3000));
        if (!query.isEmpty())
            QVERIFY(QTest::qWaitFor([&] { return rig.server.requestsTo("GET", "/barcode-lookup").size() == 1; }, 5000));
        // Lets the lookup's answer reach the page, and in the rows without a lookup gives a stray
        // request time to show up.
        QTest::qWait(150);
        const QList<RecordedRequest> lookups = rig.server.requestsTo("GET", "/barcode-lookup");
        QCOMPARE(lookups.size(), query.isEmpty() ? 0 : 1);
        // G-3 belongs to a product already in the list, yet the scan is still expected to ask the
        // server, with the code trimmed.
        if (!query.isEmpty())
            QCOMPARE(QString::fromUtf8(lookups[0].query()), query);
        QCOMPARE(navigator.pushed, pushed);
        QCOMPARE(shownSnackBarText(s.page.get()), snack);
        QCOMPARE(s.cardNames().size(), 4); // the list stays as it was
    }

    void blankCodeNeverMatchesACachedProductWithoutSku()
    {
        ScreenRig rig;
        rig.signIn(kUser);
        // No lookup gets an answer from the server, so one that succeeds must have found its
        // product among those fetched before. That is why fetchProducts() has to run first.
        rig.server.on("GET", "/barcode-lookup", FakeResponse::closeConnection());
        rig.server.on("GET", "/products", FakeResponse::envelope(Json{{"items", Json::array({productJson(5, "بلا كود", 3)})}}));
        auto& products = rig.container.read(productsRepositoryProvider);
        QVERIFY(runTaskOk(products.fetchProducts()));
        // The product has no code, and a blank scan trims to an empty string; comparing the two as
        // equal would open the wrong product.
        QVERIFY(!runTaskOk(products.lookupByBarcode(u"  "_s)));
        QVERIFY(runTaskOk(products.lookupByBarcode(u" 5 "_s))); // by id, as before
    }

private:
    // Runs the task to its end and keeps only whether it succeeded. The task is taken by value and
    // moved on, as a QCoro task cannot be copied.
    template <class T>
    static bool runTaskOk(QCoro::Task<T> task)
    {
        return runTask(std::move(task)).succeeded();
    }
};

QTEST_MAIN(TestProductsPage)
#include "tst_products_page.moc"
