/*
 * Pins down the pure logic behind the cash screens: totals, card texts and colours, amount
 * parsing, request payloads and layout breakpoints. Each test builds small records by hand, calls
 * one or a few functions and compares the resulting model, with no widgets or server involved.
 * Larger sets of cases sit in _data functions, whose columns are fetched by name in the test they
 * feed. Expected money texts are built with formatCurrency itself, so these tests fix where an
 * amount appears, not how it is formatted.
 */
#include "features/cash/cash_repository.h"
#include "features/cash/presentation/cash_logic.h"
#include "shared/theme/app_theme.h"
#include "shared/widgets/formatters.h"

#include <QTest>

#include <limits>

using namespace Qt::StringLiterals;
using namespace kavo::cash;
using kavo::formatCurrency;

namespace {

// Comparisons such as greater-than are false when either side is not a number. Several rows use
// this to fix which branch such a value falls into.
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();

// Nothing ties the figures together: balance is not worked out from opening and net, so a test may
// pass numbers that do not add up.
CashAccountEntity account(std::int64_t id, const QString& name, double balance, double opening = 0, double net = 0)
{
    CashAccountEntity a;
    a.id = id;
    a.name = name;
    a.balance = balance;
    a.openingBalance = opening;
    a.transactionsTotal = net;
    return a;
}

QueuedSyncOperation op(QueueKind kind, QueueStatus status)
{
    QueuedSyncOperation o;
    o.kind = kind;
    o.status = status;
    return o;
}

// Keeps the order in which Json iterates. transferPayloadShape expects from_account_id ahead of
// amount, so a Json type that sorted its keys would fail there.
QStringList keys(const Json& object)
{
    QStringList out;
    for (auto it = object.begin(); it != object.end(); ++it)
        out << QString::fromStdString(it.key());
    return out;
}

} // namespace

// Lets these types travel through Qt's metatype system as test data columns. The macro has to
// stand outside any namespace.
Q_DECLARE_METATYPE(QList<CashAccountEntity>)
Q_DECLARE_METATYPE(std::optional<double>)

