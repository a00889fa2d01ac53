/*
 * Checks the functions that turn audit log data into what the logs screen shows or asks for: the
 * query, the share of updates, the colour and icon of an action, the card texts and the filter
 * options. The tests call them directly on hand-made values or parsed JSON, with no server,
 * widgets or shared state, so they can run in any order.
 */
#include "features/logs/presentation/logs_view_model.h"
#include "shared/theme/app_theme.h"
#include "shared/theme/accent_colors.h"

#include <QTest>

using namespace kavo::logs;
using namespace Qt::StringLiterals;
namespace colors = kavo::theme::colors;

// Lets the icon travel as a column of the data table below. The macro specialises a Qt template,
// so it must stay outside any namespace.
Q_DECLARE_METATYPE(LogActionIcon)

namespace {

AuditLogEntity entry(const char* json)
{
    return AuditLogEntity::fromJson(Json::parse(json));
}

} // namespace

class TestLogsViewModel : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Dates are trimmed like the search text but not checked: "x " goes on as "x". The entity is
    // never set and has to stay empty.
    void query()
    {
        LogsSelection s;
        s.search = u"  فاتورة "_s;
        s.dateFrom = u" 2025-01-01"_s;
        s.dateTo = u"x "_s;
        s.action = u"create"_s;
        s.userId = 4;
        const LogsQuery q = buildLogsQuery(s);
        QCOMPARE(q.search, u"فاتورة"_s);
        QCOMPARE(q.dateFrom, u"2025-01-01"_s);
        QCOMPARE(q.dateTo, u"x"_s);
        QCOMPARE(q.action, u"create"_s);
        QCOMPARE(q.entity, QString());
        QCOMPARE(q.userId, 4);
    }

    // The expected shares fit updates divided by the total, with a divisor of at least 1 and a
    // result of at most 1: 3 / 1 and 9 / 4 are both cut to 1, while 2 / 8 stays 0.25.
    void share_data()
    {
        QTest::addColumn<int>("total");
        QTest::addColumn<int>("updates");
        QTest::addColumn<double>("share");
        QTest::newRow("no entries") << 0 << 0 << 0.0;
        QTest::newRow("zero total divides by one") << 0 << 3 << 1.0;
        QTest::newRow("more updates than entries") << 4 << 9 << 1.0;
        QTest::newRow("a quarter") << 8 << 2 << 0.25;
    }
    void share()
    {
        QFETCH(int, total);
        QFETCH(int, updates);
        QFETCH(double, share);
        LogsSummaryEntity summary;
        summary.totalLogs = total;
        summary.updateCount = updates;
        QCOMPARE(updateShare(summary), share);
    }

    // The last row shows that actions are compared with case: "Delete" is not "delete" and gets
    // the same slate colour and edit icon as an update.
    void action_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QRgb>("color");
        QTest::addColumn<LogActionIcon>("icon");
        QTest::newRow("delete") << u"delete"_s << colors::danger << LogActionIcon::deletion;
        QTest::newRow("create") << u"create"_s << colors::settled << LogActionIcon::added;
        QTest::newRow("login") << u"login"_s << colors::brand << LogActionIcon::signIn;
        QTest::newRow("update") << u"update"_s << colors::slate << LogActionIcon::edited;
        QTest::newRow("exact comparison") << u"Delete"_s << colors::slate << LogActionIcon::edited;
    }
    void action()
    {
        QFETCH(QString, action);
        QFETCH(QRgb, color);
        QFETCH(LogActionIcon, icon);
        QCOMPARE(actionColor(action), color);
        QCOMPARE(actionIcon(action), icon);
    }

    // A full entry and a sparse one. Detail values are written without quotes, and a null leaves
    // nothing after the colon.
    void card()
    {
        const AuditLogEntity withId = entry(R"({"action":"update","action_label":"تعديل","entity_label":"فاتورة",
            "entity_id":12,"created_at":"2025-03-01 10:00","details":{"b":"2","a":1,"c":null}})");
        QCOMPARE(entryTitle(withId), u"تعديل • فاتورة"_s);
        QCOMPARE(entrySubtitle(withId), u"2025-03-01 10:00 • #12"_s);
        QCOMPARE(entryDetailLines(withId), (QStringList{u"b: 2"_s, u"a: 1"_s, u"c: "_s})); // the server's order

        // Without an entity id the subtitle is the date alone, with no separator left over. The
        // details come as an empty array instead of an object and must give no lines.
        const AuditLogEntity bare = entry(R"({"action":"login","created_at":"اليوم","details":[]})");
        QCOMPARE(entrySubtitle(bare), u"اليوم"_s);
        QVERIFY(entryDetailLines(bare).isEmpty());
    }

    // The user options start with an added "all" entry under id 0, so one user gives two options.
    // The action and entity options are passed on without such an entry, so an empty list stays
    // empty.
    void options()
    {
        const LogsFiltersEntity filters = LogsFiltersEntity::fromJson(Json::parse(
            R"({"users":[{"id":5,"full_name":"سارة"}],"actions":[{"key":"create","label":"إنشاء"}],"entities":[]})"));
        const auto users = userOptions(filters);
        QCOMPARE(users.size(), 2);
        QCOMPARE(users[0].first, 0);
        QCOMPARE(users[0].second, u"الكل"_s);
        QCOMPARE(users[1].first, 5);
        QCOMPARE(keyOptions(filters.actions).size(), 1);
        QCOMPARE(keyOptions(filters.actions)[0].value, u"create"_s);
        QVERIFY(keyOptions(filters.entities).isEmpty());
    }
};

// Starts without a GUI application, which is enough for plain functions; a test that creates
// widgets would need QTEST_MAIN.
QTEST_GUILESS_MAIN(TestLogsViewModel)
#include "tst_logs_view_model.moc"
