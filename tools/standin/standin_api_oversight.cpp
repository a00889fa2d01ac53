/*
 * Answers requests for the dashboard, reports, activity log, chat, user administration, printing
 * settings and backups out of one in-memory data set, m_data. A handler reads its ApiContext,
 * checks rights and input, and returns Json; handlers that change data do so after their last
 * check has passed. The code relies on refuse not returning, so lines after a failed check may
 * assume it held. Changes to users, settings and backups also leave an audit entry. Logins in
 * m_tokens are pruned when a user is deleted or a password changes, and m_backups links
 * exportBackup to restoreBackup.
 */
#include "standin_api_internal.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>

#include <algorithm>
#include <set>

namespace kavo::standin {

namespace {

// Goes through QString because its trimmed() also strips Unicode white space, which a plain
// byte-wise trim of UTF-8 text would miss. A value made of blanks comes back empty, so callers can
// test for a missing field with empty().
std::string trimmedText(const Json& body, const char* key)
{
    return QString::fromStdString(bodyText(body, key)).trimmed().toStdString();
}

std::string qty(double v) { return QString::number(v, 'g', 12).toStdString(); }

// Prices the lines of a sale at the cost the product has now, not at the cost on the day of sale,
// so changing a costPrice also changes the profit of old invoices. A line whose product is not
// found adds nothing. Two lines of 2 × 10 and 1 × 5 give 25.
double saleCost(const StandinData& d, const Sale& s)
{
    double cost = 0;
    for (const InvoiceLine& l : s.items) {
        if (const Product* p = findProduct(d, l.productId))
            cost += l.quantity * p->costPrice;
    }
    // Rounds once, after summing, so that rounding errors of single lines do not add up.
    return round2(cost);
}

// The filters of a report request; "0" and absent mean all.
struct ReportFilter {
    std::string from, to, priority;
    Id user = 0, client = 0, supplier = 0, account = 0, warehouse = 0, product = 0;

