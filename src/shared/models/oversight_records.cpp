/*
 * Turns the server's JSON answers for the dashboard, reports, activity log and chat into plain
 * records. Each fromJson first checks that its value is an object, then copies keys through the
 * shared readers; composite records call the readers of their parts, so one malformed nested row
 * fails the whole read. Report sections and log details are looser: local helpers coerce whatever
 * values they hold. Integers that are read and discarded still take part in the type check.
 */
#include "shared/models/oversight_records.h"

#include <QStringList>

#include <cmath>

using namespace kavo::json;

namespace {

// A section value: a number as is, null as 0, anything else by its text form when that is a plain
// decimal, else 0. Section values never fail the read.
double sectionNumber(const Json& value)
{
    if (value.is_null())
        return 0.0;
    if (value.is_number()) {
        // A Json value can hold NaN or infinity when it was built in code; 0 stands in so that
        // neither spreads through later arithmetic.
        const double d = value.get<double>();
        return std::isfinite(d) ? d : 0.0;
    }
    // The text "12.50" gives 12.5, while "1,200", true and a nested object give 0, because their
    // text forms are not plain decimals.
    return decimalFromText(textForm(value)).value_or(0.0);
}

// Flattens the object at key into pairs, in order because Json is an ordered map. Only the values
// are lenient: an absent or null key gives an empty section, but a list or number in its place
// fails the read.
ReportSection toDoubleMap(const Json& json, const char* key)
{
    const Json& section = readObject(json, key);
    ReportSection out;
    out.reserve(static_cast<qsizetype>(section.size()));
    // An explicit iterator is needed for it.key(); a range-for over a Json object yields the
    // values alone.
    for (auto it = section.begin(); it != section.end(); ++it)
        out.push_back({QString::fromStdString(it.key()), sectionNumber(it.value())});
    return out;
}

// Empty text gives an object with no key at all, so absent, null, blank and empty-list details all
// end up as the same empty object.
Json singleDetail(const QString& text)
{
    Json out = Json::object();
    if (!text.isEmpty())
        out["details"] = text.toStdString();
    return out;
}

// Details always come out as an object: lists and single values are folded into one "details" text.
Json normalizeAuditLogDetails(const Json* details)
{
    // find gives nullptr for an absent key and for null alike, so a null never reaches the text
    // form at the end.
    if (!details)
        return Json::object();
    if (details->is_object())
        return *details;
    // For example ["a", null, " ", 3] becomes {"details": "a، 3"}: nulls and blank elements are
    // dropped, and the kept texts are joined untrimmed.
    if (details->is_array()) {
        QStringList parts;
        for (const Json& element : *details) {
            const QString text = element.is_null() ? QString() : textForm(element);
            if (!text.trimmed().isEmpty())
                parts.push_back(text);
        }
        return singleDetail(parts.join(QStringLiteral("، ")));
    }
    // A lone text, number or boolean: 5 becomes {"details": "5"}. Trimming comes first so that a
    // blank text counts as empty.
    return singleDetail(textForm(*details).trimmed());
}

} // namespace

DashboardData DashboardData::fromJson(const Json& json)
{
    requireObject(json, "dashboard");
    DashboardData d;
    d.role = readText(json, "role");
    // readObject returns a reference, and the assignment copies the whole object, so the record
    // does not depend on the lifetime of json.
    d.cards = readObject(json, "cards");
    d.companyName = readText(json, "company_name");
    return d;
}

// Stops at the first match, so a repeated key yields its first value. A present 0 stays distinct
// from nullopt, though it may also stand for a value that could not be read as a number.
std::optional<double> reportSectionValue(const ReportSection& section, QStringView key)
{
    for (const auto& entry : section) {
        if (entry.first == key)
            return entry.second;
    }
    return std::nullopt;
}

// Dates stay as the server's text, unparsed. The three ids are checked but not stored, so a
// non-number in one of them fails the read.
ReportFilters ReportFilters::fromJson(const Json& json)
{
    requireObject(json, "filters");
    ReportFilters f;
    f.dateFrom = readText(json, "date_from");
    f.dateTo = readText(json, "date_to");
    (void)readInt(json, "user_id");
    (void)readInt(json, "client_id");
    (void)readInt(json, "supplier_id");
    return f;
}

ReportRankItem ReportRankItem::fromJson(const Json& json)
{
    requireObject(json, "rank_item");
    ReportRankItem r;
    r.name = readText(json, "name");
    // Stricter than a section value: the text "12.5" here fails the read, and only an absent or
    // null key gives 0.0.
    r.primaryValue = readDouble(json, "primary_value");
    r.primaryLabel = readText(json, "primary_label");
    r.secondaryValue = readDouble(json, "secondary_value");
    r.secondaryLabel = readText(json, "secondary_label");
    return r;
}

