/*
 * Checks the rules behind the expense screens as plain function calls, with no widget or server.
 * Typed fields go through validation into the payload, a stored expense turns into form fields or
 * a card, and the sync state turns into queued cards and a panel. Small builders supply the users,
 * expenses and queued operations, and the tests vary just what matters to them. The access checks
 * cover the time before an edited record has loaded as well as after.
 */
#include "features/expenses/presentation/expenses_logic.h"
#include "shared/theme/accent_colors.h"
#include "shared/widgets/formatters.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace kavo::expenses;

namespace {

AppUser user(std::int64_t id, const QString& role, const QStringList& permissions)
{
    AppUser u;
    u.id = id;
    u.role = role;
    u.permissions = permissions;
    return u;
}

// The fixed id 5 reappears in the card's route. The recorder is what the access rules look at; the
// remaining fields keep their defaults.
ExpenseEntity recordedBy(std::int64_t userId)
{
    ExpenseEntity e;
    e.id = 5;
    e.userId = userId;
    return e;
}

// A queued expense that differs from its siblings in status and id alone, so differences between
// cards come from the status.
QueuedSyncOperation expenseOp(QueueStatus status, const QString& id)
{
    QueuedSyncOperation o;
    o.localId = id;
    o.kind = QueueKind::expense;
    o.status = status;
    o.title = u"إيجار"_s;
    o.operationDate = u"2024-05-01"_s;
    o.totalAmount = 300;
    return o;
}

} // namespace

// Lets AppUser be a test data column. The macro has to stand outside any namespace, hence its
// place after the anonymous one.
Q_DECLARE_METATYPE(AppUser)