    explicit ReportFilter(const ApiContext& c)
        : from(c.query("date_from").trimmed().toStdString())
        , to(c.query("date_to").trimmed().toStdString())
        , priority(c.query("priority").trimmed().toStdString())
        , user(c.queryId("user_id"))
        , client(c.queryId("client_id"))
        , supplier(c.queryId("supplier_id"))
        , account(c.queryId("account_id"))
        , warehouse(c.queryId("warehouse_id"))
        , product(c.queryId("product_id"))
    {
    }
    // Compares dates as text, which gives calendar order only for the year-month-day form with
    // leading zeros. Both ends are inclusive and an empty end is open. Cutting to ten characters
    // drops a time part: "2024-03-31 18:00" still falls in a period ending "2024-03-31", whereas
    // the full string would sort after it.
    bool inPeriod(const std::string& date) const
    {
        const std::string day = date.substr(0, 10);
        return (from.empty() || day >= from) && (to.empty() || day <= to);
    }
    // One and the same line has to satisfy both filters: an invoice with product 5 from warehouse
    // 1 and product 6 from warehouse 2 does not match product 5 with warehouse 2. The warehouse is
    // the one the product is assigned to now, so a line whose product is not found can match a
    // product filter but never a warehouse filter.
    bool linesMatch(const StandinData& d, const std::vector<InvoiceLine>& lines) const
    {
        // Without this exit an invoice that has no lines would fail any_of and drop out of reports
        // that set neither filter.
        if (!warehouse && !product)
            return true;
        return std::any_of(lines.begin(), lines.end(), [&](const InvoiceLine& l) {
            const Product* p = findProduct(d, l.productId);
            return (!product || l.productId == product) && (!warehouse || (p && p->warehouseId == warehouse));
        });
    }
    // Selects whole invoices: once one line matches, the caller counts the full amount of the
    // sale, including its other lines. The supplier and priority filters have no meaning for a
    // sale and are not consulted.
    bool sale(const StandinData& d, const Sale& s) const
    {
        return inPeriod(s.saleDate) && (!user || s.userId == user) && (!client || s.clientId == client)
            && (!account || s.cashAccountId == account) && linesMatch(d, s.items);
    }
    // An order belongs to a warehouse if its own warehouseId matches or if it holds a line for a
    // product kept there. An order without a warehouse has an empty optional, which never equals a
    // set filter, so its lines decide. Client and account filters are not consulted.
    bool purchase(const StandinData& d, const Purchase& p) const
    {
        return inPeriod(p.orderDate) && (!user || p.userId == user) && (!supplier || p.supplierId == supplier)
            && (!warehouse || p.warehouseId == warehouse || linesMatch(d, p.items))
            && (!product || linesMatch(d, p.items));
    }
};

// The trend key is written even when no trend is given, so a reader of the card finds the same
// three keys each time.
Json card(const std::string& title, const std::string& value, const std::string& trend = {})
{
    return Json{{"title", title}, {"value", value}, {"trend", trend}};
}

// Describes one table. The column keys have to be the same strings as the keys of the row objects
// built by the caller; nothing here checks that, so renaming a key means changing both places. The
// order of the columns argument is kept in the output.
Json section(const std::string& title, const std::string& empty,
             std::initializer_list<std::pair<const char*, const char*>> columns, Json rows)
{
    Json cols = Json::array();
    for (const auto& [key, label] : columns)
        cols.push_back(Json{{"key", key}, {"label", label}});
    return Json{{"title", title}, {"empty_message", empty}, {"columns", cols}, {"rows", std::move(rows)}};
}

// Formats with one decimal: 25 of 200 gives "12.5%". A negative part gives a negative percentage,
// as for an invoice sold below cost. A whole of zero or less gives "0.0%", which avoids dividing
// by zero in an empty period.
std::string percent(double part, double whole)
{
    return whole > 0 ? QString::number(part / whole * 100.0, 'f', 1).toStdString() + "%" : std::string("0.0%");
}

std::string weekStart()
{
    const QDate t = QDate::currentDate();
    // Qt numbers days from Monday = 1 to Sunday = 7, so Saturday is 6. Adding 7 keeps the left
    // side of % from going negative. Saturday gives 0 days back, Sunday (7 - 6 + 7) % 7 = 1,
    // Monday 2 and Friday 6.
    return t.addDays(-((t.dayOfWeek() - 6 + 7) % 7)).toString(Qt::ISODate).toStdString(); // weeks start on Saturday
}

// These three tables are the list of settings updatePrinting accepts, grouped by the JSON type it
// demands. A key in none of them is ignored in a request, so a new setting takes effect only after
// being added here.
const char* const kPrintingText[] = {"company_name", "company_phone", "company_address", "print_logo_url",
                                     "print_default_mode", "label_price_prefix", "label_currency"};
const char* const kPrintingBool[] = {"print_show_company_name", "print_show_company_phone", "print_show_company_address",
                                     "print_show_thanks", "print_autoprint", "label_show_company_name",
                                     "label_show_product_name", "label_show_sku", "label_show_price"};
// Both limits are inclusive: with 1 and 10 for print_copies, 10 is accepted and 11 refused.
struct IntRange {
    const char* key;
    int low, high;
};
const IntRange kPrintingInt[] = {{"print_copies", 1, 10},         {"print_page_margin_mm", 0, 50},
                                 {"print_thermal_width_mm", 40, 120}, {"label_default_w_mm", 10, 200},
                                 {"label_default_h_mm", 10, 200},  {"label_default_barcode_h_mm", 5, 200},
                                 {"label_default_copies", 1, 100}};

// Shared by resetUserPassword and changeOwnPassword. The output is written only after both checks,
// and the text is not trimmed, so leading and trailing blanks are part of the password. The length
// counts UTF-16 units, not bytes, so six Arabic letters are enough.
void checkNewPassword(const Json& body, QString* password)
{
    const QString pw = QString::fromStdString(bodyText(body, "new_password"));
    const QString confirm = QString::fromStdString(bodyText(body, "confirm_password"));
    if (pw.size() < 6)
        refuse("كلمة المرور يجب ألا تقل عن 6 أحرف.");
    if (pw != confirm)
        refuse("كلمة المرور وتأكيدها غير متطابقين.");
    *password = pw;
}

// Lets fillUser and deleteManagedUser refuse a change that would leave nobody able to pass
// requireAdmin.
int adminCount(const StandinData& d)
{
    return static_cast<int>(std::count_if(d.users.begin(), d.users.end(), [](const auto& u) { return isAdmin(u.second); }));
}

// Builds an SQL string literal by doubling each single quote, so O'Neil becomes 'O''Neil'. Working
// byte by byte is fine for UTF-8, because the quote's byte value never occurs inside a multi-byte
// character.
std::string sqlText(const std::string& s)
{
    std::string out = "'";
    for (char ch : s) {
        out += ch;
        if (ch == '\'')
            out += '\'';
    }
    return out + "'";
}

} // namespace

// --- dashboard and reports ------------------------------------------------------------------

Json StandinApi::dashboard(ApiContext& c)
{
    // Sums are computed over the whole data set first, and permissions then decide which cards are
    // sent. A user without a right gets a reply that lacks the card instead of a refusal, so a
    // client has to cope with missing keys.
    const User& u = *c.user;
    // Cutting the day to seven characters gives the month prefix, for example "2024-05" from
    // "2024-05-17", which the loops below compare with the start of each date.
    const std::string t = today(), month = t.substr(0, 7), week = weekStart();
    double salesToday = 0, salesWeek = 0, salesMonth = 0, receivables = 0;
    for (const auto& [id, s] : m_data.sales) {
        salesToday += s.saleDate == t ? s.amount : 0;
        // The upper bound keeps sales dated after today out of the weekly figure. The monthly
        // figure has no such bound and takes in any date with the current month's prefix.
        salesWeek += s.saleDate >= week && s.saleDate <= t ? s.amount : 0;
        salesMonth += s.saleDate.compare(0, 7, month) == 0 ? s.amount : 0;
        // Receivables, like payables below, run over all dates: an unpaid rest stays owed however
        // old the invoice is. An invoice paid beyond its amount lowers the sum.
        receivables += s.amount - s.amountPaid;
    }
    double purchasesMonth = 0, payables = 0;
    for (const auto& [id, p] : m_data.purchases) {
        purchasesMonth += p.orderDate.compare(0, 7, month) == 0 ? p.totalAmount : 0;
        payables += p.totalAmount - p.amountPaid;
    }
    double expensesMonth = 0;
    for (const auto& [id, e] : m_data.expenses)
        expensesMonth += e.expenseDate.compare(0, 7, month) == 0 ? e.amount : 0;
    double cash = 0;
    for (const auto& [id, a] : m_data.cashAccounts)
        cash += accountBalance(m_data, id);
    double stock = 0;
    // A product with negative stock counts as zero, so that a shortage of one item does not reduce
    // the value of goods that are present.
    for (const auto& [id, p] : m_data.products)
        stock += std::max(0.0, p.quantity) * p.costPrice;

    const bool sales = hasAnyPermission(u, {"sales.view", "sales.manage"});
    const bool purchases = hasAnyPermission(u, {"purchases.view", "purchases.manage"});
    Json cards = Json::object();
    if (hasPermission(u, "cash.view"))
        cards["total_cash"] = round2(cash);
    if (hasPermission(u, "inventory.manage"))
        cards["stock_value"] = round2(stock);
    if (sales)
        cards["sales_this_month"] = round2(salesMonth);
    if (purchases)
        cards["purchases_this_month"] = round2(purchasesMonth);
    if (hasAnyPermission(u, {"expenses.view", "expenses.manage"}))
        cards["monthly_expenses"] = round2(expensesMonth);
    if (sales)
        cards["outstanding_receivables"] = round2(receivables);
    if (purchases)
        cards["outstanding_payables"] = round2(payables);
    if (sales) {
        cards["sales_today"] = round2(salesToday);
        cards["sales_this_week"] = round2(salesWeek);
    }
    for (const auto& [id, a] : m_data.cashAccounts) {
        // Being the manager of an account is enough for this card; the cash.view right governs
        // only the total over all accounts. The loop stops at the first match, so a user managing
        // several accounts sees one of them.
        if (a.managerId && *a.managerId == u.id) {
            cards["managed_cash_account"] = Json{{"id", id}, {"name", a.name}, {"balance", accountBalance(m_data, id)}};
            break;
        }
    }
    Json out = Json::object();
    out["role"] = u.role;
    out["cards"] = std::move(cards);
    out["company_name"] = m_data.companyName;
    return out;
}

Json StandinApi::reportsOverview(ApiContext& c)
{
    requireAny(c, {"reports.view"});
    ReportFilter f(c);
    const QDate t = QDate::currentDate();
    // The current month is the default only when the parameter is absent. A parameter that is
    // present but empty leaves that end open, which is how a caller asks for figures without a
    // date limit. In February 2024 the default period runs from 2024-02-01 to 2024-02-29.
    if (!c.request.hasQuery(QStringLiteral("date_from")))
        f.from = QDate(t.year(), t.month(), 1).toString(Qt::ISODate).toStdString();
    if (!c.request.hasQuery(QStringLiteral("date_to")))
        f.to = QDate(t.year(), t.month(), t.daysInMonth()).toString(Qt::ISODate).toStdString();

    double sTotal = 0, sPaid = 0, soldQty = 0, salesValue = 0;
    int sCount = 0;
    std::map<Id, std::pair<double, double>> byClient;      // amount, paid
    std::map<Id, std::pair<double, double>> byProduct;     // value, quantity
    for (const auto& [id, s] : m_data.sales) {
        if (!f.inPeriod(s.saleDate))
            continue;
        ++sCount;
        sTotal += s.amount;
        sPaid += s.amountPaid;
        // A sale with client id 0 has no client record. It stays in the sales totals but is kept
        // out of the client ranking and of the active_clients count.
        if (s.clientId) {
            byClient[s.clientId].first += s.amount;
            byClient[s.clientId].second += s.amountPaid;
        }
        for (const InvoiceLine& l : s.items) {
            soldQty += l.quantity;
            salesValue += l.lineTotal;
            byProduct[l.productId].first += l.lineTotal;
            byProduct[l.productId].second += l.quantity;
        }
    }
    double pTotal = 0, pPaid = 0, boughtQty = 0;
    int pCount = 0;
    std::map<Id, std::pair<double, double>> bySupplier;
    for (const auto& [id, p] : m_data.purchases) {
        if (!f.inPeriod(p.orderDate))
            continue;
        ++pCount;
        pTotal += p.totalAmount;
        pPaid += p.amountPaid;
        bySupplier[p.supplierId].first += p.totalAmount;
        bySupplier[p.supplierId].second += p.amountPaid;
        for (const InvoiceLine& l : p.items)
            boughtQty += l.quantity;
    }
    double eTotal = 0, eCritical = 0, eImportant = 0, eOptional = 0;
    for (const auto& [id, e] : m_data.expenses) {
        if (!f.inPeriod(e.expenseDate))
            continue;
        eTotal += e.amount;
        (e.priority == "critical" ? eCritical : e.priority == "important" ? eImportant : eOptional) += e.amount;
    }
    // Ranks by the first number of each pair and returns at most five rows. The map hands over its
    // entries in id order and the sort is stable, so equal amounts keep the lower id first. A
    // record whose name comes back empty, for instance because it no longer exists, is left out,
    // and the list is then shorter.
    const auto ranked = [](std::map<Id, std::pair<double, double>> totals, auto nameOf, const char* primary,
                           const char* secondary) {
        std::vector<std::pair<Id, std::pair<double, double>>> rows(totals.begin(), totals.end());
        std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.second.first > b.second.first; });
        Json out = Json::array();
        for (size_t i = 0; i < rows.size() && i < 5; ++i) {
            const std::string name = nameOf(rows[i].first);
            if (name.empty())
                continue;
            out.push_back(Json{{"name", name},
                               {"primary_value", round2(rows[i].second.first)},
                               {"primary_label", primary},
                               {"secondary_value", round2(rows[i].second.second)},
                               {"secondary_label", secondary}});
        }
        return out;
    };
    Json out = Json::object();
    // The ids are sent as 0 because the figures above are filtered by period alone, whatever ids
    // the request carried. The dates are the effective ones, including the defaults filled in
    // above.
    out["filters"] = Json{{"date_from", f.from}, {"date_to", f.to}, {"user_id", 0}, {"client_id", 0}, {"supplier_id", 0}};
    out["sales"] = Json{{"total_amount", round2(sTotal)}, {"total_paid", round2(sPaid)},
                        {"outstanding", round2(sTotal - sPaid)}, {"sales_count", sCount}};
    out["purchases"] = Json{{"total_amount", round2(pTotal)}, {"total_paid", round2(pPaid)},
                            {"outstanding", round2(pTotal - pPaid)}, {"orders_count", pCount}};
    out["expenses"] = Json{{"total_amount", round2(eTotal)}, {"critical_total", round2(eCritical)},
                           {"important_total", round2(eImportant)}, {"optional_total", round2(eOptional)}};
    // active_clients counts clients with at least one sale in the period, while suppliers_count
    // further down is the number of supplier records regardless of dates. The rate is rounded to
    // one decimal by scaling: 100 paid of 300 gives 333.33, rounded to 333, then 33.3.
    out["clients"] = Json{{"active_clients", static_cast<qint64>(byClient.size())},
                          {"collection_rate", sTotal > 0 ? std::round(sPaid / sTotal * 1000.0) / 10.0 : 0.0}};
    out["suppliers"] = Json{{"suppliers_count", static_cast<qint64>(m_data.suppliers.size())},
                            {"average_order", pCount ? round2(pTotal / pCount) : 0.0}};
    out["products"] = Json{{"purchased_quantity", boughtQty}, {"sold_quantity", soldQty},
                           {"sales_value", round2(salesValue)}, {"net_movement", boughtQty - soldQty}};
    out["top_clients"] = ranked(byClient, [&](Id id) { return m_data.clients.count(id) ? m_data.clients.at(id).name : std::string(); },
                                "المبيعات", "المحصل");
    out["top_suppliers"] = ranked(bySupplier, [&](Id id) { return m_data.suppliers.count(id) ? m_data.suppliers.at(id).name : std::string(); },
                                  "المشتريات", "المدفوع");
    out["top_products"] = ranked(byProduct, [&](Id id) { return m_data.products.count(id) ? m_data.products.at(id).name : std::string(); },
                                 "قيمة البيع", "الكمية");
    return out;
}

