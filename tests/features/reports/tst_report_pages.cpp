/*
 * Drives the report details, report overview and log pages against a fake HTTP server and checks
 * what they request, what they show and where they navigate. Each test registers its canned
 * answers on a ScreenRig, opens a page, then lets the event loop run until the answer is on
 * screen. Requests are read back from the rig by path, so their number for a path tells a reload
 * from a mere redraw. Widgets are found by text or accessible name, and are looked up again after
 * a reload instead of being kept.
 */
#include "features/logs/presentation/logs_page.h"
#include "features/reports/presentation/report_details_page.h"
#include "features/reports/presentation/reports_page.h"
#include "shared/widgets/states/section_card.h"
#include "shared/widgets/states/state_views.h"
#include "support/screen_rig.h"
#include "support/widget_queries.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAccessibleEditableTextInterface>
#include <QAccessibleTextInterface>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QUrlQuery>

using namespace Qt::StringLiterals;

namespace {

// The rig's context leads the constructor arguments and the test's own follow, such as a report
// key. Tests declare the rig before the page, so the page is destroyed first.
template <class P, class... A>
std::unique_ptr<P> openPage(ScreenRig& rig, A&&... args)
{
    auto page = std::make_unique<P>(rig.context, std::forward<A>(args)...);
    page->resize(1000, 1400);
    page->show();
    return page;
}

// isVisibleTo(root) respects hidden parents between the widget and root but not the state of root
// itself. Without a name, every descendant of type W is considered. The result keeps the order of
// findChildren, which callers rely on when they index into it.
template <class W>
QList<W*> visible(const QWidget* root, const QString& name = QString())
{
    QList<W*> out;
    for (W* w : root->findChildren<W*>(name))
        if (w->isVisibleTo(root))
            out << w;
    return out;
}

// Null means that no such combo is visible. Tests use this both to wait for a page to be drawn and
// to prove that a filter is not offered.
QComboBox* comboNamed(const QWidget* page, const QString& accessibleName)
{
    for (QComboBox* c : visible<QComboBox>(page))
        if (c->accessibleName() == accessibleName)
            return c;
    return nullptr;
}

// Matches the text or the accessible name, so a button that carries its label only for screen
// readers is found too. With several matches the first one wins.
QPushButton* buttonText(const QWidget* page, const QString& text)
{
    for (QPushButton* b : visible<QPushButton>(page))
        if (b->text() == text || b->accessibleName() == text)
            return b;
    return nullptr;
}

// The decoded query of a request as "key=value" pairs, in order.
QStringList queryOf(const RecordedRequest& request)
{
    QStringList out;
    // QUrlQuery leaves a plus sign alone, so it is turned into a space here. This must happen
    // before decoding: "a+b%2Bc" becomes "a b%2Bc" and then "a b+c", whereas the reverse order
    // would also lose the real plus.
    const QUrlQuery q(QString::fromUtf8(request.query()).replace(u'+', u' '));
    for (const auto& [k, v] : q.queryItems(QUrl::FullyDecoded))
        out << k + u"="_s + v;
    return out;
}

// Processes events while it polls and returns as soon as the condition holds, or false after five
// seconds. The condition runs many times, so it must cope with widgets that are not there yet.
bool waitFor(const std::function<bool()>& done)
{
    return QTest::qWaitFor(done, 5000);
}

// Every id is different, so client_id=4 in a query can only come from the clients list. Two
// priorities and the page's own "all" row give the three entries counted below.
const Json kMeta = Json::parse(R"({
  "users": [{"id": 3, "label": "سارة"}], "clients": [{"id": 4, "label": "أحمد"}],
  "suppliers": [{"id": 5, "label": "النور"}], "warehouses": [{"id": 6, "label": "الرئيسي"}],
  "accounts": [{"id": 7, "label": "الخزنة"}], "products": [{"id": 8, "label": "قلم"}],
  "priorities": [{"key": "critical", "label": "مهم جدًا"}, {"key": "optional", "label": "غير مهم"}]})");