class TestExpensesLogic : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void priorities_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QRgb>("color");
        QTest::newRow("critical") << u"critical"_s << u"مهم جدًا"_s << kavo::theme::colors::danger;
        QTest::newRow("important") << u"important"_s << u"متوسط الأهمية"_s << QRgb(0xFF8E5C42);
        QTest::newRow("optional") << u"optional"_s << u"غير مهم"_s << kavo::theme::colors::slateSoft;
        QTest::newRow("empty") << QString() << u"متوسط الأهمية"_s << QRgb(0xFF8E5C42);
        // Matching is case-sensitive: "Critical" is not "critical" and gets the same fallback as
        // an empty value.
        QTest::newRow("unknown") << u"Critical"_s << u"متوسط الأهمية"_s << QRgb(0xFF8E5C42);
    }
    void priorities()
    {
        QFETCH(QString, value);
        QFETCH(QString, label);
        QFETCH(QRgb, color);
        QCOMPARE(priorityLabel(value), label);
        QCOMPARE(priorityColor(value), color);
    }

    void pickers()
    {
        QStringList filter;
        for (const auto& c : priorityFilterChoices())
            filter << c.value + u'=' + c.label;
        // The filter has one entry more than the form's picker: an empty value that stands for all
        // priorities and comes first.
        QCOMPARE(filter, (QStringList{u"=كل الأولويات"_s, u"critical=مهم جدًا"_s, u"important=متوسط الأهمية"_s,
                                      u"optional=غير مهم"_s}));
        QCOMPARE(priorityChoices().size(), size_t(3));
        QCOMPARE(priorityChoices().front().value, u"critical"_s);
    }

    // Who opens the form, before and after the edited record has loaded.
    void access_data()
    {
        QTest::addColumn<AppUser>("who");
        QTest::addColumn<bool>("newForm");
        QTest::addColumn<bool>("editBeforeLoad");
        QTest::addColumn<bool>("editOwn");
        QTest::addColumn<bool>("editOthers");
        QTest::addColumn<bool>("saveWaits");
        // The admin has no permissions listed, so here the role alone opens everything.
        QTest::newRow("admin") << user(1, u"admin"_s, {}) << true << true << true << true << false;
        QTest::newRow("manage only") << user(2, u"user"_s, {u"expenses.manage"_s}) << false << true << true << true << false;
        // Before loading, the recorder is unknown and the form opens; once loaded, another's
        // record is refused. Until then saving is blocked.
        QTest::newRow("create") << user(3, u"user"_s, {u"expenses.create"_s}) << true << true << true << false << true;
        // Same id as the row above, so the refusal of the own record comes from the missing right.
        QTest::newRow("view only") << user(3, u"user"_s, {u"expenses.view"_s}) << false << false << false << false << true;
    }
    void access()
    {
        QFETCH(AppUser, who);
        QFETCH(bool, newForm);
        QFETCH(bool, editBeforeLoad);
        QFETCH(bool, editOwn);
        QFETCH(bool, editOthers);
        QFETCH(bool, saveWaits);
        const ExpenseEntity own = recordedBy(who.id);
        // The offset keeps the recorder different from the user: user 3 gets a record of user 103.
        const ExpenseEntity others = recordedBy(who.id + 100);
        QCOMPARE(canAccessForm(&who, false, nullptr), newForm);
        QCOMPARE(canAccessForm(&who, true, nullptr), editBeforeLoad);
        QCOMPARE(canAccessForm(&who, true, &own), editOwn);
        QCOMPARE(canAccessForm(&who, true, &others), editOthers);
        // With the record neither loaded nor failed, saving waits unless the user may edit
        // anyone's expense.
        QCOMPARE(editSaveBlocked(&who, false, false), saveWaits);
        QVERIFY(!editSaveBlocked(&who, true, false));
        // A record that could not be read is never overwritten with empty fields.
        QVERIFY(editSaveBlocked(&who, false, true));
        // Without a signed-in user not even a new form opens.
        QVERIFY(!canAccessForm(nullptr, false, nullptr));
    }

    void validation_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<bool>("titleRefused");
        QTest::addColumn<bool>("amountRefused");
        QTest::newRow("good") << u"إيجار"_s << u" 12.5 "_s << false << false;
        QTest::newRow("blank title") << u"   "_s << u"3"_s << true << false;
        // The decimal sign is a point; a comma is refused, not converted.
        QTest::newRow("comma") << u"x"_s << u"12,5"_s << false << true;
        QTest::newRow("zero") << u"x"_s << u"0"_s << false << true;
        QTest::newRow("negative") << u"x"_s << u"-3"_s << false << true;
        // NaN and infinity can pass as numbers in a parser, so they need a refusal of their own.
        QTest::newRow("nan") << u"x"_s << u"NaN"_s << false << true;
        QTest::newRow("infinity") << u"x"_s << u"Infinity"_s << false << true;
        // Beyond the range of a double, which ends near 1.8e308.
        QTest::newRow("too large") << u"x"_s << u"1e400"_s << false << true;
        QTest::newRow("empty both") << QString() << QString() << true << true;
    }
    void validation()
    {
        QFETCH(QString, title);
        QFETCH(QString, amount);
        QFETCH(bool, titleRefused);
        QFETCH(bool, amountRefused);
        ExpenseFields f;
        f.title = title;
        f.amount = amount;
        const FieldErrors e = validate(f);
        // Both errors are compared exactly in each row, so a fault in one field must not put a
        // message on the other.
        QCOMPARE(e.title, titleRefused ? std::optional<QString>(u"العنوان مطلوب"_s) : std::nullopt);
        QCOMPARE(e.amount, amountRefused ? std::optional<QString>(u"أدخل مبلغًا صحيحًا"_s) : std::nullopt);
    }

    void payload()
    {
        ExpenseFields f;
        f.title = u"  كهرباء "_s;
        f.description = u"   "_s;
        f.amount = u" 12.5 "_s;
        f.date = u" 2024-05-01 "_s;
        const Json p = expensePayload(f);
        QCOMPARE(QString::fromStdString(p.dump()),
                 uR"({"title":"كهرباء","description":"","amount":12.5,"expense_date":"2024-05-01","priority":"important","cash_account_id":0})"_s);
        f.cashAccountId = 7;
        // A priority outside the known three is passed on as it is, so saving an edit does not
        // replace a stored value.
        f.priority = u"stored-value"_s;
        f.amount = u"12"_s;
        const Json q = expensePayload(f);
        // The whole number "12" must still be sent as 12.0, so the type of the amount does not
        // depend on what was typed.
        QVERIFY(q["amount"].is_number_float());
        QVERIFY(q["cash_account_id"].is_number_integer());
        QCOMPARE(q["cash_account_id"].get<std::int64_t>(), std::int64_t(7));
        QVERIFY(q["priority"] == Json("stored-value"));
    }

    void loadedFields()
    {
        ExpenseEntity e = recordedBy(1);
        e.amount = 12;
        e.priority = QString();
        const ExpenseFields f = fieldsOf(e);
        QCOMPARE(f.amount, u"12.00"_s);
        // An empty priority stays empty here and is not swapped for the default, unlike in its
        // label.
        QCOMPARE(f.priority, QString());
        QCOMPARE(f.cashAccountId, std::nullopt);
    }

    void cards()
    {
        ExpenseEntity e = recordedBy(1);
        e.title = u"إيجار"_s;
        e.expenseDate = u"2024-05-01"_s;
        e.userName = u"سارة"_s;
        e.amount = 300;
        ExpenseCardModel m = expenseCard(e);
        // Without a cash account the subtitle says so after the date; with one, its name takes
        // that place.
        QCOMPARE(m.subtitle, u"2024-05-01 • بدون صندوق"_s);
        QCOMPARE(m.amountBadge, kavo::formatCurrency(300.0));
        QCOMPARE(m.route, u"/expenses/5"_s);
        e.cashAccountName = u"الخزنة"_s;
        QCOMPARE(expenseCard(e).subtitle, u"2024-05-01 • الخزنة"_s);
    }

    void queuedCardsAndPanel()
    {
        OfflineSyncState s;
        s.operations = {expenseOp(QueueStatus::syncing, u"a"_s)};
        // An operation being sent does not call for the panel, yet it has a card.
        QVERIFY(!expensesSyncPanel(s));
        QCOMPARE(queuedExpenseCards(s).size(), 1);
        QCOMPARE(queuedExpenseCards(s).first().statusBadge, u"بانتظار المزامنة"_s);

        QueuedSyncOperation conflict = expenseOp(QueueStatus::conflict, u"b"_s);
        conflict.lastError = u"رفض الخادم"_s;
        // Now a is syncing, b is in conflict and c waits. The panel counts c as pending and b as a
        // conflict and leaves a out; all three have cards.
        s.operations << conflict << expenseOp(QueueStatus::queued, u"c"_s);
        const auto cards = queuedExpenseCards(s);
        QCOMPARE(cards.size(), 3);
        QCOMPARE(cards.at(1).statusBadge, u"تحتاج مراجعة"_s);
        QCOMPARE(cards.at(1).error, u"رفض الخادم"_s);
        QCOMPARE(cards.at(1).subtitle, u"مصروف محلي • 2024-05-01"_s);
        // An expense has no lines to count, so this badge stays empty.
        QVERIFY(cards.at(1).countBadge.isEmpty());
        const auto panel = expensesSyncPanel(s);
        QVERIFY(panel);
        QCOMPARE(panel->title, u"حالة مزامنة المصروفات"_s);
        QCOMPARE(panel->pendingBadge, u"بانتظار الرفع 1"_s);
        QCOMPARE(panel->conflictBadge, u"تعارضات 1"_s);
    }
};

// No application object is created, as the functions under test need neither widgets nor an event
// loop.
QTEST_APPLESS_MAIN(TestExpensesLogic)
#include "tst_expenses_logic.moc"