class TestCashLogic : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The tie row adds up to 50 + 80 + 80 = 210 and names the second account, because the third
    // equals its balance but does not exceed it.
    void figuresAndTopAccount_data()
    {
        QTest::addColumn<QList<CashAccountEntity>>("accounts");
        QTest::addColumn<int>("count");
        QTest::addColumn<double>("balance");
        QTest::addColumn<QString>("top");
        QTest::newRow("empty") << QList<CashAccountEntity>{} << 0 << 0.0 << u"—"_s;
        QTest::newRow("tie keeps the earlier")
            << QList<CashAccountEntity>{account(1, u"أ"_s, 50), account(2, u"ب"_s, 80), account(3, u"ج"_s, 80)} << 3
            << 210.0 << (u"ب • "_s + formatCurrency(80.0));
        // The second balance cannot beat -5, as no comparison with it is true, but it still turns
        // the whole sum into not a number.
        QTest::newRow("not a number never wins")
            << QList<CashAccountEntity>{account(1, u"أ"_s, -5), account(2, u"ب"_s, notANumber)} << 2 << notANumber
            << (u"أ • "_s + formatCurrency(-5.0));
        // The reverse case: the first account is the starting candidate, and 9 does not count as
        // greater than its balance, so it keeps its place.
        QTest::newRow("a first balance not a number stays")
            << QList<CashAccountEntity>{account(1, u"أ"_s, notANumber), account(2, u"ب"_s, 9)} << 2 << notANumber
            << (u"أ • "_s + formatCurrency(notANumber));
    }
    void figuresAndTopAccount()
    {
        QFETCH(QList<CashAccountEntity>, accounts);
        QFETCH(int, count);
        QFETCH(double, balance);
        QFETCH(QString, top);
        const AccountsFigures f = accountsFigures(accounts);
        QCOMPARE(f.count, count);
        // An expected value that is not a number is checked with isnan, so the result does not
        // hang on equality, which such a value fails even against itself.
        if (std::isnan(balance))
            QVERIFY(std::isnan(f.balance));
        else
            QCOMPARE(f.balance, balance);
        QCOMPARE(topAccountText(f), top);
    }

    // Opening is 100 + 0.5 = 100.5 and movements are -90 + 4.5 = -85.5. The balances, 10 and 5,
    // play no part in either.
    void sumsOpeningAndMovements()
    {
        const AccountsFigures f = accountsFigures({account(1, u"أ"_s, 10, 100, -90), account(2, u"ب"_s, 5, 0.5, 4.5)});
        QCOMPARE(f.opening, 100.5);
        QCOMPARE(f.movements, -85.5);
    }

    // Covers both sides of the colour choice: -1 gives the danger colour and 0 already the brand
    // one. The route carries the account id, 12 here, and a missing manager name is replaced by a
    // fixed phrase.
    void accountCardTexts()
    {
        CashAccountEntity a = account(12, u"الخزنة"_s, -1, 3, 4);
        AccountCardModel m = accountCard(a);
        QCOMPARE(m.managerLine, u"المسؤول: بدون مسؤول محدد"_s);
        QCOMPARE(m.balanceBadge, u"الرصيد "_s + formatCurrency(-1.0));
        QCOMPARE(m.balanceColor, kavo::theme::colors::danger);
        QCOMPARE(m.openingBadge, u"افتتاحي "_s + formatCurrency(3.0));
        QCOMPARE(m.movementsBadge, u"حركات "_s + formatCurrency(4.0));
        QCOMPARE(m.route, u"/cash/12"_s);
        a.managerName = u"سامي"_s;
        a.balance = 0;
        m = accountCard(a);
        QCOMPARE(m.managerLine, u"المسؤول: سامي"_s);
        QCOMPARE(m.balanceColor, kavo::theme::colors::brand);
        // A balance that is not a number falls on the danger side, so the colour rule must ask for
        // zero or more, not for less than zero.
        QCOMPARE(balanceColor(notANumber), kavo::theme::colors::danger);
    }

    // An operation brings up the card only if it is a cash one and either queued or in conflict. A
    // transfer already being sent and a queued expense therefore give no card. Conflicts of both
    // cash kinds share one count, while waiting movements and transfers are counted apart, and a
    // zero count leaves its badge text empty.
    void syncCard()
    {
        OfflineSyncState s;
        s.operations = {op(QueueKind::cashTransfer, QueueStatus::syncing), op(QueueKind::expense, QueueStatus::queued)};
        QVERIFY(!cashSyncCard(s));
        s.operations = {op(QueueKind::cashTransaction, QueueStatus::conflict), op(QueueKind::cashTransfer, QueueStatus::conflict)};
        auto m = cashSyncCard(s);
        // Ends the test here if there is no card, before the optional is dereferenced below.
        QVERIFY(m);
        QCOMPARE(m->title, u"حالة مزامنة العمليات النقدية"_s);
        QVERIFY(m->movementsBadge.isEmpty() && m->transfersBadge.isEmpty());
        QCOMPARE(m->conflictsBadge, u"تعارضات 2"_s);
        s.operations << op(QueueKind::cashTransfer, QueueStatus::queued) << op(QueueKind::cashTransaction, QueueStatus::queued)
                     << op(QueueKind::cashTransaction, QueueStatus::queued);
        // A running sync changes the title and disables the button, but the badges go on counting.
        s.syncing = true;
        m = cashSyncCard(s);
        QCOMPARE(m->title, u"جاري المزامنة..."_s);
        QVERIFY(!m->syncEnabled);
        QCOMPARE(m->movementsBadge, u"حركات بانتظار الرفع 2"_s);
        QCOMPARE(m->transfersBadge, u"تحويلات بانتظار الرفع 1"_s);
    }

    void deleteTexts()
    {
        QCOMPARE(deleteQuestion(u"خزنة 1"_s), u"سيتم حذف الصندوق \"خزنة 1\" مع جميع حركاته. هل تريد المتابعة؟"_s);
        QCOMPARE(deletedMessage(u"خزنة 1"_s), u"تم حذف الصندوق خزنة 1."_s);
    }

    // An empty optional means the text is refused. Surrounding spaces, a leading point and
    // exponents are accepted; a decimal comma and Arabic digits are not, so the parsing does not
    // follow an Arabic locale.
    void positiveAmount_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<double>>("amount");
        QTest::newRow("spaces around") << u" 12.5 "_s << std::optional<double>(12.5);
        QTest::newRow("half") << u".5"_s << std::optional<double>(0.5);
        QTest::newRow("cent") << u"0.01"_s << std::optional<double>(0.01);
        QTest::newRow("exponent") << u"1.5e3"_s << std::optional<double>(1500);
        // Zero itself is refused, so the smallest amount tested as valid is 0.01.
        QTest::newRow("zero") << u"0"_s << std::optional<double>();
        QTest::newRow("negative") << u"-3"_s << std::optional<double>();
        QTest::newRow("empty") << QString() << std::optional<double>();
        QTest::newRow("letters") << u"abc"_s << std::optional<double>();
        QTest::newRow("comma") << u"12,5"_s << std::optional<double>();
        QTest::newRow("nan") << u"NaN"_s << std::optional<double>();
        QTest::newRow("infinity") << u"Infinity"_s << std::optional<double>();
        // 1e400 is beyond the range of a double. It must be refused like a typed infinity, not
        // passed on as one.
        QTest::newRow("too large") << u"1e400"_s << std::optional<double>();
        QTest::newRow("arabic digits") << u"١٢"_s << std::optional<double>();
    }
    void positiveAmount()
    {
        QFETCH(QString, text);
        QFETCH(std::optional<double>, amount);
        QCOMPARE(readPositiveAmount(text), amount);
    }

    // The first choice follows list order, not ids: accounts 4, 9, 5 give a transfer from 4 to 9.
    // A single account fills only the source, and an empty list leaves both sides unset.
    void transferPayloadShape()
    {
        QCOMPARE(initialTransferChoice({}).from, std::nullopt);
        const TransferChoice one = initialTransferChoice({account(4, u"أ"_s, 0)});
        QCOMPARE(one.from, std::optional<std::int64_t>(4));
        QCOMPARE(one.to, std::nullopt);
        const TransferChoice two = initialTransferChoice({account(4, u"أ"_s, 0), account(9, u"ب"_s, 0), account(5, u"ج"_s, 0)});
        QCOMPARE(two.to, std::optional<std::int64_t>(9));

        const Json p = transferPayload(two, 12, u"  نقل   "_s);
        QCOMPARE(keys(p), (QStringList{u"from_account_id"_s, u"to_account_id"_s, u"amount"_s, u"description"_s}));
        // Comparing the dumped text fixes key order and number form as well: the amount stays a
        // floating-point value, so 12 is written as 12.0. The description is trimmed.
        QCOMPARE(QString::fromStdString(p.dump()),
                 uR"({"from_account_id":4,"to_account_id":9,"amount":12.0,"description":"نقل"})"_s);
        // Unset accounts are sent as 0, not left out or null, and a description of spaces becomes
        // an empty string.
        const Json unset = transferPayload(TransferChoice{}, 0.5, u"   "_s);
        QCOMPARE(QString::fromStdString(unset.dump()),
                 uR"({"from_account_id":0,"to_account_id":0,"amount":0.5,"description":""})"_s);
    }

    void movementPayloadShape()
    {
        const Json p = movementPayload(3, u"withdraw"_s, 1500, u"  "_s);
        QCOMPARE(QString::fromStdString(p.dump()), uR"({"account_id":3,"type":"withdraw","amount":1500.0,"description":""})"_s);
        // Any other type is sent as it is.
        QVERIFY(movementPayload(3, u"refund"_s, 1, u" x "_s)["type"] == Json("refund"));
    }

    // Only the exact word "withdraw" selects the withdrawal texts. Any other type tested, even
    // "Withdraw" with a capital, falls back to the deposit ones.
    void movementTextsByType_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QStringList>("texts");
        const QStringList deposit{u"تسجيل إيداع"_s, u"وصف الإيداع"_s, u"حفظ الإيداع"_s, u"تم حفظ عملية الإيداع."_s};
        QTest::newRow("withdraw") << u"withdraw"_s
                                  << QStringList{u"تسجيل سحب"_s, u"سبب السحب"_s, u"حفظ السحب"_s, u"تم حفظ عملية السحب."_s};
        QTest::newRow("deposit") << u"deposit"_s << deposit;
        QTest::newRow("other") << u"Withdraw"_s << deposit;
    }
    void movementTextsByType()
    {
        QFETCH(QString, type);
        QFETCH(QStringList, texts);
        const MovementTexts t = movementTexts(type);
        QCOMPARE((QStringList{t.title, t.descriptionLabel, t.saveText, t.savedMessage}), texts);
    }

    // While the net is zero or more, progress is the incoming share: 50 / (50 + 50) = 0.5. With a
    // negative net it is 0.0, even though 10 of 100 came in under "out wins". A zero total gives
    // 0.0 instead of a division by zero, and so does a total that is not a number.
    void direction_data()
    {
        QTest::addColumn<double>("in");
        QTest::addColumn<double>("out");
        QTest::addColumn<double>("net");
        QTest::addColumn<bool>("incoming");
        QTest::addColumn<double>("progress");
        QTest::newRow("even") << 50.0 << 50.0 << 0.0 << true << 0.5;
        QTest::newRow("nothing") << 0.0 << 0.0 << 0.0 << true << 0.0;
        QTest::newRow("out wins") << 10.0 << 90.0 << -80.0 << false << 0.0;
        QTest::newRow("net not a number") << 10.0 << 0.0 << notANumber << false << 0.0;
        QTest::newRow("total not a number") << notANumber << 1.0 << 1.0 << true << 0.0;
        // 10 / (10 - 5) would be 2, so the share has to be limited to 1.
        QTest::newRow("held to one") << 10.0 << -5.0 << 15.0 << true << 1.0;
    }
    void direction()
    {
        QFETCH(double, in);
        QFETCH(double, out);
        QFETCH(double, net);
        QFETCH(bool, incoming);
        QFETCH(double, progress);
        CashAccountSummaryEntity s;
        s.totalIn = in;
        s.totalOut = out;
        s.netTransactions = net;
        QCOMPARE(mostlyIncoming(net), incoming);
        QCOMPARE(directionProgress(s), progress);
    }

    // With only the account record at hand, its net stands in for the totals: -250 becomes 250
    // going out and 0 coming in, while 40 becomes 40 coming in. The count stays 0 and the list
    // empty, as single movements are not known.
    void summaryOnlyFromRecord()
    {
        const CashAccountDetailsEntity d = summaryOnlyDetails(account(3, u"أ"_s, 100, 0, -250));
        QCOMPARE(d.account.id, std::int64_t(3));
        QCOMPARE(d.summary.transactionsCount, std::int64_t(0));
        QCOMPARE(d.summary.totalIn, 0.0);
        QCOMPARE(d.summary.totalOut, 250.0);
        QCOMPARE(d.summary.netTransactions, -250.0);
        QVERIFY(d.transactions.isEmpty());
        QCOMPARE(summaryOnlyDetails(account(3, u"أ"_s, 0, 0, 40)).summary.totalIn, 40.0);
        QCOMPARE(directionCaption(d.summary),
                 u"داخل "_s + formatCurrency(0.0) + u" مقابل خارج "_s + formatCurrency(250.0));
    }

    // Each breakpoint is tested at its value and one below, and the value itself belongs to the
    // wider layout: 840 for four columns, 720 for the wide layout, 620 for dates side by side and
    // 540 for two columns.
    void widths_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("wide");
        QTest::addColumn<int>("columns");
        QTest::addColumn<bool>("dates");
        QTest::newRow("840") << 840 << true << 4 << true;
        QTest::newRow("839") << 839 << true << 2 << true;
        QTest::newRow("720") << 720 << true << 2 << true;
        QTest::newRow("719") << 719 << false << 2 << true;
        QTest::newRow("620") << 620 << false << 2 << true;
        QTest::newRow("619") << 619 << false << 2 << false;
        QTest::newRow("540") << 540 << false << 2 << false;
        QTest::newRow("539") << 539 << false << 1 << false;
    }
    void widths()
    {
        QFETCH(int, width);
        QFETCH(bool, wide);
        QFETCH(int, columns);
        QFETCH(bool, dates);
        QCOMPARE(accountsLayoutIsWide(width), wide);
        QCOMPARE(summaryColumns(width), columns);
        QCOMPARE(dateFieldsSideBySide(width), dates);
    }

    // Only the exact lower-case "in" counts as incoming. An empty or differently written direction
    // is treated as outgoing, with the danger colour and a minus sign.
    void movementCards_data()
    {
        QTest::addColumn<QString>("direction");
        QTest::addColumn<bool>("incoming");
        QTest::newRow("in") << u"in"_s << true;
        QTest::newRow("out") << u"out"_s << false;
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("other case") << u"IN"_s << false;
    }
    void movementCards()
    {
        QFETCH(QString, direction);
        QFETCH(bool, incoming);
        CashTransactionEntity t;
        t.direction = direction;
        t.amount = 20;
        t.categoryLabel = u"إيداع"_s;
        const MovementCardModel m = movementCard(t);
        QCOMPARE(m.incoming, incoming);
        QCOMPARE(m.color, incoming ? kavo::theme::colors::brand : kavo::theme::colors::danger);
        // The stored amount is 20 in every row, so the sign on the badge comes from the direction
        // alone.
        QCOMPARE(m.amountBadge, (incoming ? u"+ "_s : u"- "_s) + formatCurrency(20.0));
        QCOMPARE(m.description, u"بدون وصف إضافي"_s);
        QCOMPARE(m.categoryBadge, u"نوع إيداع"_s);
    }

    // The first entry has an empty value and the label for all movements, so it must stay in
    // front. QString() equals any empty string here, null or not.
    void categories()
    {
        QStringList values;
        for (const MovementCategory& c : movementCategories())
            values << c.value;
        QCOMPARE(values, (QStringList{QString(), u"sales"_s, u"purchases"_s, u"expenses"_s, u"transfer"_s,
                                      u"deposit"_s, u"withdraw"_s}));
        QCOMPARE(movementCategories().front().label, u"كل الحركات"_s);
    }
};

// Runs without an application object, so the functions tested here must not come to need one.
QTEST_APPLESS_MAIN(TestCashLogic)
#include "tst_cash_logic.moc"
