/*
 * Exercises the functions behind the employees screens that turn entities into labels, badges and
 * rows, check form input, and build the JSON bodies sent on save. Most tests come in pairs: a slot
 * ending in _data fills a table, and the slot of the same name runs once per row, reading its
 * columns with QFETCH or QTEST. Expected money strings are mostly built with formatCurrency
 * itself, so these tests pin which number gets formatted and not how currency looks. Today's date
 * is passed in as a constant, which keeps results independent of the clock.
 */
#include "features/employees/presentation/employees_logic.h"
#include "shared/theme/app_theme.h"
#include "shared/theme/accent_colors.h"
#include "shared/widgets/formatters.h"

#include <QTest>

#include <limits>

using namespace Qt::StringLiterals;
using namespace kavo;
using namespace kavo::employees;

namespace {

// Baseline record that tests copy and then alter only in the fields they are about. Several
// expectations lean on its values: salary 3500 in sums and editFill, pay day 25 in detailRows, the
// 2024 hire date at the end of editFill. Fields left out here matter too, since detailRows expects
// the notes to be empty.
EmployeeEntity employee()
{
    EmployeeEntity e;
    e.id = 7;
    e.name = u"هبة سمير"_s;
    e.salary = 3500;
    e.payDay = 25;
    e.hireDate = u"2024-02-01"_s;
    e.status = u"active"_s;
    return e;
}

// Compares bodies as serialized text, so key order and number form (0.0 against 0) are part of
// what is checked. fromStdString decodes UTF-8, which keeps the Arabic values intact.
QString dumped(const Json& body) { return QString::fromStdString(body.dump()); }

const QString kToday = u"2026-12-16"_s;

} // namespace

