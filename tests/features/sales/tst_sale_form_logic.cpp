/*
 * Checks the rules behind the sale form without any window: reading typed numbers, totals, payment
 * state, filling the form, linking a client by name, building the request body and merging a
 * scanned product. Invoice lines hold their quantity and price as text, so small helpers turn
 * compact strings into lines and back, and tests compare the exact text as well as the value. Most
 * rules run as tables of rows, each naming one edge case. No state is shared between the tests.
 */
#include "features/invoices/presentation/invoice_lines.h"
#include "features/sales/presentation/sale_form_logic.h"

#include <QTest>

using namespace kavo;
using namespace kavo::invoice;
using namespace kavo::saleform;
using namespace Qt::StringLiterals;

namespace {

// Lines written "product:quantity:price", "-" for no product: "5:2.0:150.0", "-:1:0".
std::vector<InvoiceLine> lines(const QStringList& specs)
{
    std::vector<InvoiceLine> out;
    for (const QString& s : specs) {
        // Each spec needs all three parts, since they are read by position: "5:2.0:150.0" gives
        // product 5, quantity "2.0" and price "150.0", with both texts kept as written.
        const QStringList p = s.split(u':');
        // Stays empty for "-", which is not the same as product 0: a line with id 0 is written
        // back as "0".
        std::optional<std::int64_t> id;
        if (p[0] != u"-")
            id = p[0].toLongLong();
        out.emplace_back(id, p[1], p[2]);
    }
    return out;
}

// The inverse of lines(). It writes the stored texts and not their values, so "2" and "2.0" count
// as different and a change of format fails the test.
QStringList specs(const std::vector<InvoiceLine>& lines)
{
    QStringList out;
    for (const InvoiceLine& l : lines)
        out << (l.productId ? QString::number(*l.productId) : u"-"_s) + u':' + l.quantity() + u':' + l.price();
    return out;
}

ProductEntity product(std::int64_t id, double price, const QString& name = u"منتج"_s)
{
    ProductEntity p;
    p.id = id;
    p.name = name;
    p.unitPrice = price;
    return p;
}

ClientEntity client(std::int64_t id, const QString& name)
{
    ClientEntity c;
    c.id = id;
    c.name = name;
    return c;
}

InvoiceItemEntity item(std::int64_t productId, double quantity, double price)
{
    InvoiceItemEntity i;
    i.productId = productId;
    i.quantity = quantity;
    i.unitPrice = price;
    return i;
}

} // namespace

