/*
 * Checks how JSON from the server becomes the dashboard, report, log and chat records, and which
 * malformed input is refused. Each describe overload flattens one record into named text fields,
 * readerOf pairs it with that record's fromJson, and readers() files the pairs under short keys. A
 * row in read_data names such a key, gives JSON text and lists the expected fields or the failure
 * marker, and read() runs it against the table. Rows may leave out fields they don't care about.
 * The last slots skip the table and test section lookup, decimal parsing and building records by
 * hand.
 */
#include "record_fields.h"
#include "shared/models/oversight_records.h"

#include <QMap>
#include <QTest>

using namespace recordtest;

namespace {

// Writes a section as key:value pairs joined by commas, in stored order, so a reordered section
// changes the text. An empty section gives an empty string, which is what rows such as "expenses="
// expect.
QString sectionText(const ReportSection& section)
{
    QStringList parts;
    // Fifteen significant digits print 500.1666 as written, without binary rounding noise, and
    // keep 1000 out of exponent form.
    for (const auto& entry : section)
        parts.push_back(entry.first + QLatin1Char(':') + QString::number(entry.second, 'g', 15));
    return parts.join(QLatin1Char(','));
}

// The field names follow the JSON keys, not the C++ members, so expected rows can be read beside
// their input.
void describe(Fields& f, const DashboardData& d)
{
    f.add(QStringLiteral("role"), d.role);
    f.add(QStringLiteral("cards"), d.cards);
    f.add(QStringLiteral("company_name"), d.companyName);
}

void describe(Fields& f, const ReportRankItem& r)
{
    f.add(QStringLiteral("name"), r.name);
    f.add(QStringLiteral("primary_value"), r.primaryValue);
    f.add(QStringLiteral("primary_label"), r.primaryLabel);
    f.add(QStringLiteral("secondary_value"), r.secondaryValue);
    f.add(QStringLiteral("secondary_label"), r.secondaryLabel);
}

// Gives f.list a name with a single signature. The bare name describe stands for a whole overload
// set, so it can't be passed along without saying which one is meant.
void describeRank(Fields& f, const ReportRankItem& r) { describe(f, r); }

void describe(Fields& f, const ReportFilters& r)
{
    f.add(QStringLiteral("date_from"), r.dateFrom);
    f.add(QStringLiteral("date_to"), r.dateTo);
}

// Filters are flattened under a dotted prefix, while the six sections are turned into one string
// each so that a single comparison covers keys, values and order. The user, client and supplier
// ids of the filters are not described; rows that expect failure cover them.
void describe(Fields& f, const ReportsOverviewEntity& r)
{
    f.add(QStringLiteral("filters.date_from"), r.filters.dateFrom);
    f.add(QStringLiteral("filters.date_to"), r.filters.dateTo);
    f.add(QStringLiteral("sales"), sectionText(r.sales));
    f.add(QStringLiteral("purchases"), sectionText(r.purchases));
    f.add(QStringLiteral("expenses"), sectionText(r.expenses));
    f.add(QStringLiteral("clients"), sectionText(r.clients));
    f.add(QStringLiteral("suppliers"), sectionText(r.suppliers));
    f.add(QStringLiteral("products"), sectionText(r.products));
    f.list(QStringLiteral("top_clients"), r.topClients, describeRank);
    f.list(QStringLiteral("top_suppliers"), r.topSuppliers, describeRank);
    f.list(QStringLiteral("top_products"), r.topProducts, describeRank);
}

void describe(Fields& f, const SimpleOptionEntity& o)
{
    f.add(QStringLiteral("key"), o.key);
    f.add(QStringLiteral("label"), o.label);
}

void describeOption(Fields& f, const SimpleOptionEntity& o) { describe(f, o); }

void describe(Fields& f, const LogsSummaryEntity& s)
{
    f.add(QStringLiteral("total_logs"), s.totalLogs);
    f.add(QStringLiteral("create_count"), s.createCount);
    f.add(QStringLiteral("update_count"), s.updateCount);
    f.add(QStringLiteral("delete_count"), s.deleteCount);
}

void describe(Fields& f, const LogsFiltersEntity& l)
{
    // Users are reduced to id and username here, so a change to other members of ManagedUserEntity
    // doesn't show up in these rows.
    f.list(QStringLiteral("users"), l.users, [](Fields& g, const ManagedUserEntity& u) {
        g.add(QStringLiteral("id"), u.id);
        g.add(QStringLiteral("username"), u.username);
    });
    f.list(QStringLiteral("actions"), l.actions, describeOption);
    f.list(QStringLiteral("entities"), l.entities, describeOption);
}

// The name "user.name" mirrors the nesting in the JSON although the record holds a flat userName.
// The log's own id and the user's id are left out, so their type checks show only through rows
// that must fail.
void describe(Fields& f, const AuditLogEntity& a)
{
    f.add(QStringLiteral("user.name"), a.userName);
    f.add(QStringLiteral("action"), a.action);
    f.add(QStringLiteral("action_label"), a.actionLabel);
    f.add(QStringLiteral("entity_label"), a.entityLabel);
    f.add(QStringLiteral("entity_id"), a.entityId);
    f.add(QStringLiteral("details"), a.details);
    f.add(QStringLiteral("created_at"), a.createdAt);
}

void describe(Fields& f, const LogsListResult& r)
{
    // The lambdas fix the parameter type, which selects the right describe overload for each part
    // of the result.
    f.list(QStringLiteral("items"), r.items, [](Fields& g, const AuditLogEntity& a) { describe(g, a); });
    f.nested(QStringLiteral("summary"), r.summary, [](Fields& g, const LogsSummaryEntity& s) { describe(g, s); });
    f.nested(QStringLiteral("filters"), r.filters, [](Fields& g, const LogsFiltersEntity& l) { describe(g, l); });
}

void describe(Fields& f, const ChatMessageEntity& m)
{
    f.add(QStringLiteral("user.id"), m.userId);
    f.add(QStringLiteral("user.name"), m.userName);
    f.add(QStringLiteral("user.username"), m.userUsername);
    f.add(QStringLiteral("user.role"), m.userRole);
    f.add(QStringLiteral("message"), m.message);
    f.add(QStringLiteral("created_at"), m.createdAt);
}

// total_messages and last_message_at sit under "summary" in the JSON but directly in the record,
// so they carry no prefix here. Of the current user, just the id and permissions are compared.
void describe(Fields& f, const ChatOverviewEntity& c)
{
    f.add(QStringLiteral("current_user.id"), c.currentUser.id);
    f.add(QStringLiteral("current_user.permissions"), c.currentUser.permissions);
    f.add(QStringLiteral("total_messages"), c.totalMessages);
    f.add(QStringLiteral("last_message_at"), c.lastMessageAt);
    f.list(QStringLiteral("items"), c.items, [](Fields& g, const ChatMessageEntity& m) { describe(g, m); });
}

// Builds the table entry for a record type from its static fromJson and its describe overload.
// Ordinary lookup sees the overloads declared above this template, so put a new describe before
// it.
template <class Rec>
Reader readerOf()
{
    return reader(&Rec::fromJson, [](Fields& f, const Rec& r) { describe(f, r); });
}

// Handles readReportMap, a free function with no record type or fromJson, so readerOf doesn't fit.
// Its result is added as the single field "map", which lets one comparison check nesting and order
// together.
Reader reportMap()
{
    return [](const Json& j) {
        Fields f;
        f.add(QStringLiteral("map"), readReportMap(j));
        return f;
    };
}

// Built on the first call and kept until the program ends, so the returned reference stays valid.
// The keys must match the second argument of the rows in read_data. The same table also feeds
// refusesNonObjects, so a new entry is handed to that test too.
const ReaderTable& readers()
{
    static const ReaderTable table{
        {QStringLiteral("dashboard"), readerOf<DashboardData>()},
        {QStringLiteral("report"), readerOf<ReportsOverviewEntity>()},
        {QStringLiteral("report_filters"), readerOf<ReportFilters>()},
        {QStringLiteral("rank"), readerOf<ReportRankItem>()},
        {QStringLiteral("report_map"), reportMap()},
        {QStringLiteral("option"), readerOf<SimpleOptionEntity>()},
        {QStringLiteral("logs_summary"), readerOf<LogsSummaryEntity>()},
        {QStringLiteral("logs_filters"), readerOf<LogsFiltersEntity>()},
        {QStringLiteral("log"), readerOf<AuditLogEntity>()},
        {QStringLiteral("logs"), readerOf<LogsListResult>()},
        {QStringLiteral("message"), readerOf<ChatMessageEntity>()},
        {QStringLiteral("chat"), readerOf<ChatOverviewEntity>()},
    };
    return table;
}

} // namespace