// The second row has no "a" on purpose, to test an empty cell. The single card is the 1 in the
// summary sentence checked for the stock report.
const Json kReport = Json::parse(R"({
  "title": "تقرير", "cards": [{"title": "الإجمالي", "value": "10", "trend": "+1"}],
  "sections": [{"title": "الجدول", "columns": [{"key": "a", "label": "أ"}, {"key": "b", "label": "ب"}],
                "rows": [{"a": 1, "b": "x"}, {"b": "y"}]}]})");

// Every key gets the same body, so tests tell reports apart by request path and not by content.
// The overview and the logs are not served here; tests that open them add their own answers.
void serveReports(ScreenRig& rig)
{
    rig.server.on("GET", "/reports/meta", FakeResponse::envelope(kMeta));
    for (const char* key : {"sales", "purchases", "expenses", "products", "clients", "suppliers", "profit",
                            "invoice-profit", "stock"})
        rig.server.on("GET", QByteArray("/reports/") + key, FakeResponse::envelope(kReport));
}

// A visible table stands for a drawn answer. After a reload, tests pair this with a request count,
// so that a table left from the previous load cannot end the wait early.
bool reportShown(const QWidget* page)
{
    return !visible<QTableView>(page).isEmpty();
}

// Null until the page has drawn the field, so it can serve as a wait condition as well as a
// lookup.
QLineEdit* fieldNamed(const QWidget* page, const QString& accessibleName)
{
    for (QLineEdit* e : visible<QLineEdit>(page))
        if (e->accessibleName() == accessibleName)
            return e;
    return nullptr;
}

// How a text reaches a field without a key press: a screen reader editing it, a screen reader
// setting its value, or the program (a paste, UI automation).
enum class SetBy { editableText, accessibleValue, program };

// QLineEdit::setText emits textChanged but not textEdited, so a page that listened only for typing
// would miss such a value. The field must not be null.
void setWithoutTyping(QLineEdit* field, SetBy way, const QString& text)
{
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(field);
    switch (way) {
    case SetBy::editableText:
        // The range covers the whole present content, so a date already in the field is replaced
        // and not extended: ten characters give the range 0 to 10.
        iface->editableTextInterface()->replaceText(0, iface->textInterface()->characterCount(), text);
        break;
    case SetBy::accessibleValue:
        iface->setText(QAccessible::Value, text);
        break;
    case SetBy::program:
        field->setText(text);
        break;
    }
}

// The single action gives the test an entry at index 0 to choose, which is how it makes the log
// page reload.
const Json kLogs = Json::parse(R"({
    "summary": {"total_logs": 0, "create_count": 0, "update_count": 0, "delete_count": 0},
    "filters": {"users": [], "actions": [{"key": "create", "label": "إنشاء"}], "entities": []},
    "items": []})");

} // namespace

