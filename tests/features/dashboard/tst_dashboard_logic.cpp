/*
 * Checks the dashboard's plain calculations without a window: JSON figures become metrics,
 * highlights and chart data, the user and server features decide the quick links, and widths, bars
 * and ring arcs are worked out as numbers. The helpers in the unnamed namespace build the inputs,
 * and each slot passes them straight to the tested functions, so no slot depends on another having
 * run. Where a slot has a twin ending in _data, Qt Test runs the twin first to fill a table and
 * then calls the slot once per row. Column names in the two must therefore match, as QFETCH and
 * QTEST look them up by text.
 */
#include "features/dashboard/presentation/dashboard_charts.h"
#include "features/dashboard/presentation/dashboard_metrics.h"
#include "features/dashboard/presentation/dashboard_summary.h"
#include "shared/models/app_user.h"
#include "shared/widgets/column_grid_layout.h"
#include "shared/widgets/formatters.h"

#include <QTest>

using namespace kavo;
using namespace kavo::dashboard;
using namespace Qt::StringLiterals;

namespace {

// The parse result is dereferenced without a check, so the literal passed in must be valid JSON.
Json parsed(const char* text) { return *json::parse(QByteArray(text)); }

// The defaults describe a signed-in user who is no admin, so a test names just the right, role or
// name it is about.
AppUser user(const QStringList& permissions, const QString& role = u"user"_s, const QString& fullName = u"سارة"_s)
{
    AppUser u;
    u.id = 3;
    u.role = role;
    u.fullName = fullName;
    u.permissions = permissions;
    return u;
}

// Returns the route of each link, not its title, in list order. Comparing the result checks which
// links are offered and their sequence at once.
QStringList titles(const std::vector<QuickLink>& links)
{
    QStringList out;
    for (const auto& l : links)
        out << l.route;
    return out;
}

// Starts from the full set and erases the named features, so a feature added later counts as
// present here. isPartial is set to match: an empty list leaves the full set and false.
ServerCapabilities without(std::initializer_list<ServerFeature> missing)
{
    ServerCapabilities caps = ServerCapabilities::full();
    for (ServerFeature f : missing)
        caps.features.erase(f);
    caps.isPartial = missing.size() > 0;
    return caps;
}

} // namespace

