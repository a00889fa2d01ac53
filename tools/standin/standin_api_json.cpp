/*
 * Turns the stored records into the JSON objects that the API answers with, and holds the small
 * search, money and permission helpers that the handlers share. The functions only read the data
 * they are given. Sums, balances, payment states and employee figures are computed on each call,
 * so a handler that changes data has to build its answer afterwards. References to other records
 * are resolved by id at the same time; one that is unset or no longer found becomes null or an
 * empty text instead of an error. Larger forms are put together from smaller ones, such as a
 * client with its sales and those with their lines.
 */
#include "standin_api_internal.h"

#include <QLocale>

#include <algorithm>

namespace kavo::standin {

// A blank needle matches everything, so callers pass the query text on without testing it.
// Otherwise it is a substring search that ignores case: " RENT " finds "Office rent". Spaces
// inside the needle must match.
bool containsFolded(const std::string& haystack, const QString& needle)
{
    const QString n = needle.trimmed();
    return n.isEmpty() || QString::fromStdString(haystack).contains(n, Qt::CaseInsensitive);
}

// An unset id becomes null, so the client never sees a made-up 0.
Json optId(const std::optional<Id>& id) { return id ? Json(*id) : Json(); }

// Null both for an unset id and for one whose row is gone, so the reader needs a single test.
Json namedRef(const StandinData&, const std::map<Id, NamedRow>& rows, const std::optional<Id>& id)
{
    if (!id)
        return Json();
    auto it = rows.find(*id);
    if (it == rows.end())
        return Json();
    return Json{{"id", it->first}, {"name", it->second.name}};
}

// Null when the user no longer exists; records outlive the account that made them.
Json userRef(const StandinData& d, Id userId)
{
    const User* u = findUser(d, userId);
    if (!u)
        return Json();
    return Json{{"id", u->id}, {"name", u->fullName}};
}

// The form without created_at; managedUserJson below is the one that carries it. A field meant for
// both has to be added in both.
Json appUserJson(const User& u)
{
    Json out = Json::object();
    out["id"] = u.id;
    out["username"] = u.username;
    out["full_name"] = u.fullName;
    out["role"] = u.role;
    out["permissions"] = u.permissions;
    return out;
}

Json managedUserJson(const User& u)
{
    Json out = Json::object();
    out["id"] = u.id;
    out["username"] = u.username;
    out["full_name"] = u.fullName;
    out["role"] = u.role;
    out["created_at"] = u.createdAt;
    out["permissions"] = u.permissions;
    return out;
}

// Rounded, with two decimals, "." as the separator and no grouping: 1250.5 gives "1250.50".
std::string money(double v) { return QString::number(round2(v), 'f', 2).toStdString(); }

std::string moneyText(double v)
{
    // Latin digits with "," between thousands, as the client writes money.
    const bool negative = v < 0;
    // The sign is taken off here and put back at the end, so that the grouping below counts digits
    // only.
    const QString plain = QString::number(std::abs(round2(v)), 'f', 2);
    QString whole = plain.section(QLatin1Char('.'), 0, 0);
    // Runs from right to left so that an inserted comma does not shift the places still to come.
    // For "1234567" it inserts at 4 and then at 1, giving "1,234,567"; "250" starts at 0 and gets
    // none.
    for (qsizetype i = whole.size() - 3; i > 0; i -= 3)
        whole.insert(i, QLatin1Char(','));
    return (negative ? std::string("-") : std::string()) + whole.toStdString() + "."
        + plain.section(QLatin1Char('.'), 1, 1).toStdString() + " ج.م";
}

Json productJson(const StandinData& d, const Product& p)
{
    // Counts the product's serials whatever their status, sold ones included. The whole serial map
    // is read for each product, which matters when a long list is built.
    int serials = 0;
    for (const auto& [id, s] : d.serials)
        serials += s.productId == p.id ? 1 : 0;
    Json out = Json::object();
    out["id"] = p.id;
    out["name"] = p.name;
    out["sku"] = p.sku;
    out["barcode"] = p.barcode;
    out["unit_price"] = p.unitPrice;
    out["cost_price"] = p.costPrice;
    out["quantity"] = p.quantity;
    // Null means that no threshold is set, which differs from a threshold of 0.
    out["low_stock_threshold"] = p.lowStockThreshold ? Json(*p.lowStockThreshold) : Json();
    out["category"] = namedRef(d, d.categories, p.categoryId);
    out["warehouse"] = namedRef(d, d.warehouses, p.warehouseId);
    out["serials_count"] = serials;
    out["created_at"] = p.createdAt;
    return out;
}

Json serialJson(const StandinData& d, const Serial& s)
{
    // Stays empty for an unsold serial and for one whose sale is no longer stored; sale_id is
    // still reported in the second case.
    std::string saleDate;
    if (s.saleId) {
        auto it = d.sales.find(*s.saleId);
        if (it != d.sales.end())
            saleDate = it->second.saleDate;
    }
    Json out = Json::object();
    out["id"] = s.id;
    out["product_id"] = s.productId;
    out["code"] = s.code;
    out["warehouse"] = namedRef(d, d.warehouses, s.warehouseId);
    out["status"] = s.status;
    out["sold_at"] = s.soldAt;
    out["sale_id"] = optId(s.saleId);
    out["sale_date"] = saleDate;
    out["created_at"] = s.createdAt;
    return out;
}

namespace {

// Serves sales and purchases; priceKey names the price field, "unit_price" for one and "unit_cost"
// for the other.
Json lineJson(const StandinData& d, const InvoiceLine& l, const char* priceKey)
{
    const Product* p = findProduct(d, l.productId);
    Json out = Json::object();
    out["id"] = l.id;
    out["product_id"] = l.productId;
    // The name is taken from the product as it is now, so renaming a product also changes how old
    // invoices read. If the product is gone, the line's own description stands in and the sku is
    // empty.
    out["product_name"] = p ? p->name : l.description;
    out["sku"] = p ? p->sku : std::string();
    out["description"] = l.description;
    out["quantity"] = l.quantity;
    out[priceKey] = l.price;
    // The stored total, not quantity times price worked out again.
    out["line_total"] = l.lineTotal;
    return out;
}

// A record made without a client key reports null rather than an empty text.
Json cgidJson(const std::string& cgid) { return cgid.empty() ? Json() : Json(cgid); }

} // namespace

// Derives the client's totals from the sales, since none of them are read from the client record.
// Sales of 1000 with 400 paid and 500 fully paid give an outstanding amount of 600.
Json clientJson(const StandinData& d, const Client& c, bool withSales)
{
    double total = 0, paid = 0;
    int count = 0;
    std::string last;
    Json sales = Json::array();
    // Backwards through the map, so the sales are listed with the highest id first.
    for (auto it = d.sales.rbegin(); it != d.sales.rend(); ++it) {
        const Sale& s = it->second;
        if (s.clientId != c.id)
            continue;
        total += s.amount;
        paid += s.amountPaid;
        ++count;
        // The highest id need not have the latest date, so the dates are compared; as year-first
        // text they sort correctly. Without sales it stays empty.
        last = std::max(last, s.saleDate);
        if (withSales)
            sales.push_back(saleJson(d, s));
    }
    Json out = Json::object();
    out["id"] = c.id;
    out["name"] = c.name;
    out["phone"] = c.phone;
    out["email"] = c.email;
    out["address"] = c.address;
    out["notes"] = c.notes;
    out["total_sales"] = round2(total);
    out["total_paid_sales"] = round2(paid);
    out["outstanding"] = round2(total - paid);
    out["sales_count"] = count;
    out["last_sale_date"] = last;
    out["created_at"] = c.createdAt;
    // The key is left out altogether when sales were not asked for, so a missing list is not
    // mistaken for an empty one.
    if (withSales)
        out["sales"] = std::move(sales);
    return out;
}

// The supplier's counterpart of clientJson: totals come from the purchases, and the orders are
// added on request only.
Json supplierJson(const StandinData& d, const Supplier& s, bool withOrders)
{
    double total = 0, paid = 0;
    int count = 0;
    std::string last;
    Json orders = Json::array();
    for (auto it = d.purchases.rbegin(); it != d.purchases.rend(); ++it) {
        const Purchase& p = it->second;
        if (p.supplierId != s.id)
            continue;
        total += p.totalAmount;
        paid += p.amountPaid;
        ++count;
        last = std::max(last, p.orderDate);
        if (withOrders) {
            // A short form of the order without its lines; purchaseJson gives the full one.
            Json o = Json::object();
            o["id"] = p.id;
            o["order_number"] = "PO-" + std::to_string(p.id);
            o["order_date"] = p.orderDate;
            o["payment_status"] = paymentStatus(p.totalAmount, p.amountPaid);
            o["amount_paid"] = p.amountPaid;
            o["total_amount"] = p.totalAmount;
            // Counts lines, not pieces: two lines of five pieces each give 2.
            o["items_count"] = static_cast<int>(p.items.size());
            // Tested with count() first because at() throws for a warehouse that no longer exists.
            o["warehouse_name"] = p.warehouseId && d.warehouses.count(*p.warehouseId) ? d.warehouses.at(*p.warehouseId).name
                                                                                        : std::string();
            o["user_name"] = userName(d, p.userId);
            orders.push_back(std::move(o));
        }
    }
    Json out = Json::object();
    out["id"] = s.id;
    out["name"] = s.name;
    out["contact_name"] = s.contactName;
    out["phone"] = s.phone;
    out["email"] = s.email;
    out["address"] = s.address;
    out["notes"] = s.notes;
    out["total_purchases"] = round2(total);
    out["total_paid"] = round2(paid);
    out["outstanding"] = round2(total - paid);
    out["orders_count"] = count;
    out["last_order_date"] = last;
    out["created_at"] = s.createdAt;
    if (withOrders)
        out["orders"] = std::move(orders);
    return out;
}

// The full form of a sale. Number, status and due amount are derived: the sale with id 42 is
// "INV-42", and 1000 with 400 paid leaves 600 due.
Json saleJson(const StandinData& d, const Sale& s)
{
    Json out = Json::object();
    out["id"] = s.id;
    out["invoice_number"] = "INV-" + std::to_string(s.id);
    // A sale may carry a typed name without a stored client; it still gets a client object, with
    // an empty phone. Only a sale with neither id nor name reports null.
    if (s.clientId > 0 || !s.clientName.empty()) {
        // The name is the one kept on the sale, while the phone is looked up in the client record
        // as it is now.
        Json client = Json{{"id", s.clientId}, {"name", s.clientName}};
        auto c = d.clients.find(s.clientId);
        client["phone"] = c == d.clients.end() ? std::string() : c->second.phone;
        out["client"] = std::move(client);
    } else {
        out["client"] = Json();
    }
    out["user"] = userRef(d, s.userId);
    out["cash_account_id"] = optId(s.cashAccountId);
    // Null unless the account still exists. The bare id above is reported either way, so the two
    // can differ once an account is deleted.
    out["cash_account"] = Json();
    if (s.cashAccountId && d.cashAccounts.count(*s.cashAccountId))
        out["cash_account"] = Json{{"id", *s.cashAccountId}, {"name", d.cashAccounts.at(*s.cashAccountId).name}};
    out["amount"] = s.amount;
    out["amount_paid"] = s.amountPaid;
    out["due_amount"] = round2(s.amount - s.amountPaid);
    out["sale_date"] = s.saleDate;
    out["status"] = paymentStatus(s.amount, s.amountPaid);
    out["notes"] = s.notes;
    out["items_count"] = static_cast<int>(s.items.size());
    Json items = Json::array();
    for (const InvoiceLine& l : s.items)
        items.push_back(lineJson(d, l, "unit_price"));
    out["items"] = std::move(items);
    out["client_generated_id"] = cgidJson(s.clientGeneratedId);
    out["created_at"] = s.createdAt;
    out["updated_at"] = s.updatedAt;
    return out;
}

// Follows saleJson, with the supplier looked up instead of stored by name: if the supplier is gone
// the field is null, and no name remains.
Json purchaseJson(const StandinData& d, const Purchase& p)
{
    Json out = Json::object();
    out["id"] = p.id;
    out["order_number"] = "PO-" + std::to_string(p.id);
    out["supplier"] = Json();
    auto s = d.suppliers.find(p.supplierId);
    if (s != d.suppliers.end())
        out["supplier"] = Json{{"id", s->first}, {"name", s->second.name}};
    out["warehouse"] = namedRef(d, d.warehouses, p.warehouseId);
    out["user"] = userRef(d, p.userId);
    out["payment_status"] = paymentStatus(p.totalAmount, p.amountPaid);
    out["cash_account_id"] = optId(p.cashAccountId);
    out["cash_transaction_id"] = p.cashTransactionId;
    out["amount_paid"] = p.amountPaid;
    out["total_amount"] = p.totalAmount;
    out["due_amount"] = round2(p.totalAmount - p.amountPaid);
    out["order_date"] = p.orderDate;
    out["due_date"] = p.dueDate;
    out["notes"] = p.notes;
    out["items_count"] = static_cast<int>(p.items.size());
    Json items = Json::array();
    for (const InvoiceLine& l : p.items)
        items.push_back(lineJson(d, l, "unit_cost"));
    out["items"] = std::move(items);
    out["client_generated_id"] = cgidJson(p.clientGeneratedId);
    out["created_at"] = p.createdAt;
    out["updated_at"] = p.updatedAt;
    return out;
}

// Balance and net are computed from the ledger at the time of the call, so build this after a
// movement is booked, not before.
Json accountJson(const StandinData& d, const CashAccount& a)
{
    Json out = Json::object();
    out["id"] = a.id;
    out["name"] = a.name;
    // Without a manager the name is an empty text, while manager_id below is null.
    out["manager_name"] = a.managerId ? userName(d, *a.managerId) : std::string();
    out["opening_balance"] = a.openingBalance;
    out["balance"] = accountBalance(d, a.id);
    out["manager_id"] = optId(a.managerId);
    out["transactions_total"] = accountNet(d, a.id);
    out["created_at"] = a.createdAt;
    out["updated_at"] = a.updatedAt;
    return out;
}

Json movementJson(const StandinData& d, const CashMovement& m)
{
    Json out = Json::object();
    out["id"] = m.id;
    out["account_id"] = m.accountId;
    out["amount"] = m.amount;
    // The stored amount carries no sign; incoming decides it. An outgoing 200 shows amount 200,
    // signed_amount -200 and direction "out".
    out["signed_amount"] = m.incoming ? m.amount : -m.amount;
    out["direction"] = m.incoming ? "in" : "out";
    out["category"] = m.category;
    out["category_label"] = categoryLabel(m.category);
    out["description"] = m.description;
    out["created_at"] = m.createdAt;
    out["user"] = userRef(d, m.userId);
    out["client_generated_id"] = cgidJson(m.clientGeneratedId);
    return out;
}

Json transferJson(const StandinData& d, const CashTransfer& t)
{
    // Both returns give a Json, which lets the lambda deduce one return type; a deleted account
    // becomes null. The balance is today's, not the one right after the transfer, so an old
    // transfer read again can show other numbers.
    const auto side = [&](Id id) {
        auto it = d.cashAccounts.find(id);
        if (it == d.cashAccounts.end())
            return Json();
        return Json{{"id", id}, {"name", it->second.name}, {"balance", accountBalance(d, id)}};
    };
    Json out = Json::object();
    out["id"] = t.id;
    out["from_account"] = side(t.fromAccountId);
    out["to_account"] = side(t.toAccountId);
    out["amount"] = t.amount;
    out["description"] = t.description;
    out["created_at"] = t.createdAt;
    out["user"] = userRef(d, t.userId);
    out["client_generated_id"] = cgidJson(t.clientGeneratedId);
    return out;
}

Json expenseJson(const StandinData& d, const Expense& e)
{
    Json out = Json::object();
    out["id"] = e.id;
    out["title"] = e.title;
    out["description"] = e.description;
    out["amount"] = e.amount;
    out["expense_date"] = e.expenseDate;
    out["priority"] = e.priority;
    out["priority_label"] = priorityLabel(e.priority);
    out["cash_transaction_id"] = e.cashTransactionId;
    // Set to null first, so the key is present even when the expense has no account or the account
    // is gone.
    out["cash_account"] = Json();
    if (e.cashAccountId && d.cashAccounts.count(*e.cashAccountId))
        out["cash_account"] = Json{{"id", *e.cashAccountId}, {"name", d.cashAccounts.at(*e.cashAccountId).name}};
    out["user"] = userRef(d, e.userId);
    out["client_generated_id"] = cgidJson(e.clientGeneratedId);
    out["created_at"] = e.createdAt;
    out["updated_at"] = e.updatedAt;
    return out;
}

// The stored fields come from the employee, the pay figures from employeeFigures, which is called
// once so that they agree with one another.
Json employeeJson(const StandinData& d, const Employee& e)
{
    const EmployeeFigures f = employeeFigures(d, e);
    Json out = Json::object();
    out["id"] = e.id;
    out["name"] = e.name;
    out["phone"] = e.phone;
    out["job_title"] = e.jobTitle;
    out["salary"] = e.salary;
    out["pay_day"] = e.payDay;
    out["salary_effective_date"] = e.salaryEffectiveDate;
    out["accrued_carry"] = e.accruedCarry;
    out["last_raise_amount"] = e.lastRaiseAmount;
    out["last_raise_date"] = e.lastRaiseDate;
    out["hire_date"] = e.hireDate;
    out["status"] = e.status;
    out["notes"] = e.notes;
    out["paid_month"] = f.paidMonth;
    out["total_paid"] = f.totalPaid;
    out["total_deductions"] = f.totalDeductions;
    out["last_pay_date"] = f.lastPayDate;
    out["accrued_total"] = f.accruedTotal;
    out["balance"] = f.balance;
    out["balance_state"] = f.balanceState;
    out["balance_label"] = f.balanceLabel;
    out["next_pay_date"] = f.nextPayDate;
    out["next_pay_label"] = f.nextPayLabel;
    out["days_until_pay"] = f.daysUntilPay;
    out["days_until_label"] = f.daysUntilLabel;
    Json payments = Json::array();
    // Highest id first, which is the order of entry and not of payment_date. The payments are part
    // of every answer, in lists too, and the whole payment map is read for each employee.
    for (auto it = d.payments.rbegin(); it != d.payments.rend(); ++it) {
        const EmployeePayment& p = it->second;
        if (p.employeeId != e.id)
            continue;
        Json row = Json::object();
        row["id"] = p.id;
        row["employee_id"] = p.employeeId;
        row["amount"] = p.amount;
        row["payment_date"] = p.paymentDate;
        row["type"] = p.type;
        row["reference"] = p.reference;
        row["notes"] = p.notes;
        row["cash_account"] = Json();
        // The count() test guards the at() on the next line against an account that was deleted
        // after the payment.
        if (p.cashAccountId && d.cashAccounts.count(*p.cashAccountId))
            row["cash_account"] = Json{{"id", *p.cashAccountId}, {"name", d.cashAccounts.at(*p.cashAccountId).name}};
        row["cash_transaction_id"] = p.cashTransactionId;
        row["user"] = userRef(d, p.userId);
        row["created_at"] = p.createdAt;
        payments.push_back(std::move(row));
    }
    out["payments"] = std::move(payments);
    return out;
}

Json auditJson(const StandinData& d, const AuditEntry& a)
{
    Json out = Json::object();
    out["id"] = a.id;
    // Null in two cases: the entry has no user, or its user is no longer stored.
    out["user"] = a.userId ? userRef(d, *a.userId) : Json();
    out["action"] = a.action;
    out["action_label"] = actionLabel(a.action);
    out["entity"] = a.entity;
    out["entity_label"] = entityLabel(a.entity);
    out["entity_id"] = optId(a.entityId);
    out["details"] = a.details;
    out["created_at"] = a.createdAt;
    return out;
}

Json chatJson(const StandinData& d, const ChatMessage& m)
{
    // Stays null if the sender no longer exists. Built here and not with userRef because chat also
    // needs the username and the role.
    Json user;
    if (const User* u = findUser(d, m.userId))
        user = Json{{"id", u->id}, {"name", u->fullName}, {"username", u->username}, {"role", u->role}};
    Json out = Json::object();
    out["id"] = m.id;
    out["user"] = user;
    out["message"] = m.message;
    out["created_at"] = m.createdAt;
    return out;
}

// The permissions by group: a title, then pairs of key and label, in vectors so that they keep the
// order written here.
const std::vector<std::pair<std::string, std::vector<std::pair<std::string, std::string>>>>& permissionCatalogue()
{
    // Built on the first call and kept, so the returned reference stays valid. The keys are the
    // texts that the handlers pass to their access checks, such as "cash.view"; a key changed here
    // alone would no longer match them, whereas titles and labels can change freely.
    static const std::vector<std::pair<std::string, std::vector<std::pair<std::string, std::string>>>> groups = {
        {"المبيعات",
         {{"sales.view", "عرض المبيعات"}, {"sales.create", "إنشاء فواتير البيع"}, {"sales.edit", "تعديل فواتير البيع"},
          {"sales.manage", "إدارة المبيعات"}}},
        {"المشتريات",
         {{"purchases.view", "عرض المشتريات"}, {"purchases.create", "إنشاء فواتير الشراء"},
          {"purchases.manage", "إدارة المشتريات"}}},
        {"المخزون والأطراف",
         {{"inventory.manage", "إدارة المنتجات والمخزون"}, {"clients.manage", "إدارة العملاء"},
          {"suppliers.manage", "إدارة الموردين"}}},
        {"النقدية", {{"cash.view", "عرض الحسابات النقدية"}, {"cash.transfer", "التحويل بين الحسابات"}}},
        {"المصروفات",
         {{"expenses.view", "عرض المصروفات"}, {"expenses.create", "تسجيل المصروفات"},
          {"expenses.manage", "إدارة المصروفات"}}},
        {"الموظفون", {{"employees.manage", "إدارة الموظفين والرواتب"}}},
        {"الرقابة", {{"reports.view", "عرض التقارير"}, {"system.view_logs", "عرض سجل النشاط"}}},
    };
    return groups;
}

} // namespace kavo::standin