Json StandinApi::reportsMeta(ApiContext& c)
{
    requireAny(c, {"reports.view"});
    // Turns a map of id to record into id and label pairs. The label is passed in as a function
    // because users keep their name in fullName and the other records in name.
    const auto options = [](const auto& rows, auto label) {
        Json out = Json::array();
        for (const auto& [id, row] : rows)
            out.push_back(Json{{"id", id}, {"label", label(row)}});
        return out;
    };
    Json out = Json::object();
    out["users"] = options(m_data.users, [](const User& u) { return u.fullName; });
    out["clients"] = options(m_data.clients, [](const Client& x) { return x.name; });
    out["suppliers"] = options(m_data.suppliers, [](const Supplier& x) { return x.name; });
    out["warehouses"] = options(m_data.warehouses, [](const NamedRow& x) { return x.name; });
    out["accounts"] = options(m_data.cashAccounts, [](const CashAccount& x) { return x.name; });
    out["products"] = options(m_data.products, [](const Product& x) { return x.name; });
    Json priorities = Json::array();
    for (const char* p : {"critical", "important", "optional"})
        priorities.push_back(Json{{"key", p}, {"label", priorityLabel(p)}});
    out["priorities"] = priorities;
    return out;
}

// The first path key picks the report. Each branch fills title, subtitle and note and adds its
// cards and sections; the lines after the chain attach filters, cards and sections in the same way
// for each report. A new report needs its own branch, since an unmatched key ends in a 404.
Json StandinApi::detailedReport(ApiContext& c)
{
    requireAny(c, {"reports.view"});
    const std::string key = c.keys.at(0).toStdString();
    const ReportFilter f(c);
    const StandinData& d = m_data;
    // Prefers the client's current name, so renaming a client also changes how old invoices are
    // listed. If the id has no record, the name stored on the sale is used, and if that is empty
    // too, a fixed text for a cash customer.
    const auto clientName = [&](Id id, const std::string& fallback) {
        return d.clients.count(id) ? d.clients.at(id).name : (fallback.empty() ? std::string("عميل نقدي") : fallback);
    };
    const auto supplierName = [&](Id id) { return d.suppliers.count(id) ? d.suppliers.at(id).name : std::string("مورد غير محدد"); };
    const std::string period = (f.from.empty() ? std::string("البداية") : f.from) + " — " + (f.to.empty() ? std::string("اليوم") : f.to);
    Json out = Json::object();
    Json cards = Json::array();
    Json sections = Json::array();

    // Three reports share this pass over the sales because they need the same totals. They differ
    // in the table: one row per invoice for the first two, one row per product for "profit".
    if (key == "sales" || key == "invoice-profit" || key == "profit") {
        double total = 0, paid = 0, cost = 0;
        int count = 0;
        Json rows = Json::array();
        // operator[] on the map creates a missing array with its elements set to zero, so the +=
        // lines in the loop need no setup. The same holds for the other maps of arrays in this
        // method.
        std::map<Id, std::array<double, 3>> byProduct; // quantity, revenue, cost
        // Walking backwards puts the highest ids, that is the latest entries, at the top of the
        // table. The order follows the id and not the invoice date.
        for (auto it = d.sales.rbegin(); it != d.sales.rend(); ++it) {
            const Sale& s = it->second;
            if (!f.sale(d, s))
                continue;
            ++count;
            total += s.amount;
            paid += s.amountPaid;
            const double sc = saleCost(d, s);
            cost += sc;
            for (const InvoiceLine& l : s.items) {
                const Product* p = findProduct(d, l.productId);
                byProduct[l.productId][0] += l.quantity;
                byProduct[l.productId][1] += l.lineTotal;
                // A product that is not found costs 0 here, matching saleCost. These sums stay
                // unrounded, whereas saleCost rounds per invoice, so the product rows may differ
                // slightly from the total cost card.
                byProduct[l.productId][2] += p ? l.quantity * p->costPrice : 0;
            }
            if (key == "sales") {
                rows.push_back(Json{{"invoice", "INV-" + std::to_string(s.id)}, {"date", s.saleDate},
                                    {"client", clientName(s.clientId, s.clientName)}, {"user", userName(d, s.userId)},
                                    {"total", money(s.amount)}, {"paid", money(s.amountPaid)},
                                    {"due", money(s.amount - s.amountPaid)}, {"status", paymentStatus(s.amount, s.amountPaid)}});
            } else if (key == "invoice-profit") {
                rows.push_back(Json{{"invoice", "INV-" + std::to_string(s.id)}, {"date", s.saleDate},
                                    {"client", clientName(s.clientId, s.clientName)}, {"revenue", money(s.amount)},
                                    {"cost", money(sc)}, {"profit", money(s.amount - sc)}, {"margin", percent(s.amount - sc, s.amount)}});
            }
        }
        if (key == "sales") {
            out["title"] = "تقرير المبيعات";
            out["subtitle"] = "فواتير البيع خلال الفترة " + period;
            out["note"] = "المتبقي هو الفرق بين إجمالي الفاتورة والمبلغ المحصل منها.";
            cards.push_back(card("عدد الفواتير", std::to_string(count)));
            cards.push_back(card("إجمالي المبيعات", moneyText(total)));
            cards.push_back(card("المحصل", moneyText(paid), "نسبة التحصيل " + percent(paid, total)));
            cards.push_back(card("المتبقي", moneyText(total - paid)));
            sections.push_back(section("فواتير البيع", "لا توجد فواتير بيع في هذه الفترة.",
                                       {{"invoice", "الفاتورة"}, {"date", "التاريخ"}, {"client", "العميل"}, {"user", "المستخدم"},
                                        {"total", "الإجمالي"}, {"paid", "المدفوع"}, {"due", "المتبقي"}, {"status", "الحالة"}},
                                       rows));
        } else if (key == "invoice-profit") {
            out["title"] = "ربحية الفواتير";
            out["subtitle"] = "ربح كل فاتورة بيع محسوبًا من تكلفة المنتجات";
            out["note"] = "تُحسب التكلفة بسعر التكلفة الحالي لكل منتج.";
            cards.push_back(card("عدد الفواتير", std::to_string(count)));
            cards.push_back(card("الإيرادات", moneyText(total)));
            cards.push_back(card("التكلفة", moneyText(cost)));
            cards.push_back(card("إجمالي الربح", moneyText(total - cost), "هامش " + percent(total - cost, total)));
            sections.push_back(section("ربحية كل فاتورة", "لا توجد فواتير في هذه الفترة.",
                                       {{"invoice", "الفاتورة"}, {"date", "التاريخ"}, {"client", "العميل"}, {"revenue", "الإيراد"},
                                        {"cost", "التكلفة"}, {"profit", "الربح"}, {"margin", "الهامش"}},
                                       rows));
        } else {
            double expenses = 0;
            for (const auto& [id, e] : d.expenses) {
                // An expense has no client, supplier, product or warehouse to filter on, so of the
                // request's filters the period, the user and the account apply here.
                if (f.inPeriod(e.expenseDate) && (!f.user || e.userId == f.user) && (!f.account || e.cashAccountId == f.account))
                    expenses += e.amount;
            }
            out["title"] = "تقرير الأرباح";
            out["subtitle"] = "الإيرادات والتكلفة والمصروفات خلال الفترة " + period;
            out["note"] = "صافي الربح = إجمالي الربح − المصروفات.";
            cards.push_back(card("الإيرادات", moneyText(total)));
            cards.push_back(card("تكلفة البضاعة", moneyText(cost)));
            cards.push_back(card("المصروفات", moneyText(expenses)));
            // For revenue of 1000, cost of 600 and expenses of 150 this shows 250 with a margin of
            // 25.0%. The result and the margin turn negative when expenses exceed the gross
            // profit.
            cards.push_back(card("صافي الربح", moneyText(total - cost - expenses), "هامش " + percent(total - cost - expenses, total)));
            Json rows2 = Json::array();
            // The rows take in every line of the matching invoices. A product that has no record
            // any more still gets a row, with an empty name, so its revenue does not vanish from
            // the table.
            for (const auto& [pid, v] : byProduct) {
                rows2.push_back(Json{{"product", d.products.count(pid) ? d.products.at(pid).name : std::string()},
                                     {"quantity", qty(v[0])}, {"revenue", money(v[1])}, {"cost", money(v[2])},
                                     {"profit", money(v[1] - v[2])}});
            }
            sections.push_back(section("الربح حسب المنتج", "لا توجد مبيعات في هذه الفترة.",
                                       {{"product", "المنتج"}, {"quantity", "الكمية"}, {"revenue", "الإيراد"}, {"cost", "التكلفة"},
                                        {"profit", "الربح"}},
                                       rows2));
        }
    } else if (key == "purchases" || key == "suppliers") {
        double total = 0, paid = 0;
        int count = 0;
        Json rows = Json::array();
        std::map<Id, std::array<double, 3>> bySupplier; // orders, total, paid
        for (auto it = d.purchases.rbegin(); it != d.purchases.rend(); ++it) {
            const Purchase& p = it->second;
            if (!f.purchase(d, p))
                continue;
            ++count;
            total += p.totalAmount;
            paid += p.amountPaid;
            bySupplier[p.supplierId][0] += 1;
            bySupplier[p.supplierId][1] += p.totalAmount;
            bySupplier[p.supplierId][2] += p.amountPaid;
            rows.push_back(Json{{"order", "PO-" + std::to_string(p.id)}, {"date", p.orderDate}, {"supplier", supplierName(p.supplierId)},
                                {"warehouse", p.warehouseId && d.warehouses.count(*p.warehouseId) ? d.warehouses.at(*p.warehouseId).name : std::string()},
                                {"total", money(p.totalAmount)}, {"paid", money(p.amountPaid)},
                                {"due", money(p.totalAmount - p.amountPaid)}, {"status", paymentStatus(p.totalAmount, p.amountPaid)}});
        }
        if (key == "purchases") {
            out["title"] = "تقرير المشتريات";
            out["subtitle"] = "فواتير الشراء خلال الفترة " + period;
            out["note"] = "";
            cards.push_back(card("عدد الفواتير", std::to_string(count)));
            cards.push_back(card("إجمالي المشتريات", moneyText(total)));
            cards.push_back(card("المدفوع", moneyText(paid)));
            cards.push_back(card("المتبقي", moneyText(total - paid)));
            sections.push_back(section("فواتير الشراء", "لا توجد فواتير شراء في هذه الفترة.",
                                       {{"order", "رقم الطلب"}, {"date", "التاريخ"}, {"supplier", "المورد"}, {"warehouse", "المخزن"},
                                        {"total", "الإجمالي"}, {"paid", "المدفوع"}, {"due", "المتبقي"}, {"status", "الحالة"}},
                                       rows));
        } else {
            Json rows2 = Json::array();
            // Starts from the supplier records and not from the orders, so a supplier without
            // orders in the period is listed with zeros. The supplier filter is repeated because
            // the one inside f.purchase only removed orders, not suppliers.
            for (const auto& [sid, s] : d.suppliers) {
                if (f.supplier && sid != f.supplier)
                    continue;
                const auto v = bySupplier.count(sid) ? bySupplier.at(sid) : std::array<double, 3>{0, 0, 0};
                rows2.push_back(Json{{"supplier", s.name}, {"orders", qty(v[0])}, {"total", money(v[1])},
                                     {"paid", money(v[2])}, {"outstanding", money(v[1] - v[2])}});
            }
            out["title"] = "تقرير الموردين";
            out["subtitle"] = "التعامل مع كل مورد خلال الفترة " + period;
            out["note"] = "";
            cards.push_back(card("عدد الموردين", std::to_string(rows2.size())));
            cards.push_back(card("إجمالي المشتريات", moneyText(total)));
            cards.push_back(card("المدفوع", moneyText(paid)));
            cards.push_back(card("المستحق للموردين", moneyText(total - paid)));
            sections.push_back(section("الموردون", "لا يوجد موردون مطابقون.",
                                       {{"supplier", "المورد"}, {"orders", "عدد الفواتير"}, {"total", "الإجمالي"}, {"paid", "المدفوع"},
                                        {"outstanding", "المستحق"}},
                                       rows2));
        }
    } else if (key == "expenses") {
        double total = 0;
        std::map<std::string, double> byPriority;
        Json rows = Json::array();
        for (auto it = d.expenses.rbegin(); it != d.expenses.rend(); ++it) {
            const Expense& e = it->second;
            if (!f.inPeriod(e.expenseDate) || (f.user && e.userId != f.user) || (!f.priority.empty() && e.priority != f.priority)
                || (f.account && e.cashAccountId != f.account))
                continue;
            total += e.amount;
            byPriority[e.priority] += e.amount;
            rows.push_back(Json{{"title", e.title}, {"date", e.expenseDate}, {"priority", priorityLabel(e.priority)},
                                {"account", e.cashAccountId && d.cashAccounts.count(*e.cashAccountId) ? d.cashAccounts.at(*e.cashAccountId).name : std::string("بدون حساب")},
                                {"user", userName(d, e.userId)}, {"amount", money(e.amount)}});
        }
        out["title"] = "تقرير المصروفات";
        out["subtitle"] = "المصروفات خلال الفترة " + period;
        out["note"] = "";
        cards.push_back(card("إجمالي المصروفات", moneyText(total)));
        // Naming the three priorities gives each a card even when it has no expenses, since
        // byPriority[p] yields 0 for a missing key. An expense with some other priority would
        // count in the total and the table but have no card.
        for (const char* p : {"critical", "important", "optional"})
            cards.push_back(card(priorityLabel(p), moneyText(byPriority[p]), percent(byPriority[p], total)));
        sections.push_back(section("المصروفات", "لا توجد مصروفات في هذه الفترة.",
                                   {{"title", "البند"}, {"date", "التاريخ"}, {"priority", "الأهمية"}, {"account", "الحساب"},
                                    {"user", "المستخدم"}, {"amount", "المبلغ"}},
                                   rows));
    } else if (key == "products") {
        std::map<Id, std::array<double, 3>> moves; // sold qty, sold value, bought qty
        for (const auto& [id, s] : d.sales) {
            // The tests are spelled out instead of calling f.sale, which would accept or reject
            // whole invoices by product and warehouse. Here lines are first summed per product,
            // and those two filters are applied to the product rows below, so other products on
            // the same invoice cannot leak into the figures.
            if (f.inPeriod(s.saleDate) && (!f.user || s.userId == f.user) && (!f.client || s.clientId == f.client)) {
                for (const InvoiceLine& l : s.items) {
                    moves[l.productId][0] += l.quantity;
                    moves[l.productId][1] += l.lineTotal;
                }
            }
        }
        for (const auto& [id, p] : d.purchases) {
            if (f.inPeriod(p.orderDate) && (!f.user || p.userId == f.user) && (!f.supplier || p.supplierId == f.supplier)) {
                for (const InvoiceLine& l : p.items)
                    moves[l.productId][2] += l.quantity;
            }
        }
        double soldQty = 0, soldValue = 0, boughtQty = 0, stockValue = 0;
        Json rows = Json::array();
        for (const auto& [pid, p] : d.products) {
            if ((f.product && pid != f.product) || (f.warehouse && p.warehouseId != f.warehouse))
                continue;
            const auto v = moves.count(pid) ? moves.at(pid) : std::array<double, 3>{0, 0, 0};
            // Comes before the test for movement on purpose: the stock value card covers each
            // product that passes the filters, while the table lists only those bought or sold in
            // the period. A product with 10 in stock at cost 4 and no movement adds 40 to the card
            // and no row.
            stockValue += std::max(0.0, p.quantity) * p.costPrice;
            if (v[0] == 0 && v[2] == 0)
                continue;
            soldQty += v[0];
            soldValue += v[1];
            boughtQty += v[2];
            rows.push_back(Json{{"product", p.name}, {"sku", p.sku}, {"sold", qty(v[0])}, {"value", money(v[1])},
                                {"bought", qty(v[2])}, {"stock", qty(p.quantity)}});
        }
        out["title"] = "تقرير المنتجات";
        out["subtitle"] = "حركة الأصناف خلال الفترة " + period;
        out["note"] = "تظهر المنتجات التي تحركت بيعًا أو شراءً خلال الفترة فقط.";
        cards.push_back(card("الكمية المباعة", qty(soldQty)));
        cards.push_back(card("قيمة المبيعات", moneyText(soldValue)));
        cards.push_back(card("الكمية المشتراة", qty(boughtQty)));
        cards.push_back(card("قيمة المخزون الحالي", moneyText(stockValue)));
        sections.push_back(section("حركة المنتجات", "لا توجد حركة للمنتجات في هذه الفترة.",
                                   {{"product", "المنتج"}, {"sku", "الكود"}, {"sold", "المباع"}, {"value", "قيمة البيع"},
                                    {"bought", "المشترى"}, {"stock", "الرصيد الحالي"}},
                                   rows));
    } else if (key == "clients") {
        double total = 0, paid = 0;
        Json rows = Json::array();
        for (const auto& [cid, cl] : d.clients) {
            if (f.client && cid != f.client)
                continue;
            double t = 0, p = 0;
            int n = 0;
            // Scans the sales once per listed client, so the work grows with clients times sales.
            // Totals are built from the clients' own sums, so a sale whose client id matches no
            // record appears neither in the rows nor in the cards.
            for (const auto& [sid, s] : d.sales) {
                if (s.clientId == cid && f.inPeriod(s.saleDate) && (!f.user || s.userId == f.user)) {
                    t += s.amount;
                    p += s.amountPaid;
                    ++n;
                }
            }
            total += t;
            paid += p;
            rows.push_back(Json{{"client", cl.name}, {"phone", cl.phone}, {"invoices", std::to_string(n)},
                                {"total", money(t)}, {"paid", money(p)}, {"outstanding", money(t - p)}});
        }
        out["title"] = "تقرير العملاء";
        out["subtitle"] = "مبيعات كل عميل خلال الفترة " + period;
        out["note"] = "";
        cards.push_back(card("عدد العملاء", std::to_string(rows.size())));
        cards.push_back(card("إجمالي المبيعات", moneyText(total)));
        cards.push_back(card("المحصل", moneyText(paid), "نسبة التحصيل " + percent(paid, total)));
        cards.push_back(card("المستحق على العملاء", moneyText(total - paid)));
        sections.push_back(section("العملاء", "لا يوجد عملاء مطابقون.",
                                   {{"client", "العميل"}, {"phone", "الهاتف"}, {"invoices", "الفواتير"}, {"total", "الإجمالي"},
                                    {"paid", "المحصل"}, {"outstanding", "المستحق"}},
                                   rows));
    } else {
        refuse("التقرير المطلوب غير موجود.", 404);
    }
    out["filters"] = Json{{"date_from", f.from}, {"date_to", f.to}};
    out["cards"] = std::move(cards);
    out["sections"] = std::move(sections);
    return out;
}