// Qt Test calls private slots as tests and runs a slot named X_data first to supply the rows for
// X, so the names of each pair must stay in step.
class TestOversightRecords : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void read_data()
    {
        // Qt Test needs the columns to exist before a row is added, so this comes before the first
        // row.
        addReadColumns();
        const auto row = readRow;
        // Expected result for input that must be refused outright. One bad field fails the whole
        // record; it is not replaced by a default.
        const QStringList fail = readFailure();

        // Cards are kept whole, in the server's order, values untouched.
        row("dashboard full", "dashboard",
            R"({"role":"admin","cards":{"sales_today":1250.50,"clients":"12","alerts":[1,{"a":null}],"z":null,"a":2.0},
                "company_name":"كافو"})",
            fields({"role=admin", R"(cards={"sales_today":1250.5,"clients":"12","alerts":[1,{"a":null}],"z":null,"a":2.0})",
                    "company_name=كافو"}));
        // Missing cards and null cards both read as an empty object, but a list or a text in their
        // place is an error.
        row("dashboard without cards", "dashboard", R"({"role":"sales"})", fields({"cards={}", "company_name="}));
        row("dashboard cards null", "dashboard", R"({"cards":null})", fields({"cards={}"}));
        row("dashboard cards as list fails", "dashboard", R"({"cards":[]})", fail);
        row("dashboard cards as text fails", "dashboard", R"({"cards":"x"})", fail);

        // The keys z, a, m must come back in that order; a sorted map would give a, m, z. The null
        // user_id is accepted here, whereas a text id fails further down.
        row("report sections in server order", "report",
            R"({"filters":{"date_from":"2024-01-01","date_to":"2024-01-31","user_id":null},
                "sales":{"total":1500.5,"count":3,"average":500.1666},"purchases":{"z":1,"a":2,"m":3}})",
            fields({"filters.date_from=2024-01-01", "filters.date_to=2024-01-31",
                    "sales=total:1500.5,count:3,average:500.1666", "purchases=z:1,a:2,m:3", "expenses=",
                    "top_clients.count=0"}));
        row("report absent and null sections are empty", "report", R"({"sales":null})",
            fields({"sales=", "purchases=", "expenses=", "clients=", "suppliers=", "products="}));
        // Section values are read leniently: what can't be read as a number counts as 0 and its
        // key stays. So " 42 " gives 42 and "+7" gives 7, while true gives 0, not 1. The \t and \n
        // are JSON escapes inside a raw string, so the parser sees a real tab and newline around
        // the 8.
        row("report section values from text and null", "report",
            R"({"sales":{"a":null,"b":" 42 ","c":"1250.50","d":"-3.5","e":"+7","f":"abc","g":true,"h":{"x":1},
                        "i":[5],"j":"","k":"\t8\n"}})",
            fields({"sales=a:0,b:42,c:1250.5,d:-3.5,e:7,f:0,g:0,h:0,i:0,j:0,k:8"}));
        // Decimals only, with a point on either side and an exponent allowed: no nan, inf,
        // hexadecimal, separators or non-ASCII digits.
        row("report section texts read as decimals or not", "report",
            R"({"expenses":{"nan":"nan","inf":"inf","Inf":"-Infinity","hex":"0x1A","exp":"1e3","sep":"1,250.5",
                           "dot":"1.","lead":".5","arabic":"٤٢","space":"1 000","two":"1.2.3","sign":"+-1"}})",
            fields({"expenses=nan:0,inf:0,Inf:0,hex:0,exp:1000,sep:0,dot:1,lead:0.5,arabic:0,space:0,two:0,sign:0"}));
        // The leniency covers the values inside a section, not the section itself, which must be
        // an object, null or absent.
        row("report section as list fails", "report", R"({"clients":[1,2]})", fail);
        row("report section as text fails", "report", R"({"suppliers":"x"})", fail);
        // These ids never appear in the described fields, yet a wrong type in them still fails the
        // whole report. The supplier row uses a boolean, so text is not the one kind refused.
        row("report filters user id as text fails", "report", R"({"filters":{"user_id":"3"}})", fail);
        row("report filters client id as text fails", "report", R"({"filters":{"client_id":"3"}})", fail);
        row("report filters supplier id as text fails", "report", R"({"filters":{"supplier_id":true}})", fail);
        // The second client has just a name, so its primary_value must fall back to 0 and not
        // carry over 900 from the row before.
        row("report rankings in order", "report",
            R"({"top_clients":[{"name":"سعيد","primary_value":900,"primary_label":"المبيعات","secondary_value":3,
                                 "secondary_label":"الفواتير"},{"name":"منى"}],
                "top_suppliers":[{"name":"مورد"}],"top_products":[{"name":"قلم","primary_value":12.5}]})",
            fields({"top_clients.count=2", "top_clients[0].name=سعيد", "top_clients[0].primary_value=900",
                    "top_clients[0].primary_label=المبيعات", "top_clients[0].secondary_value=3",
                    "top_clients[0].secondary_label=الفواتير", "top_clients[1].name=منى",
                    "top_clients[1].primary_value=0", "top_suppliers[0].name=مورد",
                    "top_products[0].primary_value=12.5"}));
        // Ranking numbers are strict, unlike section values: "5" would count as 5 inside a section
        // but fails the report here.
        row("report ranking value as text fails", "report", R"({"top_products":[{"primary_value":"5"}]})", fail);
        row("report ranking null row fails", "report", R"({"top_clients":[null]})", fail);
        row("report rankings as object fails", "report", R"({"top_suppliers":{}})", fail);
        row("rank secondary as text fails", "rank", R"({"secondary_value":"1"})", fail);

        // The list under "a" passes through unchanged, although a list in place of a report
        // section is refused.
        row("report map keeps order", "report_map", R"({"z":{"b":1,"a":2},"a":[3]})",
            fields({R"(map={"z":{"b":1,"a":2},"a":[3]})"}));

        row("log full", "log",
            R"({"id":1,"user":{"id":3,"name":"علي"},"action":"create","action_label":"إضافة","entity":"sale",
                "entity_label":"فاتورة بيع","entity_id":8,"details":{"z":1,"a":"x"},"created_at":"2024-01-01 10:00"})",
            fields({"user.name=علي", "action=create", "action_label=إضافة", "entity_label=فاتورة بيع", "entity_id=8",
                    R"(details={"z":1,"a":"x"})", "created_at=2024-01-01 10:00"}));
        // Without a user the name becomes "نظام" (system). An absent entity_id is shown as "none",
        // which keeps it apart from a real id of 0.
        row("log without user is system", "log", "{}",
            fields({"user.name=نظام", "entity_id=none", "details={}", "action="}));
        row("log user without name is system", "log", R"({"user":{"id":3}})", fields({"user.name=نظام"}));
        row("log user name null is system", "log", R"({"user":{"name":null}})", fields({"user.name=نظام"}));
        // The fallback name applies when the name is missing or null. An empty text is a given
        // value and is kept.
        row("log empty user name stays empty", "log", R"({"user":{"name":""}})", fields({"user.name="}));
        // Null and blank entries are dropped and the rest joined with the Arabic comma and a
        // space, then stored under the key "details". Kept entries are not trimmed: "b " keeps its
        // trailing space.
        row("log details list joined", "log", R"({"details":[null,"  ","a","b "]})",
            fields({R"(details={"details":"a، b "})"}));
        // Entries that aren't text are written as compact JSON. The quotes around k end up inside
        // a JSON string, so the dump escapes them, and the C++ literal needs three backslashes and
        // a quote for each.
        row("log details list of values", "log", R"({"details":[1,true,{"k":2},[]]})",
            fields({"details={\"details\":\"1، true، {\\\"k\\\":2}، []\"}"}));
        row("log details empty list", "log", R"({"details":[]})", fields({"details={}"}));
        // When no entry survives the filter, the result is an empty object, not one with an empty
        // "details" text.
        row("log details blank list", "log", R"({"details":[null,""," "]})", fields({"details={}"}));
        // A single text is trimmed at both ends, unlike the entries of a list.
        row("log details text trimmed", "log", R"({"details":"  تم الحفظ  "})",
            fields({R"(details={"details":"تم الحفظ"})"}));
        row("log details blank text", "log", R"({"details":"   "})", fields({"details={}"}));
        // Bare numbers and booleans are wrapped as text. In the next row false becomes "false" and
        // is not mistaken for missing details.
        row("log details number", "log", R"({"details":5})", fields({R"(details={"details":"5"})"}));
        row("log details boolean", "log", R"({"details":false})", fields({R"(details={"details":"false"})"}));
        row("log details null", "log", R"({"details":null})", fields({"details={}"}));
        // The log id and user id aren't among the described fields, so these two rows are what
        // shows that their types are checked.
        row("log id as text fails", "log", R"({"id":"1"})", fail);
        row("log user id as text fails", "log", R"({"user":{"id":"3"}})", fail);
        row("log user as text fails", "log", R"({"user":"علي"})", fail);
        row("log entity id as text fails", "log", R"({"entity_id":"8"})", fail);

        // Covers a whole page with its nested parts. The option key 5 becomes the text "5" and the
        // null label becomes empty, so option texts are more lenient than ids. The first item has
        // no user and must get the system name, while the second keeps its own.
        row("logs full", "logs",
            R"({"pagination":{"page":1,"last_page":4,"total":330},
                "summary":{"total_logs":330,"users_count":4,"create_count":100,"update_count":200,"delete_count":30},
                "filters":{"users":[{"id":3,"username":"ali"}],"actions":[{"key":"create","label":"إضافة"}],
                           "entities":[{"key":"sale","label":"بيع"},{"key":5,"label":null}]},
                "items":[{"action":"create"},{"action":"delete","user":{"name":"منى"}}]})",
            fields({"items.count=2", "items[0].user.name=نظام", "items[1].user.name=منى", "summary.total_logs=330",
                    "summary.create_count=100", "summary.update_count=200", "summary.delete_count=30",
                    "filters.users.count=1", "filters.users[0].username=ali", "filters.actions[0].key=create",
                    "filters.actions[0].label=إضافة", "filters.entities.count=2", "filters.entities[1].key=5",
                    "filters.entities[1].label="}));
        // With no keys at all, the nested summary and filters are still present with zeros and
        // empty lists.
        row("logs empty", "logs", "{}",
            fields({"items.count=0", "summary.total_logs=0", "filters.users.count=0", "filters.actions.count=0"}));
        // users_count and the pagination total are not described, but a text in either still fails
        // the result.
        row("logs users count as text fails", "logs", R"({"summary":{"users_count":"4"}})", fail);
        row("logs pagination total as text fails", "logs", R"({"pagination":{"total":"1"}})", fail);
        row("logs bad filter user fails", "logs", R"({"filters":{"users":[{"id":"3"}]}})", fail);
        row("logs null action option fails", "logs", R"({"filters":{"actions":[null]}})", fail);
        // The first item is valid on its own, so the failure must come from the second: one bad
        // entry rejects the whole list.
        row("logs bad entry fails", "logs", R"({"items":[{},{"entity_id":"2"}]})", fail);
        row("logs filters as list fails", "logs", R"({"filters":[]})", fail);

        // The second message has no user, which gives id 0 and an empty name. The system name used
        // for logs does not apply to chat.
        row("chat full", "chat",
            R"({"summary":{"total_messages":2,"last_message_at":"2024-01-01 10:05"},
                "current_user":{"id":3,"username":"ali","full_name":"علي","role":"admin","permissions":["chat.view"]},
                "items":[{"id":1,"user":{"id":3,"name":"علي","username":"ali","role":"admin"},"message":"مرحبا",
                          "created_at":"2024-01-01 10:00"},{"message":"أهلا"}]})",
            fields({"current_user.id=3", "current_user.permissions=chat.view", "total_messages=2",
                    "last_message_at=2024-01-01 10:05", "items.count=2", "items[0].user.id=3", "items[0].user.name=علي",
                    "items[0].user.username=ali", "items[0].user.role=admin", "items[0].message=مرحبا",
                    "items[0].created_at=2024-01-01 10:00", "items[1].user.id=0", "items[1].user.name="}));
        row("chat empty", "chat", "{}",
            fields({"current_user.id=0", "total_messages=0", "last_message_at=", "items.count=0"}));
        row("chat summary as list fails", "chat", R"({"summary":[]})", fail);
        row("chat total as text fails", "chat", R"({"summary":{"total_messages":"2"}})", fail);
        row("chat current user id as text fails", "chat", R"({"current_user":{"id":"3"}})", fail);
        row("chat current user permissions as text fails", "chat", R"({"current_user":{"permissions":"a"}})", fail);
        row("chat bad message fails", "chat", R"({"items":[{},{"user":{"id":"3"}}]})", fail);
        row("message id as text fails", "message", R"({"id":"1"})", fail);
        // Text fields accept a number and store its digits, while number fields refuse text, as
        // the row above shows for the id.
        row("message text of a number", "message", R"({"message":42})", fields({"message=42"}));
    }

    // Runs once per row of read_data and needs the table whose keys those rows use.
    void read() { checkReadRow(readers()); }

    void refusesNonObjects_data() { addReaderRows(readers()); }
    void refusesNonObjects() { checkRefusesNonObjectsRow(readers()); }

    // A number too large for a double must count as 0 and keep its key. The text is 1 followed by
    // 400 zeros, about 1e400, while a double ends near 1.8e308. The fallback of -1.0 tells a
    // stored 0 from a missing key, and the last check confirms that an unknown key gives no value
    // at all.
    void hugeSectionTextCountsZero()
    {
        const Json j = *kavo::json::parse("{\"products\":{\"big\":\"1" + QByteArray(400, '0') + "\",\"ok\":\"2\"}}");
        const ReportsOverviewEntity r = ReportsOverviewEntity::fromJson(j);
        QCOMPARE(reportSectionValue(r.products, u"big").value_or(-1.0), 0.0);
        QCOMPARE(reportSectionValue(r.products, u"ok").value_or(-1.0), 2.0);
        QVERIFY(!reportSectionValue(r.products, u"missing").has_value());
    }

    // Covers the text parser on its own, where refused text gives no value; the section rows above
    // see such text as 0. For rows with ok set to false the value column is a filler and isn't
    // compared.
    void plainDecimal_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<double>("value");
        QTest::newRow("integer") << QStringLiteral("42") << true << 42.0;
        QTest::newRow("fraction") << QStringLiteral("1250.50") << true << 1250.5;
        QTest::newRow("signs") << QStringLiteral("-0.25") << true << -0.25;
        QTest::newRow("plus") << QStringLiteral("+3") << true << 3.0;
        // Spaces, tabs and newlines are ignored at the ends, but a space between digits makes the
        // text invalid, as "inner space" shows.
        QTest::newRow("spaces around") << QStringLiteral(" \t42\n ") << true << 42.0;
        QTest::newRow("leading zeros") << QStringLiteral("007") << true << 7.0;
        QTest::newRow("empty") << QString() << false << 0.0;
        QTest::newRow("blank") << QStringLiteral("  ") << false << 0.0;
        // General parsers such as strtod accept nan, inf and hexadecimal, so these rows guard
        // against swapping one in.
        QTest::newRow("nan") << QStringLiteral("nan") << false << 0.0;
        QTest::newRow("NaN") << QStringLiteral("NaN") << false << 0.0;
        QTest::newRow("inf") << QStringLiteral("inf") << false << 0.0;
        QTest::newRow("infinity") << QStringLiteral("-infinity") << false << 0.0;
        QTest::newRow("hex") << QStringLiteral("0x10") << false << 0.0;
        QTest::newRow("exponent") << QStringLiteral("1e3") << true << 1000.0;
        // Combines outer spaces, a sign, a fraction, a capital E and a negative exponent: -2.5
        // times 0.01 is -0.025.
        QTest::newRow("exponent with sign and fraction") << QStringLiteral(" -2.5E-2 ") << true << -0.025;
        QTest::newRow("exponent without digits") << QStringLiteral("1e") << false << 0.0;
        QTest::newRow("exponent alone") << QStringLiteral("e3") << false << 0.0;
        QTest::newRow("point alone") << QStringLiteral(".") << false << 0.0;
        // Well formed but beyond the range of a double, so the result is no value and not
        // infinity. The last row reaches the same limit with 400 nines and no exponent.
        QTest::newRow("overflowing exponent") << QStringLiteral("1e400") << false << 0.0;
        // A comma is refused both as a thousands separator and as a decimal mark, so "1,5" is
        // neither 15 nor 1.5.
        QTest::newRow("thousands") << QStringLiteral("1,000") << false << 0.0;
        QTest::newRow("comma decimal") << QStringLiteral("1,5") << false << 0.0;
        // Unicode counts these as digits too, but the parser takes ASCII digits alone.
        QTest::newRow("arabic-indic digits") << QStringLiteral("١٢") << false << 0.0;
        QTest::newRow("inner space") << QStringLiteral("1 2") << false << 0.0;
        QTest::newRow("sign only") << QStringLiteral("-") << false << 0.0;
        // A point may lack digits on one side but not on both: "5." and ".5" are read, while "."
        // is refused above.
        QTest::newRow("trailing point") << QStringLiteral("5.") << true << 5.0;
        QTest::newRow("leading point") << QStringLiteral(".5") << true << 0.5;
        QTest::newRow("signed leading point") << QStringLiteral("-.5") << true << -0.5;
        QTest::newRow("too large") << QStringLiteral("9").repeated(400) << false << 0.0;
    }

    void plainDecimal()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(double, value);
        const std::optional<double> d = kavo::json::decimalFromText(text);
        // QCOMPARE leaves the function when it fails, so past this line d holds a value exactly
        // when ok is true, and reading *d below is valid.
        QCOMPARE(d.has_value(), ok);
        if (ok)
            QCOMPARE(*d, value);
    }

    // Checks that the records can be put together from plain values, as when a sent message is
    // appended to a loaded chat without reading JSON again.
    void chatBuiltFromValues()
    {
        ChatOverviewEntity old = ChatOverviewEntity::fromJson(
            *kavo::json::parse(R"({"current_user":{"id":3},"summary":{"total_messages":1},"items":[{"message":"a"}]})"));
        ChatMessageEntity sent;
        sent.userId = 3;
        sent.message = QStringLiteral("ب");
        // Works on a copy, so appending the new message leaves old.items with its single entry.
        QList<ChatMessageEntity> items = old.items;
        items.push_back(sent);
        // The values are matched by position, so the order of the members in ChatOverviewEntity
        // matters. The total is raised by hand from 1 to 2; it isn't derived from the length of
        // items.
        const ChatOverviewEntity next{old.currentUser, old.totalMessages + 1, old.lastMessageAt, items};
        QCOMPARE(next.items.size(), 2);
        QCOMPARE(next.items.last().message, QStringLiteral("ب"));
        QCOMPARE(next.currentUser.id, 3);
        QCOMPARE(next.totalMessages, 2);

        // The inner braces make a list of one default entry. Even without fromJson, that entry
        // must already carry the system name and an empty object as its details.
        const LogsListResult logs{{AuditLogEntity{}}, LogsSummaryEntity{}, LogsFiltersEntity{}};
        QCOMPARE(logs.items.first().userName, QStringLiteral("نظام"));
        QVERIFY(logs.items.first().details.is_object() && logs.items.first().details.empty());
    }
};

// Runs on a core application, as no window is needed. The .moc include below is required because
// the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestOversightRecords)
#include "tst_oversight_records.moc"
