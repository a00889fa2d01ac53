/*
 * Checks how cash accounts, expenses and employees are read from JSON, by comparing name=value
 * lines made from each record with the lines a row expects. The describe overloads produce the
 * lines and call each other for nested records and lists, while readerOf ties each one to the
 * record's fromJson. Readers for single objects sit in a table that serves two tests; the account
 * list has its own reader, which read() picks by name. Many rows concern bad input: one wrong
 * value deep inside refuses the whole answer. The last test checks the starting values of records
 * made without JSON.
 */
#include "record_fields.h"
#include "shared/models/finance_records.h"

#include <QMap>
#include <QTest>

using namespace recordtest;

namespace {

// The rows expect manager_id=none for an absent manager but balance=0 for an absent balance: the
// id is optional, the amounts are not.
void describe(Fields& f, const CashAccountEntity& a)
{
    f.add(QStringLiteral("id"), a.id);
    f.add(QStringLiteral("name"), a.name);
    f.add(QStringLiteral("manager_name"), a.managerName);
    f.add(QStringLiteral("opening_balance"), a.openingBalance);
    f.add(QStringLiteral("balance"), a.balance);
    f.add(QStringLiteral("manager_id"), a.managerId);
    f.add(QStringLiteral("transactions_total"), a.transactionsTotal);
    f.add(QStringLiteral("created_at"), a.createdAt);
    f.add(QStringLiteral("updated_at"), a.updatedAt);
}

// Short names for longer JSON keys: transactions_count appears as count, total_in as in,
// net_transactions as net. Inside the details they carry the summary prefix.
void describe(Fields& f, const CashAccountSummaryEntity& s)
{
    f.add(QStringLiteral("count"), s.transactionsCount);
    f.add(QStringLiteral("in"), s.totalIn);
    f.add(QStringLiteral("out"), s.totalOut);
    f.add(QStringLiteral("net"), s.netTransactions);
}

// Holds the unsigned amount with a direction beside it. signed_amount, account_id and the user's
// id give no line, though rows below expect a refusal when any of them is text.
void describe(Fields& f, const CashTransactionEntity& t)
{
    f.add(QStringLiteral("amount"), t.amount);
    f.add(QStringLiteral("direction"), t.direction);
    f.add(QStringLiteral("category_label"), t.categoryLabel);
    f.add(QStringLiteral("description"), t.description);
    f.add(QStringLiteral("created_at"), t.createdAt);
    f.add(QStringLiteral("user.name"), t.userName);
}

// The filters are compared by no line, but the overload is still needed: readerOf calls describe
// for each type in the table, and this type is there so that its refusal of other input is tested.
void describe(Fields&, const CashAccountFiltersEntity&) {}

// The prefixes keep equal names apart, for example account.created_at and
// transactions[0].created_at. The filters are not described here; their effect is visible just in
// whether the details are read or refused.
void describe(Fields& f, const CashAccountDetailsEntity& d)
{
    f.nested(QStringLiteral("account"), d.account, [](Fields& g, const CashAccountEntity& a) { describe(g, a); });
    f.nested(QStringLiteral("summary"), d.summary, [](Fields& g, const CashAccountSummaryEntity& s) { describe(g, s); });
    f.list(QStringLiteral("transactions"), d.transactions, [](Fields& g, const CashTransactionEntity& t) { describe(g, t); });
}

// An absent cash account reads as none and an absent user as 0, so the two ids must not be treated
// alike when a row is added.
void describe(Fields& f, const ExpenseEntity& e)
{
    f.add(QStringLiteral("id"), e.id);
    f.add(QStringLiteral("title"), e.title);
    f.add(QStringLiteral("description"), e.description);
    f.add(QStringLiteral("amount"), e.amount);
    f.add(QStringLiteral("expense_date"), e.expenseDate);
    f.add(QStringLiteral("priority"), e.priority);
    f.add(QStringLiteral("cash_account.id"), e.cashAccountId);
    f.add(QStringLiteral("cash_account.name"), e.cashAccountName);
    f.add(QStringLiteral("user.id"), e.userId);
    f.add(QStringLiteral("user.name"), e.userName);
}

void describe(Fields& f, const ExpenseSummary& s)
{
    f.add(QStringLiteral("total"), s.totalAmount);
    f.add(QStringLiteral("critical"), s.criticalTotal);
    f.add(QStringLiteral("important"), s.importantTotal);
    f.add(QStringLiteral("optional"), s.optionalTotal);
}

// Two totals meet here. The plain total counts expenses across pages, while summary.total is a sum
// of money; in the full row they are 250 and 900.
void describe(Fields& f, const ExpensesListResult& r)
{
    f.list(QStringLiteral("items"), r.items, [](Fields& g, const ExpenseEntity& e) { describe(g, e); });
    f.add(QStringLiteral("page"), r.page);
    f.add(QStringLiteral("last_page"), r.lastPage);
    f.add(QStringLiteral("total"), r.total);
    f.nested(QStringLiteral("summary"), r.summary, [](Fields& g, const ExpenseSummary& s) { describe(g, s); });
}

// employee_id and cash_transaction_id are not listed, but a text in either still makes the
// payment, and the employee holding it, fail to read.
void describe(Fields& f, const EmployeePaymentEntity& p)
{
    f.add(QStringLiteral("amount"), p.amount);
    f.add(QStringLiteral("payment_date"), p.paymentDate);
    f.add(QStringLiteral("type"), p.type);
    f.add(QStringLiteral("reference"), p.reference);
    f.add(QStringLiteral("notes"), p.notes);
    f.add(QStringLiteral("cash_account.name"), p.cashAccountName);
    f.add(QStringLiteral("user.name"), p.userName);
}

// Four keys of the full JSON have no line: accrued_carry, days_until_pay, last_pay_date and
// next_pay_label. Rows below show that they differ: the first two must be numbers, the last two
// may be of other kinds.
void describe(Fields& f, const EmployeeEntity& e)
{
    f.add(QStringLiteral("id"), e.id);
    f.add(QStringLiteral("name"), e.name);
    f.add(QStringLiteral("phone"), e.phone);
    f.add(QStringLiteral("job_title"), e.jobTitle);
    f.add(QStringLiteral("salary"), e.salary);
    f.add(QStringLiteral("pay_day"), e.payDay);
    f.add(QStringLiteral("salary_effective_date"), e.salaryEffectiveDate);
    f.add(QStringLiteral("last_raise_amount"), e.lastRaiseAmount);
    f.add(QStringLiteral("last_raise_date"), e.lastRaiseDate);
    f.add(QStringLiteral("hire_date"), e.hireDate);
    f.add(QStringLiteral("status"), e.status);
    f.add(QStringLiteral("notes"), e.notes);
    f.add(QStringLiteral("paid_month"), e.paidMonth);
    f.add(QStringLiteral("total_paid"), e.totalPaid);
    f.add(QStringLiteral("total_deductions"), e.totalDeductions);
    f.add(QStringLiteral("accrued_total"), e.accruedTotal);
    f.add(QStringLiteral("balance"), e.balance);
    f.add(QStringLiteral("balance_state"), e.balanceState);
    f.add(QStringLiteral("balance_label"), e.balanceLabel);
    f.add(QStringLiteral("next_pay_date"), e.nextPayDate);
    f.add(QStringLiteral("days_until_label"), e.daysUntilLabel);
    f.list(QStringLiteral("payments"), e.payments, [](Fields& g, const EmployeePaymentEntity& p) { describe(g, p); });
}

// The month's paid sum and the deductions have no line, yet as text they refuse the list.
void describe(Fields& f, const EmployeesSummary& s)
{
    f.add(QStringLiteral("count"), s.employeesCount);
    f.add(QStringLiteral("salaries"), s.totalSalaries);
    f.add(QStringLiteral("outstanding"), s.totalOutstanding);
}

// Unlike the expenses, the employees list gives no page, last_page or total line. A page given as
// text is refused all the same.
void describe(Fields& f, const EmployeesListResult& r)
{
    f.list(QStringLiteral("items"), r.items, [](Fields& g, const EmployeeEntity& e) { describe(g, e); });
    f.nested(QStringLiteral("summary"), r.summary, [](Fields& g, const EmployeesSummary& s) { describe(g, s); });
}

// The describe call is resolved for each record type when the template is used, but it can find
// just the overloads declared above, since lookup by argument type skips the unnamed namespace. A
// new overload therefore belongs before this template.
template <class Rec>
Reader readerOf()
{
    return reader(&Rec::fromJson, [](Fields& f, const Rec& r) { describe(f, r); });
}

// Written by hand because the answer is an array, while readerOf expects a fromJson that makes one
// record. The name accounts is given here, so the lines read accounts.count and accounts[0].id. A
// refused list is not handled in this function; that is left to the check that calls the reader.
Reader accountList()
{
    return [](const Json& j) {
        Fields f;
        f.list(QStringLiteral("accounts"), CashAccountEntity::listFromJson(j),
               [](Fields& g, const CashAccountEntity& a) { describe(g, a); });
        return f;
    };
}

// Readers that take one object; the account list answer is a list and is tested on its own.
const ReaderTable& readers()
{
    // Built once, on the first call, and returned by reference afterwards. The keys must match the
    // reader names in the rows, otherwise read() gets an empty reader.
    static const ReaderTable table{
        {QStringLiteral("account"), readerOf<CashAccountEntity>()},
        {QStringLiteral("account_summary"), readerOf<CashAccountSummaryEntity>()},
        {QStringLiteral("filters"), readerOf<CashAccountFiltersEntity>()},
        {QStringLiteral("transaction"), readerOf<CashTransactionEntity>()},
        {QStringLiteral("details"), readerOf<CashAccountDetailsEntity>()},
        {QStringLiteral("expense"), readerOf<ExpenseEntity>()},
        {QStringLiteral("expense_summary"), readerOf<ExpenseSummary>()},
        {QStringLiteral("expenses"), readerOf<ExpensesListResult>()},
        {QStringLiteral("payment"), readerOf<EmployeePaymentEntity>()},
        {QStringLiteral("employee"), readerOf<EmployeeEntity>()},
        {QStringLiteral("employees_summary"), readerOf<EmployeesSummary>()},
        {QStringLiteral("employees"), readerOf<EmployeesListResult>()},
    };
    return table;
}

} // namespace

