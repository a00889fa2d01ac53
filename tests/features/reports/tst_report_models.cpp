/*
 * Checks the logic behind the report screens without showing a window: which filters a report
 * offers, how the filter state becomes a query and labels, how loosely typed server JSON becomes
 * cards and tables, and how the overview's sums become texts, colours and grids. JSON is written
 * inline and passed through the same readers that the checks are about. Slots with a _data partner
 * run once per row, so a new case there usually needs just a new row.
 */
#include "features/reports/presentation/report_filters.h"
#include "features/reports/presentation/report_view_model.h"
#include "features/reports/presentation/reports_overview_model.h"
#include "shared/theme/app_theme.h"
#include "shared/theme/accent_colors.h"
#include "shared/widgets/formatters.h"

#include <QTest>

using namespace kavo;
using namespace kavo::reports;
using namespace Qt::StringLiterals;
namespace colors = kavo::theme::colors;

namespace {

// "key=value" pairs of a query, in order, every value a text.
QStringList queryText(const QueryParams& query)
{
    QStringList out;
    for (const auto& [key, value] : query) {
        // get_if gives null when the value is not a text, so a number in the query shows up as a
        // marker in the comparison instead of throwing.
        const QString* text = std::get_if<QString>(&value);
        out << key + u"="_s + (text ? *text : u"<not text>"_s);
    }
    return out;
}

Json parse(const char* text)
{
    return Json::parse(text);
}

// Goes through fromJson, so the tests cover both the reading of the server's answer and the
// figures derived from it.
ReportsOverviewEntity overview(const char* text)
{
    return ReportsOverviewEntity::fromJson(Json::parse(text));
}

} // namespace

