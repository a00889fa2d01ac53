/*
 * Keeps the rules of the report filters as static tables and free functions over a
 * ReportFilterState, without holding a user's choices itself. One table maps a report key to its
 * label, colour and filters; filterInfo() maps a filter to its texts and its list in the meta
 * answer. A state begins in defaultFilterState(), is changed through value() or clearChoices(),
 * and is read by buildReportQuery() for the request and by activeFilterLabels() for the badges.
 * Both readers take "0" as all for ids and the empty text as all for the priority, so whatever
 * writes a state must keep that difference.
 */
#include "features/reports/presentation/report_filters.h"

#include "shared/theme/app_theme.h"
#include "shared/theme/accent_colors.h"

using namespace Qt::StringLiterals;
namespace colors = kavo::theme::colors;

namespace kavo::reports {
namespace {

struct ReportInfo {
    QString key;
    QString label;
    QRgb color;
    // Only membership counts here, since showsFilter() just asks contains(); the order on screen
    // comes from filterOrder().
    QList<ReportFilter> filters;
};

using F = ReportFilter;

const QList<ReportInfo>& reportTable()
{
    // Built on the first call and kept until the program ends, so the pointers that findReport()
    // hands out stay valid. The order of the rows becomes the order of reportKeys().
    static const QList<ReportInfo> table{
        {u"sales"_s, u"المبيعات"_s, colors::gold, {F::user, F::client, F::warehouse, F::account}},
        {u"purchases"_s, u"المشتريات"_s, colors::plum, {F::user, F::supplier, F::warehouse}},
        {u"expenses"_s, u"المصروفات"_s, colors::danger, {F::user, F::priority}},
        {u"products"_s, u"المنتجات"_s, colors::brand, {F::user, F::client, F::supplier, F::warehouse, F::product}},
        {u"clients"_s, u"العملاء"_s, colors::slate, {F::user, F::client}},
        {u"suppliers"_s, u"الموردون"_s, colors::slate, {F::user, F::supplier, F::warehouse}},
        {u"profit"_s, u"الأرباح"_s, colors::settled, {F::user, F::client, F::supplier, F::warehouse, F::account}},
        {u"invoice-profit"_s, u"ربحية الفواتير"_s, colors::deepTeal, {F::user, F::client, F::warehouse}},
    };
    return table;
}

// Null for an unknown key, so each caller brings its own fallback. The match is exact, including
// case.
const ReportInfo* findReport(const QString& key)
{
    for (const ReportInfo& info : reportTable())
        if (info.key == key)
            return &info;
    return nullptr;
}

} // namespace

const QStringList& reportKeys()
{
    // Derived from the table once, so a report added there appears here without a second list to
    // maintain.
    static const QStringList keys = [] {
        QStringList out;
        for (const ReportInfo& info : reportTable())
            out << info.key;
        return out;
    }();
    return keys;
}

QString reportLabel(const QString& key)
{
    const ReportInfo* info = findReport(key);
    return info ? info->label : key;
}

QRgb reportColor(const QString& key)
{
    const ReportInfo* info = findReport(key);
    return info ? info->color : colors::brand;
}

const QList<ReportFilter>& filterOrder()
{
    static const QList<ReportFilter> order{F::user, F::client, F::supplier, F::warehouse, F::account, F::product,
                                           F::priority};
    return order;
}

bool showsFilter(const QString& reportKey, ReportFilter filter)
{
    const ReportInfo* info = findReport(reportKey);
    return info && info->filters.contains(filter);
}

const FilterInfo& filterInfo(ReportFilter filter)
{
    // Static because the function returns references: callers may keep them after the call.
    static const FilterInfo user{"users", u"المستخدم"_s, u"كل المستخدمين"_s, u"مستخدم محدد"_s};
    static const FilterInfo client{"clients", u"العميل"_s, u"كل العملاء"_s, u"عميل محدد"_s};
    static const FilterInfo supplier{"suppliers", u"المورد"_s, u"كل الموردين"_s, u"مورد محدد"_s};
    static const FilterInfo warehouse{"warehouses", u"المخزن"_s, u"كل المخازن"_s, u"مخزن محدد"_s};
    static const FilterInfo account{"accounts", u"الحساب النقدي"_s, u"كل الحسابات"_s, u"حساب نقدي محدد"_s};
    static const FilterInfo product{"products", u"المنتج"_s, u"كل المنتجات"_s, u"منتج محدد"_s};
    static const FilterInfo priority{"priorities", u"الأولوية"_s, u"كل الدرجات"_s, u"أولوية محددة"_s};
    switch (filter) {
    case F::user: return user;
    case F::client: return client;
    case F::supplier: return supplier;
    case F::warehouse: return warehouse;
    case F::account: return account;
    case F::product: return product;
    // Leaves the switch so that the return below serves the priority and every path returns. A new
    // enumerator without a case of its own would get the priority's texts too.
    case F::priority: break;
    }
    return priority;
}

QString& ReportFilterState::value(ReportFilter filter)
{
    // Picks the const overload so that the mapping from filter to field exists once. Without
    // as_const the call would choose this overload again and recurse endlessly. Casting const away
    // is allowed because this overload runs only on a non-const state.
    return const_cast<QString&>(std::as_const(*this).value(filter));
}

const QString& ReportFilterState::value(ReportFilter filter) const
{
    switch (filter) {
    case F::user: return userId;
    case F::client: return clientId;
    case F::supplier: return supplierId;
    case F::warehouse: return warehouseId;
    case F::account: return accountId;
    case F::product: return productId;
    case F::priority: break;
    }
    return priority;
}

void ReportFilterState::clearChoices()
{
    // The priority needs the empty text: buildReportQuery() tests it for emptiness, so a "0" there
    // would be sent as a real priority.
    for (ReportFilter filter : filterOrder())
        value(filter) = filter == F::priority ? QString() : u"0"_s;
}

QPair<QString, QString> monthPeriod(const QDate& today)
{
    // Going to the next month's first day and back one day gives the right length in every month:
    // for 2024-02-15 the steps are 2024-02-01, 2024-03-01 and 2024-02-29.
    const QDate first(today.year(), today.month(), 1);
    const QDate last = first.addMonths(1).addDays(-1);
    return {first.toString(Qt::ISODate), last.toString(Qt::ISODate)};
}

ReportFilterState defaultFilterState(const QDate& today)
{
    ReportFilterState state;
    const auto period = monthPeriod(today);
    state.dateFrom = period.first;
    state.dateTo = period.second;
    return state;
}

QueryParams buildReportQuery(const ReportFilterState& state)
{
    QueryParams query;
    const QString from = state.dateFrom.trimmed();
    const QString to = state.dateTo.trimmed();
    if (!from.isEmpty())
        query.emplace_back(u"date_from"_s, QueryValue(from));
    if (!to.isEmpty())
        query.emplace_back(u"date_to"_s, QueryValue(to));
    // The query's own order, which differs from the drop-downs' (account before warehouse).
    const QList<QPair<QString, const QString*>> ids{
        {u"user_id"_s, &state.userId},         {u"client_id"_s, &state.clientId},
        {u"supplier_id"_s, &state.supplierId}, {u"account_id"_s, &state.accountId},
        {u"warehouse_id"_s, &state.warehouseId}, {u"product_id"_s, &state.productId},
    };
    // The pointers refer to the caller's state, which outlives this loop. Only the exact text "0"
    // is left out, so a choice is reset by writing "0" and not by emptying it. With client "7" and
    // the other ids at "0", client_id=7 is the only id sent.
    for (const auto& [key, id] : ids)
        if (*id != u"0"_s)
            query.emplace_back(key, QueryValue(*id));
    if (!state.priority.isEmpty())
        query.emplace_back(u"priority"_s, QueryValue(state.priority));
    return query;
}

QStringList activeFilterLabels(const ReportFilterState& state)
{
    QStringList labels{u"من "_s + state.dateFrom.trimmed(), u"إلى "_s + state.dateTo.trimmed()};
    // Account stands before warehouse, as in buildReportQuery() and unlike filterOrder(), so the
    // badges follow the query's order.
    const QList<QPair<const QString*, ReportFilter>> ids{
        {&state.userId, F::user},       {&state.clientId, F::client},     {&state.supplierId, F::supplier},
        {&state.accountId, F::account}, {&state.warehouseId, F::warehouse}, {&state.productId, F::product},
    };
    for (const auto& [id, filter] : ids)
        if (*id != u"0"_s)
            labels << filterInfo(filter).activeLabel;
    if (!state.priority.isEmpty())
        labels << filterInfo(F::priority).activeLabel;
    return labels;
}

QList<FilterOption> filterOptions(const Json& meta, const char* listKey, const QString& allLabel)
{
    QList<FilterOption> out;
    // Added before the meta answer is looked at, so a drop-down still offers its all-option while
    // the answer is missing or has no such list.
    if (!allLabel.isEmpty())
        out.push_back({u"0"_s, allLabel});
    if (!meta.is_object())
        return out;
    const auto list = meta.find(listKey);
    if (list == meta.end() || !list->is_array())
        return out;
    for (const Json& element : *list) {
        if (!element.is_object())
            continue;
        const Json* id = json::find(element, "id");
        const Json* key = json::find(element, "key");
        // `id` wins when an element has both. An element with neither is kept, with an empty
        // value.
        const Json* value = id ? id : key;
        out.push_back({value ? json::textForm(*value) : QString(), json::readText(element, "label")});
    }
    return out;
}

QList<FilterOption> optionsFor(const Json& meta, ReportFilter filter)
{
    const FilterInfo& info = filterInfo(filter);
    if (filter != F::priority)
        return filterOptions(meta, info.listKey, info.allLabel);
    // The all-option is made here because filterOptions() would give it the value "0". The second
    // call passes no label for the same reason: two priorities in the answer give three options,
    // the first with an empty value.
    QList<FilterOption> out{{QString(), info.allLabel}};
    out += filterOptions(meta, info.listKey);
    return out;
}

} // namespace kavo::reports