// Pairs of slots form the table tests: the _data slot adds rows, and its namesake runs once for
// each.
class TestSaleFormLogic : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Typed numbers are read leniently: anything that is not a finite number counts as 0.
    void lineTotals_data()
    {
        // The values of each row below must follow the order and types of these columns.
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QString>("price");
        QTest::addColumn<double>("total");
        QTest::addColumn<bool>("active");
        QTest::newRow("loaded texts") << u"2.0"_s << u"150.0"_s << 300.0 << true;
        QTest::newRow("blanks around") << u" 2 "_s << u"5"_s << 10.0 << true;
        QTest::newRow("plus sign") << u"+3"_s << u"2"_s << 6.0 << true;
        QTest::newRow("leading point") << u".5"_s << u"4"_s << 2.0 << true;
        QTest::newRow("trailing point") << u"5."_s << u"2"_s << 10.0 << true;
        QTest::newRow("exponent") << u"1e3"_s << u"2"_s << 2000.0 << true;
        QTest::newRow("letters") << u"abc"_s << u"5"_s << 0.0 << false;
        QTest::newRow("arabic-indic digit") << u"٢"_s << u"5"_s << 0.0 << false;
        QTest::newRow("decimal comma") << u"1,5"_s << u"2"_s << 0.0 << false;
        QTest::newRow("NaN") << u"NaN"_s << u"5"_s << 0.0 << false;
        // The unusable price counts as 0, yet the line stays active: that depends on the product
        // and the quantity, not on the price.
        QTest::newRow("Infinity price") << u"2"_s << u"Infinity"_s << 0.0 << true;
        // 1e400 is beyond the range of a double, so the quantity counts as 0 and the line is
        // inactive.
        QTest::newRow("out of range") << u"1e400"_s << u"2"_s << 0.0 << false;
        // Both numbers are finite, but their product of 1e400 is not, so the total falls back to 0
        // while the quantity keeps the line active.
        QTest::newRow("product overflows") << u"1e200"_s << u"1e200"_s << 0.0 << true;
        // A negative quantity still gives a negative total, but it does not make the line active.
        QTest::newRow("negative quantity") << u"-1"_s << u"5"_s << -5.0 << false;
        QTest::newRow("zero quantity") << u"0"_s << u"5"_s << 0.0 << false;
    }
    void lineTotals()
    {
        QFETCH(QString, quantity);
        QFETCH(QString, price);
        QFETCH(double, total);
        QFETCH(bool, active);
        InvoiceLine line(9, quantity, price);
        QCOMPARE(line.total(), total);
        QCOMPARE(line.isActive(), active);
        // The same after editing a blank line, and never active without a product.
        InvoiceLine edited;
        edited.setQuantity(quantity);
        edited.setPrice(price);
        QCOMPARE(edited.total(), total);
        QVERIFY(!edited.isActive());
        QVERIFY(std::isfinite(line.quantityValue()) && std::isfinite(line.priceValue()));
    }

    void invoiceTotalCountsEveryLineButOnlyActiveOnes()
    {
        const auto l = lines({u"1:2:10"_s, u"-:3:5"_s, u"2:0:7"_s, u"3:-1:4"_s, u"4:1:1"_s});
        QCOMPARE(invoiceTotal(l), 20.0 + 15.0 + 0.0 - 4.0 + 1.0);
        // Only products 1 and 4 count: one line has no product, and the other two have quantities
        // of 0 and -1. All five still enter the sum, which is 32.
        QCOMPARE(activeItemsCount(l), 2);
        const InvoiceLine blank;
        QCOMPARE(blank.quantity(), u"1"_s);
        QCOMPARE(blank.price(), u"0"_s);
        QCOMPARE(blank.total(), 0.0);
        // Each line total is finite, but their sum of 2e308 exceeds the largest double, so the
        // invoice total becomes 0 instead of infinity.
        QCOMPARE(invoiceTotal(lines({u"1:1e308:1"_s, u"2:1e308:1"_s})), 0.0);
    }

    void payment_data()
    {
        QTest::addColumn<double>("total");
        QTest::addColumn<QString>("paid");
        QTest::addColumn<double>("remaining");
        QTest::addColumn<double>("progress");
        QTest::addColumn<bool>("owing");
        QTest::newRow("part paid") << 100.0 << u"40"_s << 60.0 << 0.4 << true;
        QTest::newRow("overpaid") << 100.0 << u"150"_s << 0.0 << 1.0 << false;
        // The paid amount is rounded to cents before use. Rounding the remainder alone would leave
        // the progress at 0.99995.
        QTest::newRow("99.995 is 100.00") << 100.0 << u"99.995"_s << 0.0 << 1.0 << false;
        // One cent remains and is reported, but it is too little to mark the sale as owing.
        QTest::newRow("a cent left") << 100.0 << u"99.99"_s << 0.01 << 0.9999 << false;
        // The progress is 0 here, where paid divided by total would divide by zero.
        QTest::newRow("nothing to pay") << 0.0 << u"10"_s << 0.0 << 0.0 << false;
        QTest::newRow("negative total") << -5.0 << u"0"_s << 0.0 << 0.0 << false;
        QTest::newRow("unreadable paid") << 100.0 << u"abc"_s << 100.0 << 0.0 << true;
        // A negative payment counts as 0, so 100 remains and not 120.
        QTest::newRow("negative paid") << 100.0 << u"-20"_s << 100.0 << 0.0 << true;
        QTest::newRow("paid out of range") << 100.0 << u"1e400"_s << 100.0 << 0.0 << true;
    }
    void payment()
    {
        QFETCH(double, total);
        QFETCH(QString, paid);
        QFETCH(double, remaining);
        QFETCH(double, progress);
        QFETCH(bool, owing);
        const PaymentSummary s = paymentSummary(total, paid);
        // QCOMPARE allows a tiny relative error for doubles, so 100 - 99.99 matches 0.01. A row
        // that expects 0 needs exactly 0.
        QCOMPARE(s.remaining, remaining);
        QCOMPARE(s.progress, progress);
        QCOMPARE(s.owing, owing);
    }

    void wholeNumbers_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole") << 3.0 << u"3"_s;
        QTest::newRow("half up") << 2.5 << u"3"_s;
        // Halves round away from zero on both sides: 2.5 gives 3 and -2.5 gives -3.
        QTest::newRow("negative half") << -2.5 << u"-3"_s;
        // Rounds to negative zero, which must be written without its sign.
        QTest::newRow("small negative") << -0.3 << u"0"_s;
        // Too large for a 64-bit integer, yet written in full; from 1e21 on, the next row expects
        // an exponent.
        QTest::newRow("large") << 1e20 << u"100000000000000000000"_s;
        QTest::newRow("huge") << 1e21 << u"1e+21"_s;
    }
    void wholeNumbers()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(writeWholeNumber(value), text);
    }

    // A loaded sale fills the form; a new one or one without items gets one blank line.
    void fill()
    {
        SaleFormValues current;
        current.saleDate = u"2026-03-05"_s;
        // Null stands for a new sale. The date already in the form is kept, while the other fields
        // start empty or at zero.
        const SaleFormFill fresh = fillFromSale(nullptr, current);
        QCOMPARE(specs(fresh.lines), QStringList{u"-:1:0"_s});
        QCOMPARE(fresh.values.amountPaid, u"0.0"_s);
        QCOMPARE(fresh.values.saleDate, u"2026-03-05"_s);
        QVERIFY(!fresh.values.clientId && !fresh.values.cashAccountId);
        QVERIFY(fresh.values.clientName.isEmpty() && fresh.values.notes.isEmpty());

        SaleEntity sale;
        sale.clientId = 4;
        sale.clientName = u"منى"_s;
        sale.cashAccountId = 2;
        sale.amountPaid = 120;
        sale.saleDate = QString();
        sale.notes = u"ملاحظة"_s;
        sale.items = {item(5, 2, 150), item(0, 1.5, 12.5)};
        const SaleFormFill edited = fillFromSale(&sale, current);
        // Loaded numbers become text with at least one decimal, so 2 turns into "2.0". Product id
        // 0 is kept as an id and is not treated as a line without a product.
        QCOMPARE(specs(edited.lines), (QStringList{u"5:2.0:150.0"_s, u"0:1.5:12.5"_s}));
        QCOMPARE(edited.lines[0].total(), 300.0);
        QCOMPARE(edited.values.clientId, std::optional<std::int64_t>(4));
        QCOMPARE(edited.values.cashAccountId, std::optional<std::int64_t>(2));
        QCOMPARE(edited.values.amountPaid, u"120.0"_s);
        QCOMPARE(edited.values.saleDate, QString()); // as sent, even empty
        QCOMPARE(edited.values.clientName, u"منى"_s);

        // A client id of 0 means no client, so the form gets no link. An account that is not set
        // stays unset as well.
        sale.clientId = 0;
        sale.cashAccountId.reset();
        sale.items.clear();
        const SaleFormFill bare = fillFromSale(&sale, current);
        QVERIFY(!bare.values.clientId);
        QVERIFY(!bare.values.cashAccountId);
        QCOMPARE(specs(bare.lines), QStringList{u"-:1:0"_s});
    }

    void clientLink_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("linked"); // 0: none
        QTest::newRow("exact") << u"Ali"_s << qint64(1);
        QTest::newRow("other case and blanks") << u"  aLI "_s << qint64(1);
        // The stored name is " سارة ", so blanks are trimmed on both sides before comparing.
        QTest::newRow("stored name with blanks") << u"سارة"_s << qint64(3);
        // Clients 2 and 4 both match when case is ignored. The earlier one wins, even though the
        // later one is spelled exactly like the text.
        QTest::newRow("first of two with the name") << u"mona"_s << qint64(2);
        QTest::newRow("one letter more") << u"Alia"_s << qint64(0);
        QTest::newRow("empty") << u"   "_s << qint64(0);
    }
    void clientLink()
    {
        QFETCH(QString, text);
        QFETCH(qint64, linked);
        const QList<ClientEntity> clients{client(1, u"Ali"_s), client(2, u"Mona"_s), client(3, u" سارة "_s),
                                          client(4, u"mona"_s)};
        // 0 can stand for no match because none of the clients above has that id.
        QCOMPARE(clientIdForName(clients, text).value_or(0), linked);
    }

    // Keys in order, integers for ids, numbers for amounts, lines without a product left out.
    void salePayload()
    {
        SaleFormValues v;
        v.clientName = u"  عميل  "_s;
        v.amountPaid = u" 50 "_s;
        v.saleDate = u" 2026-01-02 "_s;
        v.notes = u" n "_s;
        // The line without a product is dropped. The one with quantity "abc" stays and is sent
        // with quantity and total 0.0, so having a product decides, not being active.
        const auto l = lines({u"1:2:150"_s, u"-:3:5"_s, u"7:abc:5"_s});
        // Comparing the dumped text checks what a comparison of values would miss: the order of
        // the keys, and whether a number is written as 0 or 0.0. Unset ids go out as 0, and texts
        // are trimmed.
        QCOMPARE(QString::fromStdString(buildSalePayload(v, l).dump()),
                 uR"({"client_id":0,"client_name":"عميل","amount_paid":50.0,"sale_date":"2026-01-02",)"
                 uR"("cash_account_id":0,"notes":"n","items":[{"product_id":1,"quantity":2.0,"unit_price":150.0,)"
                 uR"("line_total":300.0},{"product_id":7,"quantity":0.0,"unit_price":5.0,"line_total":0.0}]})"_s);
        v.clientId = 4;
        v.cashAccountId = 2;
        v.amountPaid = u"NaN"_s;
        const Json p = buildSalePayload(v, lines({u"-:1:0"_s}));
        QCOMPARE(QString::fromStdString(p["client_id"].dump()), u"4"_s);
        QVERIFY(p["client_id"].is_number_integer());
        QCOMPARE(QString::fromStdString(p["cash_account_id"].dump()), u"2"_s);
        QCOMPARE(QString::fromStdString(p["amount_paid"].dump()), u"0.0"_s);
        // With only a blank line, items must still be an array, though an empty one.
        QVERIFY(p["items"].is_array() && p["items"].empty());
    }

    void chooseProductReplacesThePrice()
    {
        const QList<ProductEntity> products{product(1, 25), product(2, 12.5)};
        InvoiceLine line(std::nullopt, u"4"_s, u"99"_s);
        chooseProduct(line, 2, products);
        // Choosing a product overwrites the typed price of 99 with its unit price and leaves the
        // quantity of 4 alone.
        QCOMPARE(specs({line}), QStringList{u"2:4:12.5"_s});
        chooseProduct(line, 1, products);
        QCOMPARE(line.price(), u"25.0"_s);
        chooseProduct(line, std::nullopt, products);
        // Clearing the product removes only the link; the last price stays.
        QCOMPARE(specs({line}), QStringList{u"-:4:25.0"_s});
    }

    void scanMerge_data()
    {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QStringList>("after");
        // The index of the line that took the scanned product.
        QTest::addColumn<int>("changed");
        QTest::newRow("blank line takes it") << QStringList{u"-:1:0"_s} << QStringList{u"5:1:20.0"_s} << 0;
        QTest::newRow("second scan raises quantity, keeps price")
            << QStringList{u"5:1:20.0"_s} << QStringList{u"5:2:20.0"_s} << 0;
        QTest::newRow("price 0 gets the unit price") << QStringList{u"5:1:0"_s} << QStringList{u"5:2:20.0"_s} << 0;
        QTest::newRow("typed price kept") << QStringList{u"5:1:90"_s} << QStringList{u"5:2:90"_s} << 0;
        QTest::newRow("loaded quantity") << QStringList{u"5:2.0:150.0"_s} << QStringList{u"5:3:150.0"_s} << 0;
        // Both texts count as 0: the quantity becomes 0 + 1, and a price of 0 is replaced by the
        // unit price.
        QTest::newRow("unreadable quantity") << QStringList{u"5:abc:x"_s} << QStringList{u"5:1:20.0"_s} << 0;
        // 1.5 + 1 is 2.5, which is written as the whole number 3.
        QTest::newRow("fraction rounds") << QStringList{u"5:1.5:3"_s} << QStringList{u"5:3:3"_s} << 0;
        QTest::newRow("first holder only") << QStringList{u"5:1:1"_s, u"5:1:1"_s} << QStringList{u"5:2:1"_s, u"5:1:1"_s}
                                           << 0;
        // The first line without a product is taken even if something was typed in it, so 5 and 7
        // give way to 1 and 20.0. The later blank line is left alone.
        QTest::newRow("first line without a product, typed quantity replaced")
            << QStringList{u"1:1:1"_s, u"-:5:7"_s, u"-:1:0"_s} << QStringList{u"1:1:1"_s, u"5:1:20.0"_s, u"-:1:0"_s} << 1;
        QTest::newRow("every line has a product: new line")
            << QStringList{u"1:1:1"_s, u"2:1:1"_s} << QStringList{u"1:1:1"_s, u"2:1:1"_s, u"5:1:20.0"_s} << 2;
    }
    void scanMerge()
    {
        QFETCH(QStringList, before);
        QFETCH(QStringList, after);
        QFETCH(int, changed);
        QList<ProductEntity> products{product(5, 20)};
        auto l = lines(before);
        // The lines are changed in place, and the return value tells which one. Product 5 is
        // already in the list, so the list must not grow.
        QCOMPARE(mergeScannedProduct(products, l, product(5, 20)), changed);
        QCOMPARE(specs(l), after);
        QCOMPARE(products.size(), 1);
    }

    void scanAppendsAProductNotLoaded()
    {
        // The list lacks product 500, so the merge has to add it as well as fill the blank line
        // with its price.
        QList<ProductEntity> products{product(1, 3)};
        auto l = lines({u"-:1:0"_s});
        mergeScannedProduct(products, l, product(500, 8, u"بعيد"_s));
        QCOMPARE(products.size(), 2);
        QCOMPARE(products.last().id, 500);
        QCOMPARE(specs(l), QStringList{u"500:1:8.0"_s});
    }
};

// Runs on a QCoreApplication, without a display, which is enough because these tests create no
// widgets.
QTEST_GUILESS_MAIN(TestSaleFormLogic)
#include "tst_sale_form_logic.moc"