class TestReportModels : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void shownFilters_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QList<int>>("shown");
        using F = ReportFilter;
        // The filters are stored as ints, so that the column is a plain list of numbers.
        auto ids = [](std::initializer_list<F> list) {
            QList<int> out;
            for (F f : list)
                out << int(f);
            return out;
        };
        QTest::newRow("sales") << u"sales"_s << ids({F::user, F::client, F::warehouse, F::account});
        QTest::newRow("purchases") << u"purchases"_s << ids({F::user, F::supplier, F::warehouse});
        QTest::newRow("expenses") << u"expenses"_s << ids({F::user, F::priority});
        QTest::newRow("products") << u"products"_s << ids({F::user, F::client, F::supplier, F::warehouse, F::product});
        QTest::newRow("clients") << u"clients"_s << ids({F::user, F::client});
        QTest::newRow("suppliers") << u"suppliers"_s << ids({F::user, F::supplier, F::warehouse});
        QTest::newRow("profit") << u"profit"_s << ids({F::user, F::client, F::supplier, F::warehouse, F::account});
        QTest::newRow("invoice-profit") << u"invoice-profit"_s << ids({F::user, F::client, F::warehouse});
        QTest::newRow("unknown key: the period only") << u"stock"_s << QList<int>();
    }
    void shownFilters()
    {
        QFETCH(QString, key);
        QFETCH(QList<int>, shown);
        QList<int> actual;
        for (ReportFilter f : filterOrder())
            if (showsFilter(key, f))
                actual << int(f);
        // Drop-down order is the filter table's: user, client, supplier, warehouse, account, product, priority.
        QList<int> expected = shown;
        // Sorts by position in filterOrder, so the rows may name their filters in any order. A
        // filter missing from filterOrder would get position -1 and fail the comparison, because
        // actual is built from that list.
        std::sort(expected.begin(), expected.end(), [](int a, int b) {
            return filterOrder().indexOf(ReportFilter(a)) < filterOrder().indexOf(ReportFilter(b));
        });
        QCOMPARE(actual, expected);
    }

    void unknownReportLooks()
    {
        // A key that is not known serves as its own label and takes the brand colour, so a report
        // added on the server can still be displayed.
        QCOMPARE(reportLabel(u"stock"_s), u"stock"_s);
        QCOMPARE(reportColor(u"stock"_s), colors::brand);
        QCOMPARE(reportLabel(u"invoice-profit"_s), u"ربحية الفواتير"_s);
        QCOMPARE(reportKeys().size(), 8);
    }

    void monthPeriodBounds_data()
    {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::newRow("march") << QDate(2025, 3, 17) << u"2025-03-01"_s << u"2025-03-31"_s;
        // The last day has to come from the calendar: 29 in a leap year's February, not 28.
        QTest::newRow("leap february") << QDate(2024, 2, 29) << u"2024-02-01"_s << u"2024-02-29"_s;
        // The end of December must stay in the same year.
        QTest::newRow("december") << QDate(2026, 12, 1) << u"2026-12-01"_s << u"2026-12-31"_s;
    }
    void monthPeriodBounds()
    {
        QFETCH(QDate, today);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QCOMPARE(monthPeriod(today).first, from);
        QCOMPARE(monthPeriod(today).second, to);
    }

    void queryAndLabels()
    {
        // Any day of the month gives the whole month: 5 March becomes 1 to 31 March.
        ReportFilterState state = defaultFilterState(QDate(2025, 3, 5));
        // Defaults: only the period is sent, two labels, a quarter of the bar.
        QCOMPARE(queryText(buildReportQuery(state)), (QStringList{u"date_from=2025-03-01"_s, u"date_to=2025-03-31"_s}));
        QCOMPARE(activeFilterLabels(state), (QStringList{u"من 2025-03-01"_s, u"إلى 2025-03-31"_s}));

        // Blank dates are not sent but still counted.
        state.dateFrom = u"  "_s;
        // This one holds blanks and the next is empty; both count as no date. The labels keep
        // their prefix with nothing behind it.
        state.dateTo.clear();
        QVERIFY(buildReportQuery(state).empty());
        QCOMPARE(activeFilterLabels(state), (QStringList{u"من "_s, u"إلى "_s}));

        // Every choice set: the query's order puts the account before the warehouse; nine labels.
        state.dateFrom = u" 2025-01-01 "_s;
        state.userId = u"3"_s;
        state.clientId = u"4"_s;
        state.supplierId = u"5"_s;
        state.warehouseId = u"6"_s;
        state.accountId = u"7"_s;
        state.productId = u"8"_s;
        state.priority = u"critical"_s;
        QCOMPARE(queryText(buildReportQuery(state)),
                 (QStringList{u"date_from=2025-01-01"_s, u"user_id=3"_s, u"client_id=4"_s, u"supplier_id=5"_s,
                              u"account_id=7"_s, u"warehouse_id=6"_s, u"product_id=8"_s, u"priority=critical"_s}));
        // Labels for chosen ids say that something is chosen, not what, since the state holds no
        // names.
        QCOMPARE(activeFilterLabels(state),
                 (QStringList{u"من 2025-01-01"_s, u"إلى "_s, u"مستخدم محدد"_s, u"عميل محدد"_s, u"مورد محدد"_s,
                              u"حساب نقدي محدد"_s, u"مخزن محدد"_s, u"منتج محدد"_s, u"أولوية محددة"_s}));

        // Clears the choices but not the period, so the two date labels remain.
        state.clearChoices();
        QCOMPARE(activeFilterLabels(state).size(), 2);
        // No choice is an empty text for the priority but "0" for the ids, the same values that
        // the first entry of the drop-downs carries.
        QCOMPARE(state.priority, QString());
        QCOMPARE(state.userId, u"0"_s);
    }

    void options()
    {
        // Mixes good entries with a missing id, a null id, a text among the objects and a text in
        // place of a list, to show that such input is skipped or replaced rather than failing.
        const Json meta = parse(R"({"users":[{"id":7,"key":"x","label":"سارة"},{"key":"k2","label":"بدون رقم"},
                                    {"id":null,"key":"k3"},"not an object"],
                                    "priorities":[{"key":"critical","label":"مهم جدًا"}],
                                    "clients":"not a list"})");
        const QList<FilterOption> users = optionsFor(meta, ReportFilter::user);
        // The all-option plus three objects; the plain text in the list is dropped.
        QCOMPARE(users.size(), 4);
        QCOMPARE(users[0].value, u"0"_s);
        QCOMPARE(users[0].label, u"كل المستخدمين"_s);
        QCOMPARE(users[1].value, u"7"_s); // id wins over key
        QCOMPARE(users[2].value, u"k2"_s);
        QCOMPARE(users[3].value, u"k3"_s); // a null id counts as absent
        // An entry without a label is still offered, with an empty text.
        QCOMPARE(users[3].label, QString());

        const QList<FilterOption> priorities = optionsFor(meta, ReportFilter::priority);
        QCOMPARE(priorities.size(), 2);
        QCOMPARE(priorities[0].value, QString());
        QCOMPARE(priorities[0].label, u"كل الدرجات"_s);
        QCOMPARE(priorities[1].value, u"critical"_s);

        QCOMPARE(optionsFor(meta, ReportFilter::client).size(), 1); // only the all-option
        // Even when the whole answer is a list instead of an object, the all-option is still
        // there.
        QCOMPARE(optionsFor(Json::array(), ReportFilter::warehouse).size(), 1);
    }

    void reportView()
    {
        // The answer leaves out the subtitle, some card fields and one table's title, and holds a
        // number among the cards, so one reading covers the defaults and the skipping.
        const ReportView view = readReportView(parse(R"({
            "title": "تقرير المبيعات", "note": "  ",
            "cards": [{"title": "الإجمالي", "value": 1500.50, "trend": "   "}, {"value": 3, "trend": "+5%"}, 7],
            "sections": [
              {"title": "الفواتير",
               "columns": [{"key": "number", "label": "رقم"}, {"key": "total", "label": "الإجمالي"},
                           {"key": "client", "label": "العميل"}],
               "rows": [{"client": "أحمد", "number": 12, "total": "2.0", "extra": "hidden"},
                        {"number": 13, "total": 2.0, "client": null}]},
              {"title": "فارغ", "columns": [{"key": "a", "label": "أ"}], "rows": [], "empty_message": "لا شيء"},
              {"columns": [], "rows": []}
            ]})"));
        QCOMPARE(view.title, u"تقرير المبيعات"_s);
        QCOMPARE(view.subtitle, u"تفاصيل التقرير المحدد."_s);
        QCOMPARE(view.note, u"  "_s); // only an empty note hides the card
        // The number 7 is not an object and is left out; the card without a title stays.
        QCOMPARE(view.cards.size(), 2);
        // The value is shown as parsed, so the trailing zero of 1500.50 is gone.
        QCOMPARE(view.cards[0].value, u"1500.5"_s);
        QCOMPARE(view.cards[1].title, QString());
        QCOMPARE(view.cards[1].trend, u"+5%"_s);

        // The last section has neither columns nor rows and is kept all the same.
        QCOMPARE(view.sections.size(), 3);
        const ReportTable& invoices = view.sections[0];
        QCOMPARE(invoices.rows.size(), 2);
        // Cells follow the columns' order, numbers as the server typed them, absent or null empty.
        QCOMPARE(invoices.rows[0], (QStringList{u"12"_s, u"2.0"_s, u"أحمد"_s}));
        QCOMPARE(invoices.rows[1], (QStringList{u"13"_s, u"2.0"_s, QString()}));
        QCOMPARE(invoices.subtitle(), u"عدد الصفوف 2"_s);
        QCOMPARE(invoices.columnBadge(), u"3 عمود"_s);
        // A table without rows shows its own empty_message, or a general text when there is none,
        // where a filled one shows its row count.
        QCOMPARE(view.sections[1].subtitle(), u"لا شيء"_s);
        QCOMPARE(view.sections[2].subtitle(), u"لا توجد بيانات."_s);
        QCOMPARE(view.sections[2].title, QString());

        ReportTableModel model(invoices);
        QCOMPARE(model.columnCount(), 3);
        QCOMPARE(model.headerData(2, Qt::Horizontal).toString(), u"العميل"_s);
        QCOMPARE(model.data(model.index(0, 2)).toString(), u"أحمد"_s);

        // An object and a text stand where lists belong; both read as empty lists, and the missing
        // title gets its default.
        const ReportView empty = readReportView(parse(R"({"cards": {}, "sections": "x"})"));
        QCOMPARE(empty.title, u"التقرير"_s);
        QVERIFY(empty.cards.isEmpty());
        QVERIFY(empty.sections.isEmpty());
    }

    void overviewEmpty()
    {
        // An empty object has to yield zeros everywhere, with no division by the missing sales
        // total showing up as an invalid ratio.
        const ReportsOverviewEntity o = overview("{}");
        const OverviewFigures f = overviewFigures(o);
        QCOMPARE(collectionValueText(f.collectionRatio), u"0٪"_s);
        QCOMPARE(collectionColor(f.collectionRatio), colors::amber);
        QCOMPARE(periodBadges(f)[0].color, colors::settled); // 0 is not negative
        const QList<MetricGrid> grids = metricGrids(o);
        // The grids are there even without data, so their positions can be relied on: the
        // collection rate is tile 1 of grid 3.
        QCOMPARE(grids.size(), 5);
        QCOMPARE(grids[0].tiles[0].value, formatCurrency(0.0));
        QCOMPARE(grids[0].tiles[3].value, formatCompactNumber(0.0));
        QCOMPARE(grids[3].tiles[1].value, u"0.0%"_s);
        for (const RankSectionData& s : rankSections(o))
            QVERIFY(s.items.isEmpty());
    }

    void collectionRate_data()
    {
        QTest::addColumn<double>("rate");
        QTest::addColumn<QString>("insight");
        QTest::addColumn<QRgb>("color");
        QTest::addColumn<QString>("tile");
        // The insight is rounded and held between 0 and 100, while the tile shows the rate as it
        // came, with one decimal: 120 gives 100٪ in one and 120.0% in the other.
        QTest::newRow("over 100") << 120.0 << u"100٪"_s << colors::settled << u"120.0%"_s;
        QTest::newRow("75 green") << 75.0 << u"75٪"_s << colors::settled << u"75.0%"_s;
        // The colour is chosen from the rate before rounding: 74.9 reads as 75٪ but stays amber,
        // because green starts at 75 itself.
        QTest::newRow("74.9 amber") << 74.9 << u"75٪"_s << colors::amber << u"74.9%"_s;
        // Here the tile also rounds up to 75.0%, and the colour is still amber.
        QTest::newRow("74.96 amber") << 74.96 << u"75٪"_s << colors::amber << u"75.0%"_s;
        QTest::newRow("negative held at 0") << -5.0 << u"0٪"_s << colors::amber << u"-5.0%"_s;
    }
    void collectionRate()
    {
        QFETCH(double, rate);
        QFETCH(QString, insight);
        QFETCH(QRgb, color);
        QFETCH(QString, tile);
        // The joined QByteArray is a temporary that lives until the end of the full statement, so
        // its constData stays valid while overview parses it.
        const ReportsOverviewEntity o =
            overview(QByteArray("{\"clients\":{\"collection_rate\":" + QByteArray::number(rate) + "}}").constData());
        const OverviewFigures f = overviewFigures(o);
        QCOMPARE(collectionValueText(f.collectionRatio), insight);
        QCOMPARE(collectionColor(f.collectionRatio), color);
        QCOMPARE(metricGrids(o)[3].tiles[1].value, tile);
    }

    void netAndRanks()
    {
        // total_paid arrives as a text and is read as the number 250.
        const ReportsOverviewEntity o = overview(R"({"sales":{"total_amount":1000,"total_paid":"250"},
            "purchases":{"total_amount":700},"expenses":{"total_amount":400}})");
        const OverviewFigures f = overviewFigures(o);
        // Sales less purchases less expenses: 1000 - 700 - 400 = -100, which turns the badge to
        // the danger colour.
        QCOMPARE(f.net, -100.0);
        QCOMPARE(periodBadges(f)[0].text, u"صافي تقديري "_s + formatCurrency(-100.0));
        QCOMPARE(periodBadges(f)[0].color, colors::danger);
        QCOMPARE(collectionCaption(f),
                 u"تم تحصيل "_s + formatCurrency(250.0) + u" من مبيعات بقيمة "_s + formatCurrency(1000.0));

        ReportRankItem item;
        item.primaryLabel = u"الكمية"_s; // the primary is money whatever its label
        item.primaryValue = 12.5;
        // For the secondary value the label decides: with the quantity label 12.5 is a plain
        // number, with another label such as profit it is money.
        item.secondaryLabel = u"الكمية"_s;
        item.secondaryValue = 12.5;
        QList<Badge> badges = rankBadges(item, colors::gold);
        QCOMPARE(badges.size(), 2);
        QCOMPARE(badges[0].text, u"الكمية: "_s + formatCurrency(12.5));
        QCOMPARE(badges[1].text, u"الكمية: 12.5"_s);
        item.secondaryLabel = u"الربح"_s;
        QCOMPARE(rankBadges(item, colors::gold)[1].text, u"الربح: "_s + formatCurrency(12.5));
        // Without a label the secondary badge is left out, even though its value is still 12.5.
        item.secondaryLabel.clear();
        QCOMPARE(rankBadges(item, colors::gold).size(), 1);
    }

    void widths_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("links");
        QTest::addColumn<int>("tiles");
        QTest::addColumn<int>("cards");
        // The rows sit on or just below the limits. Tiles go from 1 to 2 at 600 and to 4 at 900,
        // while links and cards go to 2 at 640 and to 4 at 980, so between 900 and 980 the two
        // differ.
        QTest::newRow("599") << 599 << 1 << 1 << 1;
        QTest::newRow("600") << 600 << 1 << 2 << 1;
        QTest::newRow("640") << 640 << 2 << 2 << 2;
        QTest::newRow("899") << 899 << 2 << 2 << 2;
        QTest::newRow("900") << 900 << 2 << 4 << 2;
        QTest::newRow("980") << 980 << 4 << 4 << 4;
    }
    void widths()
    {
        QFETCH(int, width);
        QFETCH(int, links);
        QFETCH(int, tiles);
        QFETCH(int, cards);
        QCOMPARE(linkCardsPerRow(width), links);
        QCOMPARE(gridTilesPerRow(width), tiles);
        QCOMPARE(metricCardsPerRow(width), cards);
    }
};

// Colours are compared as plain QRgb numbers and the table model is read directly, so a core
// application without a display is enough.
QTEST_GUILESS_MAIN(TestReportModels)
#include "tst_report_models.moc"