ReportsOverviewEntity ReportsOverviewEntity::fromJson(const Json& json)
{
    requireObject(json, "reports_overview");
    ReportsOverviewEntity r;
    // Absent filters arrive as an empty object, which passes the object check and leaves both
    // dates empty.
    r.filters = ReportFilters::fromJson(readObject(json, "filters"));
    r.sales = toDoubleMap(json, "sales");
    r.purchases = toDoubleMap(json, "purchases");
    r.expenses = toDoubleMap(json, "expenses");
    r.clients = toDoubleMap(json, "clients");
    r.suppliers = toDoubleMap(json, "suppliers");
    r.products = toDoubleMap(json, "products");
    r.topClients = readList(json, "top_clients", &ReportRankItem::fromJson);
    r.topSuppliers = readList(json, "top_suppliers", &ReportRankItem::fromJson);
    r.topProducts = readList(json, "top_products", &ReportRankItem::fromJson);
    return r;
}

Json readReportMap(const Json& data)
{
    // Returning by value copies the object, so the caller may keep it after data is gone.
    return requireObject(data, "report");
}

SimpleOptionEntity SimpleOptionEntity::fromJson(const Json& json)
{
    requireObject(json, "option");
    SimpleOptionEntity o;
    o.key = readText(json, "key");
    o.label = readText(json, "label");
    return o;
}

LogsSummaryEntity LogsSummaryEntity::fromJson(const Json& json)
{
    requireObject(json, "summary");
    LogsSummaryEntity s;
    s.totalLogs = readInt(json, "total_logs");
    (void)readInt(json, "users_count");
    s.createCount = readInt(json, "create_count");
    s.updateCount = readInt(json, "update_count");
    s.deleteCount = readInt(json, "delete_count");
    return s;
}

LogsFiltersEntity LogsFiltersEntity::fromJson(const Json& json)
{
    requireObject(json, "filters");
    LogsFiltersEntity f;
    f.users = readList(json, "users", &ManagedUserEntity::fromJson);
    f.actions = readList(json, "actions", &SimpleOptionEntity::fromJson);
    f.entities = readList(json, "entities", &SimpleOptionEntity::fromJson);
    return f;
}

AuditLogEntity AuditLogEntity::fromJson(const Json& json)
{
    requireObject(json, "log");
    // An entry without a user gives an empty object, which lets the name below take its fallback
    // without a separate branch.
    const Json& user = readObject(json, "user");
    AuditLogEntity a;
    (void)readInt(json, "id");
    (void)readInt(user, "id");
    a.userName = readText(user, "name", QStringLiteral("نظام"));
    a.action = readText(json, "action");
    a.actionLabel = readText(json, "action_label");
    a.entityLabel = readText(json, "entity_label");
    // Optional, so that an entry with no entity id is not confused with id 0.
    a.entityId = readOptInt(json, "entity_id");
    // find is used because details may have any JSON type; readObject would fail on a list or a
    // text.
    a.details = normalizeAuditLogDetails(find(json, "details"));
    a.createdAt = readText(json, "created_at");
    return a;
}

LogsListResult LogsListResult::fromJson(const Json& data)
{
    requireObject(data, "logs");
    // The page numbers are type-checked further down, but the result has no fields for them.
    const Json& pagination = readObject(data, "pagination");
    LogsListResult r;
    r.summary = LogsSummaryEntity::fromJson(readObject(data, "summary"));
    r.filters = LogsFiltersEntity::fromJson(readObject(data, "filters"));
    r.items = readList(data, "items", &AuditLogEntity::fromJson);
    (void)readInt(pagination, "page");
    (void)readInt(pagination, "last_page");
    (void)readInt(pagination, "total");
    return r;
}

ChatMessageEntity ChatMessageEntity::fromJson(const Json& json)
{
    requireObject(json, "message");
    const Json& user = readObject(json, "user");
    ChatMessageEntity m;
    (void)readInt(json, "id");
    m.userId = readInt(user, "id");
    m.userName = readText(user, "name");
    m.userUsername = readText(user, "username");
    m.userRole = readText(user, "role");
    m.message = readText(json, "message");
    m.createdAt = readText(json, "created_at");
    return m;
}

ChatOverviewEntity ChatOverviewEntity::fromJson(const Json& json)
{
    requireObject(json, "chat");
    const Json& summary = readObject(json, "summary");
    ChatOverviewEntity c;
    c.currentUser = AppUser::fromJson(readObject(json, "current_user"));
    // Comes from the summary and is not counted from items, so the two may differ.
    c.totalMessages = readInt(summary, "total_messages");
    c.lastMessageAt = readText(summary, "last_message_at");
    c.items = readList(json, "items", &ChatMessageEntity::fromJson);
    return c;
}