// Qt Test finds the data for a slot by adding _data to its name: read_data fills the table and
// read runs once for each of its rows.
class TestFinanceRecords : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void read_data()
    {
        // Adds the columns that read() fetches by name: reader, input and expected. It must run
        // before the first row, because Qt Test needs the columns first.
        addReadColumns();
        const auto row = readRow;
        // A refusal has the same type as a list of expected lines, so it can stand in the expected
        // column.
        const QStringList fail = readFailure();

        row("account full", "account",
            R"({"id":1,"name":"الخزينة","manager_name":"منى","opening_balance":1000,"balance":1500.25,"manager_id":4,
                "transactions_total":500.25,"created_at":"2024-01-01","updated_at":"2024-02-01"})",
            fields({"id=1", "name=الخزينة", "manager_name=منى", "opening_balance=1000", "balance=1500.25",
                    "manager_id=4", "transactions_total=500.25", "created_at=2024-01-01", "updated_at=2024-02-01"}));
        // An empty object is read, not refused: zero, none and empty text stand in for what was
        // not given.
        row("account empty", "account", "{}", fields({"id=0", "manager_id=none", "balance=0", "updated_at="}));
        row("account balance as text fails", "account", R"({"balance":"1"})", fail);
        row("account manager as text fails", "account", R"({"manager_id":"4"})", fail);

        // Null counts as a list without accounts, the same as an empty array in the next row.
        row("accounts null is empty", "account_list", "null", fields({"accounts.count=0"}));
        row("accounts empty list", "account_list", "[]", fields({"accounts.count=0"}));
        // The order of the array is kept. Account 3 comes before account 1, so sorting by id or by
        // name would break this row.
        row("accounts in order", "account_list", R"([{"id":3,"name":"ب"},{"id":1,"name":"أ"}])",
            fields({"accounts.count=2", "accounts[0].id=3", "accounts[1].id=1", "accounts[1].name=أ"}));
        // The array has to be the answer itself; an object that holds a list under items is
        // refused.
        row("accounts object fails", "account_list", R"({"items":[]})", fail);
        row("accounts text fails", "account_list", R"("x")", fail);
        // The first element is valid, yet the null after it refuses the whole list instead of
        // being skipped. The two rows after this do the same for a number and for a wrong balance.
        row("accounts null element fails", "account_list", R"([{"id":1},null])", fail);
        row("accounts number element fails", "account_list", R"([1])", fail);
        row("accounts bad element fails", "account_list", R"([{"id":1},{"balance":"2"}])", fail);

        row("transaction full", "transaction",
            R"({"id":1,"account_id":2,"amount":50,"signed_amount":-50,"direction":"out","category":"expense",
                "category_label":"مصروف","description":"كهرباء","created_at":"2024-01-01","user":{"id":3,"name":"علي"}})",
            fields({"amount=50", "direction=out", "category_label=مصروف", "description=كهرباء",
                    "created_at=2024-01-01", "user.name=علي"}));
        // An absent direction reads as in. The next row shows the limit of that rule: an empty
        // text was given, so it is kept and not replaced.
        row("transaction without direction reads in", "transaction", "{}", fields({"direction=in", "user.name="}));
        row("transaction empty direction stays empty", "transaction", R"({"direction":""})", fields({"direction="}));
        row("transaction signed amount as text fails", "transaction", R"({"signed_amount":"5"})", fail);
        row("transaction account id as text fails", "transaction", R"({"account_id":"2"})", fail);
        row("transaction user id as text fails", "transaction", R"({"user":{"id":"3"}})", fail);
        row("transaction user as list fails", "transaction", R"({"user":[]})", fail);

        // The first movement has no direction and so reads as in; the second says out. Both
        // amounts are positive, so the direction alone tells them apart.
        row("details full", "details",
            R"({"account":{"id":1,"name":"الخزينة"},"summary":{"transactions_count":2,"total_in":100,"total_out":30,
                "net_transactions":70},"filters":{"date_from":"","date_to":"","search":"","category":"","limit":100},
                "transactions":[{"amount":100},{"amount":30,"direction":"out"}]})",
            fields({"account.id=1", "account.name=الخزينة", "summary.count=2", "summary.in=100", "summary.out=30",
                    "summary.net=70", "transactions.count=2", "transactions[0].direction=in",
                    "transactions[1].direction=out"}));
        row("details empty", "details", "{}",
            fields({"account.id=0", "summary.count=0", "summary.net=0", "transactions.count=0"}));
        // Compare with the next row: the filters' limit must be a number, while search may be a
        // number and category even a list, and the details are still read.
        row("details filter limit as text fails", "details", R"({"filters":{"limit":"100"}})", fail);
        row("details filter texts of any kind", "details", R"({"filters":{"search":5,"category":[1]}})",
            fields({"account.id=0"}));
        row("details filters as list fails", "details", R"({"filters":[]})", fail);
        // The second movement carries its amount as text, which refuses the account and the first
        // movement with it.
        row("details bad movement fails", "details", R"({"transactions":[{"amount":1},{"amount":"2"}]})", fail);
        row("details null movement fails", "details", R"({"transactions":[null]})", fail);
        row("details account as text fails", "details", R"({"account":"1"})", fail);

        row("expense full", "expense",
            R"({"id":4,"title":"كهرباء","description":"فاتورة","amount":250.75,"expense_date":"2024-03-01",
                "priority":"critical","cash_transaction_id":12,"cash_account":{"id":1,"name":"الخزينة"},
                "user":{"id":3,"name":"علي"}})",
            fields({"id=4", "title=كهرباء", "description=فاتورة", "amount=250.75", "expense_date=2024-03-01",
                    "priority=critical", "cash_account.id=1", "cash_account.name=الخزينة", "user.id=3",
                    "user.name=علي"}));
        // The priority has no default and stays empty, unlike an employee's status or a payment's
        // type.
        row("expense empty", "expense", "{}", fields({"cash_account.id=none", "user.id=0", "priority="}));
        // The transaction id is not part of the compared lines, so this refusal is the one sign
        // that its kind is checked.
        row("expense cash transaction as text fails", "expense", R"({"cash_transaction_id":"12"})", fail);
        row("expense cash account id as text fails", "expense", R"({"cash_account":{"id":"1"}})", fail);

        // Without pagination the list is taken as a single page and the total is the number of
        // items: two items give page=1, last_page=1 and total=2.
        row("expenses without pagination or summary", "expenses", R"({"items":[{"id":1},{"id":2}]})",
            fields({"page=1", "last_page=1", "total=2", "items.count=2", "summary.total=0", "summary.critical=0",
                    "summary.important=0", "summary.optional=0"}));
        // A given pagination wins over the counting: the total is 250 although just one item is in
        // the answer.
        row("expenses full", "expenses",
            R"({"pagination":{"page":2,"last_page":3,"total":250},"summary":{"total_amount":900,"critical_total":500,
                "important_total":300,"optional_total":100},"items":[{"id":7}]})",
            fields({"page=2", "last_page=3", "total=250", "items[0].id=7", "summary.total=900", "summary.critical=500",
                    "summary.important=300", "summary.optional=100"}));
        // A null pagination acts like an absent one, so an empty list gives total=0.
        row("expenses pagination null", "expenses", R"({"pagination":null,"items":[]})", fields({"page=1", "total=0"}));
        row("expenses total as text fails", "expenses", R"({"pagination":{"total":"5"}})", fail);
        row("expenses summary as list fails", "expenses", R"({"summary":[]})", fail);
        row("expenses bad row fails", "expenses", R"({"items":[{"id":1},{"amount":"1"}]})", fail);

        // The pay day starts at 1, not at 0, which keeps it a real day of the month, and the
        // status starts as active.
        row("employee defaults", "employee", "{}",
            fields({"id=0", "pay_day=1", "status=active", "salary=0", "balance=0", "payments.count=0"}));
        // Null falls back to the same defaults as an absent key. The next row shows that an empty
        // status does not.
        row("employee null status and pay day", "employee", R"({"status":null,"pay_day":null})",
            fields({"status=active", "pay_day=1"}));
        row("employee empty status stays empty", "employee", R"({"status":""})", fields({"status="}));
        // Uses different values in nearly every field, so that a swapped pair would show. The
        // second payment has just an amount: its type falls back to salary and its user name is
        // empty, while the first keeps its own type, advance.
        row("employee full", "employee",
            R"({"id":5,"name":"حسن","phone":"011","job_title":"محاسب","salary":6000,"pay_day":25,
                "salary_effective_date":"2024-01-01","accrued_carry":10,"last_raise_amount":500,
                "last_raise_date":"2023-12-01","hire_date":"2020-05-01","status":"inactive","notes":"n",
                "paid_month":3000,"total_paid":50000,"total_deductions":200,"last_pay_date":"2024-02-25",
                "accrued_total":53000,"balance":3000,"balance_state":"due","balance_label":"مستحق",
                "next_pay_date":"2024-03-25","next_pay_label":"x","days_until_pay":5,"days_until_label":"بعد 5 أيام",
                "payments":[{"id":1,"employee_id":5,"amount":3000,"payment_date":"2024-02-25","type":"advance",
                             "reference":"R1","notes":"","cash_account":{"id":1,"name":"الخزينة"},
                             "cash_transaction_id":9,"user":{"id":3,"name":"علي"}},{"amount":1}]})",
            fields({"id=5", "name=حسن", "phone=011", "job_title=محاسب", "salary=6000", "pay_day=25",
                    "salary_effective_date=2024-01-01", "last_raise_amount=500", "last_raise_date=2023-12-01",
                    "hire_date=2020-05-01", "status=inactive", "notes=n", "paid_month=3000", "total_paid=50000",
                    "total_deductions=200", "accrued_total=53000", "balance=3000", "balance_state=due",
                    "balance_label=مستحق", "next_pay_date=2024-03-25", "days_until_label=بعد 5 أيام",
                    "payments.count=2", "payments[0].amount=3000", "payments[0].payment_date=2024-02-25",
                    "payments[0].type=advance", "payments[0].reference=R1", "payments[0].cash_account.name=الخزينة",
                    "payments[0].user.name=علي", "payments[1].type=salary", "payments[1].user.name="}));
        // This number and the one in the next row are not compared anywhere, but text in their
        // place still refuses the employee.
        row("employee accrued carry as text fails", "employee", R"({"accrued_carry":"1"})", fail);
        row("employee days until pay as text fails", "employee", R"({"days_until_pay":"5"})", fail);
        row("employee pay day as text fails", "employee", R"({"pay_day":"25"})", fail);
        // Texts that are not compared may hold a list or an object without harm, in contrast to
        // the two numbers above.
        row("employee unkept texts of any kind", "employee", R"({"last_pay_date":[1],"next_pay_label":{}})",
            fields({"id=0"}));
        // The fault is in the second payment, in an id that gives no line, and it still refuses
        // the employee.
        row("employee bad payment fails", "employee", R"({"payments":[{"amount":1},{"cash_transaction_id":"9"}]})", fail);
        row("employee payment cash account as text fails", "employee", R"({"payments":[{"cash_account":"x"}]})", fail);
        row("payment without type reads salary", "payment", R"({"type":null})", fields({"type=salary"}));
        row("payment empty type stays empty", "payment", R"({"type":""})", fields({"type="}));
        row("payment employee id as text fails", "payment", R"({"employee_id":"5"})", fail);

        // total_paid_this_month is part of the JSON but has no expected line, because the
        // description leaves it out.
        row("employees full", "employees",
            R"({"pagination":{"page":1,"last_page":1,"total":2},"summary":{"employees_count":2,"total_salaries":9000,
                "total_paid_this_month":3000,"total_outstanding":1500,"total_deductions":0},
                "items":[{"id":1},{"id":2,"status":"inactive"}]})",
            fields({"items.count=2", "items[1].status=inactive", "summary.count=2", "summary.salaries=9000",
                    "summary.outstanding=1500"}));
        row("employees empty", "employees", "{}", fields({"items.count=0", "summary.count=0"}));
        row("employees page as text fails", "employees", R"({"pagination":{"page":"1"}})", fail);
        row("employees unkept summary total as text fails", "employees",
            R"({"summary":{"total_paid_this_month":"1"}})", fail);
        row("employees unkept deductions as text fails", "employees", R"({"summary":{"total_deductions":"1"}})", fail);
        // The fault lies two levels down: a null payment refuses its employee, and that refuses
        // the list with the valid first employee in it.
        row("employees bad payment fails the list", "employees", R"({"items":[{"id":1},{"payments":[null]}]})", fail);
    }

    void read()
    {
        // The fetched names and types must match the columns set up before the rows, or Qt Test
        // stops the test at run time.
        QFETCH(QString, reader);
        QFETCH(QByteArray, input);
        QFETCH(QStringList, expected);
        // The account list is chosen here because it is not in the table. For a name the table
        // does not know, value() returns an empty reader.
        const Reader r = reader == QLatin1String("account_list") ? accountList() : readers().value(reader);
        // Stops a row with a mistyped reader name with a plain failure, before the empty reader
        // would be called.
        QVERIFY(r);
        check(r, input, expected);
    }

    // The table leaves out the account list, which accepts an array and null and so does not fit a
    // test that wants both turned down.
    void refusesNonObjects_data() { addReaderRows(readers()); }
    void refusesNonObjects() { checkRefusesNonObjectsRow(readers()); }

    // Records are also filled without JSON, so their starting values have to agree with the
    // defaults expected in the rows above.
    void builtFromValues()
    {
        // The offline details: an account, a summary made from its values, no movements.
        CashAccountEntity account;
        account.id = 2;
        // The summary is filled by position: count, in, out, net. With nothing in and 40 out the
        // net is 0 - 40 = -40; swapping two of the doubles would still compile, so totalOut is
        // compared below.
        const CashAccountDetailsEntity details{account, CashAccountSummaryEntity{0, 0.0, 40.0, -40.0}, {}};
        QCOMPARE(details.account.id, 2);
        QCOMPARE(details.summary.totalOut, 40.0);
        QVERIFY(details.transactions.isEmpty());

        // Made without any value, so the compared numbers come from the type itself. An empty
        // result is page 1 of 1, not page 0, and matches what the reader gives when there is no
        // pagination.
        const ExpensesListResult empty;
        QCOMPARE(empty.page, 1);
        QCOMPARE(empty.lastPage, 1);
        QCOMPARE(empty.total, 0);
        QCOMPARE(empty.summary.totalAmount, 0.0);

        // The inner braces make a list with one default employee, followed by the summary.
        const EmployeesListResult employees{{EmployeeEntity{}}, EmployeesSummary{}};
        QCOMPARE(employees.items.first().payDay, 1);
        QCOMPARE(employees.items.first().status, QStringLiteral("active"));
    }
};

// Supplies main() without needing a display. The generated .moc is included here because the
// Q_OBJECT class is not declared in a header.
QTEST_GUILESS_MAIN(TestFinanceRecords)
#include "tst_finance_records.moc"
