/*
 * Feeds invoice entities, built by hand or read from JSON, into the details and print preview
 * functions and compares the results with exact Arabic texts, colours and routes. Plain figures
 * come first (remainder, ratios, average line), then single line cards, then whole sale and
 * purchase models that combine them, and last the print preview. Lists of labelled values are
 * flattened to "label=value" strings, so one comparison covers wording, values and order. The
 * tests share only the small builders at the top and keep no state between them, so they can run
 * in any order.
 */
#include "features/invoices/presentation/invoice_details_logic.h"
#include "features/invoices/presentation/invoice_print_logic.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace kavo::invoices;

namespace {

// The total is passed in and not worked out from quantity and price, so a row can hold figures
// that disagree and show which one a card prints. Price and total are neighbouring doubles:
// swapping them still compiles.
InvoiceItemEntity line(const QString& name, const QString& sku, const QString& description, double quantity,
                       double price, double total)
{
    InvoiceItemEntity i;
    i.productName = name;
    i.sku = sku;
    i.description = description;
    i.quantity = quantity;
    i.unitPrice = price;
    i.lineTotal = total;
    return i;
}

// Joins each pair as "label=value" and keeps the list order. A row with a label and no value
// becomes "label=", which is how the tests tell an empty row from one that was left out.
QStringList labels(const QList<LabelledValue>& rows)
{
    QStringList out;
    for (const auto& r : rows)
        out << r.label + u'=' + r.value;
    return out;
}

// Builds the expected amount text: a right-to-left mark, the digits as given, a no-break space,
// then the currency. Neither special character is visible in a failure message, so a mismatch
// between two texts that look alike is often one of these.
QString money(const char* digits) { return u"\u200F"_s + QString::fromLatin1(digits) + u"\u00A0ج.م"_s; }

} // namespace

