/*
 * Drives the expense list, form and details screens against canned server answers and checks what
 * is shown, which requests leave and what lands in the offline queue. Answers a page needs are
 * registered on the rig's server before the page is built, because loading runs without further
 * prompting. The form tests go through one helper that prepares the accounts and the session, then
 * opens the page, fills it and saves. Answers arrive through the event loop, so results are waited
 * for, while requests that must not happen are given a short pause before they are counted.
 */
#include "features/expenses/presentation/expense_details_page.h"
#include "features/expenses/presentation/expense_form_page.h"
#include "features/expenses/presentation/expenses_page.h"
#include "shared/sync/sync_controller.h"
#include "shared/widgets/busy_button.h"
#include "shared/widgets/long_list.h"
#include "shared/widgets/states/search_field.h"
#include "shared/widgets/states/section_card.h"
#include "shared/widgets/tap_card.h"
#include "support/request_ids.h"
#include "support/screen_rig.h"
#include "support/snack_text.h"
#include "support/widget_queries.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// Records closings of the screen under test.
class ClosingNavigator : public RecordingNavigator {
public:
    // Counts and does nothing else, so the page object outlives its own closing and can still be
    // asked for its snack bar text.
    void close(QWidget*, std::any) override { ++closed; }
    // Runs on across several open() calls, since one navigator serves all pages of a Form.
    int closed = 0;
};

// An expense as the server sends it. There is no cash account and no description, so the edit form
// starts without a selected account and the details show dashes. In these tests user 7 is the
// signed-in user and 8 is somebody else.
Json expense(std::int64_t id, std::int64_t userId, const char* priority = "important")
{
    return Json{{"id", id}, {"title", "إيجار"}, {"description", ""}, {"amount", 12}, {"expense_date", "2024-05-01"},
                {"priority", priority}, {"cash_account", nullptr}, {"user", Json{{"id", userId}, {"name", "سارة"}}}};
}

// Index 0 gives number 1. The generated rows and the lookups by title both use this, so they
// cannot drift apart.
QString expenseTitle(int i) { return u"مصروف "_s + QString::number(i + 1); }

// Gives ids 1 to n, all recorded by user 7, with titles from expenseTitle().
Json manyExpenses(int n)
{
    // An explicit array, so that n = 0 yields [] and not null.
    Json out = Json::array();
    for (int i = 0; i < n; ++i) {
        Json e = expense(i + 1, 7);
        e["title"] = expenseTitle(i).toStdString();
        out.push_back(e);
    }
    return out;
}

// Wraps items as the one and only page: last_page is 1 and total follows the items. The summary is
// fixed, so 100 rows still report a total of 12.
Json listAnswer(const Json& items)
{
    return Json{{"pagination", Json{{"page", 1}, {"last_page", 1}, {"total", items.size()}}},
                {"summary", Json{{"total_amount", 12}, {"critical_total", 0}, {"important_total", 12}, {"optional_total", 0}}},
                {"items", items}};
}

// Enters text by key events, so the field handles it as typing; setText() would bypass that. The
// character travels as the event's text, which is why Arabic letters need no key code.
void type(QWidget* field, const QString& text)
{
    // A line edit is emptied first, so new text replaces the old. In another kind of field the
    // characters are added to what is there.
    if (auto* line = qobject_cast<QLineEdit*>(field))
        line->clear();
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// One expense form with its surroundings. The page is declared last and so destroyed first, while
// the rig and the navigator it was given still exist.
struct Form {
    ScreenRig rig;
    ClosingNavigator navigator;
    std::unique_ptr<ExpenseFormPage> page;

    // Registers two cash accounts, of which the first becomes the form's default, and signs in.
    // Clearing the requests afterwards keeps the sign-in out of later counts.
    explicit Form(const QStringList& permissions, const char* role = "user")
    {
        rig.server.on("GET", "/cash-accounts", FakeResponse::envelope(Json::array({Json{{"id", 3}, {"name", "الخزنة"}},
                                                                                    Json{{"id", 4}, {"name", "الفرع"}}})));
        rig.signIn(ScreenRig::user(role, permissions));
        rig.server.clearRequests();
    }
    // No id opens a new expense, an id opens that expense for editing. A second call replaces the
    // page but keeps the server, the queue and the navigator's count.
    void open(std::optional<std::int64_t> id = std::nullopt)
    {
        page = std::make_unique<ExpenseFormPage>(PageContext{rig.container, navigator}, id);
        page->resize(900, 1600);
        page->show();
    }
    // Stops waiting when accounts have arrived or an error is shown, so true means that loading
    // has ended, and only a timeout gives false.
    bool accountsLoaded()
    {
        return QTest::qWaitFor([this] { return page->accountSelector()->count() > 0 || page->errorBox()->isVisible(); });
    }
    void fill(const QString& title, const QString& amount)
    {
        type(page->titleField(), title);
        type(page->amountField(), amount);
    }
    // A real mouse click, which a disabled button ignores. Tests that save twice therefore have to
    // wait until the button is enabled again.
    void save() { QTest::mouseClick(page->saveButton(), Qt::LeftButton); }
};

} // namespace

