/*
 * Checks the plain functions behind the client and supplier screens with no widget involved:
 * arrears and ratio arithmetic, list totals, filtering and sorting, fallback texts and the rules
 * of the edit form. The inputs are entities filled in by hand, and the results are compared with
 * literal figures and texts. Where a slot has a partner ending in _data, Qt Test runs the partner
 * first to build a table and then the slot once per row, which reads its values by column name. A
 * column renamed in one of the pair must therefore be renamed in the other.
 */
#include "features/clients/presentation/clients_logic.h"
#include "features/suppliers/presentation/suppliers_logic.h"
#include "shared/money/balance.h"
#include "shared/widgets/party_form_rules.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace kavo;
using clients::ClientsSort;

// The macro specializes a Qt template, so it stands outside the namespaces and spells the type in
// full. It lets the enum be a column type in the test tables.
Q_DECLARE_METATYPE(kavo::clients::ClientsSort)
Q_DECLARE_METATYPE(kavo::partyform::RecordLoad)

namespace {

// Takes the outstanding amount as given and does not derive it from sales minus paid. Tests rely
// on that for rows such as 200 sold, 200 paid and 0.01 outstanding.
ClientEntity client(std::int64_t id, const QString& name, double sales, double paid, double outstanding)
{
    ClientEntity c;
    c.id = id;
    c.name = name;
    c.totalSales = sales;
    c.totalPaidSales = paid;
    c.outstanding = outstanding;
    return c;
}

// Keeps the order of the list, so one comparison checks both which clients were kept and how they
// were sorted.
QList<std::int64_t> ids(const QList<ClientEntity>& list)
{
    QList<std::int64_t> out;
    for (const ClientEntity& c : list)
        out << c.id;
    return out;
}

} // namespace