// --- activity log and chat ------------------------------------------------------------------

Json StandinApi::listLogs(ApiContext& c)
{
    requireAny(c, {"system.view_logs"});
    const QString search = c.query("search");
    const Id userId = c.queryId("user_id");
    const std::string action = c.query("action").trimmed().toStdString();
    const std::string entity = c.query("entity").trimmed().toStdString();
    const std::string from = c.query("date_from").trimmed().toStdString();
    const std::string to = c.query("date_to").trimmed().toStdString();
    // Holds pointers into m_data.audit instead of copies. They stay valid because nothing in this
    // method adds or removes entries; an addAudit call here would also make the listing change
    // while it is read.
    std::vector<const AuditEntry*> rows;
    for (const auto& [id, a] : m_data.audit) {
        // An entry without a user has an empty userId, which compares unequal to any given id, so
        // choosing a user hides such entries.
        if ((userId && a.userId != userId) || (!action.empty() && a.action != action) || (!entity.empty() && a.entity != entity))
            continue;
        const std::string day = a.createdAt.substr(0, 10);
        if ((!from.empty() && day < from) || (!to.empty() && day > to))
            continue;
        // The search runs over the displayed labels as well as the raw details, so a word seen on
        // screen finds its entry although the data stores only short codes such as "create".
        const std::string haystack = (a.userId ? userName(m_data, *a.userId) : std::string()) + " " + actionLabel(a.action)
            + " " + entityLabel(a.entity) + " " + a.details.dump();
        if (!containsFolded(haystack, search))
            continue;
        rows.push_back(&a);
    }
    // Newest first. Several entries can share one time stamp, and the higher id then wins, which
    // gives a fixed order so that pages do not overlap or swap rows between requests.
    std::stable_sort(rows.begin(), rows.end(), [](const AuditEntry* x, const AuditEntry* y) {
        return x->createdAt != y->createdAt ? x->createdAt > y->createdAt : x->id > y->id;
    });
    // A set, so that a user with many entries counts once in users_count.
    std::set<Id> users;
    int creates = 0, updates = 0, deletes = 0;
    std::vector<Json> items;
    for (const AuditEntry* a : rows) {
        if (a->userId)
            users.insert(*a->userId);
        // Adds the comparison result, which is 1 or 0. Actions such as login raise none of the
        // three counters, so their sum can be lower than total_logs.
        creates += a->action == "create";
        updates += a->action == "update";
        deletes += a->action == "delete";
        items.push_back(auditJson(m_data, *a));
    }
    Json userOptions = Json::array();
    for (const auto& [id, u] : m_data.users)
        userOptions.push_back(managedUserJson(u));
    Json actions = Json::array();
    for (const char* a : {"create", "update", "delete", "login", "logout"})
        actions.push_back(Json{{"key", a}, {"label", actionLabel(a)}});
    // Collected from the whole log and not from the filtered rows; otherwise choosing one kind
    // would remove the others from the list and the user could not switch. The set also sorts them
    // and removes duplicates.
    std::set<std::string> kinds;
    for (const auto& [id, a] : m_data.audit)
        kinds.insert(a.entity);
    Json entities = Json::array();
    for (const std::string& k : kinds)
        entities.push_back(Json{{"key", k}, {"label", entityLabel(k)}});
    Json extra = Json::object();
    // Counted over the rows that passed the filters, before pageOf gets them, so the summary
    // describes the full result and not a single page.
    extra["summary"] = Json{{"total_logs", static_cast<qint64>(rows.size())},
                            {"users_count", static_cast<qint64>(users.size())},
                            {"create_count", creates},
                            {"update_count", updates},
                            {"delete_count", deletes}};
    extra["filters"] = Json{{"users", userOptions}, {"actions", actions}, {"entities", entities}};
    return pageOf(items, c, extra);
}

