/*
 * Reads cash accounts, expenses and payroll from server answers into plain structs. The details
 * and list readers sit on top: they take the summary, hand each row to its entity's reader and
 * treat the paging block as a side object. Money totals, balances and labels are copied as the
 * server sent them, and nothing here adds them up again. A JsonReadError raised in a nested reader
 * passes straight through, so a caller gets a whole result or none.
 */
#include "shared/models/finance_records.h"

using namespace kavo::json;

CashAccountEntity CashAccountEntity::fromJson(const Json& json)
{
    requireObject(json, "cash_account");
    CashAccountEntity a;
    a.id = readInt(json, "id");
    a.name = readText(json, "name");
    a.managerName = readText(json, "manager_name");
    a.openingBalance = readDouble(json, "opening_balance");
    a.balance = readDouble(json, "balance");
    // An account without a manager keeps this empty rather than 0.
    a.managerId = readOptInt(json, "manager_id");
    a.transactionsTotal = readDouble(json, "transactions_total");
    a.createdAt = readText(json, "created_at");
    a.updatedAt = readText(json, "updated_at");
    return a;
}

// Unlike the object readers, this takes the list itself as its root. One bad row fails the whole
// list, so no partly filled list is returned.
QList<CashAccountEntity> CashAccountEntity::listFromJson(const Json& data)
{
    QList<CashAccountEntity> out;
    // Null has to be handled before the array test, which would otherwise turn it into an error.
    if (data.is_null())
        return out;
    if (!data.is_array())
        throw kavo::JsonReadError(QStringLiteral("cash_accounts"));
    out.reserve(static_cast<qsizetype>(data.size()));
    for (const Json& element : data) {
        // fromJson would reject a non-object too, but under the name cash_account; testing here
        // reports the failure under the list's name.
        if (!element.is_object())
            throw kavo::JsonReadError(QStringLiteral("cash_accounts"));
        out.push_back(fromJson(element));
    }
    return out;
}

CashAccountSummaryEntity CashAccountSummaryEntity::fromJson(const Json& json)
{
    requireObject(json, "summary");
    CashAccountSummaryEntity s;
    s.transactionsCount = readInt(json, "transactions_count");
    s.totalIn = readDouble(json, "total_in");
    s.totalOut = readDouble(json, "total_out");
    s.netTransactions = readDouble(json, "net_transactions");
    return s;
}

CashAccountFiltersEntity CashAccountFiltersEntity::fromJson(const Json& json)
{
    // A missing filters object or limit passes, while a limit sent as the text "10" throws,
    // because toInt takes no strings.
    requireObject(json, "filters");
    (void)readInt(json, "limit");
    return {};
}

CashTransactionEntity CashTransactionEntity::fromJson(const Json& json)
{
    requireObject(json, "transaction");
    const Json& user = readObject(json, "user");
    CashTransactionEntity t;
    (void)readInt(json, "id");
    (void)readInt(json, "account_id");
    // signed_amount is checked but dropped, so the sign of a movement has to be derived from
    // direction: amount 50 with direction "out" is money paid out.
    t.amount = readDouble(json, "amount");
    (void)readDouble(json, "signed_amount");
    t.direction = readText(json, "direction", QStringLiteral("in"));
    t.categoryLabel = readText(json, "category_label");
    t.description = readText(json, "description");
    t.createdAt = readText(json, "created_at");
    (void)readInt(user, "id");
    t.userName = readText(user, "name");
    return t;
}

CashAccountDetailsEntity CashAccountDetailsEntity::fromJson(const Json& json)
{
    requireObject(json, "cash_account_details");
    CashAccountDetailsEntity d;
    // If account is missing, this yields an account with id 0 and empty texts, not an error.
    d.account = CashAccountEntity::fromJson(readObject(json, "account"));
    d.summary = CashAccountSummaryEntity::fromJson(readObject(json, "summary"));
    (void)CashAccountFiltersEntity::fromJson(readObject(json, "filters"));
    d.transactions = readList(json, "transactions", &CashTransactionEntity::fromJson);
    return d;
}

ExpenseEntity ExpenseEntity::fromJson(const Json& json)
{
    requireObject(json, "expense");
    const Json& user = readObject(json, "user");
    const Json& cashAccount = readObject(json, "cash_account");
    ExpenseEntity e;
    e.id = readInt(json, "id");
    e.title = readText(json, "title");
    e.description = readText(json, "description");
    e.amount = readDouble(json, "amount");
    e.expenseDate = readText(json, "expense_date");
    e.priority = readText(json, "priority");
    (void)readInt(json, "cash_transaction_id");
    // The expense may have no cash account, which leaves the id empty and the name blank; a
    // missing user gives userId 0 instead.
    e.cashAccountId = readOptInt(cashAccount, "id");
    e.cashAccountName = readText(cashAccount, "name");
    e.userId = readInt(user, "id");
    e.userName = readText(user, "name");
    return e;
}