// Qt Test runs every private slot as a test, except those ending in _data: such a slot fills the
// table for the slot of the same name, which then runs once per row. Renaming one of a pair
// without the other leaves the test without its rows.
class TestInvoiceDetailsLogic : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void figures_data()
    {
        QTest::addColumn<double>("total");
        QTest::addColumn<double>("paid");
        QTest::addColumn<int>("lines");
        QTest::addColumn<double>("remaining");
        QTest::addColumn<double>("paidRatio");
        QTest::addColumn<double>("remainingRatio");
        QTest::addColumn<double>("average");
        QTest::addColumn<bool>("owes");
        QTest::addColumn<QString>("percent");
        // Paying 600 of 500 would give a ratio of 1.2 and a remainder of -100. Both are held at
        // their limits, 1 and 0, while the average stays 500 / 2 = 250.
        QTest::newRow("overpaid") << 500.0 << 600.0 << 2 << 0.0 << 1.0 << 0.0 << 250.0 << false << u"100٪"_s;
        // No lines and no total: both divisions would be by zero, and the expected result is plain
        // zeros, not NaN.
        QTest::newRow("zero") << 0.0 << 0.0 << 0 << 0.0 << 0.0 << 0.0 << 0.0 << false << u"0٪"_s;
        // With a total below zero both ratios and the remainder are 0, although 10 / -50 is -0.2.
        // The average is not held at zero: -50 over one line stays -50.
        QTest::newRow("negative total") << -50.0 << 10.0 << 1 << 0.0 << 0.0 << 0.0 << -50.0 << false << u"0٪"_s;
        // To the cent: 99.995 is stored just above and counts as 100.00.
        QTest::newRow("99.995 paid") << 100.0 << 99.995 << 1 << 0.0 << 1.0 << 0.0 << 100.0 << false << u"100٪"_s;
        // One cent is still shown as the remainder but does not count as owing. The ratio 0.9999
        // is 99.99 percent, which rounds to 100 in the text.
        QTest::newRow("99.99 paid") << 100.0 << 99.99 << 1 << 0.01 << 0.9999 << 0.0001 << 100.0 << false << u"100٪"_s;
        QTest::newRow("a quarter") << 200.0 << 50.0 << 4 << 150.0 << 0.25 << 0.75 << 50.0 << true << u"25٪"_s;
        // A negative payment counts as nothing paid, so the remainder is 100 and not 120.
        QTest::newRow("negative paid") << 100.0 << -20.0 << 1 << 100.0 << 0.0 << 1.0 << 100.0 << true << u"0٪"_s;
    }
    void figures()
    {
        QFETCH(double, total);
        QFETCH(double, paid);
        QFETCH(int, lines);
        const DetailsFigures f = detailsFigures(total, paid, lines);
        // Doubles are compared with a relative tolerance, so small binary noise passes for 150 or
        // 0.9999. That tolerance shrinks to nothing at zero: where 0.0 is expected, the result has
        // to be exactly zero.
        QTEST(f.remaining, "remaining");
        QTEST(f.paidRatio, "paidRatio");
        QTEST(f.remainingRatio, "remainingRatio");
        QTEST(f.averageLine, "average");
        QTEST(f.owes, "owes");
        // The percent text is made from the ratio just computed, not from the row's amounts, so a
        // wrong ratio can fail here as well.
        QTEST(detailsPercentText(f.paidRatio), "percent");
    }

    void lineCards_data()
    {
        QTest::addColumn<bool>("purchase");
        QTest::addColumn<InvoiceItemEntity>("item");
        QTest::addColumn<QStringList>("expected"); // number|title|sku|total|qty|price|desc badge|description
        // The total reads 99.00 although 2.5 x 10 is 25: the card prints the stored line total.
        // The blanks around the SKU and the description survive, since blankness only decides
        // whether they are shown.
        QTest::newRow("sale, third, described")
            << false << line(u"قلم"_s, u" A1 "_s, u" أزرق "_s, 2.5, 10, 99)
            << QStringList{u"3"_s, u"قلم"_s, u"SKU:  A1 "_s, money("99.00"), u"الكمية 2.5"_s,
                           u"السعر "_s + money("10.00"), u"الوصف متوفر"_s, u" أزرق "_s};
        // An SKU or description made only of spaces counts as missing: its text comes out empty
        // and the badge says no description was added. An empty product name stays empty, with no
        // placeholder.
        QTest::newRow("sale, blanks") << false << line(QString(), u"  "_s, u"   "_s, 2, 5, 10)
                                      << QStringList{u"3"_s, QString(), QString(), money("10.00"), u"الكمية 2"_s,
                                                     u"السعر "_s + money("5.00"), u"الوصف غير مضاف"_s, QString()};
        // Quantities show at most three decimals here, so 1.2346 becomes 1.235, while the 1 in the
        // next row has no trailing zeros. Purchases also label the price as a cost and word the
        // description badges differently from sales.
        QTest::newRow("purchase, described") << true << line(u"ورق"_s, QString(), u"A4"_s, 1.2346, 3, 3)
                                             << QStringList{u"3"_s, u"ورق"_s, QString(), money("3.00"), u"الكمية 1.235"_s,
                                                            u"التكلفة "_s + money("3.00"), u"يوجد وصف"_s, u"A4"_s};
        QTest::newRow("purchase, blank") << true << line(u"ورق"_s, QString(), u" "_s, 1, 3, 3)
                                         << QStringList{u"3"_s, u"ورق"_s, QString(), money("3.00"), u"الكمية 1"_s,
                                                        u"التكلفة "_s + money("3.00"), u"بدون وصف إضافي"_s, QString()};
    }
    void lineCards()
    {
        QFETCH(bool, purchase);
        QFETCH(InvoiceItemEntity, item);
        QFETCH(QStringList, expected);
        // The position 3 is handed in by the caller, which is why each row of the table expects
        // "3" as its number.
        const LineCardModel m = purchase ? purchaseLineCard(item, 3) : saleLineCard(item, 3);
        QCOMPARE((QStringList{m.number, m.title, m.skuLine, m.totalText, m.quantityBadge, m.priceBadge,
                              m.descriptionBadge, m.description}),
                 expected);
        const bool described = !m.description.isEmpty();
        // The same amber, 0xFFCF9A42, marks a sale line that has a description and a purchase line
        // that lacks one, so the colour has to be chosen by invoice kind as well as by
        // description.
        QCOMPARE(m.descriptionColor.rgba(), purchase ? (described ? 0xFF1B6D60 : 0xFFCF9A42) : (described ? 0xFFCF9A42 : 0xFF486581));
    }

    void saleModel()
    {
        SaleEntity s;
        s.id = 12;
        s.amount = 100;
        s.amountPaid = 40;
        s.clientName = u"شركة النور"_s;
        s.userName = u"سارة"_s;
        s.saleDate = u"2024-05-01"_s;
        s.itemsCount = 5; // the server's count, not the lines'
        s.notes = u"  "_s;
        s.items = {line(u"قلم"_s, {}, {}, 1, 40, 40), line(u"ورق"_s, {}, {}, 1, 60, 60)};
        const DetailsModel m = saleDetails(s);
        QCOMPARE(m.introTitle, u"فاتورة بيع #12"_s);
        QCOMPARE(labels(m.tiles), (QStringList{u"الإجمالي="_s + money("100.00"), u"المدفوع="_s + money("40.00"),
                                               u"المتبقي="_s + money("60.00")}));
        QCOMPARE(m.paidInsight.value, u"40٪"_s);
        QCOMPARE(m.paidInsight.caption, u"تم تحصيل "_s + money("40.00") + u" من أصل "_s + money("100.00"));
        // The average divides by the two lines present: 100 / 2 = 50. Dividing by the server's
        // count of 5 would give 20.
        QCOMPARE(m.remainingInsight.caption, u"متوسط قيمة البند "_s + money("50.00"));
        QCOMPARE(m.remainingInsight.color.rgba(), 0xFFB7791F);
        // The sale has no status text, so the badge falls back to "not specified", while the
        // payment row in the summary is still worded from the amounts.
        QCOMPARE(m.statusBadge, u"غير محدد"_s);
        QCOMPARE(m.statusColor.rgba(), 0xFFB7791F);
        QCOMPARE(labels(m.summaryRows), (QStringList{u"العميل=شركة النور"_s, u"المستخدم=سارة"_s, u"التاريخ=2024-05-01"_s,
                                                     u"عدد البنود=5"_s, u"حالة السداد=يوجد متبقي"_s}));
        QVERIFY(m.notesTitle.isEmpty()); // blank notes: no section
        // This badge counts the lines actually held, 2, whereas the summary row above repeats the
        // server's 5. The two may differ on one screen.
        QCOMPARE(m.linesBadge, u"2 بند"_s);
        QCOMPARE(m.lines.size(), 2);
        QCOMPARE(m.lines.at(1).number, u"2"_s);
        QCOMPARE(m.editRoute, u"/sales/12/edit"_s);
        QCOMPARE(m.printRoute, u"/sales/12/print"_s);
    }

    void purchaseModel()
    {
        PurchaseEntity p;
        p.id = 4;
        p.orderNumber = u"PO-9"_s;
        p.totalAmount = 0;
        p.notes = u" وصل ناقص "_s;
        const DetailsModel m = purchaseDetails(p);
        QCOMPARE(m.introTitle, u"فاتورة شراء PO-9"_s);
        // A total of zero gives 0 percent paid and yet counts as fully settled, because nothing is
        // owed. The settled colour and the summary text follow the debt, not the percentage.
        QCOMPARE(m.paidInsight.value, u"0٪"_s);
        QCOMPARE(m.remainingInsight.color.rgba(), 0xFF1B6D60);
        QCOMPARE(labels(m.summaryRows).last(), u"حالة السداد=مسددة بالكامل"_s);
        // The index is fixed: the line count is the sixth row for a purchase but the fourth for a
        // sale. Adding a summary row before it shifts this check.
        QCOMPARE(labels(m.summaryRows).at(5), u"عدد البنود=0"_s);
        QCOMPARE(m.linesBadge, u"0 بند"_s);
        QCOMPARE(m.notes, u" وصل ناقص "_s); // as stored
        QCOMPARE(m.notesSubtitle, u"ملحوظات مرتبطة بعملية الشراء أو التوريد."_s);
    }

    void printModes_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("badge");
        QTest::newRow("thermal") << u"thermal"_s << u"الوضع الافتراضي: حراري"_s;
        QTest::newRow("a4") << u"a4"_s << u"الوضع الافتراضي: A4"_s;
        QTest::newRow("A4") << u"A4"_s << u"الوضع الافتراضي: A4"_s;
        // Only the exact lower-case word "thermal" selects the thermal wording. A longer name that
        // starts with it, or a capital letter, ends up as A4.
        QTest::newRow("thermal_landscape") << u"thermal_landscape"_s << u"الوضع الافتراضي: A4"_s;
        QTest::newRow("Thermal") << u"Thermal"_s << u"الوضع الافتراضي: A4"_s;
    }
    void printModes()
    {
        QFETCH(QString, mode);
        QTEST(printModeBadge(mode), "badge");
    }

    void printCompanyRows_data()
    {
        QTest::addColumn<bool>("name");
        QTest::addColumn<bool>("phone");
        QTest::addColumn<bool>("address");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("none") << false << false << false << QStringList();
        // One flag is enough to bring in all three rows. The two that are switched off keep their
        // label and lose their value, even though the entity holds a name and an address.
        QTest::newRow("phone only") << false << true << false
                                    << QStringList{u"اسم الشركة="_s, u"هاتف الشركة=0100"_s, u"عنوان الشركة="_s};
        QTest::newRow("all") << true << true << true
                             << QStringList{u"اسم الشركة=كافو"_s, u"هاتف الشركة=0100"_s, u"عنوان الشركة=القاهرة"_s};
    }
    void printCompanyRows()
    {
        QFETCH(bool, name);
        QFETCH(bool, phone);
        QFETCH(bool, address);
        InvoicePrintEntity p;
        // Filled by position: three texts, then the flags. Reordering fields of the same type in
        // the company record would still compile and mix up the values here.
        p.company = {u"كافو"_s, u"0100"_s, u"القاهرة"_s, name, phone, address, false};
        QTEST(labels(printPreview(p).companyRows), "rows");
    }

    void printPreviewModel()
    {
        // A purchase line sent with its cost only: the record reads it as the unit price.
        const InvoiceItemEntity costOnly = InvoiceItemEntity::fromJson(
            Json{{"product_name", "ورق"}, {"quantity", 2}, {"unit_cost", 7.5}, {"line_total", 15}});
        // Leaves out print settings, the party's phone and address, and notes, so the checks below
        // also pin the defaults used when those keys are absent.
        InvoicePrintEntity p = InvoicePrintEntity::fromJson(Json{
            {"title", "فاتورة شراء"}, {"invoice_number_label", "رقم الفاتورة"}, {"invoice_number", "PO-1"},
            {"invoice_date_label", "تاريخ الفاتورة"}, {"invoice_date", "2024-05-01"}, {"party_label", "المورد"},
            {"party", {{"name", "النور"}}}, {"company", {{"show_thanks", true}}},
            {"totals", {{"total_amount", 15}, {"amount_paid", 5}, {"due_amount", 10}}}});
        QCOMPARE(p.printSettings.copies, 1);
        // Puts a line without an SKU or description next to one that has both, so each optional
        // part is seen present and absent.
        p.items = {costOnly, line(u"قلم"_s, u"P-1"_s, u"أزرق"_s, 1, 2, 2)};
        const PrintPreviewModel m = printPreview(p);
        QCOMPARE(m.title, u"فاتورة شراء"_s);
        QCOMPARE(labels(m.stats), (QStringList{u"رقم الفاتورة=PO-1"_s, u"الإجمالي="_s + money("15.00"),
                                               u"المتبقي="_s + money("10.00")}));
        // Phone, address and notes keep their rows with empty values, unlike company rows, which
        // disappear when no flag is set.
        QCOMPARE(labels(m.invoiceRows), (QStringList{u"تاريخ الفاتورة=2024-05-01"_s, u"المورد=النور"_s, u"الهاتف="_s,
                                                     u"العنوان="_s, u"ملاحظات="_s}));
        QCOMPARE(m.printBadges, (QStringList{u"الوضع الافتراضي: A4"_s, u"عدد النسخ 1"_s, u"عرض الحراري 80 مم"_s,
                                             u"هامش الصفحة 10 مم"_s}));
        // Asking for the thank-you line alone does not bring in the company rows.
        QVERIFY(m.companyRows.isEmpty());
        QCOMPARE(m.items.size(), 2);
        QCOMPARE(m.items.at(0).badges, (QStringList{u"الكمية 2"_s, u"السعر "_s + money("7.50"),
                                                    u"الإجمالي "_s + money("15.00")}));
        QVERIFY(m.items.at(0).description.isEmpty());
        // An SKU badge goes in front of the others. Without an SKU the list simply starts with the
        // quantity, as in the first item, so badge positions depend on the line.
        QCOMPARE(m.items.at(1).badges.first(), u"SKU P-1"_s);
        QCOMPARE(m.items.at(1).description, u"أزرق"_s);
        QCOMPARE(labels(m.totalRows), (QStringList{u"الإجمالي="_s + money("15.00"), u"المدفوع="_s + money("5.00"),
                                                   u"المتبقي="_s + money("10.00"), u"تنويه=شكرًا لتعاملكم معنا."_s}));
        // The thank-you text is an extra row after the three amounts, so switching it off leaves 3
        // of the 4.
        p.company.showThanks = false;
        QCOMPARE(printPreview(p).totalRows.size(), 3);
        QVERIFY(printPreview(InvoicePrintEntity{}).items.isEmpty());
    }
};

// Starts a QCoreApplication without a GUI. Colours are plain values and work under it, but a model
// that came to need fonts, pixmaps or windows would need another main macro.
QTEST_GUILESS_MAIN(TestInvoiceDetailsLogic)
#include "tst_invoice_details_logic.moc"