Json StandinApi::chatMessages(ApiContext& c)
{
    // Lets a client poll for news: it sends the last id it has and receives messages with a higher
    // id. A value of 0 excludes nothing, since message ids come from the rising id counter.
    const Id after = c.queryId("after_id");
    bool ok = false;
    qint64 limit = c.query("limit").toLongLong(&ok);
    // A missing, non-numeric or non-positive limit becomes 60 instead of an error, and larger
    // values are capped at 200 on the next step.
    if (!ok || limit < 1)
        limit = 60;
    limit = std::min<qint64>(limit, 200);
    std::vector<const ChatMessage*> rows;
    for (const auto& [id, m] : m_data.chat) {
        if (id > after)
            rows.push_back(&m);
    }
    // Keeps the newest messages and still lists them oldest first: with 75 matches and a limit of
    // 60 the first 15 are passed over. The comparison has to come before the subtraction, because
    // the sizes are unsigned and would wrap around to a huge number.
    const size_t skip = rows.size() > static_cast<size_t>(limit) ? rows.size() - static_cast<size_t>(limit) : 0;
    Json items = Json::array();
    for (size_t i = skip; i < rows.size(); ++i)
        items.push_back(chatJson(m_data, *rows[i]));
    Json out = Json::object();
    out["current_user"] = appUserJson(*c.user);
    // Describes the whole conversation, independent of after_id and limit, so a client can notice
    // messages it did not receive. The last entry of the map is the one with the highest id; an
    // empty chat gives an empty time.
    out["summary"] = Json{{"total_messages", static_cast<qint64>(m_data.chat.size())},
                          {"last_message_at", m_data.chat.empty() ? std::string() : m_data.chat.rbegin()->second.createdAt}};
    out["items"] = std::move(items);
    return out;
}

