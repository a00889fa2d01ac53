// The product screens' pure rules: stock status, filters, sorts, figures, gauges, the details'
// stock health, label badges, print addresses and the serial cards.
#include "features/products/presentation/product_details_logic.h"
#include "features/products/presentation/product_serials_logic.h"
#include "features/products/presentation/products_list_logic.h"

#include <QtTest>

using namespace Qt::StringLiterals;
using namespace kavo::products;

namespace {

// Makes one catalogue row from the fields the stock rules read. A threshold left out stays empty,
// which the list rules treat as 5 and the details rules as no minimum at all, so a caller must
// choose it on purpose.
ProductEntity product(const QString& name, double quantity, std::optional<double> threshold = std::nullopt,
                      double price = 1.0)
{
    ProductEntity p;
    // The counter is shared by all calls in the run, so rows of one list get different ids, but a
    // row's id depends on what was built before it. Expected results therefore compare names or
    // figures, not ids.
    static std::int64_t nextId = 1;
    p.id = nextId++;
    p.name = name;
    p.quantity = quantity;
    p.lowStockThreshold = threshold;
    p.unitPrice = price;
    return p;
}

// Keeps the list order, so one comparison of the result checks both which products were kept and
// how they were sorted.
QStringList names(const QList<ProductEntity>& list)
{
    QStringList out;
    for (const auto& p : list)
        out << p.name;
    return out;
}

// Quantities and prices chosen so the three sorts all differ.
QList<ProductEntity> catalogue()
{
    // Value is quantity times price, so delta counts as -2 × 7 = -14 and sorts after Alpha's 0.
    // The rows start in an order that matches none of the three sorted results, so a sort that did
    // nothing would be noticed.
    return {
        product(u"beta"_s, 3, std::nullopt, 100),  // low (default threshold 5), value 300
        product(u"Alpha"_s, 0, std::nullopt, 50),  // out
        product(u"gamma"_s, 12, 4.0, 10),          // available, value 120
        product(u"delta"_s, -2, 1.0, 7),           // out
        product(u"Epsilon"_s, 5, std::nullopt, 2), // low, value 10
    };
}

} // namespace

