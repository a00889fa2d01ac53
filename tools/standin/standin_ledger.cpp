/*
 * Applies sales, purchases, expenses, cash movements and payroll to the in-memory StandinData, and
 * derives balances, salary figures and display labels from it. Each operation checks its input
 * first and reports a problem through refuse(), which throws, so a refused request leaves the data
 * as it was. Stock is a stored number on the product that invoices raise or lower, while an
 * account balance is summed from the opening balance and the movements each time. Editing an
 * invoice or expense undoes the old effects and then applies the new ones under the same id. The
 * movements to undo are found by their source kind and id, so these tags must match between
 * writing and removal.
 */
#include "standin_ledger.h"

#include <QDate>

#include <algorithm>
#include <cmath>
#include <map>

namespace kavo::standin {

namespace {

// The length test keeps out longer texts such as "2024-05-01 10:00:00". Unusable text gives an
// invalid QDate, which callers must test with isValid().
QDate toDate(const std::string& text)
{
    if (text.size() != 10)
        return {};
    return QDate::fromString(QString::fromStdString(text), Qt::ISODate);
}

std::string fromDate(const QDate& date) { return date.toString(Qt::ISODate).toStdString(); }

// An empty date means today; anything else must be a real yyyy-MM-dd date.
std::string dateOrToday(const std::string& text, const char* what)
{
    if (text.empty())
        return today();
    if (!toDate(text).isValid())
        refuse(std::string(what) + " غير صالح، استخدم الصيغة YYYY-MM-DD.");
    return text;
}

// A given stamp is kept as it is, which lets a caller record entries with a past time; an empty
// one means now.
std::string stampOr(const std::string& createdAt) { return createdAt.empty() ? nowStamp() : createdAt; }

std::string money(double v)
{
    return QString::number(round2(v), 'f', 2).toStdString();
}

// The reference points into the map and holds until that account is erased. The return is reached
// only for a found account, because refuse() throws.
const CashAccount& requireAccount(const StandinData& d, Id id)
{
    auto it = d.cashAccounts.find(id);
    if (it == d.cashAccounts.end())
        refuse("الحساب النقدي المحدد غير موجود.");
    return it->second;
}

// The money that movements of one source took out of (or put into) one account; an edit first
// gives it back, so a balance check must count it as available.
double sourceEffect(const StandinData& d, Id accountId, const std::string& kind, Id sourceId)
{
    double net = 0;
    for (const auto& [id, m] : d.movements) {
        // Money in counts as plus and money out as minus, so a purchase paid with 300 yields -300.
        // Callers that want the amount to give back negate the result.
        if (m.accountId == accountId && m.sourceKind == kind && m.sourceId == sourceId)
            net += m.incoming ? m.amount : -m.amount;
    }
    return net;
}

// givenBack is what an edit is about to return to this account. With a balance of 50 and an old
// payment of 300, a new payment of 320 passes because 350 is available. The extra 0.005 absorbs
// floating-point error below half a cent.
void requireFunds(const StandinData& d, Id accountId, double amount, double givenBack = 0)
{
    const double available = accountBalance(d, accountId) + givenBack;
    if (amount > available + 0.005) {
        refuse("رصيد الحساب «" + requireAccount(d, accountId).name + "» غير كافٍ (المتاح " + money(available) + ").");
    }
}

void removeMovementsOf(StandinData& d, const std::string& kind, Id sourceId)
{
    // erase() returns the next element, so the iterator advances by itself only when nothing was
    // removed; stepping on an erased one would be undefined.
    for (auto it = d.movements.begin(); it != d.movements.end();) {
        if (it->second.sourceKind == kind && it->second.sourceId == sourceId)
            it = d.movements.erase(it);
        else
            ++it;
    }
}

// Makes no check of funds or amount, so callers must have done that before. The amount stays
// positive and the direction goes into incoming. The returned id is what purchases, expenses and
// payroll payments keep as cashTransactionId.
Id addMovement(StandinData& d, Id accountId, double amount, bool incoming, const std::string& category,
               const std::string& description, Id userId, const std::string& sourceKind, Id sourceId,
               const std::string& clientGeneratedId, const std::string& createdAt)
{
    CashMovement m;
    m.id = d.nextId();
    m.accountId = accountId;
    m.amount = round2(amount);
    m.incoming = incoming;
    m.category = category;
    m.description = description;
    m.userId = userId;
    m.createdAt = stampOr(createdAt);
    m.sourceKind = sourceKind;
    m.sourceId = sourceId;
    m.clientGeneratedId = clientGeneratedId;
    d.movements[m.id] = m;
    auto acc = d.cashAccounts.find(accountId);
    // A new movement changes the account's balance, so the account takes over its stamp as the
    // time of last update.
    if (acc != d.cashAccounts.end())
        acc->second.updatedAt = m.createdAt;
    return m.id;
}

struct PricedLines {
    std::vector<InvoiceLine> lines;
    double total = 0;
    // Adds up lines that repeat a product, so that stock is checked against the sum: lines of 3
    // and 4 pieces need 7 in stock, even though each alone might fit into 5.
    std::map<Id, double> quantityByProduct;
};

// Validates the lines and prices them without touching stock. Line ids stay 0 here; the save
// functions assign them once nothing can be refused any more. The price label only serves the
// error text.
PricedLines priceLines(const StandinData& d, const std::vector<LineInput>& items, const char* priceName)
{
    if (items.empty())
        refuse("أضف منتجًا واحدًا على الأقل إلى الفاتورة.");
    PricedLines out;
    for (const LineInput& in : items) {
        const Product* p = findProduct(d, in.productId);
        if (!p)
            refuse("المنتج رقم " + std::to_string(in.productId) + " غير موجود.");
        // Written as a negated comparison so that NaN is refused too, since any comparison with
        // NaN is false. isfinite() then stops infinity.
        if (!(in.quantity > 0) || !std::isfinite(in.quantity))
            refuse("كمية المنتج «" + p->name + "» يجب أن تكون أكبر من صفر.");
        if (!(in.price >= 0) || !std::isfinite(in.price))
            refuse(std::string(priceName) + " المنتج «" + p->name + "» لا يمكن أن يكون سالبًا.");
        InvoiceLine line;
        line.productId = in.productId;
        line.quantity = in.quantity;
        line.price = round2(in.price);
        // Each line is rounded before it enters the sum, so the total agrees with the line totals
        // shown: 1.5 pieces at 2.25 make 3.375, stored as 3.38.
        line.lineTotal = round2(in.quantity * in.price);
        line.description = p->name;
        out.total += line.lineTotal;
        out.quantityByProduct[in.productId] += in.quantity;
        out.lines.push_back(line);
    }
    out.total = round2(out.total);
    return out;
}

void checkPaid(double paid, double total)
{
    if (!(paid >= 0) || !std::isfinite(paid))
        refuse("المبلغ المدفوع لا يمكن أن يكون سالبًا.");
    // Half a cent of slack keeps floating-point noise from refusing an invoice that is paid in
    // full.
    if (paid > total + 0.005)
        refuse("المبلغ المدفوع (" + money(paid) + ") أكبر من إجمالي الفاتورة (" + money(total) + ").");
}

std::string trimmed(const std::string& s) { return QString::fromStdString(s).trimmed().toStdString(); }

} // namespace

// Always throws. Checks throughout the code rely on this: they go on to use an iterator or pointer
// right after the refusal, with no else branch.
void refuse(const std::string& message, int status) { throw ApiError{status, message}; }

// std::round takes halves away from zero, so 2.375 becomes 2.38 and -2.375 becomes -2.38.
double round2(double value) { return std::round(value * 100.0) / 100.0; }

bool isPaid(double total, double paid) { return total - paid <= 0.01; }

// The paid test comes first, so an invoice with total 0 counts as paid although no money came in.
// With a total of 100, a payment of 40 is partial and a payment of 0 is unpaid.
std::string paymentStatus(double total, double paid)
{
    if (isPaid(total, paid))
        return "مدفوعة";
    if (paid > 0.005)
        return "مدفوعة جزئيًا";
    return "غير مدفوعة";
}

const User* findUser(const StandinData& d, Id id)
{
    auto it = d.users.find(id);
    return it == d.users.end() ? nullptr : &it->second;
}

std::string userName(const StandinData& d, Id id)
{
    const User* u = findUser(d, id);
    return u ? u->fullName : std::string();
}

bool isAdmin(const User& user) { return user.role == "admin"; }

// An admin passes for every key, whatever the permission list holds.
bool hasPermission(const User& user, const std::string& key)
{
    return isAdmin(user) || std::find(user.permissions.begin(), user.permissions.end(), key) != user.permissions.end();
}

// An empty key list gives false, even for an admin, because no key is ever tested.
bool hasAnyPermission(const User& user, std::initializer_list<const char*> keys)
{
    for (const char* k : keys) {
        if (hasPermission(user, k))
            return true;
    }
    return false;
}

const Product* findProduct(const StandinData& d, Id id)
{
    auto it = d.products.find(id);
    return it == d.products.end() ? nullptr : &it->second;
}

double accountNet(const StandinData& d, Id accountId)
{
    double net = 0;
    for (const auto& [id, m] : d.movements) {
        if (m.accountId == accountId)
            net += m.incoming ? m.amount : -m.amount;
    }
    return round2(net);
}

// An unknown account yields 0 instead of a refusal, so code that needs the account to exist has to
// call requireAccount() itself.
double accountBalance(const StandinData& d, Id accountId)
{
    auto it = d.cashAccounts.find(accountId);
    if (it == d.cashAccounts.end())
        return 0;
    return round2(it->second.openingBalance + accountNet(d, accountId));
}

// An unknown key comes back unchanged, so a new category still shows something until it gets a
// label here.
std::string categoryLabel(const std::string& category)
{
    static const std::map<std::string, std::string> labels = {
        {"sales", "مبيعات"},    {"purchases", "مشتريات"}, {"expenses", "مصروفات"}, {"transfer", "تحويل"},
        {"deposit", "إيداع"},   {"withdraw", "سحب"},      {"payroll", "رواتب"},
    };
    auto it = labels.find(category);
    return it == labels.end() ? category : it->second;
}

std::string priorityLabel(const std::string& priority)
{
    if (priority == "critical")
        return "مهم جدًا";
    if (priority == "important")
        return "متوسط";
    if (priority == "optional")
        return "غير مهم";
    return priority;
}

// Creates a sale when existingId is 0, otherwise replaces that sale's content. An edit keeps the
// id, the creating user, the creation stamp and the client-generated id. Stock goes down by the
// sold quantities, and a payment becomes an incoming movement tagged "sale".
Id saveSale(StandinData& d, const SaleInput& in, Id userId, Id existingId, const std::string& createdAt)
{
    const Sale* old = nullptr;
    if (existingId) {
        auto it = d.sales.find(existingId);
        if (it == d.sales.end())
            refuse("الفاتورة غير موجودة.", 404);
        old = &it->second;
    }
    std::string clientName = trimmed(in.clientName);
    Id clientId = 0;
    // A chosen client id wins over the typed name, and the stored name then comes from the client
    // record.
    if (in.clientId > 0) {
        auto c = d.clients.find(in.clientId);
        if (c == d.clients.end())
            refuse("العميل المحدد غير موجود.");
        clientId = c->first;
        clientName = c->second.name;
    } else if (!clientName.empty()) {
        for (const auto& [id, c] : d.clients) {
            // The trimmed name must match exactly. The map runs in id order, so among clients with
            // the same name the one with the lowest id is taken.
            if (c.name == clientName) {
                clientId = id;
                break;
            }
        }
    }
    PricedLines priced = priceLines(d, in.items, "سعر");
    for (const auto& [productId, qty] : priced.quantityByProduct) {
        double available = findProduct(d, productId)->quantity;
        // The old lines of this sale are about to return to stock, so they count as available.
        // With 2 in stock and 5 on the old invoice, a new quantity of 6 passes.
        if (old) {
            for (const InvoiceLine& l : old->items)
                available += l.productId == productId ? l.quantity : 0;
        }
        // The tiny margin covers floating-point error in fractional quantities.
        if (qty > available + 1e-9) {
            refuse("الكمية المطلوبة من «" + findProduct(d, productId)->name + "» غير متوفرة في المخزون (المتاح "
                   + QString::number(available).toStdString() + ").");
        }
    }
    checkPaid(in.amountPaid, priced.total);
    const bool paidSomething = in.amountPaid > 0.005;
    if (paidSomething && in.cashAccountId <= 0)
        refuse("اختر الصندوق المستلم للمبلغ المدفوع.");
    if (in.cashAccountId > 0)
        requireAccount(d, in.cashAccountId);
    const std::string saleDate = dateOrToday(trimmed(in.saleDate), "تاريخ الفاتورة");

    // Everything is checked: from here on the change cannot fail half-way.
    if (clientId == 0 && !clientName.empty()) {
        // The typed name matched no client, so one is created. A sale without any name keeps
        // clientId 0.
        Client c;
        c.id = d.nextId();
        c.name = clientName;
        c.createdAt = stampOr(createdAt);
        d.clients[c.id] = c;
        clientId = c.id;
    }
    Sale sale;
    // old still points to the stored sale, which stays untouched until the assignment at the end.
    // Its quantities go back to stock and its movements go away before the new ones are booked;
    // otherwise the edit would count both versions.
    if (old) {
        sale = *old;
        for (const InvoiceLine& l : old->items)
            d.products[l.productId].quantity += l.quantity;
        removeMovementsOf(d, "sale", old->id);
        sale.updatedAt = nowStamp();
    } else {
        sale.id = d.nextId();
        sale.userId = userId;
        sale.createdAt = stampOr(createdAt);
        sale.updatedAt = sale.createdAt;
        sale.clientGeneratedId = in.clientGeneratedId;
    }
    sale.clientId = clientId;
    sale.clientName = clientName;
    sale.cashAccountId = in.cashAccountId > 0 ? std::optional<Id>(in.cashAccountId) : std::nullopt;
    sale.amount = priced.total;
    sale.amountPaid = round2(in.amountPaid);
    sale.saleDate = saleDate;
    sale.notes = trimmed(in.notes);
    sale.items = priced.lines;
    // Lines get fresh ids on every save, so line ids from before an edit are no longer valid.
    for (InvoiceLine& l : sale.items) {
        l.id = d.nextId();
        d.products[l.productId].quantity -= l.quantity;
    }
    // An unpaid sale may still name an account, but books no movement. After an edit the new
    // movement carries the time of the edit and the editing user, while the sale keeps its
    // creator.
    if (paidSomething) {
        addMovement(d, in.cashAccountId, sale.amountPaid, true, "sales",
                    "تحصيل فاتورة بيع #" + std::to_string(sale.id) + (clientName.empty() ? "" : " — " + clientName),
                    userId, "sale", sale.id, {}, sale.updatedAt);
    }
    d.sales[sale.id] = sale;
    return sale.id;
}

// Mirrors saveSale with the directions reversed: stock goes up by the bought quantities and the
// payment leaves the account, so the account must hold enough money.
Id savePurchase(StandinData& d, const PurchaseInput& in, Id userId, Id existingId, const std::string& createdAt)
{
    const Purchase* old = nullptr;
    if (existingId) {
        auto it = d.purchases.find(existingId);
        if (it == d.purchases.end())
            refuse("فاتورة الشراء غير موجودة.", 404);
        old = &it->second;
    }
    const std::string supplierName = trimmed(in.supplierName);
    Id supplierId = 0;
    for (const auto& [id, s] : d.suppliers) {
        if (!supplierName.empty() && s.name == supplierName) {
            supplierId = id;
            break;
        }
    }
    if (in.warehouseId > 0 && !d.warehouses.count(in.warehouseId))
        refuse("المخزن المحدد غير موجود.");
    PricedLines priced = priceLines(d, in.items, "تكلفة");
    if (old) {
        // Taking back stock that has already been sold would leave a negative quantity.
        std::map<Id, double> after;
        // Works out the resulting stock on a copy, covering products that the edit drops from the
        // invoice as well. With 3 left in stock, an old line of 10 cut to 5 gives 3 - 10 + 5 = -2
        // and is refused.
        for (const auto& [id, p] : d.products)
            after[id] = p.quantity;
        for (const InvoiceLine& l : old->items)
            after[l.productId] -= l.quantity;
        for (const auto& [productId, qty] : priced.quantityByProduct)
            after[productId] += qty;
        for (const auto& [productId, qty] : after) {
            if (qty < -1e-9)
                refuse("لا يمكن تقليل كمية «" + findProduct(d, productId)->name + "» لأن جزءًا منها تم بيعه.");
        }
    }
    checkPaid(in.amountPaid, priced.total);
    const bool paidSomething = in.amountPaid > 0.005;
    if (paidSomething && in.cashAccountId <= 0)
        refuse("اختر الصندوق الذي دُفع منه المبلغ.");
    if (in.cashAccountId > 0)
        requireAccount(d, in.cashAccountId);
    if (paidSomething) {
        // The old payment is an outgoing movement, so its effect is negative and the minus sign
        // turns it into money returned. If the edit switches to another account, the effect there
        // is 0 and that account must cover the whole amount.
        const double givenBack = old ? -sourceEffect(d, in.cashAccountId, "purchase", old->id) : 0;
        requireFunds(d, in.cashAccountId, in.amountPaid, givenBack);
    }
    const std::string orderDate = dateOrToday(trimmed(in.orderDate), "تاريخ الطلب");
    // The due date is optional: unlike the order date, an empty one stays empty instead of
    // becoming today.
    const std::string dueDate = trimmed(in.dueDate);
    if (!dueDate.empty() && !toDate(dueDate).isValid())
        refuse("تاريخ الاستحقاق غير صالح، استخدم الصيغة YYYY-MM-DD.");

    if (supplierId == 0 && !supplierName.empty()) {
        Supplier s;
        s.id = d.nextId();
        s.name = supplierName;
        s.createdAt = stampOr(createdAt);
        d.suppliers[s.id] = s;
        supplierId = s.id;
    }
    Purchase p;
    if (old) {
        p = *old;
        for (const InvoiceLine& l : old->items)
            d.products[l.productId].quantity -= l.quantity;
        removeMovementsOf(d, "purchase", old->id);
        p.updatedAt = nowStamp();
    } else {
        p.id = d.nextId();
        p.userId = userId;
        p.createdAt = stampOr(createdAt);
        p.updatedAt = p.createdAt;
        p.clientGeneratedId = in.clientGeneratedId;
    }
    p.supplierId = supplierId;
    p.warehouseId = in.warehouseId > 0 ? std::optional<Id>(in.warehouseId) : std::nullopt;
    p.cashAccountId = in.cashAccountId > 0 ? std::optional<Id>(in.cashAccountId) : std::nullopt;
    p.totalAmount = priced.total;
    p.amountPaid = round2(in.amountPaid);
    p.orderDate = orderDate;
    p.dueDate = dueDate;
    p.notes = trimmed(in.notes);
    p.items = priced.lines;
    for (InvoiceLine& l : p.items) {
        l.id = d.nextId();
        d.products[l.productId].quantity += l.quantity;
    }
    // The copy of the old purchase still holds the id of a movement removed above. Resetting it
    // leaves 0 when the edited invoice has no payment.
    p.cashTransactionId = 0;
    if (paidSomething) {
        p.cashTransactionId = addMovement(d, in.cashAccountId, p.amountPaid, false, "purchases",
                                          "سداد فاتورة شراء #" + std::to_string(p.id)
                                              + (supplierName.empty() ? "" : " — " + supplierName),
                                          userId, "purchase", p.id, {}, p.updatedAt);
    }
    d.purchases[p.id] = p;
    return p.id;
}

// The account is optional. Without one the expense is stored but no money moves; with one the full
// amount leaves that account, as expenses have no partial payment.
Id saveExpense(StandinData& d, const ExpenseInput& in, Id userId, Id existingId, const std::string& createdAt)
{
    const Expense* old = nullptr;
    if (existingId) {
        auto it = d.expenses.find(existingId);
        if (it == d.expenses.end())
            refuse("المصروف غير موجود.", 404);
        old = &it->second;
    }
    const std::string title = trimmed(in.title);
    if (title.empty())
        refuse("عنوان المصروف مطلوب.");
    if (!(in.amount > 0) || !std::isfinite(in.amount))
        refuse("مبلغ المصروف يجب أن يكون أكبر من صفر.");
    if (in.priority != "critical" && in.priority != "important" && in.priority != "optional")
        refuse("درجة أهمية المصروف غير صالحة.");
    if (in.cashAccountId > 0) {
        requireAccount(d, in.cashAccountId);
        // As with purchases, the amount booked earlier from this same account counts as available
        // during an edit.
        const double givenBack = old ? -sourceEffect(d, in.cashAccountId, "expense", old->id) : 0;
        requireFunds(d, in.cashAccountId, in.amount, givenBack);
    }
    const std::string date = dateOrToday(trimmed(in.expenseDate), "تاريخ المصروف");

    Expense e;
    if (old) {
        e = *old;
        removeMovementsOf(d, "expense", old->id);
        e.updatedAt = nowStamp();
    } else {
        e.id = d.nextId();
        e.userId = userId;
        e.createdAt = stampOr(createdAt);
        e.updatedAt = e.createdAt;
        e.clientGeneratedId = in.clientGeneratedId;
    }
    e.title = title;
    e.description = trimmed(in.description);
    e.amount = round2(in.amount);
    e.expenseDate = date;
    e.priority = in.priority;
    e.cashAccountId = in.cashAccountId > 0 ? std::optional<Id>(in.cashAccountId) : std::nullopt;
    // Clears the id copied from the old version, whose movement is already gone, so an expense
    // that loses its account does not point to it.
    e.cashTransactionId = 0;
    if (e.cashAccountId) {
        e.cashTransactionId = addMovement(d, *e.cashAccountId, e.amount, false, "expenses", "مصروف: " + e.title,
                                          userId, "expense", e.id, {}, e.updatedAt);
    }
    d.expenses[e.id] = e;
    return e.id;
}

// Returns the id of the movement itself, as there is no separate record behind it. The type also
// serves as the category. The empty source kind keeps these movements out of reach when an invoice
// or expense edit removes its own.
Id recordCashTransaction(StandinData& d, Id accountId, const std::string& type, double amount,
                         const std::string& description, Id userId, const std::string& clientGeneratedId,
                         const std::string& createdAt)
{
    if (type != "deposit" && type != "withdraw")
        refuse("نوع الحركة يجب أن يكون إيداعًا أو سحبًا.");
    const CashAccount& account = requireAccount(d, accountId);
    if (!(amount > 0) || !std::isfinite(amount))
        refuse("المبلغ يجب أن يكون أكبر من صفر.");
    // Only a withdrawal can overdraw the account, so a deposit needs no balance check.
    if (type == "withdraw")
        requireFunds(d, accountId, amount);
    std::string text = trimmed(description);
    if (text.empty())
        text = (type == "deposit" ? "إيداع في " : "سحب من ") + account.name;
    return addMovement(d, accountId, amount, type == "deposit", type, text, userId, "", 0, clientGeneratedId,
                       createdAt);
}

// Books one outgoing and one incoming movement with the same amount, stamp and transfer id, so the
// sum over both accounts does not change. Returns the id of the transfer, not of a movement.
Id recordTransfer(StandinData& d, Id fromId, Id toId, double amount, const std::string& description, Id userId,
                  const std::string& clientGeneratedId, const std::string& createdAt)
{
    if (fromId <= 0 || toId <= 0)
        refuse("اختر الحساب المحوَّل منه والحساب المحوَّل إليه.");
    if (fromId == toId)
        refuse("لا يمكن التحويل إلى الحساب نفسه.");
    const CashAccount& from = requireAccount(d, fromId);
    const CashAccount& to = requireAccount(d, toId);
    if (!(amount > 0) || !std::isfinite(amount))
        refuse("مبلغ التحويل يجب أن يكون أكبر من صفر.");
    requireFunds(d, fromId, amount);
    CashTransfer t;
    t.id = d.nextId();
    t.fromAccountId = fromId;
    t.toAccountId = toId;
    t.amount = round2(amount);
    t.description = trimmed(description);
    t.userId = userId;
    t.createdAt = stampOr(createdAt);
    t.clientGeneratedId = clientGeneratedId;
    const std::string text = t.description.empty() ? "تحويل من " + from.name + " إلى " + to.name : t.description;
    addMovement(d, fromId, t.amount, false, "transfer", text, userId, "transfer", t.id, {}, t.createdAt);
    addMovement(d, toId, t.amount, true, "transfer", text, userId, "transfer", t.id, {}, t.createdAt);
    d.transfers[t.id] = t;
    return t.id;
}

// Adds a payment; there is no edit path here, so no old amount is given back in the funds check.
Id recordEmployeePayment(StandinData& d, Id employeeId, const PaymentInput& in, Id userId, const std::string& createdAt)
{
    auto it = d.employees.find(employeeId);
    if (it == d.employees.end())
        refuse("الموظف غير موجود.", 404);
    static const char* types[] = {"salary", "withdrawal", "deduction", "bonus", "commission"};
    if (std::none_of(std::begin(types), std::end(types), [&](const char* t) { return in.type == t; }))
        refuse("نوع الحركة غير صالح.");
    if (!(in.amount > 0) || !std::isfinite(in.amount))
        refuse("المبلغ يجب أن يكون أكبر من صفر.");
    // A deduction lowers what the employee is owed without any cash leaving, so it needs no
    // account and its cashTransactionId stays 0. The other four types are paid out at once.
    const bool needsAccount = in.type != "deduction";
    if (needsAccount) {
        if (in.cashAccountId <= 0)
            refuse("اختر الحساب النقدي الذي يُصرف منه المبلغ.");
        requireAccount(d, in.cashAccountId);
        requireFunds(d, in.cashAccountId, in.amount);
    }
    const std::string date = dateOrToday(trimmed(in.paymentDate), "تاريخ الحركة");
    EmployeePayment p;
    p.id = d.nextId();
    p.employeeId = employeeId;
    p.amount = round2(in.amount);
    p.paymentDate = date;
    p.type = in.type;
    p.reference = trimmed(in.reference);
    p.notes = trimmed(in.notes);
    p.userId = userId;
    p.createdAt = stampOr(createdAt);
    if (needsAccount) {
        p.cashAccountId = in.cashAccountId;
        p.cashTransactionId = addMovement(d, in.cashAccountId, p.amount, false, "payroll",
                                          "رواتب: " + it->second.name, userId, "payroll", p.id, {}, p.createdAt);
    }
    d.payments[p.id] = p;
    return p.id;
}

// Counts the pay days after fromDate up to and including toDate. With pay day 10, from 2024-01-15
// to 2024-04-10 gives 3: February, March and April. Invalid dates or an empty span give 0.
int payDaysBetween(const std::string& fromDate, const std::string& toDate, int payDay)
{
    // Only the first ten characters count, so a full stamp works as the start. The standin::
    // prefix is needed because the parameter toDate hides the function of that name.
    QDate from = standin::toDate(fromDate.substr(0, std::min<size_t>(10, fromDate.size())));
    const QDate to = standin::toDate(toDate);
    if (!from.isValid() || !to.isValid() || to <= from)
        return 0;
    int count = 0;
    QDate month(from.year(), from.month(), 1);
    while (month <= to) {
        // The pay day is held between 1 and the length of the month, so pay day 31 falls on the
        // 30th in April and on the last day of February.
        const QDate payDate(month.year(), month.month(), std::min(std::max(payDay, 1), month.daysInMonth()));
        if (payDate > from && payDate <= to)
            ++count;
        month = month.addMonths(1);
    }
    return count;
}

// Closes the period at the old salary before the new one starts, so that a raise does not change
// what was already earned.
void raiseSalary(StandinData& d, Id employeeId, double increase, const std::string& onDate)
{
    auto it = d.employees.find(employeeId);
    if (it == d.employees.end())
        refuse("الموظف غير موجود.", 404);
    if (!(increase > 0) || !std::isfinite(increase))
        refuse("قيمة الزيادة يجب أن تكون أكبر من صفر.");
    Employee& e = it->second;
    const std::string date = onDate.empty() ? today() : onDate;
    const std::string since = e.salaryEffectiveDate.empty() ? e.hireDate : e.salaryEffectiveDate;
    // Must run before the salary and its effective date change. At a salary of 1000 with two pay
    // days passed, 2000 goes into the carry, and later pay days count at the new rate. A pay day
    // on the raise date itself belongs to the old salary, since the next count starts after that
    // date.
    e.accruedCarry = round2(e.accruedCarry + e.salary * payDaysBetween(since, date, e.payDay));
    e.salaryEffectiveDate = date;
    e.salary = round2(e.salary + increase);
    e.lastRaiseAmount = round2(increase);
    e.lastRaiseDate = date;
}

// Derives all figures from the payments and the salary data at each call; nothing is stored on the
// employee. Accrued salary is the carry from earlier salaries plus the current salary for each pay
// day since it took effect.
EmployeeFigures employeeFigures(const StandinData& d, const Employee& e)
{
    EmployeeFigures f;
    const std::string now = today();
    const std::string month = now.substr(0, 7);
    for (const auto& [id, p] : d.payments) {
        if (p.employeeId != e.id)
            continue;
        if (p.type == "deduction") {
            f.totalDeductions += p.amount;
        } else {
            f.totalPaid += p.amount;
            // The first seven characters are year and month, so this compares against the current
            // calendar month.
            if (p.paymentDate.compare(0, 7, month) == 0)
                f.paidMonth += p.amount;
        }
        // Dates written as yyyy-MM-dd sort as text in calendar order, so the larger string is the
        // later date.
        f.lastPayDate = std::max(f.lastPayDate, p.paymentDate);
    }
    const std::string since = e.salaryEffectiveDate.empty() ? e.hireDate : e.salaryEffectiveDate;
    f.accruedTotal = round2(e.accruedCarry + e.salary * payDaysBetween(since, now, e.payDay));
    f.totalPaid = round2(f.totalPaid);
    f.totalDeductions = round2(f.totalDeductions);
    f.paidMonth = round2(f.paidMonth);
    // Every payment type except deduction is in totalPaid, and both sums lower the balance. With
    // 3000 accrued, 2500 paid and 100 deducted, 400 is still due; a negative result means the
    // employee was paid ahead.
    f.balance = round2(f.accruedTotal - f.totalPaid - f.totalDeductions);
    if (f.balance > 0.005) {
        f.balanceState = "due";
        f.balanceLabel = "مستحق للموظف";
    } else if (f.balance < -0.005) {
        f.balanceState = "advance";
        f.balanceLabel = "سلفة على الموظف";
    } else {
        f.balanceState = "settled";
        f.balanceLabel = "الرصيد مسدد";
    }
    const QDate todayDate = QDate::currentDate();
    // Uses just the year and month of its argument and applies the same limits as
    // payDaysBetween(), so the announced date agrees with the day on which salary accrues.
    const auto payDateIn = [&](QDate m) {
        return QDate(m.year(), m.month(), std::min(std::max(e.payDay, 1), m.daysInMonth()));
    };
    QDate next = payDateIn(QDate(todayDate.year(), todayDate.month(), 1));
    // A pay day that is today still counts as the next one and gives 0 days; only a past one moves
    // to the following month. The limit is applied anew there, as that month may be shorter.
    if (next < todayDate)
        next = payDateIn(QDate(todayDate.year(), todayDate.month(), 1).addMonths(1));
    f.nextPayDate = fromDate(next);
    f.nextPayLabel = "موعد الراتب القادم";
    f.daysUntilPay = static_cast<int>(todayDate.daysTo(next));
    if (f.daysUntilPay == 0)
        f.daysUntilLabel = "اليوم";
    else if (f.daysUntilPay == 1)
        f.daysUntilLabel = "غدًا";
    else
        f.daysUntilLabel = "بعد " + std::to_string(f.daysUntilPay) + " يوم";
    return f;
}

// The user and the entity id may both be absent. Ids come from the shared rising counter, so the
// map keeps entries in the order they were added, even when a given stamp lies in the past.
void addAudit(StandinData& d, std::optional<Id> userId, const std::string& action, const std::string& entity,
              std::optional<Id> entityId, Json details, const std::string& createdAt)
{
    AuditEntry a;
    a.id = d.nextId();
    a.userId = userId;
    a.action = action;
    a.entity = entity;
    a.entityId = entityId;
    a.details = std::move(details);
    a.createdAt = stampOr(createdAt);
    d.audit[a.id] = std::move(a);
}

std::string actionLabel(const std::string& action)
{
    static const std::map<std::string, std::string> labels = {
        {"create", "إضافة"}, {"update", "تعديل"}, {"delete", "حذف"}, {"login", "تسجيل دخول"}, {"logout", "تسجيل خروج"},
    };
    auto it = labels.find(action);
    return it == labels.end() ? action : it->second;
}

// An unknown entity key is returned as it is, so a log entry stays readable before its label is
// added.
std::string entityLabel(const std::string& entity)
{
    static const std::map<std::string, std::string> labels = {
        {"sale", "فاتورة بيع"},          {"purchase", "فاتورة شراء"},     {"client", "عميل"},
        {"supplier", "مورد"},            {"product", "منتج"},             {"serial", "رقم تسلسلي"},
        {"expense", "مصروف"},            {"cash_account", "حساب نقدي"},   {"cash_transaction", "حركة نقدية"},
        {"cash_transfer", "تحويل نقدي"}, {"employee", "موظف"},            {"employee_payment", "حركة رواتب"},
        {"user", "مستخدم"},              {"settings", "الإعدادات"},       {"auth", "الجلسة"},
        {"backup", "نسخة احتياطية"},     {"chat", "المحادثة"},
    };
    auto it = labels.find(entity);
    return it == labels.end() ? entity : it->second;
}

} // namespace kavo::standin