Json StandinApi::sendChatMessage(ApiContext& c)
{
    // Trimmed before both checks, so blanks alone count as an empty message and do not use up the
    // limit. The size is in UTF-16 units, which means an emoji usually counts as two.
    const QString text = QString::fromStdString(bodyText(c.body, "message")).trimmed();
    if (text.isEmpty())
        refuse("اكتب رسالة قبل الإرسال.");
    if (text.size() > 2000)
        refuse("الرسالة أطول من 2000 حرف.");
    // The values are matched to the members of ChatMessage by position, so reordering those
    // members would mix up the fields.
    ChatMessage m{m_data.nextId(), c.user->id, text.toStdString(), nowStamp()};
    m_data.chat[m.id] = m;
    return chatJson(m_data, m);
}

// --- settings -------------------------------------------------------------------------------

Json StandinApi::maintenanceJson() const
{
    const std::pair<const char*, std::pair<const char*, size_t>> targets[] = {
        {"sales", {"فواتير البيع", m_data.sales.size()}},
        {"purchase_orders", {"فواتير الشراء", m_data.purchases.size()}},
        {"expenses", {"المصروفات", m_data.expenses.size()}},
        {"cash_transactions", {"الحركات النقدية", m_data.movements.size()}},
        {"cash_transfers", {"التحويلات النقدية", m_data.transfers.size()}},
        {"employee_payments", {"حركات الرواتب", m_data.payments.size()}},
        {"audit_logs", {"سجل النشاط", m_data.audit.size()}},
    };
    Json list = Json::array();
    qint64 rows = 0;
    for (const auto& [table, info] : targets) {
        list.push_back(Json{{"table", table}, {"label", info.first}, {"count", static_cast<qint64>(info.second)}});
        rows += static_cast<qint64>(info.second);
    }
    Json out = Json::object();
    // Information for the client. The limit that is enforced is the size check in restoreBackup,
    // and a change to one needs the same change to the other.
    out["backup_limit_mb"] = 5;
    out["reset_rows_count"] = rows;
    out["targets"] = std::move(list);
    out["restore_supported"] = true;
    out["export_supported"] = true;
    return out;
}

Json StandinApi::settingsOverview(ApiContext& c)
{
    requireAdmin(c);
    Json groups = Json::array();
    qint64 permissionCount = 0;
    for (const auto& [label, items] : permissionCatalogue()) {
        Json perms = Json::array();
        for (const auto& [key, text] : items)
            perms.push_back(Json{{"key", key}, {"label", text}});
        permissionCount += static_cast<qint64>(items.size());
        // The group key is the part before the dot in the group's first permission, so
        // "sales.view" gives "sales". This needs each catalogue group to have at least one item,
        // because front() on an empty group is undefined.
        const std::string groupKey = items.front().first.substr(0, items.front().first.find('.'));
        groups.push_back(Json{{"key", groupKey}, {"label", label}, {"permissions", perms}});
    }
    Json users = Json::array();
    qint64 admins = 0;
    for (const auto& [id, u] : m_data.users) {
        users.push_back(managedUserJson(u));
        admins += isAdmin(u);
    }
    Json out = Json::object();
    out["summary"] = Json{{"users_count", static_cast<qint64>(m_data.users.size())},
                          {"admins_count", admins},
                          {"sales_users_count", static_cast<qint64>(m_data.users.size()) - admins},
                          {"permissions_count", permissionCount}};
    out["printing"] = m_data.printing;
    out["maintenance"] = maintenanceJson();
    out["permission_groups"] = std::move(groups);
    out["users"] = std::move(users);
    return out;
}

Json StandinApi::getManagedUser(ApiContext& c)
{
    requireAdmin(c);
    return managedUserJson(requireRecord(m_data.users, c.id(), "المستخدم غير موجود."));
}