ExpenseSummary ExpenseSummary::fromJson(const Json& json)
{
    requireObject(json, "summary");
    ExpenseSummary s;
    s.totalAmount = readDouble(json, "total_amount");
    s.criticalTotal = readDouble(json, "critical_total");
    s.importantTotal = readDouble(json, "important_total");
    s.optionalTotal = readDouble(json, "optional_total");
    return s;
}

ExpensesListResult ExpensesListResult::fromJson(const Json& data)
{
    requireObject(data, "expenses");
    const Json& pagination = readObject(data, "pagination");
    ExpensesListResult r;
    r.summary = ExpenseSummary::fromJson(readObject(data, "summary"));
    // Items must be read before the page fields, because total falls back to their number.
    r.items = readList(data, "items", &ExpenseEntity::fromJson);
    r.page = readInt(pagination, "page", 1);
    r.lastPage = readInt(pagination, "last_page", 1);
    // An answer with 12 items and no pagination gives page 1, lastPage 1 and total 12. A total
    // that was sent wins, even if it differs from the row count.
    r.total = readInt(pagination, "total", r.items.size());
    return r;
}

EmployeePaymentEntity EmployeePaymentEntity::fromJson(const Json& json)
{
    requireObject(json, "payment");
    const Json& user = readObject(json, "user");
    const Json& cashAccount = readObject(json, "cash_account");
    EmployeePaymentEntity p;
    (void)readInt(json, "id");
    (void)readInt(json, "employee_id");
    p.amount = readDouble(json, "amount");
    p.paymentDate = readText(json, "payment_date");
    p.type = readText(json, "type", QStringLiteral("salary"));
    p.reference = readText(json, "reference");
    p.notes = readText(json, "notes");
    (void)readInt(cashAccount, "id");
    p.cashAccountName = readText(cashAccount, "name");
    (void)readInt(json, "cash_transaction_id");
    (void)readInt(user, "id");
    p.userName = readText(user, "name");
    return p;
}

EmployeeEntity EmployeeEntity::fromJson(const Json& json)
{
    requireObject(json, "employee");
    EmployeeEntity e;
    e.id = readInt(json, "id");
    e.name = readText(json, "name");
    e.phone = readText(json, "phone");
    e.jobTitle = readText(json, "job_title");
    e.salary = readDouble(json, "salary");
    // Falls back to the first day; a fractional value is cut, so 15.9 reads as 15.
    e.payDay = readInt(json, "pay_day", 1);
    e.salaryEffectiveDate = readText(json, "salary_effective_date");
    (void)readDouble(json, "accrued_carry");
    e.lastRaiseAmount = readDouble(json, "last_raise_amount");
    e.lastRaiseDate = readText(json, "last_raise_date");
    e.hireDate = readText(json, "hire_date");
    // Only a missing or null status becomes active. An empty text is kept and so counts as
    // inactive.
    e.status = readText(json, "status", QStringLiteral("active"));
    e.notes = readText(json, "notes");
    e.paidMonth = readDouble(json, "paid_month");
    e.totalPaid = readDouble(json, "total_paid");
    e.totalDeductions = readDouble(json, "total_deductions");
    e.accruedTotal = readDouble(json, "accrued_total");
    e.balance = readDouble(json, "balance");
    e.balanceState = readText(json, "balance_state");
    e.balanceLabel = readText(json, "balance_label");
    e.nextPayDate = readText(json, "next_pay_date");
    (void)readInt(json, "days_until_pay");
    // Only this text is kept; the numeric days_until_pay must still be a valid number if present.
    e.daysUntilLabel = readText(json, "days_until_label");
    e.payments = readList(json, "payments", &EmployeePaymentEntity::fromJson);
    return e;
}

EmployeesSummary EmployeesSummary::fromJson(const Json& json)
{
    requireObject(json, "summary");
    EmployeesSummary s;
    s.employeesCount = readInt(json, "employees_count");
    s.totalSalaries = readDouble(json, "total_salaries");
    (void)readDouble(json, "total_paid_this_month");
    s.totalOutstanding = readDouble(json, "total_outstanding");
    (void)readDouble(json, "total_deductions");
    return s;
}

EmployeesListResult EmployeesListResult::fromJson(const Json& data)
{
    requireObject(data, "employees");
    // Unlike the expense list, the page fields are checked at the end and dropped, so a caller
    // cannot tell from this result whether more pages exist.
    const Json& pagination = readObject(data, "pagination");
    EmployeesListResult r;
    r.summary = EmployeesSummary::fromJson(readObject(data, "summary"));
    r.items = readList(data, "items", &EmployeeEntity::fromJson);
    (void)readInt(pagination, "page");
    (void)readInt(pagination, "last_page");
    (void)readInt(pagination, "total");
    return r;
}
