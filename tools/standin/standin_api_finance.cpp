/*
 * Answers the cash, expense and employee routes of the API. A handler checks the caller's rights,
 * reads the request body or query, and leaves most money bookings to the ledger functions that
 * work on m_data. Writes then add an audit entry, put a text for the envelope into c.message and
 * return the record as JSON, so the client sees the state after the change. Creating a cash
 * movement, a transfer or an expense first looks for the client's own id among the stored records,
 * which makes a resent request harmless. Refusals go through refuse(), which does not return to
 * the handler.
 */
#include "standin_api_internal.h"

#include <QDate>

#include <algorithm>

namespace kavo::standin {

namespace {

// Trims through QString, so a value of nothing but spaces comes back empty and the callers'
// empty() tests catch it.
std::string trimmedText(const Json& body, const char* key)
{
    return QString::fromStdString(bodyText(body, key)).trimmed().toStdString();
}

// The client's own key for a create request. It is trimmed because it is compared for an exact
// match with the stored keys.
std::string generatedId(const Json& body) { return trimmedText(body, "client_generated_id"); }

// An account without a manager matches nobody; the optional is tested before it is read.
bool managesAccount(const User& u, const CashAccount& a) { return a.managerId && *a.managerId == u.id; }

// Shared by create and update so that both read the same fields. Priority and the client's key are
// trimmed, while the title, description and date go to saveExpense as bodyText gives them.
ExpenseInput expenseInput(const Json& body)
{
    ExpenseInput in;
    in.title = bodyText(body, "title");
    in.description = bodyText(body, "description");
    in.amount = bodyNumber(body, "amount");
    in.expenseDate = bodyText(body, "expense_date");
    in.priority = trimmedText(body, "priority");
    in.cashAccountId = bodyId(body, "cash_account_id");
    in.clientGeneratedId = generatedId(body);
    return in;
}

// "expenses.manage" covers everybody's expenses; "expenses.create" covers just the ones the user
// recorded.
bool mayEditExpense(const User& u, const Expense& e)
{
    return hasPermission(u, "expenses.manage") || (e.userId == u.id && hasPermission(u, "expenses.create"));
}

// Checks the body and copies it into e, for new and existing employees alike. Name, phone and job
// title are written before the later checks can refuse, so pass a record whose half-filled state
// does not matter: a fresh one or a copy.
void fillEmployee(Employee& e, const Json& body)
{
    e.name = trimmedText(body, "name");
    if (e.name.empty())
        refuse("اسم الموظف مطلوب.");
    e.phone = trimmedText(body, "phone");
    e.jobTitle = trimmedText(body, "job_title");
    const double salary = bodyNumber(body, "salary");
    if (salary < 0)
        refuse("الراتب لا يمكن أن يكون سالبًا.");
    const double payDay = bodyNumber(body, "pay_day", 1);
    // The cast drops the fraction, so 15.5 differs from 15 and is refused, while 15 passes. Days
    // 29 to 31 are accepted although some months lack them.
    if (payDay < 1 || payDay > 31 || payDay != static_cast<int>(payDay))
        refuse("يوم صرف الراتب يجب أن يكون رقمًا صحيحًا بين 1 و31.");
    const std::string hire = trimmedText(body, "hire_date");
    // The parse rejects days such as 2024-02-30. The length test holds the text to ten characters,
    // which the plain text comparison of dates further down depends on.
    if (!hire.empty() && (hire.size() != 10 || !QDate::fromString(QString::fromStdString(hire), Qt::ISODate).isValid()))
        refuse("تاريخ التعيين غير صالح، استخدم الصيغة YYYY-MM-DD.");
    // A blank status means active, on an update too, so a client that edits an inactive employee
    // has to send the status again.
    std::string status = trimmedText(body, "status");
    if (status.empty())
        status = "active";
    if (status != "active" && status != "inactive")
        refuse("حالة الموظف يجب أن تكون نشطًا أو غير نشط.");
    const std::string notes = trimmedText(body, "notes");

    // A changed salary applies from today; what was earned before stays at the old rate.
    if (e.id != 0 && round2(salary) != e.salary) {
        // Has to run before salary, payDay and hireDate are overwritten below, since it settles
        // the past with the old values. With a salary of 3000, a carry of 500 and a payDaysBetween
        // result of 2, the new carry is 500 + 3000 * 2 = 6500. The rate then counts from today. A
        // new employee has no id yet and skips this.
        const std::string since = e.salaryEffectiveDate.empty() ? e.hireDate : e.salaryEffectiveDate;
        e.accruedCarry = round2(e.accruedCarry + e.salary * payDaysBetween(since, today(), e.payDay));
        e.salaryEffectiveDate = today();
    }
    e.salary = round2(salary);
    e.payDay = static_cast<int>(payDay);
    // A blank hire date keeps the stored one; a new employee without one starts today.
    e.hireDate = hire.empty() ? (e.hireDate.empty() ? today() : e.hireDate) : hire;
    // Keeps the salary from starting before the employment. If it took effect on 2024-01-01 and
    // the hire date moves to 2024-03-01, it now starts on 2024-03-01; a later effective date
    // stays.
    if (e.salaryEffectiveDate.empty() || e.salaryEffectiveDate < e.hireDate)
        e.salaryEffectiveDate = e.hireDate;
    e.status = status;
    e.notes = notes;
}

} // namespace

// --- cash -----------------------------------------------------------------------------------

Json StandinApi::listCashAccounts(ApiContext& c)
{
    // Without the cash right a user still needs the accounts they manage for the payment fields.
    const bool all = hasPermission(*c.user, "cash.view");
    // There is no refusal here: a user who neither holds the right nor manages an account gets an
    // empty list.
    Json out = Json::array();
    for (const auto& [id, a] : m_data.cashAccounts) {
        if (all || managesAccount(*c.user, a))
            out.push_back(standin::accountJson(m_data, a));
    }
    return out;
}

Json StandinApi::getCashAccount(ApiContext& c)
{
    // Stricter than the list above: managing the account is not enough to read its movements.
    requireAny(c, {"cash.view"});
    const CashAccount& a = requireRecord(m_data.cashAccounts, c.id(), "الحساب النقدي غير موجود.");
    const std::string from = c.query("date_from").trimmed().toStdString();
    const std::string to = c.query("date_to").trimmed().toStdString();
    const QString search = c.query("search");
    const std::string category = c.query("category").trimmed().toStdString();
    bool ok = false;
    // A missing, unreadable or non-positive limit becomes 100 and a larger one is cut to 500, so 0
    // gives 100 and 9999 gives 500.
    qint64 limit = c.query("limit").toLongLong(&ok);
    if (!ok || limit < 1)
        limit = 100;
    limit = std::min<qint64>(limit, 500);

    // Pointers into m_data.movements save copying the records; they hold because this handler
    // changes nothing in m_data.
    std::vector<const CashMovement*> rows;
    for (const auto& [id, m] : m_data.movements) {
        if (m.accountId != a.id)
            continue;
        // Only the date part is compared, so both ends are inclusive: with date_to 2024-05-31 a
        // movement from late that evening still counts. An empty bound leaves that side open.
        const std::string day = m.createdAt.substr(0, 10);
        if ((!from.empty() && day < from) || (!to.empty() && day > to))
            continue;
        if (!category.empty() && m.category != category)
            continue;
        // The search also covers the category's label and the user's name, the texts a reader
        // sees, whereas the category filter above needs the exact key.
        if (!containsFolded(m.description + " " + categoryLabel(m.category) + " " + userName(m_data, m.userId), search))
            continue;
        rows.push_back(&m);
    }
    // Newest first. Movements with the same stamp fall back to the higher id, which keeps the
    // order the same from one request to the next.
    std::stable_sort(rows.begin(), rows.end(), [](const CashMovement* x, const CashMovement* y) {
        return x->createdAt != y->createdAt ? x->createdAt > y->createdAt : x->id > y->id;
    });
    // Sums every matching row before the limit is applied, so the summary can cover more than the
    // transactions returned. Incoming 500 and outgoing 200 give a net of 300.
    double in = 0, outTotal = 0;
    for (const CashMovement* m : rows)
        (m->incoming ? in : outTotal) += m->amount;
    Json transactions = Json::array();
    for (size_t i = 0; i < rows.size() && static_cast<qint64>(i) < limit; ++i)
        transactions.push_back(standin::movementJson(m_data, *rows[i]));
    Json out = Json::object();
    out["account"] = standin::accountJson(m_data, a);
    out["summary"] = Json{{"transactions_count", static_cast<qint64>(rows.size())},
                          {"total_in", round2(in)},
                          {"total_out", round2(outTotal)},
                          {"net_transactions", round2(in - outTotal)}};
    // Echoes the filters as applied: limit is the corrected number, not the one that was sent.
    out["filters"] = Json{{"date_from", from}, {"date_to", to}, {"search", search.toStdString()},
                          {"category", category}, {"limit", limit}};
    out["transactions"] = std::move(transactions);
    return out;
}

Json StandinApi::createCashAccount(ApiContext& c)
{
    requireAdmin(c);
    const std::string name = trimmedText(c.body, "name");
    if (name.empty())
        refuse("اسم الحساب مطلوب.");
    // Names are compared without regard to case, so "Main" and "main" clash. The new name is
    // already trimmed at this point.
    for (const auto& [id, a] : m_data.cashAccounts) {
        if (QString::fromStdString(a.name).compare(QString::fromStdString(name), Qt::CaseInsensitive) == 0)
            refuse("يوجد حساب نقدي بالاسم نفسه.");
    }
    const double opening = bodyNumber(c.body, "opening_balance");
    if (opening < 0)
        refuse("الرصيد الافتتاحي لا يمكن أن يكون سالبًا.");
    CashAccount a;
    a.id = m_data.nextId();
    a.name = name;
    // The opening balance is kept on the account itself; no movement is booked for it.
    a.openingBalance = round2(opening);
    a.createdAt = nowStamp();
    a.updatedAt = a.createdAt;
    m_data.cashAccounts[a.id] = a;
    addAudit(m_data, c.user->id, "create", "cash_account", a.id, Json{{"name", a.name}, {"opening_balance", a.openingBalance}});
    c.message = "تم إنشاء الحساب النقدي.";
    return standin::accountJson(m_data, a);
}

Json StandinApi::deleteCashAccount(ApiContext& c)
{
    requireAdmin(c);
    const CashAccount& a = requireRecord(m_data.cashAccounts, c.id(), "الحساب النقدي غير موجود.");
    // Copied because a refers into the map and is gone after the erase, while the id is needed for
    // the erase itself.
    const Id id = a.id;
    // Sales are searched as well as movements because a sale stores an account id of its own.
    const bool used = std::any_of(m_data.movements.begin(), m_data.movements.end(),
                                  [&](const auto& m) { return m.second.accountId == id; })
        || std::any_of(m_data.sales.begin(), m_data.sales.end(),
                       [&](const auto& s) { return s.second.cashAccountId == id; });
    if (used)
        refuse("لا يمكن حذف حساب له حركات مسجلة.");
    // The audit entry comes before the erase because it reads a.name from the record about to go.
    addAudit(m_data, c.user->id, "delete", "cash_account", id, Json{{"name", a.name}});
    m_data.cashAccounts.erase(id);
    c.message = "تم حذف الحساب النقدي.";
    return Json();
}

Json StandinApi::createCashTransaction(ApiContext& c)
{
    requireAny(c, {"cash.view"});
    const std::string cgid = generatedId(c.body);
    // A repeated key answers with the movement stored the first time and books nothing, even if
    // the amount differs now. Without a key there is no such check, and two equal requests are two
    // movements.
    if (!cgid.empty()) {
        for (const auto& [id, m] : m_data.movements) {
            if (m.clientGeneratedId == cgid) {
                c.message = "تم استلام هذه الحركة من قبل.";
                return standin::movementJson(m_data, m);
            }
        }
    }
    const std::string type = trimmedText(c.body, "type");
    const Id id = recordCashTransaction(m_data, bodyId(c.body, "account_id"), type, bodyNumber(c.body, "amount"),
                                        bodyText(c.body, "description"), c.user->id, cgid);
    // Read back from the store, so the audit entry and the answer show the amount as booked rather
    // than as sent.
    const CashMovement& m = m_data.movements.at(id);
    addAudit(m_data, c.user->id, "create", "cash_transaction", id,
             Json{{"type", type}, {"amount", m.amount}, {"account", m_data.cashAccounts.at(m.accountId).name}});
    c.message = type == "deposit" ? "تم حفظ عملية الإيداع." : "تم حفظ عملية السحب.";
    return standin::movementJson(m_data, m);
}

Json StandinApi::createCashTransfer(ApiContext& c)
{
    requireAny(c, {"cash.transfer"});
    const std::string cgid = generatedId(c.body);
    // Looks among transfers only, so a key already used for a deposit does not block a transfer.
    if (!cgid.empty()) {
        for (const auto& [id, t] : m_data.transfers) {
            if (t.clientGeneratedId == cgid) {
                c.message = "تم استلام هذا التحويل من قبل.";
                return standin::transferJson(m_data, t);
            }
        }
    }
    const Id id = recordTransfer(m_data, bodyId(c.body, "from_account_id"), bodyId(c.body, "to_account_id"),
                                 bodyNumber(c.body, "amount"), bodyText(c.body, "description"), c.user->id, cgid);
    const CashTransfer& t = m_data.transfers.at(id);
    addAudit(m_data, c.user->id, "create", "cash_transfer", id,
             Json{{"from", m_data.cashAccounts.at(t.fromAccountId).name},
                  {"to", m_data.cashAccounts.at(t.toAccountId).name},
                  {"amount", t.amount}});
    c.message = "تم التحويل بنجاح.";
    return standin::transferJson(m_data, t);
}

// --- expenses -------------------------------------------------------------------------------

Json StandinApi::listExpenses(ApiContext& c)
{
    requireAny(c, {"expenses.view", "expenses.manage"});
    const QString search = c.query("search");
    const std::string priority = c.query("priority").trimmed().toStdString();
    std::vector<Json> rows;
    double total = 0, critical = 0, important = 0, optional = 0;
    // Walks the map backwards, which puts the highest id first.
    for (auto it = m_data.expenses.rbegin(); it != m_data.expenses.rend(); ++it) {
        const Expense& e = it->second;
        if (!priority.empty() && e.priority != priority)
            continue;
        if (!containsFolded(e.title + " " + e.description, search))
            continue;
        // Adds up before paging, so the summary covers the whole filtered list. A priority other
        // than critical or important counts as optional: 100 critical, 50 important and 25
        // optional make a total of 175.
        total += e.amount;
        (e.priority == "critical" ? critical : e.priority == "important" ? important : optional) += e.amount;
        rows.push_back(standin::expenseJson(m_data, e));
    }
    Json extra = Json::object();
    extra["summary"] = Json{{"total_amount", round2(total)},
                            {"critical_total", round2(critical)},
                            {"important_total", round2(important)},
                            {"optional_total", round2(optional)}};
    return pageOf(rows, c, extra);
}

Json StandinApi::getExpense(ApiContext& c)
{
    // The record is looked up before the rights because the check needs its owner; an unknown id
    // therefore answers 404, not 403. Users without a view right can still open what they may
    // edit.
    const Expense& e = requireRecord(m_data.expenses, c.id(), "المصروف غير موجود.");
    if (!hasAnyPermission(*c.user, {"expenses.view", "expenses.manage"}) && !mayEditExpense(*c.user, e))
        refuse("ليس لديك صلاحية لعرض هذا المصروف.", 403);
    return standin::expenseJson(m_data, e);
}

Json StandinApi::createExpense(ApiContext& c)
{
    requireAny(c, {"expenses.create", "expenses.manage"});
    const ExpenseInput in = expenseInput(c.body);
    // Same rule as for cash movements: a known key returns the first expense and saves nothing.
    if (!in.clientGeneratedId.empty()) {
        for (const auto& [id, e] : m_data.expenses) {
            if (e.clientGeneratedId == in.clientGeneratedId) {
                c.message = "تم استلام هذا المصروف من قبل.";
                return standin::expenseJson(m_data, e);
            }
        }
    }
    const Id id = saveExpense(m_data, in, c.user->id);
    // The amount comes from the stored expense, not the input. The lookup with [] relies on the id
    // that saveExpense has just returned.
    addAudit(m_data, c.user->id, "create", "expense", id, Json{{"title", in.title}, {"amount", m_data.expenses[id].amount}});
    c.message = "تم حفظ المصروف.";
    return standin::expenseJson(m_data, m_data.expenses[id]);
}

Json StandinApi::updateExpense(ApiContext& c)
{
    const Expense& e = requireRecord(m_data.expenses, c.id(), "المصروف غير موجود.");
    if (!mayEditExpense(*c.user, e))
        refuse("ليس لديك صلاحية لتعديل هذا المصروف.", 403);
    // The fourth argument is what makes this an update; createExpense leaves it out.
    const Id id = saveExpense(m_data, expenseInput(c.body), c.user->id, e.id);
    addAudit(m_data, c.user->id, "update", "expense", id, Json{{"amount", m_data.expenses[id].amount}});
    c.message = "تم تعديل المصروف.";
    return standin::expenseJson(m_data, m_data.expenses[id]);
}

// --- employees ------------------------------------------------------------------------------

Json StandinApi::listEmployees(ApiContext& c)
{
    requireAny(c, {"employees.manage"});
    const QString search = c.query("search");
    const std::string status = c.query("status").trimmed().toStdString();
    const QString dueSoonText = c.query("due_soon").trimmed().toLower();
    const bool dueSoon = dueSoonText == QLatin1String("true") || dueSoonText == QLatin1String("1");
    std::vector<Json> rows;
    double salaries = 0, paidMonth = 0, outstanding = 0, deductions = 0;
    for (const auto& [id, e] : m_data.employees) {
        // Any status other than these two is ignored and lists everybody, unlike the expense
        // priority, where an unknown value filters too.
        if ((status == "active" || status == "inactive") && e.status != status)
            continue;
        if (!containsFolded(e.name + " " + e.phone + " " + e.jobTitle, search))
            continue;
        const EmployeeFigures f = employeeFigures(m_data, e);
        // Due soon means active and at most 7 days from the next pay day. The figures are computed
        // first because the day count comes from them.
        if (dueSoon && (e.status != "active" || f.daysUntilPay > 7))
            continue;
        salaries += e.salary;
        paidMonth += f.paidMonth;
        // Only what is owed to employees counts. Balances of 500 and -200 give 500, not 300, so
        // one overpaid employee does not hide a debt to another.
        outstanding += std::max(0.0, f.balance);
        deductions += f.totalDeductions;
        rows.push_back(employeeJson(m_data, e));
    }
    Json extra = Json::object();
    extra["summary"] = Json{{"employees_count", static_cast<qint64>(rows.size())},
                            {"total_salaries", round2(salaries)},
                            {"total_paid_this_month", round2(paidMonth)},
                            {"total_outstanding", round2(outstanding)},
                            {"total_deductions", round2(deductions)}};
    return pageOf(rows, c, extra);
}

Json StandinApi::getEmployee(ApiContext& c)
{
    requireAny(c, {"employees.manage"});
    return employeeJson(m_data, requireRecord(m_data.employees, c.id(), "الموظف غير موجود."));
}

Json StandinApi::createEmployee(ApiContext& c)
{
    requireAny(c, {"employees.manage"});
    Employee e;
    // Filled before an id is taken: a refused body uses up no id, and fillEmployee does not treat
    // the new salary as a raise.
    fillEmployee(e, c.body);
    e.id = m_data.nextId();
    e.createdAt = nowStamp();
    m_data.employees[e.id] = e;
    addAudit(m_data, c.user->id, "create", "employee", e.id, Json{{"name", e.name}, {"salary", e.salary}});
    c.message = "تمت إضافة الموظف.";
    return employeeJson(m_data, e);
}

Json StandinApi::updateEmployee(ApiContext& c)
{
    requireAny(c, {"employees.manage"});
    Employee& existing = requireRecord(m_data.employees, c.id(), "الموظف غير موجود.");
    // Works on a copy so that a refusal halfway through fillEmployee leaves the stored employee as
    // it was.
    Employee changed = existing;
    fillEmployee(changed, c.body);
    existing = changed;
    addAudit(m_data, c.user->id, "update", "employee", existing.id, Json{{"name", existing.name}});
    c.message = "تم تعديل بيانات الموظف.";
    return employeeJson(m_data, existing);
}

Json StandinApi::addEmployeePayment(ApiContext& c)
{
    requireAny(c, {"employees.manage"});
    // A reference to the stored record, so the answer at the end is computed with the new payment
    // included.
    const Employee& e = requireRecord(m_data.employees, c.id(), "الموظف غير موجود.");
    PaymentInput in;
    in.amount = bodyNumber(c.body, "amount");
    in.paymentDate = bodyText(c.body, "payment_date");
    in.type = trimmedText(c.body, "type");
    if (in.type.empty())
        in.type = "salary";
    in.reference = bodyText(c.body, "reference");
    in.notes = bodyText(c.body, "notes");
    in.cashAccountId = bodyId(c.body, "cash_account_id");
    const Id id = recordEmployeePayment(m_data, e.id, in, c.user->id);
    addAudit(m_data, c.user->id, "create", "employee_payment", id,
             Json{{"employee", e.name}, {"type", in.type}, {"amount", m_data.payments.at(id).amount}});
    c.message = "تم تسجيل الحركة.";
    return employeeJson(m_data, e);
}

Json StandinApi::raiseEmployeeSalary(ApiContext& c)
{
    requireAny(c, {"employees.manage"});
    const Employee& e = requireRecord(m_data.employees, c.id(), "الموظف غير موجود.");
    const double increase = bodyNumber(c.body, "increase_amount");
    // Copied before the raise because e refers to the stored record, which raiseSalary changes. A
    // raise from 3000 to 3500 is logged with both numbers.
    const double before = e.salary;
    raiseSalary(m_data, e.id, increase);
    addAudit(m_data, c.user->id, "update", "employee", e.id, Json{{"salary_from", before}, {"salary_to", e.salary}});
    c.message = "تم تطبيق الزيادة.";
    return employeeJson(m_data, e);
}

} // namespace kavo::standin