namespace {

// Validates the fields shared by creating and updating a user, and assigns to u only after the
// last refusal, so a rejected request leaves u as it was. It does not touch the password, the id
// or the creation time; those are up to the caller.
void fillUser(const StandinData& d, User& u, const Json& body)
{
    const QString username = QString::fromStdString(bodyText(body, "username")).trimmed();
    // \A and \z anchor at the very start and end of the text, whereas $ would also accept a
    // trailing line break. The expression is static so that it is compiled once and reused by
    // later calls.
    static const QRegularExpression allowed(QStringLiteral("\\A[A-Za-z0-9._-]{3,50}\\z"));
    if (!allowed.match(username).hasMatch())
        refuse("اسم المستخدم يجب أن يكون من 3 إلى 50 حرفًا لاتينيًا أو رقمًا أو . _ -");
    for (const auto& [id, other] : d.users) {
        // Names differing only in case clash, so "Sara" blocks "sara". The user's own id is
        // skipped; without that, saving a user without renaming it would be refused.
        if (id != u.id && QString::fromStdString(other.username).compare(username, Qt::CaseInsensitive) == 0)
            refuse("اسم المستخدم مستخدم من قبل.");
    }
    const std::string fullName = trimmedText(body, "full_name");
    if (fullName.empty())
        refuse("الاسم الكامل مطلوب.");
    const std::string role = trimmedText(body, "role");
    if (role != "admin" && role != "sales")
        refuse("الدور يجب أن يكون مديرًا أو مستخدم مبيعات.");
    // Has to run while u still carries its old role, hence before the assignments below. Demoting
    // an admin is refused when the count is 1 and allowed from 2 upwards. An id of 0 marks a user
    // not stored yet, for whom the rule does not apply.
    if (u.id != 0 && isAdmin(u) && role != "admin" && adminCount(d) <= 1)
        refuse("يجب أن يبقى مدير واحد على الأقل.");
    u.username = username.toStdString();
    u.fullName = fullName;
    u.role = role;
    // Administrators pass the permission checks by role, so a list is not kept for them. If such a
    // user is later changed to sales, the permissions start out empty and have to be granted
    // again.
    if (role == "admin")
        u.permissions.clear();
}

} // namespace

Json StandinApi::createManagedUser(ApiContext& c)
{
    requireAdmin(c);
    User u;
    // Runs before the id is set, since fillUser takes id 0 to mean a new user. The id is drawn
    // after the password check too, so a refused request uses up no id and stores nothing.
    fillUser(m_data, u, c.body);
    const QString password = QString::fromStdString(bodyText(c.body, "password"));
    if (password.size() < 6)
        refuse("كلمة المرور يجب ألا تقل عن 6 أحرف.");
    setPassword(u, password);
    u.id = m_data.nextId();
    u.createdAt = nowStamp();
    m_data.users[u.id] = u;
    addAudit(m_data, c.user->id, "create", "user", u.id, Json{{"username", u.username}, {"role", u.role}});
    c.message = "تمت إضافة المستخدم.";
    return managedUserJson(u);
}

Json StandinApi::updateManagedUser(ApiContext& c)
{
    requireAdmin(c);
    User& existing = requireRecord(m_data.users, c.id(), "المستخدم غير موجود.");
    // Edits a copy and writes it back once fillUser has accepted the request, so the stored record
    // never holds half of a change. The copy carries over the password and, unless the new role is
    // admin, the permissions, neither of which this request sets.
    User changed = existing;
    fillUser(m_data, changed, c.body);
    existing = changed;
    addAudit(m_data, c.user->id, "update", "user", existing.id, Json{{"username", existing.username}, {"role", existing.role}});
    c.message = "تم تعديل المستخدم.";
    return managedUserJson(existing);
}

Json StandinApi::deleteManagedUser(ApiContext& c)
{
    requireAdmin(c);
    const User& u = requireRecord(m_data.users, c.id(), "المستخدم غير موجود.");
    // Copied because u refers to the record inside m_data.users and is no longer valid after the
    // erase below. For the same reason the audit entry, which needs the username, is written
    // first.
    const Id id = u.id;
    // Besides protecting the caller from locking themselves out, this keeps c.user pointing at a
    // living record for the rest of the request.
    if (id == c.user->id)
        refuse("لا يمكنك حذف حسابك الحالي.");
    if (isAdmin(u) && adminCount(m_data) <= 1)
        refuse("يجب أن يبقى مدير واحد على الأقل.");
    addAudit(m_data, c.user->id, "delete", "user", id, Json{{"username", u.username}});
    // Ends the deleted user's sessions, so that no token is left naming an id without a record.
    // Erasing invalidates the current iterator, so the loop continues from the one erase returns.
    for (auto it = m_tokens.begin(); it != m_tokens.end();)
        it = it->second == id ? m_tokens.erase(it) : std::next(it);
    m_data.users.erase(id);
    c.message = "تم حذف المستخدم.";
    return Json();
}

Json StandinApi::updateUserPermissions(ApiContext& c)
{
    requireAdmin(c);
    User& u = requireRecord(m_data.users, c.id(), "المستخدم غير موجود.");
    // The new list replaces the old one completely; it is not merged. A body without the key
    // therefore leaves chosen empty and takes away the user's permissions.
    const Json* list = json::find(c.body, "permissions");
    if (list && !list->is_array())
        refuse("الصلاحيات يجب أن تكون قائمة.");
    std::set<std::string> known;
    for (const auto& [label, items] : permissionCatalogue()) {
        for (const auto& [key, text] : items)
            known.insert(key);
    }
    std::vector<std::string> chosen;
    if (list) {
        for (const Json& v : *list) {
            // The type is tested first so that get runs only on strings; other values are printed
            // with dump() in the message. One unknown entry refuses the whole request before
            // anything is stored.
            if (!v.is_string() || !known.count(v.get<std::string>()))
                refuse("صلاحية غير معروفة: " + (v.is_string() ? v.get<std::string>() : v.dump()));
            // Drops repeats and keeps the order of first appearance, so a, b, a is stored as a, b.
            if (std::find(chosen.begin(), chosen.end(), v.get<std::string>()) == chosen.end())
                chosen.push_back(v.get<std::string>());
        }
    }
    // An administrator passes every check; a list would mean nothing.
    u.permissions = isAdmin(u) ? std::vector<std::string>() : chosen;
    addAudit(m_data, c.user->id, "update", "user", u.id, Json{{"permissions", u.permissions}});
    c.message = "تم حفظ الصلاحيات.";
    return managedUserJson(u);
}

Json StandinApi::resetUserPassword(ApiContext& c)
{
    requireAdmin(c);
    User& u = requireRecord(m_data.users, c.id(), "المستخدم غير موجود.");
    QString password;
    checkNewPassword(c.body, &password);
    setPassword(u, password);
    // Sessions opened with the old password end, except the administrator's own current one.
    for (auto it = m_tokens.begin(); it != m_tokens.end();)
        it = it->second == u.id && it->first != c.token ? m_tokens.erase(it) : std::next(it);
    addAudit(m_data, c.user->id, "update", "user", u.id, Json{{"password", "changed"}});
    c.message = "تم تغيير كلمة مرور المستخدم.";
    return managedUserJson(u);
}

// Asks for no admin right because it can only affect the signed-in user: the target is c.user,
// never an id from the request.
Json StandinApi::changeOwnPassword(ApiContext& c)
{
    QString password;
    checkNewPassword(c.body, &password);
    setPassword(*c.user, password);
    // Signs the user out on other devices while the session that made the change continues.
    for (auto it = m_tokens.begin(); it != m_tokens.end();)
        it = it->second == c.user->id && it->first != c.token ? m_tokens.erase(it) : std::next(it);
    addAudit(m_data, c.user->id, "update", "user", c.user->id, Json{{"password", "changed"}});
    c.message = "تم تغيير كلمة المرور.";
    return Json();
}