// Each test builds its own rig or Form, so no state passes from one to the next. A slot ending in
// _data supplies the rows for the test of the same name.
class TestExpensePages : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The right to create does not include the right to view: the list is refused and never
    // requested.
    void listForbiddenForCreateOnly()
    {
        ScreenRig rig;
        rig.signIn(ScreenRig::user("user", {u"expenses.create"_s}));
        rig.server.clearRequests();
        ExpensesPage page(rig.context);
        page.show();
        QTRY_VERIFY(visibleTexts(&page).contains(u"صلاحياتك لا تسمح بعرض المصروفات."_s));
        // A request that must not come cannot be waited for, so the event loop gets 50 ms to
        // reveal one.
        QTest::qWait(50);
        QCOMPARE(rig.server.requestsTo("GET", "/expenses").size(), 0);
    }

    // Queued expenses come first; the panel shows only while one waits or conflicts; the empty view
    // only while nothing at all is listed.
    void queuedExpensesAndPanel()
    {
        ScreenRig rig;
        rig.server.on("GET", "/expenses", FakeResponse::envelope(listAnswer(Json::array())));
        rig.signIn(ScreenRig::user("user", {u"expenses.manage"_s}));
        ExpensesPage page(rig.context);
        page.resize(900, 1600);
        page.show();
        QTRY_VERIFY(visibleTexts(&page).contains(u"لا توجد مصروفات لعرضها حاليًا."_s));
        QVERIFY(visibleButton(&page, u"addExpenseButton"_s));
        // Baseline for the last check: changes in the queue have to reach the screen without
        // loading the server's list again.
        const int loads = rig.server.requestsTo("GET", "/expenses").size();

        // An operation being sent gets a card, which ends the empty view, but it neither waits nor
        // conflicts, so the panel stays away.
        rig.seed(makeOperation(u"expense"_s, u"e1"_s, u"syncing"_s, u"2024-05-01T10:00:00"_s));
        rig.refreshQueue();
        QTRY_VERIFY(visibleTexts(&page).contains(u"مصروفات محلية بانتظار المزامنة"_s));
        QVERIFY(!visibleTexts(&page).contains(u"لا توجد مصروفات لعرضها حاليًا."_s));
        QVERIFY(visibleWidgets(&page, u"syncPanel"_s).isEmpty());

        rig.seed(makeOperation(u"expense"_s, u"e2"_s, u"conflict"_s, u"2024-05-01T11:00:00"_s, 1, u"مرفوض"_s));
        rig.refreshQueue();
        QTRY_COMPARE(visibleWidgets(&page, u"syncPanel"_s).size(), 1);
        const QStringList badges = visibleTextsOf<SoftBadge>(visibleWidgets(&page, u"syncPanel"_s).first());
        // Two operations are queued, yet the waiting count is 0: e1 is syncing and e2 is the one
        // conflict. Both still have a card.
        QCOMPARE(badges, (QStringList{u"بانتظار الرفع 0"_s, u"تعارضات 1"_s}));
        QTRY_COMPARE(visibleWidgets(&page, u"queuedInvoiceCard"_s).size(), 2);
        QCOMPARE(rig.server.requestsTo("GET", "/expenses").size(), loads);
    }

    // A load started by the priority filter must carry the text of the search field too, and
    // tapping a card must open that expense.
    void searchAndPriorityTravelTogether()
    {
        ScreenRig rig;
        // An empty priority, which the card shows under the label of "important".
        rig.server.on("GET", "/expenses", FakeResponse::envelope(listAnswer(Json::array({expense(5, 7, "")}))));
        rig.signIn(ScreenRig::user("user", {u"expenses.view"_s}));
        ExpensesPage page(rig.context);
        page.resize(900, 1600);
        page.show();
        QTRY_VERIFY(cardNamed(&page, u"إيجار"_s));
        QVERIFY(!visibleButton(&page, u"addExpenseButton"_s));
        QVERIFY(visibleTextsOf<SoftBadge>(cardNamed(&page, u"إيجار"_s)).contains(u"متوسط الأهمية"_s));
        page.searchField()->setText(u" كهرباء "_s);
        auto* priority = page.findChild<QComboBox*>(u"priorityFilter"_s);
        priority->setCurrentIndex(1);
        // Qt emits activated() for a choice made by the user, not for setCurrentIndex(), so the
        // test emits it. Entry 1 is "critical".
        Q_EMIT priority->activated(1);
        QTRY_VERIFY(cardNamed(&page, u"إيجار"_s));
        const auto& last = rig.server.requests().back();
        // The search text is percent-encoded UTF-8, and the spaces typed around it are gone.
        QCOMPARE(last.query(), QByteArray("search=%D9%83%D9%87%D8%B1%D8%A8%D8%A7%D8%A1&priority=critical&page=1&per_page=100"));
        QTest::mouseClick(cardNamed(&page, u"إيجار"_s), Qt::LeftButton);
        QCOMPARE(rig.navigator.pushed.last(), u"/expenses/5"_s);
    }

    // The search field lives on when its row scrolls far away: its text, its focus, its search.
    void searchFieldSurvivesScrolling()
    {
        ScreenRig rig;
        // A hundred rows in a 900 pixel window, enough for the head row to scroll out of reach and
        // lose its widget.
        rig.server.on("GET", "/expenses", FakeResponse::envelope(listAnswer(manyExpenses(100))));
        rig.signIn(ScreenRig::user("user", {u"expenses.view"_s}));
        ExpensesPage page(rig.context);
        page.resize(900, 900);
        page.show();
        QTRY_VERIFY(cardNamed(&page, expenseTitle(0)));
        auto* list = page.findChild<LongList*>();
        QVERIFY(list);
        // A QPointer turns null when its object is deleted, so the check after scrolling can
        // detect a lost field instead of reading freed memory.
        QPointer<SearchField> search = page.searchField();
        search->setText(u"إيجار"_s);

        list->showRow(list->rowCount() - 1);
        QTRY_VERIFY(!list->rowWidget(0)); // the head row is gone
        // Runs pending events, deferred deletions among them, so a field that was due to die with
        // its row would be gone by now.
        QTest::qWait(0);
        QVERIFY(search);
        QCOMPARE(search->text(), u"إيجار"_s);
        list->showRow(0);
        // The row may have a new widget, but the field inside it has to be the same object as
        // before.
        QTRY_VERIFY(list->rowWidget(0) && list->rowWidget(0)->isAncestorOf(search));
        QVERIFY(search->isVisible());
        QCOMPARE(search->text(), u"إيجار"_s);

        // Focused, the field keeps its row wherever the reader scrolls.
        QApplication::setActiveWindow(&page);
        // Qt reports a focus widget only in an active window, so the focus checks below depend on
        // this.
        QVERIFY(QTest::qWaitForWindowActive(&page));
        search->setFocus();
        list->showRow(list->rowCount() - 1);
        QTest::qWait(0);
        QVERIFY(list->rowWidget(list->rowCount() - 1));
        // The focus may rest on the search field itself or on a widget inside it; both count.
        QVERIFY(search->hasFocus() || search->isAncestorOf(QApplication::focusWidget()));
        QCOMPARE(search->text(), u"إيجار"_s);

        // A load that the filter starts sends the field's text.
        rig.server.clearRequests();
        auto* priority = page.findChild<QComboBox*>(u"priorityFilter"_s);
        // The signal carries the index: 2 is "important", although the box itself was not moved.
        Q_EMIT priority->activated(2);
        QTRY_VERIFY(rig.server.requestsTo("GET", "/expenses").size() == 1);
        QVERIFY(rig.server.requests().back().query().startsWith("search=%D8%A5%D9%8A%D8%AC%D8%A7%D8%B1&priority=important"));
        QTRY_VERIFY(cardNamed(&page, expenseTitle(0)));
        // The reload must leave the same field in place, not an equal copy, or text and focus
        // would be lost.
        QCOMPARE(page.searchField(), search.data());
        QCOMPARE(search->text(), u"إيجار"_s);
    }

    // The keyboard reaches every expense in list order.
    void tabWalksTheExpensesInOrder()
    {
        // Many more cards than fit in the window, so Tab has to reach rows that were not on screen
        // at first.
        constexpr int count = 60;
        ScreenRig rig;
        rig.server.on("GET", "/expenses", FakeResponse::envelope(listAnswer(manyExpenses(count))));
        rig.signIn(ScreenRig::user("user", {u"expenses.view"_s}));
        ExpensesPage page(rig.context);
        page.resize(900, 900);
        page.show();
        QTRY_VERIFY(cardNamed(&page, expenseTitle(0)));
        QApplication::setActiveWindow(&page);
        QVERIFY(QTest::qWaitForWindowActive(&page));
        // The walk starts on the first card by hand, which is why the loop begins at 1.
        cardNamed(&page, expenseTitle(0))->setFocus(Qt::TabFocusReason);
        for (int i = 1; i < count; ++i) {
            // The key goes to whatever holds the focus now. Any other focus stop between two
            // cards, or a skipped card, fails the next two checks.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QWidget* card = QApplication::focusWidget();
            QVERIFY(qobject_cast<TapCard*>(card));
            QCOMPARE(card->accessibleName(), expenseTitle(i));
        }
    }

    void newFormDefaultsAndPayload()
    {
        Form f({u"expenses.create"_s});
        f.rig.server.on("POST", "/expenses", FakeResponse::envelope(expense(9, 7)));
        f.open();
        QVERIFY(f.accountsLoaded());
        // A new form starts with today's date, the middle priority and the first account in the
        // server's list.
        QCOMPARE(f.page->dateField()->text(), QDate::currentDate().toString(Qt::ISODate));
        QCOMPARE(f.page->prioritySelector()->currentText(), u"متوسط الأهمية"_s);
        QCOMPARE(f.page->accountSelector()->currentText(), u"الخزنة"_s);
        // A title of spaces and a decimal comma are both refused. The two messages show together
        // and nothing is posted.
        f.fill(u"   "_s, u"12,5"_s);
        f.save();
        QTRY_VERIFY(visibleTexts(f.page.get()).contains(u"العنوان مطلوب"_s));
        QVERIFY(visibleTexts(f.page.get()).contains(u"أدخل مبلغًا صحيحًا"_s));
        QCOMPARE(f.rig.server.requestsTo("POST", "/expenses").size(), 0);
        // The second attempt is valid once trimmed: the title loses its spaces and " 12.5 " is
        // sent as the number 12.5.
        f.fill(u" كهرباء "_s, u" 12.5 "_s);
        f.save();
        QTRY_COMPARE(f.navigator.closed, 1);
        const auto posted = f.rig.server.lastBody("POST", "/expenses");
        QVERIFY(posted);
        // The generated id differs from run to run, so the text is cut just before it. Comparing
        // the dump also pins the order of the keys.
        QCOMPARE(QString::fromStdString(posted->dump()).section(u",\"client_generated_id\""_s, 0, 0),
                 u"{\"title\":\"كهرباء\",\"description\":\"\",\"amount\":12.5,\"expense_date\":\""_s
                     + QDate::currentDate().toString(Qt::ISODate) + u"\",\"priority\":\"important\",\"cash_account_id\":3"_s);
        QVERIFY(f.rig.queue().isEmpty());
    }

    // When the connection breaks, a new expense is stored for later and the form closes, while an
    // edit stays open with an error and is not queued.
    void offlineNewIsQueuedAndEditIsNot()
    {
        Form f({u"expenses.create"_s, u"expenses.manage"_s});
        f.rig.server.on("POST", "/expenses", FakeResponse::closeConnection());
        f.open();
        QVERIFY(f.accountsLoaded());
        f.fill(u"وقود"_s, u"40"_s);
        f.save();
        QTRY_COMPARE(f.navigator.closed, 1);
        QCOMPARE(shownSnackBarText(f.page.get()), u"تم حفظ المصروف محليًا وسيتم رفعه تلقائيًا عند عودة الاتصال."_s);
        const auto queue = f.rig.queue();
        QCOMPARE(queue.size(), 1);
        QCOMPARE(queue.first().kind, QueueKind::expense);
        // The queued payload equals the body already sent, generated id included, so a later
        // upload can be recognised as the same expense.
        QCOMPARE(QString::fromStdString(queue.first().payload.dump()),
                 QString::fromStdString(f.rig.server.lastBody("POST", "/expenses")->dump()));

        f.rig.server.on("GET", "/expenses/5", FakeResponse::envelope(expense(5, 7)));
        f.rig.server.on("PUT", "/expenses/5", FakeResponse::closeConnection());
        // Replaces the page on the same rig, so the queue still holds one entry and the navigator
        // has counted one closing. Both must remain at 1.
        f.open(5);
        // The amount 12 appears as "12.00", which also tells that the record has been loaded.
        QTRY_COMPARE(f.page->amountField()->text(), u"12.00"_s);
        QCOMPARE(f.page->accountSelector()->currentIndex(), -1);
        f.save();
        QTRY_VERIFY(f.page->errorBox()->isVisible());
        QCOMPARE(f.navigator.closed, 1);
        QCOMPARE(f.rig.queue().size(), 1);
        QCOMPARE(f.page->titleField()->text(), u"إيجار"_s);
    }

    // After a server error the same expense goes again with the same id; a changed one with a new id.
    void retryKeepsItsIdUntilTheExpenseChanges()
    {
        Form f({u"expenses.create"_s});
        // A 503 is an answer, unlike a broken connection, so the expense stays in the form for
        // another try.
        f.rig.server.on("POST", "/expenses", FakeResponse::failure(503, u"الخدمة غير متاحة"_s));
        f.open();
        QVERIFY(f.accountsLoaded());
        f.fill(u"وقود"_s, u"40"_s);
        // Saves, then waits until the given number of posts has gone out and the button is enabled
        // again; a click before that would be ignored.
        const auto saveAndWait = [&](int posts) {
            f.save();
            return QTest::qWaitFor([&] {
                return generatedIds(f.rig.server, "POST", "/expenses").size() == posts && f.page->saveButton()->isEnabled();
            });
        };
        QVERIFY(saveAndWait(1));
        QCOMPARE(f.page->errorBox()->text(), u"الخدمة غير متاحة"_s);
        QVERIFY(saveAndWait(2));
        // Changing 40 to 41 makes it a different expense. The ids of the three posts are then a,
        // a, b.
        type(f.page->amountField(), u"41"_s);
        QVERIFY(saveAndWait(3));
        const QStringList ids = generatedIds(f.rig.server, "POST", "/expenses");
        QVERIFY(!ids[0].isEmpty());
        QCOMPARE(ids[1], ids[0]);
        QVERIFY(ids[2] != ids[1]);
        QCOMPARE(f.navigator.closed, 0);
    }

    // With neither the server nor the local store taking the expense, the form is its last copy:
    // it must stay open, filled in and ready to save.
    void queueFailureKeepsTheForm()
    {
        Form f({u"expenses.create"_s});
        f.rig.server.on("POST", "/expenses", FakeResponse::closeConnection());
        f.open();
        QVERIFY(f.accountsLoaded());
        f.fill(u"وقود"_s, u"40"_s);
        // Broken after the form has loaded, so the failure falls on the save and not on the
        // opening.
        f.rig.breakStore();
        f.save();
        QTRY_VERIFY(f.page->errorBox()->isVisible());
        QVERIFY(!f.page->errorBox()->text().trimmed().isEmpty());
        QCOMPARE(f.navigator.closed, 0);
        QVERIFY(shownSnackBarText(f.page.get()).isEmpty());
        QVERIFY(f.page->saveButton()->isEnabled());
        QCOMPARE(f.page->titleField()->text(), u"وقود"_s);
    }

    // Another user's expense: refused once it loads for a user without the manage right.
    void editOfAnothersExpense_data()
    {
        QTest::addColumn<QStringList>("permissions");
        QTest::addColumn<std::int64_t>("recordedBy");
        QTest::addColumn<bool>("allowed");
        // Creating allows a change to one's own record (7) but not to another's (8); managing
        // allows both.
        QTest::newRow("own") << QStringList{u"expenses.create"_s} << std::int64_t(7) << true;
        QTest::newRow("another's") << QStringList{u"expenses.create"_s} << std::int64_t(8) << false;
        QTest::newRow("manage") << QStringList{u"expenses.manage"_s} << std::int64_t(8) << true;
    }
    void editOfAnothersExpense()
    {
        QFETCH(QStringList, permissions);
        QFETCH(std::int64_t, recordedBy);
        QFETCH(bool, allowed);
        Form f(permissions);
        // The delay leaves a moment in which the form is open without its record, so the state of
        // the save button can be checked then.
        f.rig.server.on("GET", "/expenses/5", FakeResponse::envelope(expense(5, recordedBy)).withDelay(200));
        f.open(5);
        QTRY_VERIFY(f.rig.server.requestsTo("GET", "/expenses/5").size() == 1);
        // Before the record arrives only a manager may press save.
        QCOMPARE(f.page->saveButton()->isEnabled(), permissions.contains(u"expenses.manage"_s));
        if (allowed) {
            QTRY_COMPARE(f.page->amountField()->text(), u"12.00"_s);
            QVERIFY(f.page->saveButton()->isEnabled());
        } else {
            QTRY_VERIFY(visibleTexts(f.page.get()).contains(u"صلاحياتك لا تسمح بتعديل المصروفات."_s));
        }
    }

    void failedEditLoadKeepsSaveDisabled_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        QTest::newRow("server's text") << u"المصروف غير موجود."_s << u"المصروف غير موجود."_s;
        // A refusal without a text is still a failure.
        QTest::newRow("empty text") << QString() << u"حدث خطأ غير متوقع."_s;
    }

    void failedEditLoadKeepsSaveDisabled()
    {
        QFETCH(QString, message);
        QFETCH(QString, shown);
        Form f({u"expenses.manage"_s});
        f.rig.server.on("GET", "/expenses/5", FakeResponse::failure(404, message));
        f.open(5);
        QTRY_COMPARE(f.page->errorBox()->text(), shown);
        QVERIFY(!f.page->saveButton()->isEnabled());
        // Valid values, so that validation cannot be the reason why nothing is sent.
        f.fill(u"وقود"_s, u"40"_s);
        // Calls the button's click() directly, without a mouse event; a disabled button must still
        // not save.
        QMetaObject::invokeMethod(f.page->saveButton(), "click");
        QTest::qWait(100);
        QCOMPARE(f.rig.server.requestsTo("PUT", "/expenses/5").size(), 0);
    }

    // The manage right covers editing but not recording a new expense. The refused form does not
    // load the accounts either.
    void newFormRefusedWithManageOnly()
    {
        Form f({u"expenses.manage"_s});
        f.open();
        QTRY_VERIFY(visibleTexts(f.page.get()).contains(u"صلاحياتك لا تسمح بتسجيل مصروف جديد."_s));
        QTest::qWait(50);
        QCOMPARE(f.rig.server.requestsTo("GET", "/cash-accounts").size(), 0);
    }

    void detailsRowsAndEditIcon_data()
    {
        QTest::addColumn<QStringList>("permissions");
        QTest::addColumn<std::int64_t>("recordedBy");
        QTest::addColumn<bool>("editable");
        QTest::newRow("own with create") << QStringList{u"expenses.view"_s, u"expenses.create"_s} << std::int64_t(7) << true;
        QTest::newRow("another's with create") << QStringList{u"expenses.view"_s, u"expenses.create"_s} << std::int64_t(8) << false;
        QTest::newRow("view only") << QStringList{u"expenses.view"_s} << std::int64_t(7) << false;
        QTest::newRow("manage") << QStringList{u"expenses.manage"_s} << std::int64_t(8) << true;
    }
    // The edit button follows both the right and the recorder. An empty priority appears as the
    // middle one, in two places on the screen.
    void detailsRowsAndEditIcon()
    {
        QFETCH(QStringList, permissions);
        QFETCH(std::int64_t, recordedBy);
        QFETCH(bool, editable);
        ScreenRig rig;
        rig.signIn(ScreenRig::user("user", permissions));
        rig.server.on("GET", "/expenses/5", FakeResponse::envelope(expense(5, recordedBy, "")));
        ExpenseDetailsPage page(rig.context, 5);
        page.resize(900, 1200);
        page.show();
        QTRY_VERIFY(visibleTexts(&page).contains(u"تفاصيل المصروف، الصندوق المستخدم، والمستخدم الذي قام بالتسجيل."_s));
        const QStringList texts = visibleTexts(&page);
        QCOMPARE(texts.count(u"متوسط الأهمية"_s), 2);
        QCOMPARE(texts.count(u"—"_s), 2); // no account, no description
        QCOMPARE(!visibleWidgets(&page, u"editExpenseButton"_s).isEmpty(), editable);
    }
};

// Starts a QApplication, which widgets need. The test class is declared in a .cpp, so its moc
// output must be included after it.
QTEST_MAIN(TestExpensePages)
#include "tst_expense_pages.moc"
