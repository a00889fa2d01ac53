// One rule for what still owes, to the cent, and every screen's logic that says so follows it: the
// lists' cards and filters, the details screens, the forms' payment card and the client screens.

#include "features/clients/presentation/clients_logic.h"
#include "features/invoices/presentation/invoice_details_logic.h"
#include "features/invoices/presentation/invoice_list_logic.h"
#include "features/invoices/presentation/invoice_lines.h"
#include "shared/money/balance.h"
#include "shared/theme/accent_colors.h"
#include "shared/widgets/number_text.h"

#include <QTest>

#include <limits>

using namespace Qt::StringLiterals;
namespace money = kavo::money;
namespace invoices = kavo::invoices;

namespace {

constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();

// Exact, where QCOMPARE on doubles would forgive the binary remainder this is about.
QString exact(double value) { return QString::number(value, 'g', 17); }

QString paymentState(const invoices::DetailsModel& m)
{
    for (const invoices::LabelledValue& row : m.summaryRows)
        if (row.label == u"حالة السداد"_s)
            return row.value;
    return {};
}

} // namespace

class TestMoneyBalance : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void roundToCent_data()
    {
        QTest::addColumn<double>("amount");
        QTest::addColumn<double>("cents");
        // Halves away from zero on the stored value, as the money format shows it.
        QTest::newRow("0.009") << 0.009 << 0.01;
        QTest::newRow("0.01") << 0.01 << 0.01;
        QTest::newRow("0.011") << 0.011 << 0.01;
        QTest::newRow("0.005 stored above") << 0.005 << 0.01;
        QTest::newRow("1.005 stored below") << 1.005 << 1.0;
        QTest::newRow("99.995 stored above") << 99.995 << 100.0;
        QTest::newRow("binary remainder") << 100.0 - 99.99 << 0.01;
        QTest::newRow("negative half") << -0.125 << -0.13;
        QTest::newRow("large") << 12345678901.235 << 12345678901.24;
        QTest::newRow("too large for cents") << 1e300 << 1e300;
    }
    void roundToCent()
    {
        QFETCH(double, amount);
        QFETCH(double, cents);
        QCOMPARE(exact(money::roundToCent(amount)), exact(cents));
    }

    void notNumbers()
    {
        const double inf = std::numeric_limits<double>::infinity();
        QVERIFY(std::isnan(money::roundToCent(notANumber)));
        QVERIFY(!money::owes(notANumber));
        QVERIFY(!money::settled(notANumber));
        QCOMPARE(money::heldRemainder(100.0, notANumber), 0.0);
        QCOMPARE(money::ratio(notANumber, 100.0), 0.0);
        QCOMPARE(money::ratio(inf, inf), 0.0);
        QVERIFY(money::owes(1e300));
        QCOMPARE(money::remainder(1e308, -1e308), inf);
        QCOMPARE(money::heldRemainder(1e308, -1e308), 1e308);
    }

    // The same invoice through every screen's figures: the remainder is exact to the cent and the
    // owing test, the colours, the filters and the texts agree on it.
    void everyScreen_data()
    {
        QTest::addColumn<double>("total");
        QTest::addColumn<double>("paid");
        QTest::addColumn<double>("remaining");
        QTest::addColumn<bool>("owes");
        QTest::addColumn<double>("ratio");
        QTest::newRow("0.009 left") << 100.009 << 100.0 << 0.01 << false << 10000.0 / 10001.0;
        QTest::newRow("0.01 left") << 100.01 << 100.0 << 0.01 << false << 10000.0 / 10001.0;
        QTest::newRow("0.011 left") << 100.011 << 100.0 << 0.01 << false << 10000.0 / 10001.0;
        QTest::newRow("100 paid 99.99") << 100.0 << 99.99 << 0.01 << false << 0.9999;
        QTest::newRow("200 paid 199.99") << 200.0 << 199.99 << 0.01 << false << 19999.0 / 20000.0;
        QTest::newRow("two cents left") << 100.0 << 99.98 << 0.02 << true << 0.9998;
        QTest::newRow("0.016 left") << 100.016 << 100.0 << 0.02 << true << 10000.0 / 10002.0;
        QTest::newRow("overpaid") << 100.0 << 150.0 << -50.0 << false << 1.0;
    }
    void everyScreen()
    {
        QFETCH(double, total);
        QFETCH(double, paid);
        QFETCH(double, remaining);
        QFETCH(bool, owes);
        QFETCH(double, ratio);

        QCOMPARE(exact(money::remainder(total, paid)), exact(remaining));
        QCOMPARE(money::owes(money::remainder(total, paid)), owes);
        QCOMPARE(money::settled(money::remainder(total, paid)), !owes);
        QCOMPARE(exact(money::ratio(paid, total)), exact(ratio));
        const QColor bar = QColor::fromRgba(owes ? kavo::theme::colors::amber : kavo::theme::colors::settled);

        // Sales and purchases lists: the card and the payment filters, whatever the status says.
        SaleEntity sale;
        sale.id = 3;
        sale.amount = total;
        sale.amountPaid = paid;
        sale.status = u"غير مدفوعة"_s;
        QCOMPARE(invoices::saleCard(sale).barColor, bar);
        QCOMPARE(invoices::matchesSaleFilter(sale, invoices::SalesFilter::pending), owes);
        QCOMPARE(invoices::matchesSaleFilter(sale, invoices::SalesFilter::paid), !owes);
        PurchaseEntity purchase;
        purchase.id = 4;
        purchase.totalAmount = total;
        purchase.amountPaid = paid;
        purchase.paymentStatus = u"مدفوعة جزئيًا"_s;
        QCOMPARE(invoices::purchaseCard(purchase).barColor, bar);
        QCOMPARE(invoices::matchesPurchaseFilter(purchase, invoices::PurchasesFilter::partial), owes);
        QCOMPARE(invoices::matchesPurchaseFilter(purchase, invoices::PurchasesFilter::paid), !owes);

        // Details screens: held at 0 below, and the summary's words.
        const double held = remaining < 0 ? 0.0 : remaining;
        const invoices::DetailsFigures f = invoices::detailsFigures(total, paid, 1);
        QCOMPARE(exact(f.remaining), exact(held));
        QCOMPARE(f.owes, owes);
        const QString state = owes ? u"يوجد متبقي"_s : u"مسددة بالكامل"_s;
        QCOMPARE(paymentState(invoices::saleDetails(sale)), state);
        QCOMPARE(paymentState(invoices::purchaseDetails(purchase)), state);

        // The forms' payment card, from the typed amount.
        const kavo::invoice::PaymentSummary s = kavo::invoice::paymentSummary(total, kavo::writeDecimal(paid));
        QCOMPARE(exact(s.remaining), exact(held));
        QCOMPARE(s.owing, owes);
        QCOMPARE(exact(s.progress), exact(ratio));

        // Client screens: a sale of the client, and the client whose outstanding is that remainder.
        const kavo::clients::ClientSaleFigures c = kavo::clients::saleFigures(sale);
        QCOMPARE(exact(c.remaining), exact(remaining));
        QCOMPARE(c.owing, owes);
        ClientEntity client;
        client.totalSales = total;
        client.totalPaidSales = paid;
        client.outstanding = total - paid; // as a server might compute it, in binary
        QCOMPARE(kavo::clients::profileFigures(client).inArrears, owes);
        QCOMPARE(kavo::clients::clientsFigures({client}).arrearsCount, owes ? 1 : 0);
    }

    void percentTexts_data()
    {
        QTest::addColumn<double>("total");
        QTest::addColumn<double>("paid");
        QTest::addColumn<QString>("card");
        QTest::addColumn<QString>("details");
        QTest::newRow("199.99 of 200") << 200.0 << 199.99 << u"100%"_s << u"100٪"_s;
        QTest::newRow("a third") << 300.0 << 100.0 << u"33%"_s << u"33٪"_s;
        QTest::newRow("total below a cent") << 0.004 << 0.004 << u"0%"_s << u"0٪"_s;
    }
    void percentTexts()
    {
        QFETCH(double, total);
        QFETCH(double, paid);
        const double r = money::ratio(paid, total);
        QTEST(invoices::wholePercentText(r), "card");
        QTEST(invoices::detailsPercentText(r), "details");
    }
};

QTEST_GUILESS_MAIN(TestMoneyBalance)
#include "tst_money_balance.moc"