Json StandinApi::updatePrinting(ApiContext& c)
{
    requireAdmin(c);
    // Changes are gathered in a copy and stored only when all keys have passed, so one bad value
    // leaves the settings untouched. Starting from the stored settings makes partial requests
    // possible: a key that is not sent keeps its value.
    Json next = m_data.printing;
    // Each key must come with its own JSON type: texts as strings, numbers as whole JSON integers.
    for (const char* key : kPrintingText) {
        if (const Json* v = json::find(c.body, key)) {
            if (!v->is_string())
                refuse(std::string("قيمة «") + key + "» يجب أن تكون نصًا.");
            // Stored trimmed. An empty text is accepted, which is how a setting such as the logo
            // address can be cleared.
            next[key] = trimmedText(c.body, key);
        }
    }
    for (const char* key : kPrintingBool) {
        if (const Json* v = json::find(c.body, key)) {
            if (!v->is_boolean())
                refuse(std::string("قيمة «") + key + "» يجب أن تكون true أو false.");
            next[key] = v->get<bool>();
        }
    }
    for (const IntRange& r : kPrintingInt) {
        if (const Json* given = json::find(c.body, r.key)) {
            if (!given->is_number_integer())
                refuse(std::string("قيمة «") + r.key + "» يجب أن تكون رقمًا صحيحًا.");
            const double v = bodyNumber(c.body, r.key);
            if (v != static_cast<int>(v) || v < r.low || v > r.high)
                refuse(std::string("قيمة «") + r.key + "» يجب أن تكون رقمًا صحيحًا بين " + std::to_string(r.low) + " و"
                       + std::to_string(r.high) + ".");
            next[r.key] = static_cast<int>(v);
        }
    }
    // Checked on the merged result, so it covers a mode just sent as well as one already stored.
    // If neither exists, a4 is assumed for the check, but it is not written into the settings.
    const std::string mode = next.value("print_default_mode", std::string("a4"));
    if (mode != "a4" && mode != "thermal")
        refuse("وضع الطباعة يجب أن يكون a4 أو thermal.");
    m_data.printing = next;
    // The company details are also held as separate members, and the dashboard reads companyName
    // from there, so both places have to be updated together. The second argument keeps the
    // present value if the key has never been set.
    m_data.companyName = next.value("company_name", m_data.companyName);
    m_data.companyPhone = next.value("company_phone", m_data.companyPhone);
    m_data.companyAddress = next.value("company_address", m_data.companyAddress);
    addAudit(m_data, c.user->id, "update", "settings", std::nullopt, Json{{"section", "printing"}});
    c.message = "تم حفظ إعدادات الطباعة.";
    return m_data.printing;
}

Json StandinApi::exportBackup(ApiContext& c)
{
    requireAdmin(c);
    // Drawn before the copy is taken, so the snapshot's own lastId already accounts for this
    // number and it is not handed out again after a restore.
    const Id snapshot = m_data.nextId();
    // The full data set is kept in memory under the snapshot id, and this copy is what
    // restoreBackup brings back. The SQL text covers just products, clients and sales with some of
    // their columns, so it cannot replace the snapshot.
    m_backups[snapshot] = m_data;
    // At most ten snapshots are kept, which bounds the memory used by full copies. A file whose
    // snapshot has been dropped can no longer be restored and is refused.
    while (m_backups.size() > 10)
        m_backups.erase(m_backups.begin());
    // The kavo-snapshot line must stay alone on its line and in exactly this form, because
    // restoreBackup finds the snapshot by matching it.
    std::string sql = "-- Zentrel KAVO backup\n-- company: " + m_data.companyCode + "\n-- created_at: " + nowStamp()
        + "\n-- kavo-snapshot: " + std::to_string(snapshot) + "\n";
    for (const auto& [id, p] : m_data.products) {
        sql += "INSERT INTO products (id, name, sku, unit_price, quantity) VALUES (" + std::to_string(id) + ", "
            + sqlText(p.name) + ", " + sqlText(p.sku) + ", " + money(p.unitPrice) + ", " + qty(p.quantity) + ");\n";
    }
    for (const auto& [id, cl] : m_data.clients) {
        sql += "INSERT INTO clients (id, name, phone) VALUES (" + std::to_string(id) + ", " + sqlText(cl.name) + ", "
            + sqlText(cl.phone) + ");\n";
    }
    for (const auto& [id, s] : m_data.sales) {
        sql += "INSERT INTO sales (id, client_id, amount, amount_paid, sale_date) VALUES (" + std::to_string(id) + ", "
            + std::to_string(s.clientId) + ", " + money(s.amount) + ", " + money(s.amountPaid) + ", " + sqlText(s.saleDate) + ");\n";
    }
    // Written after the copy was made, so the snapshot does not contain the log entry about its
    // own export.
    addAudit(m_data, c.user->id, "create", "backup", snapshot, Json{{"size_bytes", sql.size()}});
    Json out = Json::object();
    out["filename"] = "kavo-backup-" + m_data.companyCode + "-"
        + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")).toStdString() + ".sql";
    // Has to be read before the next line moves the text away, since the length of a moved-from
    // string is not something to rely on.
    out["size_bytes"] = static_cast<qint64>(sql.size());
    out["sql"] = std::move(sql);
    c.message = "تم تجهيز النسخة الاحتياطية.";
    return out;
}

// Goes back to a snapshot held in m_backups. The uploaded text serves only to carry the snapshot's
// id: its INSERT statements are not executed, so editing them has no effect on the result.
Json StandinApi::restoreBackup(ApiContext& c)
{
    requireAdmin(c);
    const std::string sql = bodyText(c.body, "sql");
    if (QString::fromStdString(sql).trimmed().isEmpty())
        refuse("اختر ملف النسخة الاحتياطية أولًا.");
    // Measured in bytes of UTF-8: 5 × 1024 × 1024 = 5242880 is still accepted. Checking before the
    // conversion and the search below avoids that work on oversized input.
    if (sql.size() > 5u * 1024u * 1024u)
        refuse("حجم النسخة الاحتياطية أكبر من الحد المسموح (5 ميجابايت).");
    // The multiline option lets ^ and $ match at line ends, since the marker is not the first line
    // of the text. At most 18 digits are allowed so that the number always fits a signed 64-bit
    // integer, whose largest value has 19 digits.
    static const QRegularExpression marker(QStringLiteral("^-- kavo-snapshot: ([0-9]{1,18})$"),
                                           QRegularExpression::MultilineOption);
    const QRegularExpressionMatch m = marker.match(QString::fromStdString(sql));
    auto it = m.hasMatch() ? m_backups.find(m.captured(1).toLongLong()) : m_backups.end();
    if (it == m_backups.end())
        refuse("ملف النسخة الاحتياطية غير صالح أو لا يخص هذه الشركة.");
    // Users and their passwords stay as they are now, so the restoring administrator keeps access.
    // The user map is replaced by a copy: the signed-in user is found again by id.
    const Id restorer = c.user->id;
    auto users = m_data.users;
    // Takes the higher counter so that ids given out after the snapshot are not used again. With
    // 120 in the snapshot and 150 now, counting goes on from 150; going back to 120 could give a
    // new record the id of a user who was kept.
    const Id lastId = std::max(m_data.lastId, it->second.lastId);
    // Copies the snapshot and leaves it in m_backups, so the same file can be restored again. What
    // was added since then, including chat and log entries, is gone unless the snapshot holds it.
    m_data = it->second;
    m_data.users = std::move(users);
    m_data.lastId = lastId;
    c.user = &m_data.users.at(restorer);
    // Comes after the data has been replaced; an entry written earlier would disappear together
    // with the old log.
    addAudit(m_data, restorer, "update", "backup", it->first, Json{{"restored", true}});
    c.message = "تمت استعادة النسخة الاحتياطية.";
    return maintenanceJson();
}

Json StandinApi::resetData(ApiContext& c)
{
    requireAdmin(c);
    // Being signed in as an administrator is not enough here: the password is asked for again
    // because the deletion cannot be undone except through an earlier snapshot.
    if (!checkPassword(*c.user, QString::fromStdString(bodyText(c.body, "admin_password"))))
        refuse("كلمة مرور المدير غير صحيحة.");
    m_data.sales.clear();
    m_data.purchases.clear();
    m_data.expenses.clear();
    m_data.movements.clear();
    m_data.transfers.clear();
    m_data.payments.clear();
    // The log is emptied before addAudit below, so the entry recording the reset survives. Users,
    // clients, suppliers, products, accounts, chat and settings are not touched, and product
    // quantities stay as they are.
    m_data.audit.clear();
    for (auto& [id, s] : m_data.serials) {
        // The serial records stay but must let go of their sale, as the sales they name have just
        // been deleted. Without this they would still count as belonging to an invoice that does
        // not exist.
        s.saleId.reset();
    }
    addAudit(m_data, c.user->id, "delete", "settings", std::nullopt, Json{{"reset_data", true}});
    c.message = "تم حذف البيانات المحددة.";
    return maintenanceJson();
}

} // namespace kavo::standin