// Qt Test finds the tests through the meta-object, so a new test has to be a private slot. The
// slots share no members, and each can be run alone.
class TestPartyLogic : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Fixes the limit for owing: the amount counts once it rounds to two cents or more. One cent
    // is still settled, and so is a credit.
    void arrears_data()
    {
        QTest::addColumn<double>("outstanding");
        QTest::addColumn<bool>("owes");
        QTest::newRow("zero") << 0.0 << false;
        QTest::newRow("exactly 0.01") << 0.01 << false;
        QTest::newRow("under half a cent above") << 0.0101 << false;
        // In binary this difference is about 0.010000000000005, slightly more than 0.01. A bare
        // "greater than 0.01" would report a debt here.
        QTest::newRow("binary remainder of a cent") << 100.0 - 99.99 << false;
        // 1.6 cents rounds to 2, while the 1.01 cents above rounds back to 1.
        QTest::newRow("rounds to two cents") << 0.016 << true;
        QTest::newRow("a coin") << 0.02 << true;
        QTest::newRow("credit") << -250.0 << false;
    }
    void arrears()
    {
        QFETCH(double, outstanding);
        QFETCH(bool, owes);
        QCOMPARE(kavo::money::owes(outstanding), owes);
    }

    // The ratio stays within 0 and 1, and a total of zero or less gives 0 instead of a division.
    // The two texts differ in the sign: the card has the Latin percent sign, the details page the
    // Arabic one.
    void paidRatios_data()
    {
        QTest::addColumn<double>("paid");
        QTest::addColumn<double>("total");
        QTest::addColumn<double>("ratio");
        QTest::addColumn<QString>("card");
        QTest::addColumn<QString>("details");
        QTest::newRow("no sales, something paid") << 50.0 << 0.0 << 0.0 << u"0%"_s << u"0٪"_s;
        QTest::newRow("negative total") << 10.0 << -5.0 << 0.0 << u"0%"_s << u"0٪"_s;
        QTest::newRow("overpaid") << 150.0 << 100.0 << 1.0 << u"100%"_s << u"100٪"_s;
        QTest::newRow("partial") << 40.0 << 100.0 << 0.4 << u"40%"_s << u"40٪"_s;
        // 1 / 8 is exactly 0.125 in binary, so 12.5% is a true half. Rounding half to even would
        // give 12 and fail this row.
        QTest::newRow("half rounds up") << 1.0 << 8.0 << 0.125 << u"13%"_s << u"13٪"_s;
        QTest::newRow("negative paid") << -20.0 << 100.0 << 0.0 << u"0%"_s << u"0٪"_s;
    }
    void paidRatios()
    {
        QFETCH(double, paid);
        QFETCH(double, total);
        QFETCH(double, ratio);
        QFETCH(QString, card);
        QFETCH(QString, details);
        QCOMPARE(kavo::money::ratio(paid, total), ratio);
        QCOMPARE(clients::cardPercentText(kavo::money::ratio(paid, total)), card);
        QCOMPARE(clients::detailsPercentText(kavo::money::ratio(paid, total)), details);
    }

    void contactFallbacks_data()
    {
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("other"); // the client's e-mail, the supplier's contact name
        QTest::addColumn<QString>("line");
        QTest::newRow("phone first") << u"0100"_s << u"x@y.z"_s << u"0100"_s;
        QTest::newRow("no phone") << QString() << u"x@y.z"_s << u"x@y.z"_s;
        QTest::newRow("neither") << QString() << QString() << u"بدون بيانات تواصل"_s;
    }
    // Both entities get the same two values, because the client and supplier lines follow one
    // pattern: phone, then the second field, then a fixed text.
    void contactFallbacks()
    {
        QFETCH(QString, phone);
        QFETCH(QString, other);
        QFETCH(QString, line);
        ClientEntity c;
        c.phone = phone;
        c.email = other;
        QCOMPARE(clients::contactLine(c), line);
        SupplierEntity s;
        s.phone = phone;
        s.contactName = other;
        // Filled in every row, so the "neither" row also proves that a supplier's e-mail does not
        // replace the missing phone and contact name.
        s.email = u"not used"_s;
        QCOMPARE(suppliers::contactLine(s), line);
    }

    void listFiguresCoverEveryLoadedClient()
    {
        // Sales add up to 100 + 200 + 0 + 10 = 310, and the remainders to 50 + 0.01 - 30 + 10 =
        // 30.01. Clients 1 and 4 are in arrears; client 2, at one cent, is not.
        const QList<ClientEntity> all{client(1, u"a"_s, 100, 50, 50), client(2, u"b"_s, 200, 200, 0.01),
                                      client(3, u"c"_s, 0, 30, -30), client(4, u"d"_s, 10, 0, 10)};
        const clients::ClientsFigures f = clients::clientsFigures(all);
        QCOMPARE(f.totalSales, 310.0);
        QCOMPARE(f.totalRemaining, 30.01); // the credit lowers it
        QCOMPARE(f.arrearsCount, qsizetype(2));
        QCOMPARE(clients::arrearsChipText(f.arrearsCount), u"عليهم متأخرات (2)"_s);
    }

    void filterAndSorts_data()
    {
        QTest::addColumn<bool>("arrearsOnly");
        QTest::addColumn<ClientsSort>("sort");
        QTest::addColumn<QList<std::int64_t>>("order");
        // Names: lower-cased and compared code unit by code unit, so Latin comes before Arabic.
        QTest::newRow("name") << false << ClientsSort::name << QList<std::int64_t>{2, 1, 4, 5, 3};
        // Sales run 900, 300, 50, 20, 5.
        QTest::newRow("sales, descending") << false << ClientsSort::sales << QList<std::int64_t>{3, 4, 1, 2, 5};
        QTest::newRow("outstanding, descending") << false << ClientsSort::outstanding << QList<std::int64_t>{4, 5, 1, 2, 3};
        // Clients 4 and 5 owe 300 and 5. Client 1 drops out because its 0.01 is within the
        // one-cent limit.
        QTest::newRow("arrears by name") << true << ClientsSort::name << QList<std::int64_t>{4, 5};
        QTest::newRow("arrears by outstanding") << true << ClientsSort::outstanding << QList<std::int64_t>{4, 5};
    }
    void filterAndSorts()
    {
        QFETCH(bool, arrearsOnly);
        QFETCH(ClientsSort, sort);
        QFETCH(QList<std::int64_t>, order);
        // The mixed case of the names matters: without lower-casing, "Zed" would come before
        // "beta". "zed" precedes "zeta" because d is less than t.
        const QList<ClientEntity> all{client(1, u"beta"_s, 50, 50, 0.01), client(2, u"Alpha"_s, 20, 20, 0),
                                      client(3, u"سامي"_s, 900, 900, -5), client(4, u"Zed"_s, 300, 0, 300),
                                      client(5, u"zeta"_s, 5, 0, 5)};
        QCOMPARE(ids(clients::shownClients(all, arrearsOnly, sort)), order);
    }

    void clientProfileFigures()
    {
        ClientEntity c = client(1, u"a"_s, 0, 40, 0.01);
        // The sales are blank, since the average takes the client's sales total and just the
        // number of listed sales.
        c.sales = {SaleEntity{}, SaleEntity{}};
        clients::ClientProfileFigures f = clients::profileFigures(c);
        QCOMPARE(f.collectionRatio, 0.0); // no sales total, whatever was paid
        QCOMPARE(f.averageInvoice, 0.0);
        QVERIFY(!f.inArrears);

        c = client(1, u"a"_s, 300, 100, 200);
        c.sales = {SaleEntity{}, SaleEntity{}, SaleEntity{}, SaleEntity{}};
        f = clients::profileFigures(c);
        // 300 / 4 listed sales = 75.
        QCOMPARE(f.averageInvoice, 75.0);
        QVERIFY(f.inArrears);
        // With an empty list the divisor would be zero; the expected average is 0, although the
        // sales total is still 300.
        c.sales.clear(); // a cached client lists no sales
        QCOMPARE(clients::profileFigures(c).averageInvoice, 0.0);
    }

    // The remainder may go below zero when a sale is overpaid, but the ratio stops at 1. One cent
    // left is not owing, the same limit as for a client's whole balance.
    void clientSaleFigures_data()
    {
        QTest::addColumn<double>("amount");
        QTest::addColumn<double>("paid");
        QTest::addColumn<double>("remaining");
        QTest::addColumn<bool>("owing");
        QTest::addColumn<double>("ratio");
        QTest::newRow("overpaid") << 100.0 << 120.0 << -20.0 << false << 1.0;
        QTest::newRow("a cent left") << 100.0 << 99.99 << 0.01 << false << 0.9999;
        QTest::newRow("unpaid") << 80.0 << 0.0 << 80.0 << true << 0.0;
        QTest::newRow("zero amount") << 0.0 << 0.0 << 0.0 << false << 0.0;
    }
    void clientSaleFigures()
    {
        QFETCH(double, amount);
        QFETCH(double, paid);
        SaleEntity s;
        s.amount = amount;
        s.amountPaid = paid;
        const clients::ClientSaleFigures f = clients::saleFigures(s);
        // QTEST compares with the named column of the current row, so these three need no QFETCH.
        // Doubles are compared with a small relative tolerance, which absorbs the binary error of
        // 100 - 99.99.
        QTEST(f.remaining, "remaining");
        QTEST(f.owing, "owing");
        QTEST(f.paidRatio, "ratio");
        QCOMPARE(clients::saleStatusText(QString()), u"غير محدد"_s);
        QCOMPARE(clients::saleStatusText(u"آجل"_s), u"آجل"_s);
    }

    // An advance payment lowers the outstanding sum, 400 - 100 = 300, and an overpaid order keeps
    // its negative remainder, 100 - 130 = -30.
    void supplierFigures()
    {
        SupplierEntity a;
        a.totalPurchases = 1000;
        a.outstanding = 400;
        SupplierEntity b;
        b.totalPurchases = 250.5;
        b.outstanding = -100; // paid in advance
        const suppliers::SuppliersFigures f = suppliers::suppliersFigures({a, b});
        QCOMPARE(f.totalPurchases, 1250.5);
        QCOMPARE(f.outstanding, 300.0);

        SupplierOrderEntity o;
        o.orderDate = u"2024-05-01"_s;
        o.totalAmount = 100;
        o.amountPaid = 130;
        QCOMPARE(suppliers::orderRemaining(o), -30.0);
        QCOMPARE(suppliers::orderPlaceLine(o), u"2024-05-01 • بدون مخزن"_s);
        o.warehouseName = u"المخزن الرئيسي"_s;
        QCOMPARE(suppliers::orderPlaceLine(o), u"2024-05-01 • المخزن الرئيسي"_s);
    }

    // The rule returns a message when it refuses the name and an empty optional when it accepts
    // it. Whitespace alone counts as no name; spaces around a real name are accepted.
    void nameRule_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("refused");
        QTest::newRow("empty") << QString() << true;
        QTest::newRow("spaces") << u"   "_s << true;
        QTest::newRow("tab and newline") << u"\t\n"_s << true;
        QTest::newRow("spaced name") << u"  أحمد  "_s << false;
        QTest::newRow("one letter") << u"a"_s << false;
    }
    void nameRule()
    {
        QFETCH(QString, name);
        QFETCH(bool, refused);
        const auto message = partyform::nameRule(name);
        QCOMPARE(message.has_value(), refused);
        if (message)
            QCOMPARE(*message, u"الاسم مطلوب"_s);
    }

    // Comparing the dumped text, not the parsed object, also checks the order of the keys: "name"
    // stays ahead of "contact_name". Values lose their outer whitespace, and an empty field is
    // sent as "" instead of being left out.
    void payloadKeepsOrderAndTrims()
    {
        const Json body = partyform::buildPayload(
            {{"name", u"  شركة النور "_s}, {"contact_name", QString()}, {"phone", u" 0100 "_s}, {"notes", u"\n سطر \n"_s}});
        QCOMPARE(QString::fromStdString(body.dump()),
                 QString::fromUtf8(R"({"name":"شركة النور","contact_name":"","phone":"0100","notes":"سطر"})"));
    }

    // A save is allowed when none is running and the record is either new or fully loaded. A
    // pending or failed load blocks it even with no save running.
    void saveAllowed_data()
    {
        using partyform::RecordLoad;
        QTest::addColumn<RecordLoad>("load");
        QTest::addColumn<bool>("saving");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("new") << RecordLoad::none << false << true;
        QTest::newRow("new, saving") << RecordLoad::none << true << false;
        QTest::newRow("edit loading") << RecordLoad::pending << false << false;
        QTest::newRow("edit load failed") << RecordLoad::failed << false << false;
        QTest::newRow("edit loaded") << RecordLoad::done << false << true;
        QTest::newRow("edit saving") << RecordLoad::done << true << false;
    }
    void saveAllowed()
    {
        QFETCH(partyform::RecordLoad, load);
        QFETCH(bool, saving);
        QTEST(partyform::saveAllowed(load, saving), "allowed");
    }
};

// Starts a core application without a GUI, so a test that creates a widget cannot live here. The
// moc file is included below because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestPartyLogic)
#include "tst_party_logic.moc"