class TestDashboardLogic : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Rows where hasNumber is false carry 0.0 as filler; the slot does not compare it. The rows
    // together fix the reading rule: numbers and numeric text count, an object is read through its
    // balance first and its amount second, and other JSON kinds give nothing.
    void numericValue_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<bool>("hasNumber");
        QTest::addColumn<double>("number");
        QTest::newRow("number") << QByteArray("12.5") << true << 12.5;
        QTest::newRow("negative") << QByteArray("-3") << true << -3.0;
        // Spaces around the digits are tolerated, unlike the grouping comma further down.
        QTest::newRow("numeric text") << QByteArray("\" 1500.25 \"") << true << 1500.25;
        QTest::newRow("plain text") << QByteArray("\"قريبًا\"") << false << 0.0;
        // Number parsers commonly accept this word. It has to count as no number, because a NaN
        // would spread through sums and make comparisons with a maximum false.
        QTest::newRow("nan text") << QByteArray("\"NaN\"") << false << 0.0;
        QTest::newRow("grouped text") << QByteArray("\"1,500\"") << false << 0.0;
        QTest::newRow("null") << QByteArray("null") << false << 0.0;
        // A boolean must not slip through as 1.
        QTest::newRow("boolean") << QByteArray("true") << false << 0.0;
        QTest::newRow("list") << QByteArray("[1]") << false << 0.0;
        QTest::newRow("balance") << QByteArray(R"({"balance": 40, "amount": 7})") << true << 40.0;
        QTest::newRow("balance text") << QByteArray(R"({"balance": "41.5"})") << true << 41.5;
        // A balance that does not read hides the amount.
        QTest::newRow("bad balance hides amount") << QByteArray(R"({"balance": "x", "amount": 7})") << false << 0.0;
        // Null counts as absent, so the amount is tried, and it may be text too: "8" gives 8.
        // Compare the row before, where a present but unreadable balance ends the search.
        QTest::newRow("null balance, amount") << QByteArray(R"({"balance": null, "amount": "8"})") << true << 8.0;
        QTest::newRow("empty object") << QByteArray("{}") << false << 0.0;
    }
    void numericValue()
    {
        QFETCH(QByteArray, value);
        QFETCH(bool, hasNumber);
        const auto n = extractNumericValue(*json::parse(value));
        QCOMPARE(n.has_value(), hasNumber);
        // The optional is dereferenced just when a value is expected; the comparison above has
        // already ended the row if the two disagree.
        if (hasNumber)
            QTEST(*n, "number");
    }

    // Fixes the order in which a shown value is chosen: a readable figure is formatted, otherwise
    // text or an object's name is shown as it came, otherwise the "not available" text. The
    // expected figures go through the same formatters as the code, so these rows test the choice
    // of formatter and not its output.
    void metricValueAndHint_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("hint");
        const QString cashHint = u"هذا الرقم يساعدك تعرف السيولة الحالية بسرعة."_s;
        const QString accountHint = u"يعرض الرصيد المباشر للحساب المسؤول عنه المستخدم."_s;
        QTest::newRow("money number") << u"total_cash"_s << QByteArray("1234.5") << formatCurrency(1234.5) << cashHint;
        QTest::newRow("money text") << u"total_cash"_s << QByteArray("\"99\"") << formatCurrency(99.0) << cashHint;
        QTest::newRow("unreadable text") << u"total_cash"_s << QByteArray("\"مغلق\"") << u"مغلق"_s << cashHint;
        // Blank text is still text: it is shown untrimmed and not swapped for the "not available"
        // wording, which null and an empty object get.
        QTest::newRow("blank label kept") << u"total_cash"_s << QByteArray("\"   \"") << u"   "_s << cashHint;
        QTest::newRow("null") << u"total_cash"_s << QByteArray("null") << u"غير متاح"_s << cashHint;
        QTest::newRow("object without figures") << u"total_cash"_s << QByteArray("{}") << u"غير متاح"_s << cashHint;
        QTest::newRow("object of blank name") << u"total_cash"_s << QByteArray(R"({"name": "  "})") << u"  "_s << cashHint;
        // The name goes into the hint untrimmed, which is why the expected text has two spaces
        // after the colon: one from the prefix and one from the name.
        QTest::newRow("managed account named")
            << u"managed_cash_account"_s << QByteArray(R"({"name": " الخزنة ", "balance": 250})") << formatCurrency(250.0)
            << u"الحساب:  الخزنة "_s;
        // The unreadable balance stops the amount 5 from being used, and there is no name to show
        // instead. Without a name the hint falls back to the general account text.
        QTest::newRow("managed account balance hides amount")
            << u"managed_cash_account"_s << QByteArray(R"({"balance": "x", "amount": 5})") << u"غير متاح"_s << accountHint;
        // For the hint a blank name counts as no name, although the blank name of a total_cash
        // object is shown as its value.
        QTest::newRow("managed account blank name")
            << u"managed_cash_account"_s << QByteArray(R"({"name": " ", "balance": 1})") << formatCurrency(1.0) << accountHint;
        // A key without its own spec is not treated as money, so 1234.5 gets the compact number
        // format and the hint stays empty.
        QTest::newRow("outside key number") << u"open_orders"_s << QByteArray("1234.5") << formatCompactNumber(1234.5) << QString();
        // Markup passes through unchanged at this stage; it is neither stripped nor escaped.
        QTest::newRow("outside key text") << u"note"_s << QByteArray("\"<b>hi</b>\"") << u"<b>hi</b>"_s << QString();
    }
    void metricValueAndHint()
    {
        QFETCH(QString, key);
        QFETCH(QByteArray, value);
        const DashboardMetric m = toMetric(key, *json::parse(value));
        QTEST(m.value, "shown");
        QTEST(m.hint, "hint");
    }

    // The title is made from the key by turning underscores into spaces, with the letter case
    // kept: Open_Orders_today gives "Open Orders today". The money flag being false is what leads
    // such keys to the compact number format.
    void fallbackSpecOfOutsideKey()
    {
        const MetricSpec spec = fallbackSpec(u"Open_Orders_today"_s);
        QCOMPARE(spec.title, u"Open Orders today"_s);
        QCOMPARE(spec.description, u"بيان إضافي قادم من النظام."_s);
        QVERIFY(spec.hint.isEmpty());
        QCOMPARE(spec.icon, MetricIcon::analytics);
        QCOMPARE(spec.color, QRgb(0xFF6B7C7A));
        QVERIFY(!spec.money);
    }

    // A known key gets a metric when the answer holds it, even with null or an empty object as its
    // value; absent known keys are left out. The row with b_key ahead of a_key also needs the
    // parsed object to keep insertion order, since a sorted map would swap them.
    void metricOrder_data()
    {
        QTest::addColumn<QByteArray>("cards");
        QTest::addColumn<QStringList>("keys");
        QTest::newRow("empty") << QByteArray("{}") << QStringList{};
        QTest::newRow("outside first in the answer")
            << QByteArray(R"({"zeta": "نص", "total_cash": 10, "stock_value": null})")
            << QStringList{u"total_cash"_s, u"stock_value"_s, u"zeta"_s};
        // Known keys in their fixed order, then the others as the server sent them.
        QTest::newRow("server order of the others")
            << QByteArray(R"({"b_key": 1, "managed_cash_account": {}, "a_key": 2, "sales_today": 3, "total_cash": 4})")
            << QStringList{u"total_cash"_s, u"sales_today"_s, u"managed_cash_account"_s, u"b_key"_s, u"a_key"_s};
        // A list has no keys to walk, so the result is empty and not an error.
        QTest::newRow("not an object") << QByteArray("[1, 2]") << QStringList{};
    }
    void metricOrder()
    {
        QFETCH(QByteArray, cards);
        QStringList keys;
        for (const DashboardMetric& m : buildMetrics(*json::parse(cards)))
            keys << m.key;
        QTEST(keys, "keys");
    }

    // An empty object still gives three highlights, so the list keeps its size and each position
    // its meaning when figures are missing.
    void highlights()
    {
        const auto empty = buildHighlights(Json::object());
        QCOMPARE(empty.size(), size_t(3));
        for (const Highlight& h : empty)
            QCOMPARE(h.value, u"غير متاح"_s);
        // Text and an object's amount are both read as figures. The middle figure is absent and
        // must hold its place, so the payables stay at index 2.
        const auto some = buildHighlights(parsed(R"({"outstanding_payables": {"amount": 12}, "total_cash": "7"})"));
        QCOMPARE(some[0].label, u"النقدية المتاحة"_s);
        QCOMPARE(some[0].value, formatCurrency(7.0));
        QCOMPARE(some[1].value, u"غير متاح"_s);
        QCOMPARE(some[2].label, u"مستحقات الموردين"_s);
        QCOMPARE(some[2].value, formatCurrency(12.0));
    }

    // The name is picked in steps: the trimmed company, then the trimmed full name, then a fixed
    // text. Blank counts as missing at each step.
    void greeting_data()
    {
        QTest::addColumn<QString>("company");
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QString>("fullName");
        QTest::addColumn<QString>("expected");
        QTest::newRow("company") << u" شركة النور "_s << true << u"سارة"_s << u"شركة النور"_s;
        QTest::newRow("blank company") << u"   "_s << true << u" سارة محمود "_s << u"سارة محمود"_s;
        QTest::newRow("both blank") << u" "_s << true << u"  "_s << u"مستخدم النظام"_s;
        QTest::newRow("nobody") << QString() << false << QString() << u"مستخدم النظام"_s;
    }
    void greeting()
    {
        QFETCH(QString, company);
        QFETCH(bool, signedIn);
        QFETCH(QString, fullName);
        // The user is built in every row, but the "nobody" row passes a null pointer instead,
        // which is how signed-out is expressed.
        const AppUser u = user({}, u"user"_s, fullName);
        QTEST(displayName(company, signedIn ? &u : nullptr), "expected");
    }

    void rolePillAndTime()
    {
        QCOMPARE(rolePillText(u"admin"_s), u"مدير النظام"_s);
        // The role is matched by exact case, so "Admin" gets the ordinary user's text.
        QCOMPARE(rolePillText(u"Admin"_s), u"مستخدم"_s);
        QCOMPARE(rolePillText(QString()), u"مستخدم"_s);
        const QString t = formatUpdateTime(QDateTime(QDate(2024, 5, 3), QTime(9, 7)));
        QVERIFY2(t.startsWith(u"03 "_s) && t.endsWith(u" 2024 - 09:07"_s), qPrintable(t));
        // Cuts the month out by position: 3 characters of "03 " in front and 13 of " 2024 - 09:07"
        // behind. Comparing with the locale's own name keeps the test independent of how Qt spells
        // the Egyptian month.
        QCOMPARE(t.mid(3, t.size() - 3 - 13), QLocale(QLocale::Arabic, QLocale::Egypt).monthName(5));
    }

    void syncTexts()
    {
        QCOMPARE(syncNotice(0).title, u"هناك عمليات محفوظة محليًا"_s);
        QCOMPARE(syncNotice(1).title, u"هناك عمليات تحتاج مراجعة"_s);
        const AppUser u = user({});
        // The sync link is read through front(), so these checks also rely on it being first in
        // the list. With both counts at zero it carries no badge.
        const auto quiet = quickLinks(&u, ServerCapabilities::full(), 0, 0);
        QCOMPARE(quiet.front().subtitle, u"متابعة الرفع التلقائي والحالة الحالية"_s);
        QVERIFY(quiet.front().badge.isEmpty());
        const auto conflict = quickLinks(&u, ServerCapabilities::full(), 2, 1);
        QCOMPARE(conflict.front().subtitle, u"إدارة التعارضات والعمليات المحلية"_s);
        // The badge takes the third argument alone: 2 and 1 give 2, not 3.
        QCOMPARE(conflict.front().badge, u"2 عملية"_s);
        // Counts of a thousand or more get a grouping comma.
        QCOMPARE(quickLinks(&u, ServerCapabilities::full(), 1200, 0).front().badge, u"1,200 عملية"_s);
    }

    // Sync comes first and profile last in each row, whatever the user may do. Chat needs no
    // permission but does need the server feature, while settings needs both the admin and the
    // feature. Cash, suppliers, employees, expenses, reports and logs depend on the user and
    // survive on the older server.
    void linksPerPermission_data()
    {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QString>("role");
        QTest::addColumn<QStringList>("permissions");
        QTest::addColumn<bool>("partial"); // the older server lacks settings and chat
        QTest::addColumn<QStringList>("routes");
        QTest::newRow("nobody") << false << QString() << QStringList{} << false
                                << QStringList{u"/sync"_s, u"/chat"_s, u"/profile"_s};
        QTest::newRow("plain user") << true << u"user"_s << QStringList{} << false
                                    << QStringList{u"/sync"_s, u"/chat"_s, u"/profile"_s};
        QTest::newRow("admin") << true << u"admin"_s << QStringList{} << false
                               << QStringList{u"/sync"_s, u"/cash"_s, u"/suppliers"_s, u"/employees"_s, u"/expenses"_s,
                                              u"/reports"_s, u"/chat"_s, u"/settings"_s, u"/logs"_s, u"/profile"_s};
        QTest::newRow("admin, older server") << true << u"admin"_s << QStringList{} << true
                                             << QStringList{u"/sync"_s, u"/cash"_s, u"/suppliers"_s, u"/employees"_s,
                                                            u"/expenses"_s, u"/reports"_s, u"/logs"_s, u"/profile"_s};
        QTest::newRow("cash on any server") << true << u"user"_s << QStringList{u"cash.view"_s} << true
                                            << QStringList{u"/sync"_s, u"/cash"_s, u"/profile"_s};
        QTest::newRow("expenses create only") << true << u"user"_s << QStringList{u"expenses.create"_s} << false
                                              << QStringList{u"/sync"_s, u"/expenses"_s, u"/chat"_s, u"/profile"_s};
        QTest::newRow("each module right")
            << true << u"user"_s
            << QStringList{u"suppliers.manage"_s, u"employees.manage"_s, u"reports.view"_s, u"system.view_logs"_s}
            << false
            << QStringList{u"/sync"_s, u"/suppliers"_s, u"/employees"_s, u"/reports"_s, u"/chat"_s, u"/logs"_s, u"/profile"_s};
    }
    void linksPerPermission()
    {
        QFETCH(bool, signedIn);
        QFETCH(QString, role);
        QFETCH(QStringList, permissions);
        QFETCH(bool, partial);
        const AppUser u = user(permissions, role);
        const ServerCapabilities caps =
            partial ? without({ServerFeature::settings, ServerFeature::chat}) : ServerCapabilities::full();
        // Both counts are zero because they affect texts and badges, which this table does not
        // look at.
        QTEST(titles(quickLinks(signedIn ? &u : nullptr, caps, 0, 0)), "routes");
    }

    // The target is worked out from the user at the moment of the tap, not the one the list was
    // built for. The same link leads a creator to the new expense form and a viewer to the expense
    // list.
    void expensesLinkTargetAtTap()
    {
        const AppUser creator = user({u"expenses.create"_s});
        const AppUser viewer = user({u"expenses.view"_s});
        const auto links = quickLinks(&creator, ServerCapabilities::full(), 0, 0);
        // This user has just the create right, so the list is sync, expenses, chat, profile and
        // index 1 is the expenses link.
        const QuickLink& expenses = links[1];
        QCOMPARE(expenses.title, u"المصروفات"_s);
        QCOMPARE(quickLinkTarget(expenses, &creator), u"/expenses/new"_s);
        QCOMPARE(quickLinkTarget(expenses, &viewer), u"/expenses"_s);
        QCOMPARE(quickLinkTarget(links.back(), &creator), u"/profile"_s);
    }

    // Widths come in pairs around each breakpoint, the last value below and the first one at it:
    // 420, 640, 760, 900, 920 and 1180. Each limit belongs to the wider layout. Links and metrics
    // change columns at different widths, so 640 has three link columns but still one metric
    // column.
    void gridWidths_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("compact");
        QTest::addColumn<int>("links");
        QTest::addColumn<int>("metrics");
        QTest::addColumn<bool>("chartsSide");
        QTest::addColumn<bool>("chartsCompact");
        QTest::newRow("419") << 419 << true << 2 << 1 << false << true;
        QTest::newRow("420") << 420 << false << 2 << 1 << false << false;
        QTest::newRow("639") << 639 << false << 2 << 1 << false << false;
        QTest::newRow("640") << 640 << false << 3 << 1 << false << false;
        QTest::newRow("759") << 759 << false << 3 << 1 << false << false;
        QTest::newRow("760") << 760 << false << 3 << 2 << false << false;
        QTest::newRow("899") << 899 << false << 3 << 2 << false << false;
        QTest::newRow("900") << 900 << false << 4 << 2 << false << false;
        QTest::newRow("919") << 919 << false << 4 << 2 << false << false;
        QTest::newRow("920") << 920 << false << 4 << 2 << true << false;
        QTest::newRow("1179") << 1179 << false << 4 << 2 << true << false;
        QTest::newRow("1180") << 1180 << false << 4 << 3 << true << false;
    }
    void gridWidths()
    {
        QFETCH(int, width);
        QTEST(isCompact(width), "compact");
        QTEST(linkColumns(width), "links");
        QTEST(metricColumns(width), "metrics");
        QTEST(chartsSideBySide(width), "chartsSide");
        QTEST(chartsCompact(width), "chartsCompact");
    }

    // The gaps are written as numbers on the expected side, so changing linkGap or metricGap fails
    // here. Four columns have three gaps: (900 - 36) / 4 = 216. Two have one: (760 - 14) / 2 =
    // 373. A single column has none and keeps the full 300.
    void cellWidths()
    {
        QCOMPARE(ColumnGridLayout::cardWidth(900, linkColumns(900), linkGap), (900 - 3 * 12) / 4);
        QCOMPARE(ColumnGridLayout::cardWidth(760, metricColumns(760), metricGap), (760 - 14) / 2);
        QCOMPARE(ColumnGridLayout::cardWidth(300, metricColumns(300), metricGap), 300);
    }

    void chartData()
    {
        // Mixes the accepted forms, leaves out the expenses figure and makes the payables
        // unreadable, to show that both gaps become 0 and keep their place in the chart.
        const Json cards = parsed(R"({"sales_this_month": "100", "purchases_this_month": {"amount": 50},
                                      "total_cash": 300, "outstanding_payables": "x"})");
        const auto bars = buildComparisonData(cards);
        QCOMPARE(bars.size(), size_t(3));
        QCOMPARE(bars[0].label, u"المبيعات"_s);
        QCOMPARE(bars[0].value, 100.0);
        QCOMPARE(bars[1].value, 50.0);
        QCOMPARE(bars[2].label, u"المصروفات"_s);
        QCOMPARE(bars[2].value, 0.0);
        QCOMPARE(bars[2].color, QRgb(0xFFB55D4C));
        const auto ring = buildLiquidityData(cards);
        QCOMPARE(ring[0].label, u"نقدية"_s);
        QCOMPARE(ring[0].value, 300.0);
        QCOMPARE(ring[2].label, u"التزامات"_s);
        QCOMPARE(ring[2].value, 0.0);
    }

    // A fraction is the value over the largest one, held at 0 or above. With 80 as the maximum,
    // -20 would give -0.25 and must become 0.
    void barFractions_data()
    {
        QTest::addColumn<QList<double>>("values");
        QTest::addColumn<QList<double>>("fractions");
        QTest::newRow("all zero") << QList<double>{0, 0, 0} << QList<double>{0, 0, 0};
        QTest::newRow("full, half, none") << QList<double>{100, 50, 0} << QList<double>{1, 0.5, 0};
        QTest::newRow("negative stays empty") << QList<double>{80, 40, -20} << QList<double>{1, 0.5, 0};
        // The maximum must not drop below zero: with -1 as the maximum, -1 / -1 would draw a full
        // bar for a loss.
        QTest::newRow("all negative") << QList<double>{-1, -2, -3} << QList<double>{0, 0, 0};
        QTest::newRow("one month figure only") << QList<double>{0, 0, 30} << QList<double>{0, 0, 1};
    }
    void barFractions()
    {
        QFETCH(QList<double>, values);
        QFETCH(QList<double>, fractions);
        std::vector<ChartDatum> data;
        for (double v : values)
            data.push_back({QString(), v, 0});
        const double max = chartMaximum(data);
        QVERIFY(max >= 0.0);
        // QCOMPARE allows doubles a relative tolerance, which shrinks to nothing at zero, so an
        // empty bar has to be exactly 0.
        for (int i = 0; i < values.size(); ++i)
            QCOMPARE(barFraction(values[i], max), fractions[i]);
    }

    // Two gaps of 12 leave 300 of the 324 for three bars, so each is 100 wide and they start at 0,
    // 112 and 224. Right-to-left keeps the same places and reverses which bar stands in them.
    void barGeometryMirrors()
    {
        const QRectF area(0, 0, 324, 100);
        const auto ltr = barColumns(area, 3, 12, Qt::LeftToRight);
        const auto rtl = barColumns(area, 3, 12, Qt::RightToLeft);
        QCOMPARE(ltr[0], QRectF(0, 0, 100, 100));
        QCOMPARE(ltr[2], QRectF(224, 0, 100, 100));
        // The first bar (sales) stands at the reading start: the right edge in right-to-left.
        QCOMPARE(rtl[0], QRectF(224, 0, 100, 100));
        QCOMPARE(rtl[1], QRectF(112, 0, 100, 100));
        QCOMPARE(rtl[2], QRectF(0, 0, 100, 100));
        // The fill stands on the bottom edge: a quarter of 200 is 50, so its top is at 20 + 200 -
        // 50 = 170.
        QCOMPARE(barFill(QRectF(10, 20, 30, 200), 0.25), QRectF(10, 170, 30, 50));
        QCOMPARE(barFill(QRectF(10, 20, 30, 200), 0.0).height(), 0.0);
        QCOMPARE(barGrowth(0), 0.0);
        QCOMPARE(barGrowth(650), 1.0);
        // Growth slows towards the end: half way through it is 1 - 0.5 cubed = 0.875, where a
        // linear run would give 0.5.
        QCOMPARE(barGrowth(325), 1.0 - 0.125);
    }

    // Each sweep is the value's share of the positive values times 360, and each arc starts where
    // the one before ended. For 300, -100 and 100 the divisor is 400 and not the total of 300,
    // giving 270 and 90 degrees.
    void ringArcs_data()
    {
        QTest::addColumn<QList<double>>("values");
        QTest::addColumn<double>("total");
        QTest::addColumn<QList<double>>("arcs"); // index, start, sweep triples
        // Zero values get no arc, so the arc list can be shorter than the data and each arc
        // carries the index of its value.
        QTest::newRow("three quarters and one") << QList<double>{300, 100, 0} << 400.0
                                                << QList<double>{0, 0, 270, 1, 270, 90};
        QTest::newRow("all zero") << QList<double>{0, 0, 0} << 0.0 << QList<double>{};
        QTest::newRow("equal thirds") << QList<double>{1, 1, 1} << 3.0 << QList<double>{0, 0, 120, 1, 120, 120, 2, 240, 120};
        QTest::newRow("only payables") << QList<double>{0, 0, 5} << 5.0 << QList<double>{2, 0, 360};
        // A negative figure: the centre shows the plain sum; the positive arcs still fill one turn.
        QTest::newRow("negative figure") << QList<double>{300, -100, 100} << 300.0
                                         << QList<double>{0, 0, 270, 2, 270, 90};
        // A total below zero draws nothing, even though one value is positive.
        QTest::newRow("total below zero") << QList<double>{100, 0, -200} << -100.0 << QList<double>{};
    }
    void ringArcs()
    {
        QFETCH(QList<double>, values);
        QFETCH(QList<double>, arcs);
        std::vector<ChartDatum> data;
        // The colour is derived from the position, so each entry has its own and a mixed-up index
        // shows in the colour check below.
        for (double v : values)
            data.push_back({QString(), v, QRgb(0xFF000000 + data.size())});
        QTEST(ringTotal(data), "total");
        // The full name is needed because inside this class the plain name means the slot itself.
        const auto out = kavo::dashboard::ringArcs(data);
        // A mismatch ends the slot here, which keeps the triple lookups in the loop within bounds.
        QCOMPARE(static_cast<qsizetype>(out.size() * 3), arcs.size());
        for (size_t i = 0; i < out.size(); ++i) {
            QCOMPARE(out[i].index, int(arcs[i * 3]));
            QCOMPARE(out[i].startDeg, arcs[i * 3 + 1]);
            QCOMPARE(out[i].sweepDeg, arcs[i * 3 + 2]);
            QCOMPARE(out[i].color, data[out[i].index].color);
        }
    }

    void ringGeometryAndRepaint()
    {
        const RingGeometry g = ringGeometry(170, 170);
        QCOMPARE(g.stroke, 0.18 * 170);
        QCOMPARE(g.centre, QPointF(85, 85));
        // Half the stroke is taken off the radius, 85 - 15.3 = 69.7, so the outer edge of the ring
        // just meets the box instead of being cut off.
        QCOMPARE(g.radius, 85 - 0.18 * 170 / 2);
        const std::vector<ChartDatum> a{{u"نقدية"_s, 1, 1}, {u"تحصيلات"_s, 2, 2}};
        std::vector<ChartDatum> relabelled = a;
        relabelled[0].label = u"x"_s;
        // A changed label alone asks for no repaint; values, colours and the number of entries do.
        QVERIFY(!ringNeedsRepaint(a, relabelled));
        std::vector<ChartDatum> recoloured = a;
        recoloured[1].color = 9;
        QVERIFY(ringNeedsRepaint(a, recoloured));
        std::vector<ChartDatum> swapped{a[1], a[0]};
        QVERIFY(ringNeedsRepaint(a, swapped)); // same total, other values per slice
        // Lists of different length count as changed, so the lengths have to be compared before
        // the entries are paired up.
        QVERIFY(ringNeedsRepaint(a, {a[0]}));
    }
};

QTEST_GUILESS_MAIN(TestDashboardLogic)
#include "tst_dashboard_logic.moc"
