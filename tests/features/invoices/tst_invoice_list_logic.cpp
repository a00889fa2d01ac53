/*
 * Checks the logic behind the sales and purchases lists: which filters an invoice passes, the
 * texts and colours of its card, the totals above the list, and the cards and panel for operations
 * waiting to be synced. Small builders turn a few amounts and a status into an entity, which goes
 * straight into the function under test. Sales and purchases run through parallel cases because
 * their rules are close but not equal, notably in the status words they accept and the fallbacks
 * they show. Amounts outrank status text wherever the two disagree about an invoice being settled.
 */
#include "features/invoices/presentation/invoice_list_logic.h"

#include <QTest>

#include <limits>

using namespace Qt::StringLiterals;
using namespace kavo::invoices;

namespace {

// The id is fixed at 7 and shows up again in the expected subtitle and routes of the card test.
// Client name and date stay unset, so a test that needs them sets them itself.
SaleEntity sale(double amount, double paid, const QString& status)
{
    SaleEntity s;
    s.id = 7;
    s.amount = amount;
    s.amountPaid = paid;
    s.status = status;
    return s;
}

// Sets no order number, supplier or date, which lets the card test see what a purchase shows
// without them. The id 9 reappears in the expected route.
PurchaseEntity purchase(double total, double paid, const QString& status)
{
    PurchaseEntity p;
    p.id = 9;
    p.totalAmount = total;
    p.amountPaid = paid;
    p.paymentStatus = status;
    return p;
}

// The filters a row passes, as "all,pending,partial,paid" flags ("1010" passes all and partial).
template <class Row, class Filter, class Match>
QString passes(const Row& row, Match match)
{
    QString out;
    for (Filter f : {Filter::all, Filter::pending, Filter::partial, Filter::paid})
        out += match(row, f) ? u'1' : u'0';
    return out;
}

// Amount, count, date and local id are the same for every operation, so two cards built here can
// differ only through kind, status, title or error. The equality test relies on that.
QueuedSyncOperation queued(const QString& kind, const QString& status, const QString& title,
                           std::optional<QString> error = std::nullopt)
{
    QueuedSyncOperation op;
    op.localId = u"l1"_s;
    op.kind = kavo::queueKindFromStored(kind);
    // The stored text is parsed into an optional. A misspelt status in a table throws at value()
    // and does not slip through as some default.
    op.status = kavo::queueStatusFromStored(status).value();
    op.title = title;
    op.operationDate = u"2024-05-01"_s;
    // Chosen to show both grouping and padding of decimals: the cards are expected to read
    // 1,250.50.
    op.totalAmount = 1250.5;
    op.itemCount = 3;
    op.lastError = error;
    return op;
}

// Each ordered comparison with NaN is false, so a rule written as "remaining is above the limit"
// and one written as "not below it" part ways on this value.
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();

} // namespace