// QTest finds the tests by walking the private slots through the meta-object, so a new test must
// be declared in this section. Each one builds its own entities and form values, so none depends
// on another having run.
class TestEmployeesLogic : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cardTexts_data()
    {
        QTest::addColumn<QString>("job");
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("statusText");
        QTest::newRow("both") << u"كاشير"_s << u"0101"_s << u"active"_s << u"كاشير • 0101"_s << u"نشط"_s;
        QTest::newRow("phone only") << QString() << u"0101"_s << u"inactive"_s << u"0101"_s << u"غير نشط"_s;
        // The capital A is deliberate input: status is matched exactly, so "Active" reads as
        // inactive.
        QTest::newRow("neither") << QString() << QString() << u"Active"_s << u"بدون بيانات إضافية"_s << u"غير نشط"_s;
        // A job title of spaces counts as missing, so the fallback text appears, and an empty
        // status falls to the inactive label.
        QTest::newRow("blank job") << u"  "_s << QString() << QString() << u"بدون بيانات إضافية"_s << u"غير نشط"_s;
    }
    void cardTexts()
    {
        QFETCH(QString, job);
        QFETCH(QString, phone);
        QFETCH(QString, status);
        EmployeeEntity e = employee();
        e.jobTitle = job;
        e.phone = phone;
        e.status = status;
        // QTEST compares the result with the named column of the current row, which saves a
        // separate QFETCH for the expected value.
        QTEST(contactLine(e), "line");
        QTEST(statusBadge(status).text, "statusText");
        QCOMPARE(statusBadge(status).color,
                 status == u"active"_s ? theme::colors::deepTeal : theme::colors::inactiveGrey);
    }

    void balances_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<double>("balance");
        QTest::addColumn<QString>("amount");
        // QTest checks the type of each streamed value against its column, so the theme colours
        // have to be QRgb values for these rows to run.
        QTest::addColumn<QRgb>("color");
        QTest::newRow("due") << u"due"_s << 1250.5 << formatCurrency(1250.5) << theme::colors::danger;
        // The amount is shown without its sign; the label and colour tell an advance from a debt.
        // Here -300 is expected to read exactly like 300.
        QTest::newRow("advance shows no minus") << u"advance"_s << -300.0 << formatCurrency(300.0) << theme::colors::plum;
        // Negative zero compares equal to zero but can still print a minus, so it gets its own
        // row.
        QTest::newRow("negative zero") << u"settled"_s << -0.0 << formatCurrency(0.0) << theme::colors::deepTeal;
        // State matching is case-sensitive: "DUE" is not "due" and takes the same colour as a
        // settled balance, while the amount still shows.
        QTest::newRow("unknown state") << u"DUE"_s << 10.0 << formatCurrency(10.0) << theme::colors::deepTeal;
    }
    void balances()
    {
        QFETCH(QString, state);
        QFETCH(double, balance);
        QFETCH(QString, amount);
        EmployeeEntity e = employee();
        e.balanceState = state;
        // The label is the same for every row because the badge text comes from balanceLabel as
        // stored and is not derived from the state.
        e.balanceLabel = u"مستحق له"_s;
        e.balance = balance;
        const Badge badge = balanceBadge(e);
        QCOMPARE(badge.text, u"مستحق له "_s + amount);
        QTEST(badge.color, "color");
        QVERIFY(!balanceAmount(balance).contains(u'-'));
        // The second detail stat must show the same label and unsigned amount as the badge, so the
        // two places cannot drift apart.
        QCOMPARE(detailStats(e).at(1), (LabelledText{u"مستحق له"_s, amount}));
    }

    void sums()
    {
        EmployeesSummary s;
        s.employeesCount = 1234;
        s.totalSalaries = 1e9 + 0.005;
        s.totalOutstanding = -0.0;
        const QList<LabelledText> stats = listStats(s);
        // A failed QCOMPARE returns from the slot at once, so checking the size first keeps the
        // indexing below within bounds.
        QCOMPARE(stats.size(), 3);
        QCOMPARE(stats[0], (LabelledText{u"عدد الموظفين"_s, formatCompactNumber(std::int64_t{1234})}));
        QCOMPARE(stats[1], (LabelledText{u"إجمالي الرواتب"_s, formatCurrency(1e9 + 0.005)}));
        QCOMPARE(stats[2].label, u"المتبقي"_s);
        EmployeeEntity e = employee();
        e.nextPayDate = u"2026-12-25"_s;
        const QList<Badge> badges = cardBadges(e);
        QCOMPARE(badges.size(), 4);
        QCOMPARE(badges[0].text, u"الراتب "_s + formatCurrency(3500.0));
        QCOMPARE(badges[3].text, u"الصرف 2026-12-25"_s);
    }

    void detailRows_data()
    {
        QTest::addColumn<double>("raise");
        QTest::addColumn<QString>("lastRaise");
        QTest::newRow("never raised") << 0.0 << u"لا توجد"_s;
        // A raise date is set for every row, yet only an amount above zero produces the "amount in
        // date" text; zero and negatives both read as no raise.
        QTest::newRow("a refund-like negative") << -5.0 << u"لا توجد"_s;
        QTest::newRow("raised") << 500.0 << formatCurrency(500.0) + u" في 2026-11-01"_s;
    }
    void detailRows()
    {
        QFETCH(double, raise);
        EmployeeEntity e = employee();
        e.lastRaiseAmount = raise;
        e.lastRaiseDate = u"2026-11-01"_s;
        e.nextPayDate = u"2026-12-25"_s;
        e.daysUntilLabel = u"بعد 9 أيام"_s;
        // The namespace is needed because this slot has the same name as the free function and
        // would hide it in an unqualified call.
        const QList<LabelledText> rows = employees::detailRows(e);
        QCOMPARE(rows.size(), 12);
        QCOMPARE(rows[3].value, u"25 من كل شهر"_s);
        QTEST(rows[6].value, "lastRaise");
        QCOMPARE(rows[7].value, u"2026-12-25 • بعد 9 أيام"_s);
        // Empty notes still take up a row with an empty value, so the count stays at 12 and the
        // positions checked above do not shift.
        QCOMPARE(rows[11], (LabelledText{u"الملاحظات"_s, QString()}));
    }

    void paymentCards_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("badge");
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("meta");
        QTest::addColumn<QString>("reference");
        QTest::addColumn<QString>("notes");
        QTest::addColumn<QString>("noteLine");
        QTest::newRow("salary, all parts") << u"salary"_s << u"راتب"_s << u"الخزنة"_s << u"مدير"_s
                                           << u"2026-12-01 • الخزنة • مدير"_s << u"R1"_s << u"دفعة"_s << u"R1 • دفعة"_s;
        // Missing parts are dropped together with their separator: with no account and no user
        // only the date remains, with no trailing bullet.
        QTest::newRow("withdrawal, date only") << u"withdrawal"_s << u"سلفة"_s << QString() << QString() << u"2026-12-01"_s
                                               << QString() << QString() << QString();
        QTest::newRow("deduction, user only") << u"deduction"_s << u"خصم"_s << QString() << u"مدير"_s
                                              << u"2026-12-01 • مدير"_s << QString() << u"تأخير"_s << u"تأخير"_s;
        // A type the badge does not know gets the salary label instead of an empty one.
        QTest::newRow("unknown type") << u"refund"_s << u"راتب"_s << QString() << QString() << u"2026-12-01"_s
                                      << u"R2"_s << QString() << u"R2"_s;
    }
    void paymentCards()
    {
        QFETCH(QString, type);
        EmployeePaymentEntity p;
        p.type = type;
        p.paymentDate = u"2026-12-01"_s;
        QFETCH(QString, account);
        QFETCH(QString, user);
        QFETCH(QString, reference);
        QFETCH(QString, notes);
        p.cashAccountName = account;
        p.userName = user;
        p.reference = reference;
        p.notes = notes;
        QTEST(paymentTypeBadge(type).text, "badge");
        QTEST(paymentMetaLine(p), "meta");
        QTEST(paymentNoteLine(p), "noteLine");
    }

    void employeeRules_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("salary");
        QTest::addColumn<QString>("payDay");
        QTest::addColumn<bool>("nameOk");
        QTest::addColumn<bool>("salaryOk");
        QTest::addColumn<bool>("payDayOk");
        QTest::newRow("valid") << u"أحمد"_s << u"3500"_s << u"1"_s << true << true << true;
        // Covers three rules at once: a name of spaces is missing, a salary of 0 is allowed, and
        // blanks around the pay day are ignored, so " 31 " passes as the upper bound.
        QTest::newRow("blank name") << u"   "_s << u"0"_s << u" 31 "_s << false << true << true;
        QTest::newRow("empty salary") << u"a"_s << QString() << u"1"_s << true << false << true;
        QTest::newRow("negative salary") << u"a"_s << u"-1"_s << u"1"_s << true << false << true;
        QTest::newRow("NaN") << u"a"_s << u"NaN"_s << u"1"_s << true << false << true;
        QTest::newRow("Infinity") << u"a"_s << u"Infinity"_s << u"1"_s << true << false << true;
        // 1e400 is written as a valid number but exceeds the range of a double, so it has to be
        // refused like Infinity.
        QTest::newRow("huge exponent") << u"a"_s << u"1e400"_s << u"1"_s << true << false << true;
        QTest::newRow("comma") << u"a"_s << u"3,500"_s << u"1"_s << true << false << true;
        // Arabic-Indic digits are refused in both numeric fields, even though the interface text
        // is Arabic.
        QTest::newRow("arabic digits") << u"a"_s << u"٣٥٠٠"_s << u"١"_s << true << false << false;
        QTest::newRow("pay day 0") << u"a"_s << u"1"_s << u"0"_s << true << true << false;
        QTest::newRow("pay day 32") << u"a"_s << u"1"_s << u"32"_s << true << true << false;
        QTest::newRow("pay day 1.5") << u"a"_s << u"1"_s << u"1.5"_s << true << true << false;
        QTest::newRow("pay day empty") << u"a"_s << u"1"_s << QString() << true << true << false;
        // Too large for a 64-bit integer, so it must fail as a parse error and never wrap into the
        // range 1 to 31.
        QTest::newRow("pay day beyond int64") << u"a"_s << u"1"_s << u"99999999999999999999"_s << true << true << false;
    }
    void employeeRules()
    {
        EmployeeFormValues v = newEmployeeValues(kToday);
        QFETCH(QString, name);
        QFETCH(QString, salary);
        QFETCH(QString, payDay);
        v.name = name;
        v.salary = salary;
        v.payDay = payDay;
        const EmployeeFormErrors errors = validateEmployee(v);
        QFETCH(bool, nameOk);
        QFETCH(bool, salaryOk);
        QFETCH(bool, payDayOk);
        // nullopt means the field has no error. All three fields are compared in every row, so a
        // bad value in one must not raise a message on another.
        QCOMPARE(errors.name, nameOk ? std::nullopt : std::optional(u"الاسم مطلوب"_s));
        QCOMPARE(errors.salary, salaryOk ? std::nullopt : std::optional(u"أدخل راتبًا صحيحًا"_s));
        QCOMPARE(errors.payDay, payDayOk ? std::nullopt : std::optional(u"يجب أن يكون بين 1 و31"_s));
    }

    void employeePayload()
    {
        EmployeeFormValues v = newEmployeeValues(kToday);
        v.name = u"  أحمد  "_s;
        v.salary = u" 0 "_s;
        v.payDay = u" 31 "_s;
        // The hire date is only trimmed; text that is no date goes into the body as typed.
        v.hireDate = u" not a date "_s;
        v.notes = u" ملاحظة "_s;
        QCOMPARE(dumped(buildEmployeePayload(v)),
                 uR"({"name":"أحمد","phone":"","job_title":"","salary":0.0,"pay_day":31,"hire_date":"not a date","status":"active","notes":"ملاحظة"})"_s);
        // Salary is sent as a floating-point number (0.0) while the pay day must be stored as an
        // integer.
        QVERIFY(buildEmployeePayload(v)["pay_day"].is_number_integer());
    }

    void editFill()
    {
        EmployeeEntity e = employee();
        e.status = u"inactive"_s;
        e.hireDate.clear();
        const EmployeeFormValues v = valuesFromEmployee(e, kToday);
        // The salary is filled in with a dot, two decimals and no grouping, because validation
        // refuses a comma: "3,500.00" would block saving an untouched form.
        QCOMPARE(v.salary, u"3500.00"_s);
        QCOMPARE(v.payDay, u"25"_s);
        // An empty stored hire date is replaced by today's date, whereas the last check of this
        // test shows that a stored one is kept.
        QCOMPARE(v.hireDate, kToday);
        QCOMPARE(v.status, u"inactive"_s);
        // Saving unchanged sends the stored figures back as numbers.
        const Json body = buildEmployeePayload(v);
        QCOMPARE(body["salary"].get<double>(), 3500.0);
        QCOMPARE(body["pay_day"].get<std::int64_t>(), 25);
        QCOMPARE(QString::fromStdString(body["hire_date"].get<std::string>()), kToday);
        QCOMPARE(valuesFromEmployee(employee(), kToday).hireDate, u"2024-02-01"_s);
    }

    void paymentRules_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<bool>("hasAccount");
        QTest::addColumn<bool>("amountOk");
        QTest::addColumn<bool>("accountOk");
        QTest::newRow("salary") << u"salary"_s << u" 12.5 "_s << true << true << true;
        QTest::newRow("salary without account") << u"salary"_s << u"12.5"_s << false << true << false;
        QTest::newRow("bonus without account") << u"bonus"_s << u"1"_s << false << true << false;
        // A deduction is the one type in this table accepted with no account; salary and bonus
        // without one are refused.
        QTest::newRow("deduction without account") << u"deduction"_s << u"1"_s << false << true << true;
        // Unlike an employee's salary, a payment amount has to be above zero.
        QTest::newRow("zero") << u"salary"_s << u"0"_s << true << false << true;
        QTest::newRow("negative") << u"salary"_s << u"-5"_s << true << false << true;
        QTest::newRow("comma") << u"salary"_s << u"12,5"_s << true << false << true;
        QTest::newRow("NaN") << u"salary"_s << u"NaN"_s << true << false << true;
        QTest::newRow("Infinity") << u"salary"_s << u"Infinity"_s << true << false << true;
        QTest::newRow("empty") << u"withdrawal"_s << QString() << true << false << true;
        // The amount is tested as parsed, before any rounding to two decimals, so even 1e-300
        // counts as positive.
        QTest::newRow("tiny") << u"commission"_s << u"1e-300"_s << true << true << true;
    }
    void paymentRules()
    {
        PaymentFormValues v;
        QFETCH(QString, type);
        QFETCH(QString, amount);
        QFETCH(bool, hasAccount);
        v.type = type;
        v.amount = amount;
        if (hasAccount)
            v.cashAccountId = 3;
        const PaymentFormErrors errors = validatePayment(v);
        QFETCH(bool, amountOk);
        QFETCH(bool, accountOk);
        QCOMPARE(errors.amount, amountOk ? std::nullopt : std::optional(u"أدخل مبلغًا صحيحًا"_s));
        QCOMPARE(errors.cashAccount, accountOk ? std::nullopt : std::optional(u"اختر الصندوق"_s));
    }

    void paymentPayload_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("json");
        QTest::newRow("salary keeps its account")
            << u"salary"_s
            << uR"({"amount":12.5,"payment_date":"16/12","type":"salary","reference":"R-1","notes":"","cash_account_id":4})"_s;
        // The form still holds account 4 when this row runs, as after switching type with an
        // account already chosen. The body must carry 0, and the key stays present.
        QTest::newRow("deduction never names one")
            << u"deduction"_s
            << uR"({"amount":12.5,"payment_date":"16/12","type":"deduction","reference":"R-1","notes":"","cash_account_id":0})"_s;
    }
    void paymentPayload()
    {
        PaymentFormValues v;
        QFETCH(QString, type);
        v.type = type;
        v.amount = u" 12.5 "_s;
        v.paymentDate = u" 16/12 "_s;
        v.reference = u" R-1 "_s;
        v.notes = u"  "_s;
        v.cashAccountId = 4;
        QTEST(dumped(buildPaymentPayload(v)), "json");
    }

    void movementTypes()
    {
        QStringList values;
        // Qualified for the same reason as in detailRows: the slot's own name would be found
        // first. The loop ties each type's flag to requiresCashAccount, so the list and the rule
        // must agree.
        for (const MovementType& t : employees::movementTypes()) {
            values << t.value;
            QCOMPARE(t.needsCashAccount, requiresCashAccount(t.value));
        }
        QCOMPARE(values, (QStringList{u"salary"_s, u"withdrawal"_s, u"deduction"_s, u"bonus"_s, u"commission"_s}));
        CashAccountEntity a;
        a.id = 9;
        QCOMPARE(preselectedAccount({}), std::nullopt);
        QCOMPARE(preselectedAccount({a}), std::optional<std::int64_t>(9));
        // An account is preselected only when the list has exactly one entry. The count decides,
        // not distinct ids, so the same account twice still gives no choice.
        QCOMPARE(preselectedAccount({a, a}), std::nullopt);
    }

    void raisePreview_data()
    {
        QTest::addColumn<double>("salary");
        QTest::addColumn<QString>("increase");
        QTest::addColumn<double>("after");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("amount") << 3500.0 << u"500"_s << 4000.0 << true;
        QTest::newRow("blanks around") << 3500.0 << u"  250.75 "_s << 3750.75 << true;
        QTest::newRow("not a number") << 3500.0 << u"abc"_s << 3500.0 << false;
        QTest::newRow("empty") << 3500.0 << QString() << 3500.0 << false;
        // Preview and rule work separately: -500 is parsed and shown as 3000, yet the rule rejects
        // it. Input that is not a finite number leaves the salary unchanged in the preview.
        QTest::newRow("negative lowers the preview") << 3500.0 << u"-500"_s << 3000.0 << false;
        QTest::newRow("zero") << 3500.0 << u"0"_s << 3500.0 << false;
        QTest::newRow("NaN") << 3500.0 << u"NaN"_s << 3500.0 << false;
        QTest::newRow("Infinity") << 3500.0 << u"Infinity"_s << 3500.0 << false;
        QTest::newRow("cents") << 1000.1 << u"0.2"_s << 1000.3 << true;
    }
    void raisePreview()
    {
        QFETCH(double, salary);
        QFETCH(QString, increase);
        QFETCH(double, after);
        QFETCH(bool, accepted);
        // The preview is shown as currency: compare what the user reads.
        QCOMPARE(formatCurrency(salaryAfterRaise(salary, increase)), formatCurrency(after));
        QCOMPARE(increaseRule(increase), accepted ? std::nullopt : std::optional(u"أدخل قيمة زيادة صحيحة"_s));
    }

    void raisePreviewRounding()
    {
        // Half a piastre rounds away from zero on the shown sum, not on the two parts apart.
        QCOMPARE(formatCurrency(salaryAfterRaise(0.25, u"0.25"_s)), formatCurrency(0.5));
        // 1000.125 is exact in binary, so this is a true halfway case: it must give 1000.13, where
        // rounding half to even would give 1000.12.
        QCOMPARE(formatCurrency(salaryAfterRaise(1000.0, u"0.125"_s)), formatCurrency(1000.13));
        const double max = std::numeric_limits<double>::max();
        // Both operands are finite, but their sum exceeds the largest double. The check asks only
        // that formatting the result still yields some text.
        QVERIFY(!formatCurrency(salaryAfterRaise(max, u"1.7e308"_s)).isEmpty());
    }
};

// Runs the tests under QCoreApplication, so no display or window system is needed; the colours are
// compared as plain values.
QTEST_GUILESS_MAIN(TestEmployeesLogic)
#include "tst_employees_logic.moc"