// Qt Test runs each private slot as a test of its own, and a slot ending in _data supplies the
// rows for its namesake. The class has no members: every test builds its own rig and page, so none
// depends on the order in which they run.
class TestReportPages : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void expensesShowsOnlyItsFilters()
    {
        ScreenRig rig;
        rig.signedOut();
        serveReports(rig);
        auto page = openPage<ReportDetailsPage>(rig, u"expenses"_s);
        QVERIFY(waitFor([&] { return reportShown(page.get()); }));

        QStringList shown;
        for (QComboBox* c : visible<QComboBox>(page.get()))
            shown << c->accessibleName();
        // Comparing the whole list checks the order of the filters and also that no others are
        // visible.
        QCOMPARE(shown, (QStringList{u"المستخدم"_s, u"الأولوية"_s}));
        QComboBox* priority = comboNamed(page.get(), u"الأولوية"_s);
        QCOMPARE(priority->count(), 3);
        QCOMPARE(priority->itemText(0), u"كل الدرجات"_s);
        QCOMPARE(priority->itemData(0).toString(), QString());
        QCOMPARE(priority->currentIndex(), 0);

        // Defaults: only the period is sent; the table draws the server's cells in its columns.
        const QList<RecordedRequest> sent = rig.server.requestsTo({}, "/reports/expenses");
        // One request only: the arrival of the filter options must not cause a second load of the
        // report.
        QCOMPARE(sent.size(), 1);
        // A filter left at "all" is dropped from the query instead of being sent without a value,
        // so two pairs remain. Only the start of the first is compared because the page picks the
        // dates itself.
        QCOMPARE(queryOf(sent[0]).size(), 2);
        QVERIFY(queryOf(sent[0])[0].startsWith(u"date_from="_s));
        QTableView* table = visible<QTableView>(page.get()).first();
        QCOMPARE(table->model()->rowCount(), 2);
        // Row 1 is {"b": "y"}. The missing "a" must read as an empty cell and must not shift "y"
        // into the first column.
        QCOMPARE(table->model()->data(table->model()->index(1, 0)).toString(), QString());
        QCOMPARE(table->model()->data(table->model()->index(1, 1)).toString(), u"y"_s);
    }

    // Follows one choice through a redraw, a change of report, a repeated route and a reset. The
    // request counts add up from step to step, so the order of the steps matters.
    void choiceIsKeptAcrossReports()
    {
        ScreenRig rig;
        rig.signedOut();
        serveReports(rig);
        auto page = openPage<ReportDetailsPage>(rig, u"sales"_s);
        QVERIFY(waitFor([&] { return reportShown(page.get()); }));

        QComboBox* client = comboNamed(page.get(), u"العميل"_s);
        QVERIFY(client);
        // Index 0 is the "all" row, so 1 is the client with id 4. Setting the index from code does
        // not emit activated, which Qt reserves for a user's choice, so the test emits it itself.
        client->setCurrentIndex(1);
        Q_EMIT client->activated(1);
        // A choice redraws the summary at once and loads nothing.
        QVERIFY(waitFor([&] { return badgeTexts(page.get()).contains(u"عميل محدد"_s); }));
        QCOMPARE(rig.server.requestsTo({}, "/reports/sales").size(), 1);

        // The router keeps the page and hands it the new key.
        kavo::nav::RouteMatch match;
        // The match is built by hand to stand in for the router, with the key under the name used
        // in the pattern.
        match.pattern = u"/reports/:key"_s;
        match.params.insert(u"key"_s, u"expenses"_s);
        QVERIFY(page->updateRoute(match));
        QVERIFY(waitFor([&] { return rig.server.requestsTo({}, "/reports/expenses").size() == 1 && reportShown(page.get()); }));
        // The client still filters the expenses report although that report offers no client
        // combo, and the badge keeps showing that the choice is in force.
        QVERIFY(queryOf(rig.server.requestsTo({}, "/reports/expenses")[0]).contains(u"client_id=4"_s));
        QVERIFY(!comboNamed(page.get(), u"العميل"_s));
        QVERIFY(badgeTexts(page.get()).contains(u"عميل محدد"_s));

        // The same key again starts nothing.
        QVERIFY(page->updateRoute(match));
        // A request that must not come cannot be waited for, so the event loop gets a short while
        // in which a wrong one would arrive and be counted.
        QTest::qWait(50);
        QCOMPARE(rig.server.requestsTo({}, "/reports/expenses").size(), 1);

        // Reset: the month back, every choice to all, and a reload.
        QTest::mouseClick(buttonText(page.get(), u"إعادة الضبط"_s), Qt::LeftButton);
        QVERIFY(waitFor([&] { return rig.server.requestsTo({}, "/reports/expenses").size() == 2 && reportShown(page.get()); }));
        // Back to the two dates: the client_id sent with the first expenses request is gone.
        QCOMPARE(queryOf(rig.server.requestsTo({}, "/reports/expenses")[1]).size(), 2);
    }

    void chipNavigatesThroughItsAccessibleAction()
    {
        ScreenRig rig;
        rig.signedOut();
        serveReports(rig);
        auto page = openPage<ReportDetailsPage>(rig, u"sales"_s);
        QVERIFY(waitFor([&] { return reportShown(page.get()); }));
        QPushButton* profit = buttonText(page.get(), u"الأرباح"_s);
        QPushButton* sales = buttonText(page.get(), u"المبيعات"_s);
        QVERIFY(profit && sales);
        QVERIFY(sales->isChecked());
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(profit);
        QVERIFY(iface && iface->actionInterface());
        const QStringList actions = iface->actionInterface()->actionNames();
        // Takes the first action the chip lists, as an assistive tool might, so navigation must
        // not depend on a mouse click.
        iface->actionInterface()->doAction(actions.first());
        QVERIFY(waitFor([&] { return rig.navigator.gone.contains(u"/reports/profit"_s); }));
        // The current report's chip stays selected when pressed again.
        QTest::mouseClick(sales, Qt::LeftButton);
        // A checkable button on its own would uncheck on this click, which would leave no chip
        // marked for the open report.
        QVERIFY(sales->isChecked());
        // The exact list shows that the action navigated once and that pressing the current chip
        // navigated nowhere.
        QCOMPARE(rig.navigator.gone, QStringList{u"/reports/profit"_s});
    }

    // Tab goes from one table to the next and on out of the last; the arrows walk the cells.
    void tabLeavesEachTableArrowsMoveInside()
    {
        ScreenRig rig;
        rig.signedOut();
        rig.server.on("GET", "/reports/meta", FakeResponse::envelope(kMeta));
        // Works on a copy, since kReport is shared by the other tests. The second section differs
        // only in its title.
        Json report = kReport;
        report["sections"].push_back(kReport["sections"][0]);
        report["sections"][1]["title"] = "الجدول الثاني";
        rig.server.on("GET", "/reports/sales", FakeResponse::envelope(report));
        auto page = openPage<ReportDetailsPage>(rig, u"sales"_s);
        QVERIFY(waitFor([&] { return visible<QTableView>(page.get()).size() == 2; }));
        // Qt gives keyboard focus only inside the active window, so the focus checks below would
        // fail without this wait.
        page->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(page.get()));
        const QList<QTableView*> tables = visible<QTableView>(page.get());
        QTableView* first = tables.at(0);
        first->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(first->hasFocus());
        // Starts from a known cell, so that each arrow key has one expected result.
        first->setCurrentIndex(first->model()->index(0, 0));
        QTest::keyClick(first, Qt::Key_Down);
        QCOMPARE(first->currentIndex().row(), 1);
        QTest::keyClick(first, Qt::Key_Up);
        QCOMPARE(first->currentIndex().row(), 0);
        QCOMPARE(first->currentIndex().column(), 0);

        // By default a QTableView uses Tab to move to the next cell, which would trap keyboard
        // users in the table. Focus has to move on, and the column checked afterwards must still
        // be 0.
        QTest::keyClick(first, Qt::Key_Tab);
        QTRY_COMPARE(QApplication::focusWidget(), tables.at(1));
        QCOMPARE(first->currentIndex().column(), 0);
        QTest::keyClick(tables.at(1), Qt::Key_Tab);
        // The cast gives null for any other widget and for no focus at all, and the list holds no
        // null, so either counts as having left the tables.
        QTRY_VERIFY(!tables.contains(qobject_cast<QTableView*>(QApplication::focusWidget())));
        // And back again with Shift+Tab.
        tables.at(1)->setFocus(Qt::TabFocusReason);
        QTest::keyClick(tables.at(1), Qt::Key_Backtab);
        QTRY_COMPARE(QApplication::focusWidget(), first);
    }

    // The server answers for this key, but the page has no filters or chip for it. It must still
    // load the report and offer no combos.
    void unknownKeyOffersThePeriodOnly()
    {
        ScreenRig rig;
        rig.signedOut();
        serveReports(rig);
        auto page = openPage<ReportDetailsPage>(rig, u"stock"_s);
        QVERIFY(waitFor([&] { return reportShown(page.get()); }));
        QVERIFY(visible<QComboBox>(page.get()).isEmpty());
        for (QPushButton* chip : visible<QPushButton>(page.get(), u"reportChip"_s))
            QVERIFY(!chip->isChecked());
        // The sentence falls back on the raw key and counts the single card of kReport. Labels are
        // joined because the sentence may be part of a longer one.
        QVERIFY(labelTexts(page.get()).join(u'|').contains(u"تقرير stock يعتمد على 1 مؤشر رئيسي."_s));
    }

    void optionsFailureRetriesOnlyThem()
    {
        ScreenRig rig;
        rig.signedOut();
        int metaCalls = 0;
        rig.server.on("GET", "/reports/meta", [&metaCalls](const RecordedRequest&) {
            // The increment comes first, so the first call sees 1 and fails, while the retry sees
            // 2 and gets the options.
            return ++metaCalls == 1 ? FakeResponse::failure(500, u"تعذر تحميل الفلاتر"_s) : FakeResponse::envelope(kMeta);
        });
        rig.server.on("GET", "/reports/sales", FakeResponse::envelope(kReport));
        auto page = openPage<ReportDetailsPage>(rig, u"sales"_s);
        QVERIFY(waitFor([&] { return labelTexts(page.get()).contains(u"تعذر تحميل الفلاتر"_s); }));
        // The report is requested even though its options failed; the two loads do not wait for
        // each other's success.
        QVERIFY(waitFor([&] { return rig.server.requestsTo({}, "/reports/sales").size() == 1; }));
        QTest::mouseClick(buttonText(page.get(), u"إعادة المحاولة"_s), Qt::LeftButton);
        QVERIFY(waitFor([&] { return reportShown(page.get()); }));
        QCOMPARE(rig.server.requestsTo({}, "/reports/meta").size(), 2);
        // Still one request for the report: the retry button repeats only the part that failed.
        QCOMPARE(rig.server.requestsTo({}, "/reports/sales").size(), 1);
    }

    void overviewSendsTypedPeriodAndPushesReports()
    {
        ScreenRig rig;
        rig.signedOut();
        // The answer leaves out the lists on purpose, so the page has to show its text for missing
        // data.
        rig.server.on("GET", "/reports/overview", FakeResponse::envelope(Json::parse(
            R"({"filters":{"date_from":"2025-01-01","date_to":"2025-01-31"},"sales":{"total_amount":1000}})")));
        auto page = openPage<ReportsPage>(rig);
        QVERIFY(waitFor([&] { return buttonText(page.get(), u"تحديث التقارير"_s); }));
        QVERIFY(labelTexts(page.get()).contains(u"2025-01-31"_s)); // the server's period
        QVERIFY(labelTexts(page.get()).contains(u"لا توجد بيانات كافية لهذه القائمة."_s));

        QList<QLineEdit*> fields = visible<QLineEdit>(page.get());
        QCOMPARE(fields.size(), 2);
        // The blanks around the date test the trimming. As setText does not emit textEdited, the
        // signal is sent by hand to imitate typing.
        fields[0]->setText(u" 2025-01-01 "_s);
        Q_EMIT fields[0]->textEdited(fields[0]->text());
        fields[1]->clear();
        Q_EMIT fields[1]->textEdited(QString());
        QTest::mouseClick(buttonText(page.get(), u"تحديث التقارير"_s), Qt::LeftButton);
        // The count rises when the request reaches the server, before the answer is drawn, so the
        // button is awaited as well.
        QVERIFY(waitFor([&] { return rig.server.requestsTo({}, "/reports/overview").size() == 2 && buttonText(page.get(), u"تحديث التقارير"_s); }));
        // The whole query is compared: the date goes out trimmed, and the cleared end date is left
        // out instead of being sent empty.
        QCOMPARE(queryOf(rig.server.requestsTo({}, "/reports/overview")[1]), QStringList{u"date_from=2025-01-01"_s});

        QTest::mouseClick(buttonText(page.get(), u"ربحية الفواتير"_s), Qt::LeftButton);
        // Reports open from here through a push, whereas the chips of the details page are
        // recorded in the navigator's other list.
        QCOMPARE(rig.navigator.pushed, QStringList{u"/reports/invoice-profit"_s});
    }

    // Covers the first log request and the drawing of an entry, then two filter changes that each
    // reload the page.
    void logsFiltersReload()
    {
        ScreenRig rig;
        rig.signedOut();
        rig.server.on("GET", "/logs", FakeResponse::envelope(Json::parse(R"({
            "summary": {"total_logs": 0, "create_count": 0, "update_count": 2, "delete_count": 0},
            "filters": {"users": [{"id": 5, "full_name": "سارة"}],
                        "actions": [{"key": "create", "label": "إنشاء"}, {"key": "delete", "label": "حذف"}],
                        "entities": [{"key": "sale", "label": "فاتورة"}]},
            "items": [{"action": "delete", "action_label": "حذف", "entity_label": "فاتورة", "entity_id": 9,
                       "created_at": "2025-03-01", "user": {"name": "سارة"}, "details": {"b": 1, "a": 2}}]})")));
        auto page = openPage<LogsPage>(rig);
        QVERIFY(waitFor([&] { return comboNamed(page.get(), u"الإجراء"_s); }));
        // The two filters differ when unset: the user is left out of the query, while the action
        // is sent with an empty value.
        QVERIFY(!queryOf(rig.server.requestsTo({}, "/logs")[0]).join(u'|').contains(u"user_id"_s));
        QVERIFY(queryOf(rig.server.requestsTo({}, "/logs")[0]).contains(u"action="_s));
        QCOMPARE(comboNamed(page.get(), u"الإجراء"_s)->currentIndex(), -1); // no empty key offered
        QCOMPARE(comboNamed(page.get(), u"المستخدم"_s)->currentIndex(), 0);
        const QStringList labels = labelTexts(page.get());
        QVERIFY(labels.contains(u"حذف • فاتورة"_s));
        QVERIFY(labels.contains(u"2025-03-01 • #9"_s));
        // Details appear in the order the server sent them, with b before a, and are not sorted by
        // key.
        QCOMPARE(labels.indexOf(u"b: 1"_s) < labels.indexOf(u"a: 2"_s), true);

        // A date typed and then an action chosen: one reload with both, the typed date kept.
        QLineEdit* from = nullptr;
        for (QLineEdit* e : visible<QLineEdit>(page.get()))
            if (e->accessibleName() == u"من تاريخ"_s)
                from = e;
        QVERIFY(from);
        from->setText(u"2025-03-01"_s);
        Q_EMIT from->textEdited(from->text());
        QComboBox* action = comboNamed(page.get(), u"الإجراء"_s);
        // The action combo has no "all" row, so index 0 is create and index 1 is delete.
        action->setCurrentIndex(1);
        Q_EMIT action->activated(1);
        QVERIFY(waitFor([&] { return rig.server.requestsTo({}, "/logs").size() == 2 && comboNamed(page.get(), u"الإجراء"_s); }));
        const QStringList q = queryOf(rig.server.requestsTo({}, "/logs")[1]);
        QVERIFY(q.contains(u"action=delete"_s));
        QVERIFY(q.contains(u"date_from=2025-03-01"_s));
        QCOMPARE(comboNamed(page.get(), u"الإجراء"_s)->currentIndex(), 1);

        QComboBox* user = comboNamed(page.get(), u"المستخدم"_s);
        // The user combo does start with an "all" row, so index 1 is the first real user, with id
        // 5.
        user->setCurrentIndex(1);
        Q_EMIT user->activated(1);
        QVERIFY(waitFor([&] { return rig.server.requestsTo({}, "/logs").size() == 3; }));
        QVERIFY(queryOf(rig.server.requestsTo({}, "/logs")[2]).contains(u"user_id=5"_s));
    }
    // A field's text counts however it was set: what a screen reader or a paste put there is what
    // the next load sends, and the field still shows it after the answer.
    void textSetWithoutTypingIsSent_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("queryKey");
        // The way travels as an int and is cast back to SetBy in the test.
        QTest::addColumn<int>("way");
        const struct {
            const char* screen;
            const char* field;
            const char* key;
        } fields[] = {
            {"logs", "ابحث في التفاصيل أو المستخدم", "search"},
            {"logs", "من تاريخ", "date_from"},
            {"logs", "إلى تاريخ", "date_to"},
            {"overview", "من تاريخ", "date_from"},
            {"overview", "إلى تاريخ", "date_to"},
            {"report", "من تاريخ", "date_from"},
            {"report", "إلى تاريخ", "date_to"},
        };
        const struct {
            const char* name;
            SetBy way;
        } ways[] = {{"editable text", SetBy::editableText}, {"accessible value", SetBy::accessibleValue},
                    {"setText", SetBy::program}};
        // Crosses seven fields with three ways into 21 rows, named like "logs search setText".
        // Only the field label needs UTF-8; the other texts are plain ASCII.
        for (const auto& f : fields)
            for (const auto& w : ways)
                QTest::addRow("%s %s %s", f.screen, f.key, w.name)
                    << QString::fromLatin1(f.screen) << QString::fromUtf8(f.field) << QString::fromLatin1(f.key)
                    << int(w.way);
    }
    void textSetWithoutTypingIsSent()
    {
        QFETCH(QString, screen);
        QFETCH(QString, field);
        QFETCH(QString, queryKey);
        QFETCH(int, way);
        // The search text has a space and Arabic letters, so it also passes through the encoding
        // of the query.
        const QString text = queryKey == u"search"_s ? u"فاتورة 12"_s : u"2025-02-03"_s;

        ScreenRig rig;
        rig.signedOut();
        serveReports(rig);
        rig.server.on("GET", "/logs", FakeResponse::envelope(kLogs));
        rig.server.on("GET", "/reports/overview", FakeResponse::envelope(Json::parse(R"({"filters":{}})")));
        // Held as a plain QWidget because the page type depends on the row. The load functions
        // capture it by reference and look their widgets up when called.
        std::unique_ptr<QWidget> page;
        QByteArray path;
        std::function<void()> load;
        if (screen == u"logs"_s) {
            page = openPage<LogsPage>(rig);
            path = "/logs";
            // Choosing a filter reloads with every field as it stands.
            load = [&] {
                QComboBox* action = comboNamed(page.get(), u"الإجراء"_s);
                action->setCurrentIndex(0);
                Q_EMIT action->activated(0);
            };
        } else if (screen == u"overview"_s) {
            page = openPage<ReportsPage>(rig);
            path = "/reports/overview";
            load = [&] { QTest::mouseClick(buttonText(page.get(), u"تحديث التقارير"_s), Qt::LeftButton); };
        } else {
            page = openPage<ReportDetailsPage>(rig, u"sales"_s);
            path = "/reports/sales";
            load = [&] { QTest::mouseClick(buttonText(page.get(), u"تحديث التقرير"_s), Qt::LeftButton); };
        }
        // The first load has to be complete before the text is set, so that the request at index 1
        // is the one made with it.
        QVERIFY(waitFor([&] { return fieldNamed(page.get(), field) && rig.server.requestsTo({}, path).size() == 1; }));

        setWithoutTyping(fieldNamed(page.get(), field), SetBy(way), text);
        QCOMPARE(fieldNamed(page.get(), field)->text(), text);
        load();
        QVERIFY(waitFor([&] { return rig.server.requestsTo({}, path).size() == 2 && fieldNamed(page.get(), field); }));
        // On failure the message prints the whole query that was sent.
        QVERIFY2(queryOf(rig.server.requestsTo({}, path)[1]).contains(queryKey + u"="_s + text),
                 qPrintable(queryOf(rig.server.requestsTo({}, path)[1]).join(u'&')));
        // No canned answer contains this text, so it can only be there because the page kept it.
        QCOMPARE(fieldNamed(page.get(), field)->text(), text);
    }
};

// Creates a QApplication, which widgets need. The moc include after it is required because the
// Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestReportPages)
#include "tst_report_pages.moc"