class TestInvoiceListLogic : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void saleFilter_data()
    {
        QTest::addColumn<double>("amount");
        QTest::addColumn<double>("paid");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("passes");
        QTest::newRow("fully paid") << 100.0 << 100.0 << u"paid"_s << u"1001"_s;
        // Half a cent short counts as settled, and that beats the status: the sale leaves the
        // partial filter and enters the paid one.
        QTest::newRow("99.995 counts as paid") << 100.0 << 99.995 << u"partial"_s << u"1001"_s;
        // Case and surrounding blanks are ignored when the status is matched, so "Partial " still
        // passes as partial.
        QTest::newRow("capital, trailing blank") << 100.0 << 40.0 << u"Partial "_s << u"1010"_s;
        QTest::newRow("arabic unpaid") << 100.0 << 0.0 << u"غير مدفوعة"_s << u"1100"_s;
        // An invoice that owes is never "paid", whatever its status text says.
        QTest::newRow("owing but says paid") << 100.0 << 40.0 << u"مدفوعة"_s << u"1000"_s;
        // In binary, 100 - 99.99 comes out slightly above 0.01, so a bare "greater than 0.01"
        // would call this sale owing. It has to count as settled and leave the pending filter
        // despite its status.
        QTest::newRow("a cent left, unpaid") << 100.0 << 99.99 << u"غير مدفوعة"_s << u"1001"_s;
        // An owing sale with no status passes nothing but the "all" filter. It is not assumed to
        // be pending.
        QTest::newRow("empty status owing") << 100.0 << 40.0 << QString() << u"1000"_s;
        QTest::newRow("overpaid") << 100.0 << 150.0 << u"paid"_s << u"1001"_s;
        QTest::newRow("pending word") << 100.0 << 0.0 << u"PENDING"_s << u"1100"_s;
        // "unpaid" spells "paid" inside a word that says the opposite.
        QTest::newRow("unpaid owing") << 100.0 << 0.0 << u"unpaid"_s << u"1000"_s;
        QTest::newRow("unpaid settled") << 100.0 << 100.0 << u"unpaid"_s << u"1001"_s;
        // Partial requires a remainder that is known to be owed, and NaN fails that comparison, so
        // the matching status word is not enough.
        QTest::newRow("remaining not a number") << notANumber << 0.0 << u"partial"_s << u"1000"_s;
        // With no usable remainder the status text decides, and "paid" is accepted. Compare the
        // sale above that owes 60 and says paid, which is refused.
        QTest::newRow("not a number, says paid") << notANumber << 0.0 << u"paid"_s << u"1001"_s;
    }
    void saleFilter()
    {
        QFETCH(double, amount);
        QFETCH(double, paid);
        QFETCH(QString, status);
        QFETCH(QString, passes);
        // The leading :: is required: QFETCH has just declared a local string called passes, which
        // hides the function template of that name.
        QCOMPARE((::passes<SaleEntity, SalesFilter>(sale(amount, paid, status), matchesSaleFilter)), passes);
    }

    void purchaseFilter_data()
    {
        QTest::addColumn<double>("total");
        QTest::addColumn<double>("paid");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("passes");
        QTest::newRow("999.995 paid") << 1000.0 << 999.995 << u"pending"_s << u"1001"_s;
        // Two cents left is past the tolerance, so the purchase still owes and its status word
        // counts again. One cent, as in the 199.99 row below, is settled.
        QTest::newRow("0.02 left, Pending ") << 1000.0 << 999.98 << u"Pending "_s << u"1100"_s;
        QTest::newRow("arabic pending") << 1000.0 << 0.0 << u"معلقة"_s << u"1100"_s;
        QTest::newRow("partial") << 200.0 << 50.0 << u"جزئي"_s << u"1010"_s;
        QTest::newRow("owing, says paid") << 200.0 << 0.0 << u"paid"_s << u"1000"_s;
        // The same Arabic word makes a sale pending but not a purchase, whose own word for it is
        // the one two rows up. Sharing one word list between the two filters would break a row
        // here.
        QTest::newRow("owing, arabic unpaid") << 200.0 << 0.0 << u"غير مدفوعة"_s << u"1000"_s;
        // This status begins with the Arabic word for "paid" and goes on to say "partly", so it
        // has to land in partial alone.
        QTest::newRow("owing, arabic partly paid") << 200.0 << 50.0 << u"مدفوعة جزئيًا"_s << u"1010"_s;
        QTest::newRow("settled to the cent, partly paid") << 200.0 << 199.99 << u"مدفوعة جزئيًا"_s << u"1001"_s;
        QTest::newRow("owing, empty status") << 200.0 << 0.0 << QString() << u"1000"_s;
        QTest::newRow("unpaid owing") << 200.0 << 0.0 << u"Unpaid"_s << u"1000"_s;
    }
    void purchaseFilter()
    {
        QFETCH(double, total);
        QFETCH(double, paid);
        QFETCH(QString, status);
        QFETCH(QString, passes);
        QCOMPARE((::passes<PurchaseEntity, PurchasesFilter>(purchase(total, paid, status), matchesPurchaseFilter)),
                 passes);
    }

    void ratioAndRemaining_data()
    {
        QTest::addColumn<double>("total");
        QTest::addColumn<double>("paid");
        QTest::addColumn<QString>("percent");
        QTest::addColumn<QString>("remaining");
        QTest::addColumn<QRgb>("bar");
        QTest::newRow("200 / 50") << 200.0 << 50.0 << u"25%"_s << u"المتبقي \u200F150.00\u00A0ج.م"_s << QRgb(0xFFB7791F);
        QTest::newRow("zero total") << 0.0 << 0.0 << u"0%"_s << u"المتبقي \u200F0.00\u00A0ج.م"_s << QRgb(0xFF1B6D60);
        // The percentage stops at 100 but the remainder does not stop at zero: 200 - 250 is shown
        // as -50.00. The details figures differ here and report 0 for an overpaid invoice.
        QTest::newRow("overpaid") << 200.0 << 250.0 << u"100%"_s << u"المتبقي \u200F-50.00\u00A0ج.م"_s << QRgb(0xFF1B6D60);
        // 1 / 8 is 12.5 percent, a tie that has to go up to 13.
        QTest::newRow("half rounds up") << 8.0 << 1.0 << u"13%"_s << u"المتبقي \u200F7.00\u00A0ج.م"_s << QRgb(0xFFB7791F);
        // A payment that is not a number gives 0 percent and the same bar colour as a settled
        // invoice, because no debt can be established from it.
        QTest::newRow("paid not a number") << 200.0 << notANumber << u"0%"_s << QString() << QRgb(0xFF1B6D60);
    }
    void ratioAndRemaining()
    {
        QFETCH(double, total);
        QFETCH(double, paid);
        QFETCH(QString, percent);
        QFETCH(QString, remaining);
        QFETCH(QRgb, bar);
        const InvoiceCardModel p = purchaseCard(purchase(total, paid, QString()));
        QCOMPARE(p.ratioText, percent);
        // The badge text for NaN is not pinned to any wording. The last check of this test still
        // requires that sales and purchases show the same one.
        if (!std::isnan(paid))
            QCOMPARE(p.remainingBadge, remaining);
        QCOMPARE(p.barColor.rgba(), bar);
        const InvoiceCardModel s = saleCard(sale(total, paid, QString()));
        QCOMPARE(s.ratioText, percent);
        QCOMPARE(s.remainingBadge, p.remainingBadge);
    }

    void cardTexts()
    {
        SaleEntity s = sale(100, 40, QString());
        s.saleDate = u"2024-05-01"_s;
        const InvoiceCardModel sc = saleCard(s);
        QCOMPARE(sc.title, u"عميل غير محدد"_s);
        QCOMPARE(sc.statusBadge, u"غير محدد"_s);
        // The sale's subtitle is built from its id, so it is complete even for an otherwise bare
        // record.
        QCOMPARE(sc.subtitle, u"فاتورة #7 • 2024-05-01"_s);
        QCOMPARE(sc.ratioLabel, u"نسبة التحصيل"_s);
        QCOMPARE(sc.route, u"/sales/7"_s);
        QCOMPARE(sc.editRoute, u"/sales/7/edit"_s);

        PurchaseEntity p = purchase(100, 40, u" جزئي"_s);
        p.orderDate = u"2024-06-02"_s;
        const InvoiceCardModel pc = purchaseCard(p);
        QCOMPARE(pc.title, u"مورد غير محدد"_s);
        QCOMPARE(pc.statusBadge, u" جزئي"_s); // as the server sent it
        // Without an order number the subtitle starts with the separator. The id is not used in
        // its place, unlike for sales.
        QCOMPARE(pc.subtitle, u" • 2024-06-02"_s);
        QCOMPARE(pc.ratioLabel, u"نسبة السداد"_s);
        QCOMPARE(pc.route, u"/purchases/9"_s);
    }

    void queuedCards_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("shownTitle");
        QTest::addColumn<QString>("badge");
        QTest::addColumn<QRgb>("background");
        QTest::addColumn<QString>("subtitle");
        // Only sales replace a missing title with a placeholder; the last row shows a purchase
        // conflict keeping its empty title.
        QTest::newRow("sale queued, no title") << u"sale"_s << u"queued"_s << QString() << u"عميل محلي"_s
                                               << u"بانتظار المزامنة"_s << QRgb(0xFFF4F8FB) << u"فاتورة محلية • 2024-05-01"_s;
        QTest::newRow("sale syncing") << u"sale"_s << u"syncing"_s << u"أحمد"_s << u"أحمد"_s << u"بانتظار المزامنة"_s
                                      << QRgb(0xFFF4F8FB) << u"فاتورة محلية • 2024-05-01"_s;
        // A conflict overrides the background of either kind with one shared colour. Otherwise the
        // background tells sales from purchases.
        QTest::newRow("sale conflict") << u"sale"_s << u"conflict"_s << u"أحمد"_s << u"أحمد"_s << u"تحتاج مراجعة"_s
                                       << QRgb(0xFFFFF4EF) << u"فاتورة محلية • 2024-05-01"_s;
        QTest::newRow("purchase syncing") << u"purchase"_s << u"syncing"_s << u"مورد محلي"_s << u"مورد محلي"_s
                                          << u"بانتظار المزامنة"_s << QRgb(0xFFF6F2FB) << u"شراء محلي • 2024-05-01"_s;
        QTest::newRow("purchase conflict") << u"purchase"_s << u"conflict"_s << QString() << QString()
                                           << u"تحتاج مراجعة"_s << QRgb(0xFFFFF4EF) << u"شراء محلي • 2024-05-01"_s;
    }
    void queuedCards()
    {
        QFETCH(QString, kind);
        QFETCH(QString, status);
        QFETCH(QString, title);
        QFETCH(QString, shownTitle);
        QFETCH(QString, badge);
        QFETCH(QRgb, background);
        QFETCH(QString, subtitle);
        const QueuedSyncOperation op = queued(kind, status, title);
        const kavo::QueuedCardModel m = kind == u"sale" ? queuedSaleCard(op) : queuedPurchaseCard(op);
        QCOMPARE(m.title, shownTitle);
        QCOMPARE(m.statusBadge, badge);
        // Two colours cover three statuses, since queued and syncing look alike on the card.
        QCOMPARE(m.statusColor.rgba(), status == u"conflict" ? QRgb(0xFFB55D4C) : QRgb(0xFF5A6F8C));
        QCOMPARE(m.background.rgba(), background);
        QCOMPARE(m.subtitle, subtitle);
        QCOMPARE(m.totalBadge, u"الإجمالي \u200F1,250.50\u00A0ج.م"_s);
        QCOMPARE(m.countBadge, u"عدد البنود 3"_s);
        QVERIFY(m.error.isEmpty());
    }

    void queuedCardEqualityIgnoresWhatIsNotDrawn()
    {
        // Being sent draws the same card: a run that marks each operation redraws no card for it.
        QCOMPARE(queuedSaleCard(queued(u"sale"_s, u"queued"_s, u"أ"_s)), queuedSaleCard(queued(u"sale"_s, u"syncing"_s, u"أ"_s)));
        const kavo::QueuedCardModel failed = queuedSaleCard(queued(u"sale"_s, u"conflict"_s, u"أ"_s, u"الكمية غير متوفرة"_s));
        QCOMPARE(failed.error, u"الكمية غير متوفرة"_s);
        // The error text is drawn, so it has to take part in the comparison. Were it left out, a
        // card whose message changed would compare equal and could keep the old text.
        QVERIFY(failed != queuedSaleCard(queued(u"sale"_s, u"conflict"_s, u"أ"_s)));
    }

    void figuresFollowTheFilter()
    {
        kavo::PaginatedList<SaleEntity> page;
        // The remainders are 0, -50 and 150. The overpaid sale is there so that a sum which held
        // each remainder at zero would give 150 and not the expected 100.
        page.items = {sale(100, 100, u"paid"_s), sale(100, 150, u"paid"_s), sale(200, 50, u"partial"_s)};
        page.total = 340;
        const ListFigures all = saleFigures(page, SalesFilter::all);
        // The server's count of all matching invoices, independent of the three that this page
        // holds.
        QCOMPARE(all.serverTotal, 340);
        QCOMPARE(all.invoiceTotal, 400.0);
        QCOMPARE(all.paidTotal, 300.0);
        QCOMPARE(all.shownCount, 3);
        QCOMPARE(all.shownRemaining, 100.0); // the overpaid sale lowers it by 50
        const ListFigures paid = saleFigures(page, SalesFilter::paid);
        QCOMPARE(paid.invoiceTotal, 400.0); // the intro ignores the filter
        QCOMPARE(paid.shownCount, 2);
        // Only the two settled sales are left: 0 + (-50). The shown remainder can therefore be
        // negative and is not held at zero.
        QCOMPARE(paid.shownRemaining, -50.0);
        QCOMPARE(saleFigures({}, SalesFilter::all).shownCount, 0);
    }

    void syncPanels()
    {
        OfflineSyncState state;
        QVERIFY(!salesSyncPanel(state));
        // Only an operation being sent: its card shows, the panel does not.
        state.operations = {queued(u"sale"_s, u"syncing"_s, u"أ"_s), queued(u"purchase"_s, u"syncing"_s, u"ب"_s)};
        QVERIFY(!salesSyncPanel(state));
        QVERIFY(!purchasesSyncPanel(state));
        QCOMPARE(queuedSaleCards(state).size(), 1);
        QCOMPARE(queuedPurchaseCards(state).size(), 1);

        // Appended to the two operations already being sent, so the state now holds three sales
        // and two purchases.
        state.operations << queued(u"sale"_s, u"conflict"_s, u"ج"_s) << queued(u"sale"_s, u"queued"_s, u"د"_s)
                         << queued(u"purchase"_s, u"queued"_s, u"ه"_s);
        state.lastMessage = u"تمت المزامنة"_s;
        auto sales = salesSyncPanel(state);
        // A failed QVERIFY leaves the test at once, which keeps the lines below from reading an
        // empty optional.
        QVERIFY(sales);
        QCOMPARE(sales->title, u"حالة المزامنة"_s);
        QVERIFY(sales->syncEnabled);
        // Three sales are in the state, yet just one counts as pending: the one being sent is left
        // out and the conflict has its own badge.
        QCOMPARE(sales->pendingBadge, u"بانتظار الرفع 1"_s);
        QCOMPARE(sales->conflictBadge, u"تعارضات 1"_s);
        QCOMPARE(sales->message, u"تمت المزامنة"_s);
        auto purchases = purchasesSyncPanel(state);
        QVERIFY(purchases);
        QCOMPARE(purchases->title, u"حالة مزامنة المشتريات"_s);
        // With no conflicts the badge text is empty rather than a zero count, and the sale's
        // conflict does not leak into the purchases panel.
        QVERIFY(purchases->conflictBadge.isEmpty());
        QVERIFY(purchases->message.isEmpty()); // the purchases panel shows no message

        // While a run is under way the panel stays, changes its title and disables syncing, so a
        // second run cannot be started from it.
        state.syncing = true;
        QCOMPARE(salesSyncPanel(state)->title, u"جاري المزامنة..."_s);
        QVERIFY(!salesSyncPanel(state)->syncEnabled);
    }

    void chipsInOrder()
    {
        QStringList sales, purchases;
        for (const auto& c : salesFilterChips())
            sales << c.text;
        for (const auto& c : purchasesFilterChips())
            purchases << c.text;
        // The second chip is worded differently on the two lists, and each wording is the Arabic
        // status its own filter accepts as pending.
        QCOMPARE(sales, (QStringList{u"الكل"_s, u"غير مدفوعة"_s, u"سداد جزئي"_s, u"مدفوعة"_s}));
        QCOMPARE(purchases, (QStringList{u"الكل"_s, u"معلقة"_s, u"سداد جزئي"_s, u"مدفوعة"_s}));
    }
};

// The include below brings in the meta-object code generated for the class above. Since the class
// is declared in a source file, leaving that line out breaks the link.
QTEST_GUILESS_MAIN(TestInvoiceListLogic)
#include "tst_invoice_list_logic.moc"