// Each slot ending in _data fills a table, and the slot of the same name without the ending runs
// once per row. Columns are fetched by name and type, so an addColumn and its QFETCH must change
// together. Q_OBJECT in a .cpp is why the .moc is included at the end.
class TestCatalogueLogic : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The rows sit on both sides of each limit: a quantity of 0 or less is out, one up to and
    // including the threshold is low, and anything above it is available.
    void listStockStatus_data()
    {
        QTest::addColumn<double>("quantity");
        QTest::addColumn<std::optional<double>>("threshold");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("word");
        QTest::addColumn<QColor>("color");
        const QColor out = QColor::fromRgba(0xFFB55D4C), low = QColor::fromRgba(0xFFB7791F),
                     ok = QColor::fromRgba(0xFF1B6D60);
        // A typed empty optional is needed because QtTest checks each streamed value against its
        // column's type; a bare std::nullopt has a type of its own and would not match.
        const std::optional<double> none;
        // Together with the next row this fixes the default threshold as 5, inclusive: 5 is low
        // and 5.5 is not.
        QTest::newRow("no threshold, 5 is low") << 5.0 << none << int(StockStatus::low) << u"منخفض"_s << low;
        QTest::newRow("no threshold, 5.5 is available") << 5.5 << none << int(StockStatus::available) << u"متاح"_s << ok;
        QTest::newRow("0 is out") << 0.0 << none << int(StockStatus::out) << u"نفد"_s << out;
        QTest::newRow("negative is out") << -2.0 << none << int(StockStatus::out) << u"نفد"_s << out;
        // A threshold of 0 is a real setting, not a missing one. With the default of 5 a quantity
        // of 1 would be low; with 0 it is above the limit and available.
        QTest::newRow("threshold 0 never low") << 1.0 << std::optional<double>(0.0) << int(StockStatus::available)
                                               << u"متاح"_s << ok;
        QTest::newRow("at threshold 10") << 10.0 << std::optional<double>(10.0) << int(StockStatus::low) << u"منخفض"_s << low;
        // A negative threshold is used as given and does not fall back to 5, or 0.5 would read as
        // low.
        QTest::newRow("negative threshold") << 0.5 << std::optional<double>(-3.0) << int(StockStatus::available)
                                            << u"متاح"_s << ok;
    }
    void listStockStatus()
    {
        QFETCH(double, quantity);
        QFETCH(std::optional<double>, threshold);
        QFETCH(int, status);
        QFETCH(QString, word);
        QFETCH(QColor, color);
        // The full name is required: inside the class the plain name finds this test slot first
        // and hides the function under test.
        const StockStatus s = kavo::products::listStockStatus(product(u"p"_s, quantity, threshold));
        QCOMPARE(int(s), status);
        QCOMPARE(listStatusWord(s), word);
        QCOMPARE(listStatusColor(s), color);
    }

    void filterAndSort_data()
    {
        QTest::addColumn<bool>("low");
        QTest::addColumn<bool>("out");
        QTest::addColumn<int>("sort");
        QTest::addColumn<QStringList>("expected");
        // Without lower-casing, the capitals of Alpha and Epsilon would sort before every small
        // letter and give Alpha, Epsilon, beta, delta, gamma.
        QTest::newRow("all by name, code units lower-cased")
            << false << false << int(ProductsSort::name)
            << QStringList{u"Alpha"_s, u"beta"_s, u"delta"_s, u"Epsilon"_s, u"gamma"_s};
        // Largest first: 12, 5, 3, 0, -2.
        QTest::newRow("all by quantity") << false << false << int(ProductsSort::quantity)
                                         << QStringList{u"gamma"_s, u"Epsilon"_s, u"beta"_s, u"Alpha"_s, u"delta"_s};
        // Largest first by quantity times price: 300, 120, 10, 0, -14. Beta leads here with only 3
        // pieces because its price is 100.
        QTest::newRow("all by value") << false << false << int(ProductsSort::value)
                                      << QStringList{u"beta"_s, u"gamma"_s, u"Epsilon"_s, u"Alpha"_s, u"delta"_s};
        // Gamma's 12 is above its own threshold of 4. Delta's -2 is below its threshold of 1, yet
        // it is out of stock and so not listed as low.
        QTest::newRow("low only") << true << false << int(ProductsSort::name) << QStringList{u"beta"_s, u"Epsilon"_s};
        QTest::newRow("out only by quantity") << false << true << int(ProductsSort::quantity)
                                              << QStringList{u"Alpha"_s, u"delta"_s};
        // Both set cannot come from the chips; the out-of-stock test comes first.
        QTest::newRow("out tested first") << true << true << int(ProductsSort::name) << QStringList{u"Alpha"_s, u"delta"_s};
    }
    void filterAndSort()
    {
        QFETCH(bool, low);
        QFETCH(bool, out);
        QFETCH(int, sort);
        QFETCH(QStringList, expected);
        // The filter is built directly from its two flags, low first and then out, which lets the
        // last row set both at once.
        QCOMPARE(names(shownProducts(catalogue(), StockFilter{low, out}, ProductsSort(sort))), expected);
    }

    // All three quantities are equal and the names arrive as b, a, c. Keeping that order means
    // ties are not broken by name and the sort has to be a stable one.
    void equalKeysKeepServerOrder()
    {
        const QList<ProductEntity> items{product(u"b"_s, 2), product(u"a"_s, 2), product(u"c"_s, 2)};
        QCOMPARE(names(shownProducts(items, {}, ProductsSort::quantity)), (QStringList{u"b"_s, u"a"_s, u"c"_s}));
    }

    void chipsAreExclusive()
    {
        // Each with... call returns a new filter, so the result has to be assigned back. Switching
        // one flag on clears the other; switching the active one off leaves neither set, which
        // shows all products.
        StockFilter f;
        f = f.withLowStock(true);
        QCOMPARE(f, (StockFilter{true, false}));
        f = f.withOutOfStock(true);
        QCOMPARE(f, (StockFilter{false, true}));
        f = f.withLowStock(true);
        QCOMPARE(f, (StockFilter{true, false}));
        f = f.withLowStock(false);
        QCOMPARE(f, (StockFilter{false, false}));
        // Switching off a flag that is not set changes nothing.
        QCOMPARE(StockFilter{}.withOutOfStock(false), (StockFilter{false, false}));
    }

    void figuresCoverEveryLoadedProduct()
    {
        kavo::PaginatedList<ProductEntity> page = kavo::PaginatedList<ProductEntity>::fromRows(catalogue());
        // Negative stock is summed as it is: 3 + 0 + 12 - 2 + 5 = 18 units, and delta takes 14 off
        // the value. Each product falls under one status, so delta adds to the out count but not
        // to the low count.
        const ProductsFigures f = productsFigures(page);
        QCOMPARE(f.count, std::int64_t(5)); // no total from the server: the loaded items
        QCOMPARE(f.totalUnits, 18.0);
        QCOMPARE(f.estimatedValue, 300.0 + 0 + 120 - 14 + 10);
        QCOMPARE(f.lowCount, 2);
        QCOMPARE(f.outCount, 2);
        // With a total from the server the count follows it, although only five rows are loaded.
        page.total = 240;
        QCOMPARE(productsFigures(page).count, std::int64_t(240));
        QCOMPARE(lowStockChipText(f.lowCount), u"مخزون منخفض (2)"_s);
        // Counts in the chip texts are grouped by thousands, so 1234 reads 1,234.
        QCOMPARE(outOfStockChipText(1234), u"نفد المخزون (1,234)"_s);
    }

    // A gauge shows a quantity as a share of the largest one in the same list, as a whole
    // percentage.
    void gauges_data()
    {
        QTest::addColumn<QList<double>>("quantities");
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("10, 5, 0") << QList<double>{10, 5, 0} << QStringList{u"100%"_s, u"50%"_s, u"0%"_s};
        // -3 of 4 would be -75%; the ratio is held at 0 from below.
        QTest::newRow("negative reads 0") << QList<double>{4, -3} << QStringList{u"100%"_s, u"0%"_s};
        // With a largest quantity of 0 a plain division would be 0 / 0, so this case has to give
        // 0% without dividing.
        QTest::newRow("only out of stock: largest 0") << QList<double>{0, -1} << QStringList{u"0%"_s, u"0%"_s};
        // 1 of 8 is 12.5% and reads 13%; rounding halves to the even number would give 12%. 3 of 8
        // is 37.5% and reads 38%.
        QTest::newRow("halves away from zero") << QList<double>{8, 1, 3} << QStringList{u"100%"_s, u"13%"_s, u"38%"_s};
    }
    void gauges()
    {
        QFETCH(QList<double>, quantities);
        QFETCH(QStringList, texts);
        QList<ProductEntity> shown;
        for (double q : quantities)
            shown << product(u"p"_s, q);
        const double largest = largestQuantity(shown);
        QVERIFY(largest >= 0);
        QStringList out;
        for (const auto& p : shown)
            out << gaugeText(gaugeRatio(p.quantity, largest));
        QCOMPARE(out, texts);
        // An empty list has no first element to start from and must still give 0.
        QCOMPARE(largestQuantity({}), 0.0);
    }

    // A product without a SKU gets a wording of its own instead of an empty line. A scan that was
    // cancelled, came back empty or holds only blanks gives the same empty optional, so a caller
    // has one case to check; any other code comes back trimmed.
    void skuAndScan()
    {
        ProductEntity p = product(u"p"_s, 1);
        QCOMPARE(skuLine(p), u"بدون SKU"_s);
        p.sku = u"AB-1"_s;
        QCOMPARE(skuLine(p), u"SKU: AB-1"_s);
        QCOMPARE(scannedCode(std::nullopt), std::optional<QString>());
        QCOMPARE(scannedCode(u""_s), std::optional<QString>());
        QCOMPARE(scannedCode(u"  \t "_s), std::optional<QString>());
        QCOMPARE(scannedCode(u" 6221 "_s), std::optional<QString>(u"6221"_s));
    }

    // Health is the quantity divided by twice the threshold, held between 0 and 1: 5 with a
    // threshold of 10 gives 5 / 20 = 0.25, and 10 gives 0.5. Without a threshold the gauge is
    // full.
    void detailsStock_data()
    {
        QTest::addColumn<double>("quantity");
        QTest::addColumn<std::optional<double>>("threshold");
        QTest::addColumn<double>("health");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("badge");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("minimum");
        QTest::addColumn<QColor>("color");
        const QColor out = QColor::fromRgba(0xFFB55D4C), low = QColor::fromRgba(0xFFB7791F),
                     ok = QColor::fromRgba(0xFF1B6D60);
        const QString noMinimum = u"لا يوجد حد أدنى مضبوط لهذا المنتج"_s;
        const std::optional<double> none;
        QTest::newRow("out, threshold: empty gauge") << 0.0 << std::optional<double>(10.0) << 0.0 << u"نفد المخزون"_s
                                                     << u"نفد"_s << u"الحد الأدنى 10 قطعة"_s << u"10"_s << out;
        // A full gauge does not mean good stock: with no threshold there is nothing to measure
        // against, and only the colour and the words tell that the product is out.
        QTest::newRow("out, no threshold: full gauge") << -1.0 << none << 1.0 << u"نفد المخزون"_s << u"نفد"_s
                                                       << noMinimum << u"غير محدد"_s << out;
        // Here the details differ from the list, where a quantity of 2 without a threshold is low
        // by the default of 5. Sharing one status function between the two screens would break
        // this row.
        QTest::newRow("no threshold: never low") << 2.0 << none << 1.0 << u"مخزون مريح"_s << u"متوفر"_s << noMinimum
                                                 << u"غير محدد"_s << ok;
        QTest::newRow("5 of 10: a quarter") << 5.0 << std::optional<double>(10.0) << 0.25 << u"مخزون منخفض"_s
                                            << u"منخفض"_s << u"الحد الأدنى 10 قطعة"_s << u"10"_s << low;
        QTest::newRow("10 of 10: a half") << 10.0 << std::optional<double>(10.0) << 0.5 << u"مخزون منخفض"_s << u"منخفض"_s
                                          << u"الحد الأدنى 10 قطعة"_s << u"10"_s << low;
        // The status changes just above the threshold while the gauge is only a little over half:
        // 11 / 20 = 0.55.
        QTest::newRow("11 of 10") << 11.0 << std::optional<double>(10.0) << 0.55 << u"مخزون مريح"_s << u"متوفر"_s
                                  << u"الحد الأدنى 10 قطعة"_s << u"10"_s << ok;
        // 50 / 5 would be 10 and is cut to 1. The minimum is printed as 2.5 here and as 10 above,
        // without needless decimals.
        QTest::newRow("twice the threshold: full") << 50.0 << std::optional<double>(2.5) << 1.0 << u"مخزون مريح"_s
                                                   << u"متوفر"_s << u"الحد الأدنى 2.5 قطعة"_s << u"2.5"_s << ok;
    }
    void detailsStock()
    {
        QFETCH(double, quantity);
        QFETCH(std::optional<double>, threshold);
        QFETCH(double, health);
        QFETCH(QString, value);
        QFETCH(QString, badge);
        QFETCH(QString, caption);
        QFETCH(QString, minimum);
        QFETCH(QColor, color);
        // Named in full for the same reason as listStockStatus: the slot would hide it.
        const DetailsStock s = kavo::products::detailsStock(product(u"p"_s, quantity, threshold));
        // QCOMPARE allows a tiny relative difference between doubles, so a rounding error in 11 /
        // 20 does not fail the row.
        QCOMPARE(s.health, health);
        QCOMPARE(s.healthValue, value);
        QCOMPARE(s.identityBadge, badge);
        QCOMPARE(s.healthCaption, caption);
        QCOMPARE(s.minimumText, minimum);
        QCOMPARE(s.color, color);
    }

    void labelBadgesAndCategory()
    {
        ProductLabelSettingsEntity settings;
        // Nothing is set yet, so the size of 40×30, the barcode height of 20 and the single copy
        // are the entity's own defaults.
        QCOMPARE(labelBadges(settings),
                 (QStringList{u"40×30 مم"_s, u"ارتفاع الباركود 20 مم"_s, u"نسخ افتراضية 1"_s}));
        // Showing the price adds a fourth badge at the end, made of the prefix, a space and the
        // currency. It is a sample of the label's wording and holds no amount.
        settings.showPrice = true;
        settings.pricePrefix = u"السعر"_s;
        settings.currency = u"ج.م"_s;
        QCOMPARE(labelBadges(settings).size(), 4);
        QCOMPARE(labelBadges(settings).last(), u"السعر ج.م"_s);
        ProductEntity p = product(u"p"_s, 1);
        // A category name of blanks counts as no category.
        p.categoryName = u"  "_s;
        QCOMPARE(categoryBadgeText(p), u"بدون تصنيف"_s);
        p.categoryName = u"أجهزة"_s;
        QCOMPARE(categoryBadgeText(p), u"أجهزة"_s);
    }

    // An address must be http or https and have a host to be valid. An empty one has a kind of its
    // own, because the details page then shows no print button, while an invalid one keeps the
    // button and gives a message when it is pressed.
    void printAddresses_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<int>("kind");
        const int none = int(PrintAddress::Kind::none), invalid = int(PrintAddress::Kind::invalid),
                  valid = int(PrintAddress::Kind::valid);
        QTest::newRow("empty") << QString() << none;
        QTest::newRow("https") << u"https://kavo.example/labels/7?type=qr"_s << valid;
        // QUrl turns the scheme into lower case while parsing, so capitals in it make no
        // difference.
        QTest::newRow("http, upper-case scheme") << u"HTTP://127.0.0.1:8080/labels/7"_s << valid;
        QTest::newRow("relative path") << u"/labels/7"_s << invalid;
        QTest::newRow("file") << u"file:///etc/passwd"_s << invalid;
        QTest::newRow("javascript") << u"javascript:alert(1)"_s << invalid;
        // The system would hand such a scheme to an installed program rather than a browser, so
        // parsing well is not enough.
        QTest::newRow("program scheme") << u"ms-settings:privacy"_s << invalid;
        // This parses as a URL with the right scheme, but its host is empty.
        QTest::newRow("no host") << u"http:///labels"_s << invalid;
        QTest::newRow("unparsable") << u"http://exa mple.com/"_s << invalid;
        // Blanks are not trimmed away first, so this is an invalid address and not a missing one.
        QTest::newRow("spaces only") << u"   "_s << invalid;
    }
    void printAddresses()
    {
        QFETCH(QString, address);
        QFETCH(int, kind);
        const PrintAddress a = printAddress(address);
        QCOMPARE(int(a.kind), kind);
        // The expected text goes through QUrl as well, since the parsed address no longer has the
        // capitals of HTTP and would differ from the raw string.
        if (a.kind == PrintAddress::Kind::valid)
            QCOMPARE(a.url.toString(), QUrl(address).toString());
    }

    // Only the exact text "sold" reads as sold. Every other status in the table, an empty or
    // unfamiliar one included, reads as available.
    void serialStatus_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QColor>("color");
        // This green is not the green of the stock statuses, so the two cannot share one constant.
        const QColor red = QColor::fromRgba(0xFFB55D4C), green = QColor::fromRgba(0xFF0F5F52);
        QTest::newRow("sold") << u"sold"_s << u"مباع"_s << red;
        QTest::newRow("in_stock") << u"in_stock"_s << u"متاح"_s << green;
        QTest::newRow("empty") << QString() << u"متاح"_s << green;
        QTest::newRow("SOLD is not sold") << u"SOLD"_s << u"متاح"_s << green;
        QTest::newRow("returned") << u"returned"_s << u"متاح"_s << green;
    }
    void serialStatus()
    {
        QFETCH(QString, status);
        QFETCH(QString, label);
        QFETCH(QColor, color);
        QCOMPARE(serialStatusLabel(status), label);
        QCOMPARE(serialStatusColor(status), color);
    }

    // The detail line joins the warehouse and the date added with a bullet and leaves out what is
    // missing. The sale goes into separate badges and does not affect the line, so a sold serial
    // with neither part still gets the "no extra data" text.
    void serialLines_data()
    {
        QTest::addColumn<QString>("warehouse");
        QTest::addColumn<QString>("createdAt");
        QTest::addColumn<std::optional<std::int64_t>>("saleId");
        QTest::addColumn<QString>("soldAt");
        QTest::addColumn<QString>("saleDate");
        QTest::addColumn<QString>("detail");
        QTest::addColumn<QStringList>("badges");
        const std::optional<std::int64_t> noSale;
        QTest::newRow("nothing") << QString() << QString() << noSale << QString() << QString()
                                 << u"بدون بيانات إضافية"_s << QStringList{};
        QTest::newRow("warehouse and date") << u"الرئيسي"_s << u"2024-05-01"_s << noSale << QString() << QString()
                                            << u"الرئيسي • أضيف 2024-05-01"_s << QStringList{};
        QTest::newRow("date only") << QString() << u"2024-05-01"_s << noSale << QString() << QString()
                                   << u"أضيف 2024-05-01"_s << QStringList{};
        // Both sale dates are given, but only sold_at makes a badge; adding sale_date too would
        // show the same sale twice.
        QTest::newRow("sold_at wins over sale_date")
            << u"فرع"_s << QString() << std::optional<std::int64_t>(12) << u"2024-06-02 10:00"_s << u"2024-06-02"_s
            << u"فرع"_s << QStringList{u"فاتورة #12"_s, u"بيع 2024-06-02 10:00"_s};
        // The fallback date has a longer wording than sold_at, and without a sale id there is no
        // invoice badge.
        QTest::newRow("sale_date without sold_at") << QString() << QString() << noSale << QString() << u"2024-06-02"_s
                                                   << u"بدون بيانات إضافية"_s << QStringList{u"تاريخ البيع 2024-06-02"_s};
        QTest::newRow("invoice only") << QString() << QString() << std::optional<std::int64_t>(3) << QString() << QString()
                                      << u"بدون بيانات إضافية"_s << QStringList{u"فاتورة #3"_s};
    }
    void serialLines()
    {
        QFETCH(QString, warehouse);
        QFETCH(QString, createdAt);
        QFETCH(std::optional<std::int64_t>, saleId);
        QFETCH(QString, soldAt);
        QFETCH(QString, saleDate);
        QFETCH(QString, detail);
        QFETCH(QStringList, badges);
        ProductSerialEntity s;
        s.warehouseName = warehouse;
        s.createdAt = createdAt;
        s.saleId = saleId;
        s.soldAt = soldAt;
        s.saleDate = saleDate;
        QCOMPARE(serialDetailLine(s), detail);
        QCOMPARE(serialSaleBadges(s), badges);
    }

    // The order is part of the check, as the lists are compared item by item. The entry for all
    // serials has an empty value, and the other two carry the server's status words.
    void statusFiltersInOrder()
    {
        QStringList labels, values;
        for (const auto& f : serialStatusFilters()) {
            labels << f.label;
            values << f.value;
        }
        QCOMPARE(labels, (QStringList{u"الكل"_s, u"متاح"_s, u"مباع"_s}));
        QCOMPARE(values, (QStringList{QString(), u"in_stock"_s, u"sold"_s}));
    }

    // Each answer goes through both functions. Creating takes any answer that is not blank,
    // trimmed; updating does the same and also gives nothing when the trimmed answer equals the
    // current code.
    void dialogAnswers_data()
    {
        QTest::addColumn<std::optional<QString>>("answer");
        QTest::addColumn<QString>("current");
        QTest::addColumn<std::optional<QString>>("create");
        QTest::addColumn<std::optional<QString>>("update");
        const std::optional<QString> nothing;
        QTest::newRow("cancelled") << nothing << u"SN-1"_s << nothing << nothing;
        QTest::newRow("empty") << std::optional<QString>(u""_s) << u"SN-1"_s << nothing << nothing;
        QTest::newRow("spaces") << std::optional<QString>(u"   "_s) << u"SN-1"_s << nothing << nothing;
        QTest::newRow("unchanged") << std::optional<QString>(u"SN-1"_s) << u"SN-1"_s << std::optional<QString>(u"SN-1"_s)
                                   << nothing;
        QTest::newRow("only spaces added") << std::optional<QString>(u" SN-1 "_s) << u"SN-1"_s
                                           << std::optional<QString>(u"SN-1"_s) << nothing;
        // Only the answer is trimmed, not the stored code. "SN-1" therefore differs from " SN-1"
        // and is sent, which lets a user remove a stray blank from a stored serial.
        QTest::newRow("stored with spaces") << std::optional<QString>(u"SN-1"_s) << u" SN-1"_s
                                            << std::optional<QString>(u"SN-1"_s) << std::optional<QString>(u"SN-1"_s);
        QTest::newRow("changed") << std::optional<QString>(u" SN-2 "_s) << u"SN-1"_s << std::optional<QString>(u"SN-2"_s)
                                 << std::optional<QString>(u"SN-2"_s);
    }
    void dialogAnswers()
    {
        QFETCH(std::optional<QString>, answer);
        QFETCH(QString, current);
        QFETCH(std::optional<QString>, create);
        QFETCH(std::optional<QString>, update);
        QCOMPARE(codeToCreate(answer), create);
        QCOMPARE(codeToUpdate(answer, current), update);
    }
};

// Colours, strings and addresses need no GUI application, so a core application is enough. A test
// that creates a widget here would need QTEST_MAIN.
QTEST_GUILESS_MAIN(TestCatalogueLogic)
#include "tst_catalogue_logic.moc"
