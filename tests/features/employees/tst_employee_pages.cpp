// The employee screens over a fake server: what they ask for, what they show and what they send.
#include "features/employees/presentation/employee_details_page.h"
#include "features/employees/presentation/employee_form_page.h"
#include "features/employees/presentation/employee_payment_page.h"
#include "features/employees/presentation/employee_raise_page.h"
#include "features/employees/presentation/employees_page.h"
#include "shared/widgets/busy_button.h"
#include "shared/widgets/formatters.h"
#include "shared/widgets/labelled_field.h"
#include "shared/theme/app_theme.h"
#include "shared/widgets/states/page_intro_card.h"
#include "shared/widgets/states/section_card.h"
#include "support/icon_queries.h"
#include "support/screen_rig.h"
#include "support/widget_queries.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;
using namespace kavo;

namespace {

// The rig is the base class, so the tests reach server, navigator and context directly on it. Each
// test declares the rig before its page, so the page is destroyed first, while the context it was
// built with still exists.
struct EmployeesRig : ScreenRig {
    template <class P, class... Args>
    std::unique_ptr<P> open(Args&&... args)
    {
        // The shared context goes first and the page's own arguments follow, such as an employee
        // id or std::nullopt for the form. The caller owns the page.
        auto page = std::make_unique<P>(context, std::forward<Args>(args)...);
        page->resize(900, 1800);
        page->show();
        // Runs the events already pending after show(). It does not wait for the server's answers,
        // so the tests wait for those themselves with QTRY_ checks.
        QTest::qWait(0);
        return page;
    }
    // Gives copies of the recorded requests with this method whose path ends in the route, in the
    // order the server lists them. Matching the end ignores any prefix before the route and keeps
    // neighbours apart: "/employees" does not match "/employees/7", and "/employees/7" does not
    // match "/employees/7/raise". The list may be empty, so last() is for use only after a count
    // or a wait has shown there is an entry.
    QList<RecordedRequest> requests(const QByteArray& method, const QByteArray& route) const
    {
        QList<RecordedRequest> out;
        for (const RecordedRequest& r : server.requests())
            if (r.method == method && r.path().endsWith(route))
                out << r;
        return out;
    }
};

// The stored employee most tests answer with; the default id matches the "/employees/7" routes.
// Several values differ from what an untouched form or plain row would show: the status is
// inactive, the balance is negative with its own label, and the payments are an empty array. Tests
// that need something else change their own copy.
Json employee(std::int64_t id = 7)
{
    return Json{{"id", id},
                {"name", "هبة سمير"},
                {"phone", "01123123123"},
                {"job_title", "محاسبة"},
                {"salary", 3500},
                {"pay_day", 25},
                {"hire_date", "2024-02-01"},
                {"salary_effective_date", "2024-02-01"},
                {"last_raise_amount", 0},
                {"status", "inactive"},
                {"notes", "تعمل من الفرع"},
                {"paid_month", 1000},
                {"balance", -250.5},
                {"balance_state", "advance"},
                {"balance_label", "سلفة على الموظف"},
                {"next_pay_date", "2026-12-25"},
                {"days_until_label", "بعد 9 يوم"},
                {"payments", Json::array()}};
}

// Wraps the items as the list answer. The count follows the items, while the totals are fixed, so
// an empty list still reports salaries of 3500.
Json listOf(const Json& items)
{
    return Json{{"items", items},
                {"summary", {{"employees_count", items.size()}, {"total_salaries", 3500}, {"total_outstanding", 0}}},
                {"pagination", {{"page", 1}}}};
}

// Answers in turn; the last answer repeats.
FakeHttpServer::Handler inTurn(std::vector<FakeResponse> answers)
{
    // The counter lives on the heap because the lambda is not mutable and the handler may be
    // copied; copies then go on counting together instead of each starting again at the first
    // answer.
    auto calls = std::make_shared<size_t>(0);
    return [answers = std::move(answers), calls](const RecordedRequest&) {
        // With two answers, calls 0, 1 and 2 pick indexes 0, 1 and 1. The list must not be empty:
        // size() - 1 would wrap round to a huge number and at() would throw.
        return answers.at(std::min((*calls)++, answers.size() - 1));
    };
}

// The query stays percent-encoded, so the tests compare what was really sent, spaces as "+"
// included.
QString queryOf(const RecordedRequest& r) { return QString::fromUtf8(r.query()); }

// Empty when the label is missing or hidden, so an empty result means that no error shows, even if
// a hidden label still holds an old text. Visibility is judged relative to the window, not by
// whether the window itself is on the screen.
QString errorBoxText(const QWidget* page)
{
    auto* box = page->findChild<QLabel*>(u"formError"_s);
    return box && box->isVisibleTo(page->window()) ? box->text() : QString();
}

// Presses through the accessibility interface, as a screen reader does, without a mouse event. A
// failed QVERIFY in a helper leaves only the helper: the test is marked as failed, but its next
// lines still run.
void press(QWidget* button)
{
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(button);
    QVERIFY(a && a->actionInterface());
    a->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
}

// Picks an entry as a user would. findText compares the whole text by default, so asking for "نشط"
// cannot pick "غير نشط", and a missing label stops here at -1 instead of clearing the selection.
void choose(QComboBox* box, const QString& label)
{
    const int index = box->findText(label);
    QVERIFY(index >= 0);
    box->setCurrentIndex(index);
    // setCurrentIndex() does not emit activated(), which Qt keeps for the user's own choice, so it
    // is emitted here for pages that listen to that signal.
    Q_EMIT box->activated(index);
}

} // namespace

// Each test, and each row of a data-driven one, builds its own rig. Request counts and navigator
// records therefore start from nothing, and the exact numbers checked below hold whatever the
// order of the tests.
class TestEmployeePages : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Counts the list requests step by step: 1 for opening, 2 after the status, 3 after the chip,
    // 4 after Enter. Each query must also keep the filters set before it, so the chip's request
    // still carries status=active.
    void listAsksAgainOnEveryFilterChange()
    {
        EmployeesRig rig;
        rig.server.on("GET", "/employees", FakeResponse::envelope(listOf(Json::array({employee()}))));
        auto page = rig.open<EmployeesPage>();
        QTRY_VERIFY(cardNamed(page.get(), u"هبة سمير"_s));
        QCOMPARE(queryOf(rig.requests("GET", "/employees").last()),
                 u"search=&status=all&due_soon=false&page=1&per_page=100"_s);
        QWidget* card = cardNamed(page.get(), u"هبة سمير"_s);
        const QStringList badges = visibleTextsOf<SoftBadge>(card);
        QVERIFY(badges.contains(u"غير نشط"_s));
        // The fixture's balance is -250.5; the badge gives the direction in its words and the
        // amount without a sign.
        QVERIFY(badges.contains(u"سلفة على الموظف "_s + formatCurrency(250.5)));
        QVERIFY(visibleTexts(card).contains(u"محاسبة • 01123123123"_s));

        choose(qobject_cast<QComboBox*>(visibleWidgets(page.get(), u"statusFilter"_s).value(0)), u"نشط"_s);
        QTRY_COMPARE(rig.requests("GET", "/employees").size(), 2);
        QCOMPARE(queryOf(rig.requests("GET", "/employees").last()),
                 u"search=&status=active&due_soon=false&page=1&per_page=100"_s);
        // The chip is looked up again after each answer rather than kept, so the test does not
        // depend on the widget outliving a reload.
        QTRY_VERIFY(visibleButton(page.get(), u"dueSoonChip"_s));
        QPushButton* chip = visibleButton(page.get(), u"dueSoonChip"_s);
        QCOMPARE(chip->text(), u"استحقاق خلال 7 أيام"_s);
        QTest::mouseClick(chip, Qt::LeftButton);
        QTRY_COMPARE(rig.requests("GET", "/employees").size(), 3);
        QCOMPARE(queryOf(rig.requests("GET", "/employees").last()),
                 u"search=&status=active&due_soon=true&page=1&per_page=100"_s);
        QTRY_VERIFY(visibleButton(page.get(), u"dueSoonChip"_s));
        QVERIFY(visibleButton(page.get(), u"dueSoonChip"_s)->isChecked());

        auto* search = qobject_cast<QLineEdit*>(visibleWidgets(page.get(), u"employeesSearch"_s).value(0));
        QVERIFY(search);
        // The spaces on both sides are there to be seen in the query, where each becomes a "+"
        // around the encoded word.
        search->setText(u" هبة "_s);
        QTest::keyClick(search, Qt::Key_Return);
        QTRY_COMPARE(rig.requests("GET", "/employees").size(), 4);
        // Enter sends the text as typed; the other triggers trim it.
        QVERIFY(queryOf(rig.requests("GET", "/employees").last()).startsWith(u"search=+%D9%87%D8%A8%D8%A9+&status=active"_s));
        QTRY_VERIFY(cardNamed(page.get(), u"هبة سمير"_s));
        QTest::mouseClick(qobject_cast<QPushButton*>(cardNamed(page.get(), u"هبة سمير"_s)), Qt::LeftButton);
        // The 7 in the location is the id from the card's own employee.
        QCOMPARE(rig.navigator.pushed, QStringList{u"/employees/7"_s});
    }

    // Three requests are expected: the failed one, the retry, and the one after the new-employee
    // screen. inTurn repeats its empty list for the third.
    void listShowsEmptyAndFailedAnswers()
    {
        EmployeesRig rig;
        // The first answer has status 200 but a body that is not JSON, so success cannot be judged
        // from the status alone; the page must offer the retry button.
        rig.server.on("GET", "/employees",
                      inTurn({FakeResponse::text(200, "<html>oops</html>"), FakeResponse::envelope(listOf(Json::array()))}));
        auto page = rig.open<EmployeesPage>();
        QTRY_VERIFY(visibleButton(page.get(), u"إعادة المحاولة"_s));
        QTest::mouseClick(visibleButton(page.get(), u"إعادة المحاولة"_s), Qt::LeftButton);
        QTRY_VERIFY(visibleTexts(page.get()).contains(u"لا يوجد موظفون لعرضهم حاليًا."_s));
        QTest::mouseClick(visibleButton(page.get(), u"addEmployeeButton"_s), Qt::LeftButton);
        QCOMPARE(rig.navigator.pushed, QStringList{u"/employees/new"_s});
        // Back from the new-employee screen: the list is asked for again.
        QTRY_COMPARE(rig.requests("GET", "/employees").size(), 3);
    }

    // std::nullopt opens the form for a new employee, which saves with POST; the edit tests pass
    // an id and save with PUT.
    void newEmployeeSendsTypedNumbers()
    {
        EmployeesRig rig;
        rig.server.on("POST", "/employees", FakeResponse::envelope(employee()));
        auto page = rig.open<EmployeeFormPage>(std::nullopt);
        QCOMPARE(page->saveButton()->text(), u"حفظ الموظف"_s);
        // A new form starts with pay day 1 and today as the hire date. The test leaves the date
        // alone, so the same default must appear in the body sent.
        QCOMPARE(page->field("pay_day")->text(), u"1"_s);
        QCOMPARE(page->field("hire_date")->text(), QDate::currentDate().toString(Qt::ISODate));
        page->field("name")->setText(u"  كريم  "_s);
        page->field("salary")->setText(u" 4500.5 "_s);
        // 31 is the highest pay day the form takes; the refusal test below tries 0, just under the
        // lowest.
        page->field("pay_day")->setText(u"31"_s);
        QTest::mouseClick(page->saveButton(), Qt::LeftButton);
        QTRY_COMPARE(rig.navigator.closed, 1);
        const Json body = *rig.requests("POST", "/employees").value(0).json();
        // Comparing the dumped text fixes more than the values: the order of the keys, the trimmed
        // name, and numbers sent without quotes, with 31 kept whole and " 4500.5 " read as 4500.5.
        // Untouched texts are sent as empty strings, not left out.
        QCOMPARE(QString::fromStdString(body.dump()),
                 u"{\"name\":\"كريم\",\"phone\":\"\",\"job_title\":\"\",\"salary\":4500.5,\"pay_day\":31,\"hire_date\":\""_s
                     + QDate::currentDate().toString(Qt::ISODate) + u"\",\"status\":\"active\",\"notes\":\"\"}"_s);
    }

    // One press must report the three bad fields together: a name of spaces only, a salary that is
    // not finite, and a pay day below 1.
    void refusedFieldsSendNothing()
    {
        EmployeesRig rig;
        auto page = rig.open<EmployeeFormPage>(std::nullopt);
        page->field("name")->setText(u"   "_s);
        page->field("salary")->setText(u"Infinity"_s);
        page->field("pay_day")->setText(u"0"_s);
        QTest::mouseClick(page->saveButton(), Qt::LeftButton);
        // Nothing is expected to arrive, so there is no condition to wait for; the pause gives a
        // wrongly sent request time to be recorded before the check.
        QTest::qWait(50);
        const QStringList shown = visibleTexts(page.get());
        QVERIFY(shown.contains(u"الاسم مطلوب"_s));
        QVERIFY(shown.contains(u"أدخل راتبًا صحيحًا"_s));
        QVERIFY(shown.contains(u"يجب أن يكون بين 1 و31"_s));
        QVERIFY(rig.requests("POST", "/employees").isEmpty());
        QCOMPARE(rig.navigator.closed, 0);
    }

    // Saving without touching a field shows what the form makes of the stored values on their way
    // in and back out.
    void editFillsTheStoredEmployeeAndSendsItBack()
    {
        EmployeesRig rig;
        Json stored = employee();
        // An empty stored hire date is replaced by today's date in the field.
        stored["hire_date"] = "";
        rig.server.on("GET", "/employees/7", FakeResponse::envelope(stored));
        rig.server.on("PUT", "/employees/7", FakeResponse::envelope(stored));
        auto page = rig.open<EmployeeFormPage>(std::int64_t{7});
        QTRY_COMPARE(page->field("salary")->text(), u"3500.00"_s);
        QCOMPARE(page->saveButton()->text(), u"تحديث الموظف"_s);
        QCOMPARE(page->statusList()->currentText(), u"غير نشط"_s);
        QCOMPARE(page->field("hire_date")->text(), QDate::currentDate().toString(Qt::ISODate));
        QTest::mouseClick(page->saveButton(), Qt::LeftButton);
        QTRY_COMPARE(rig.navigator.closed, 1);
        const Json body = *rig.requests("PUT", "/employees/7").value(0).json();
        // The server sent 3500 as an integer and the field shows "3500.00"; it goes back as a
        // floating-point number, while the pay day stays an integer.
        QVERIFY(body["salary"].is_number_float());
        QCOMPARE(body["salary"].get<double>(), 3500.0);
        QVERIFY(body["pay_day"].is_number_integer());
        QCOMPARE(body["status"].get<std::string>(), "inactive");
    }

    // If the stored employee never arrived, saving would replace it with the form's defaults and
    // whatever was typed. Saving must therefore stay blocked until a load succeeds.
    void failedEditLoadCannotOverwriteTheEmployee()
    {
        EmployeesRig rig;
        rig.server.on("GET", "/employees/7", inTurn({FakeResponse::failure(500, u"تعذر تحميل الموظف الآن."_s),
                                                     FakeResponse::envelope(employee())}));
        auto page = rig.open<EmployeeFormPage>(std::int64_t{7});
        QTRY_COMPARE(errorBoxText(page.get()), u"تعذر تحميل الموظف الآن."_s);
        QVERIFY(!page->saveButton()->isEnabled());
        // The name and salary are made valid first, so it is the failed load, not a refused field,
        // that has to stop the save.
        page->field("name")->setText(u"اسم جديد"_s);
        page->field("salary")->setText(u"10"_s);
        // Tries two ways past a disabled button: the accessible press and Enter in a field.
        press(page->saveButton());
        QTest::keyClick(page->field("name"), Qt::Key_Return);
        QTest::qWait(100);
        QVERIFY(rig.requests("PUT", "/employees/7").isEmpty());

        QVERIFY(page->retryButton()->isVisible());
        QTest::mouseClick(page->retryButton(), Qt::LeftButton);
        // The loaded values replace what was typed in the meantime: the salary goes from 10 to
        // 3500.00.
        QTRY_COMPARE(page->field("salary")->text(), u"3500.00"_s);
        QVERIFY(page->saveButton()->isEnabled());
        QVERIFY(errorBoxText(page.get()).isEmpty());
        QVERIFY(!page->retryButton()->isVisible());
    }

    void detailsShowTheServerFiguresAndReloadAfterEachScreen()
    {
        EmployeesRig rig;
        Json e = employee();
        e["last_raise_amount"] = 500;
        e["last_raise_date"] = "2026-11-01";
        // The first movement has a null user and empty texts; the second leaves those keys and the
        // account out altogether. The page must accept both forms.
        e["payments"] = Json::array({Json{{"amount", 1000}, {"type", "bonus"}, {"payment_date", "2026-12-01"},
                                          {"cash_account", {{"id", 1}, {"name", "الخزنة"}}}, {"user", nullptr},
                                          {"reference", ""}, {"notes", ""}},
                                     Json{{"amount", 50}, {"type", "penalty"}, {"payment_date", "2026-12-02"}}});
        rig.server.on("GET", "/employees/7", FakeResponse::envelope(e));
        auto page = rig.open<EmployeeDetailsPage>(std::int64_t{7});
        QTRY_VERIFY(visibleTexts(page.get()).contains(u"هبة سمير"_s));
        const QStringList texts = visibleTexts(page.get());
        QVERIFY(texts.contains(formatCurrency(500.0) + u" في 2026-11-01"_s));
        QVERIFY(texts.contains(u"25 من كل شهر"_s));
        QVERIFY(texts.contains(u"غير نشط"_s));
        QVERIFY(texts.contains(u"سلفة على الموظف"_s));
        QVERIFY(texts.contains(formatCurrency(250.5)));
        // Only the date and the account make up this line: the null user and the empty reference
        // and notes add no separators.
        QVERIFY(texts.contains(u"2026-12-01 • الخزنة"_s));
        QVERIFY(cardNamed(page.get(), u"حافز "_s + formatCurrency(1000.0)));
        // The type "penalty" is titled "راتب", while "bonus" above has a title of its own.
        QVERIFY(cardNamed(page.get(), u"راتب "_s + formatCurrency(50.0)));
        QVERIFY(drawsGlyph(visibleButton(page.get(), u"addPaymentButton"_s)->icon(), IconKind::payments,
                           theme::color(theme::colors::onBrand)));
        QVERIFY(drawsGlyph(visibleButton(page.get(), u"raiseSalaryButton"_s)->icon(), IconKind::trendingUp,
                           theme::color(theme::colors::brand)));

        for (const auto& [button, location] : {std::pair{u"addPaymentButton"_s, u"/employees/7/payment"_s},
                                               std::pair{u"raiseSalaryButton"_s, u"/employees/7/raise"_s}}) {
            // The count is read again on each pass because the pass before added a reload: the
            // first goes from 1 to 2, the second from 2 to 3.
            const qsizetype before = rig.requests("GET", "/employees/7").size();
            // Waits for the button again, since the reload of the previous pass may still be under
            // way.
            QTRY_VERIFY(visibleButton(page.get(), button));
            QTest::mouseClick(visibleButton(page.get(), button), Qt::LeftButton);
            QCOMPARE(rig.navigator.pushed.last(), location);
            QTRY_COMPARE(rig.requests("GET", "/employees/7").size(), before + 1);
        }
    }

    void detailsWithoutMovements()
    {
        EmployeesRig rig;
        rig.server.on("GET", "/employees/7", FakeResponse::envelope(employee()));
        auto page = rig.open<EmployeeDetailsPage>(std::int64_t{7});
        QTRY_VERIFY(visibleTexts(page.get()).contains(u"لا توجد حركات مالية مسجلة لهذا الموظف."_s));
        // contains() on a string list compares whole entries, so the longer sentence checked just
        // above cannot satisfy this one. The fixture has a last raise of 0 and no raise date.
        QVERIFY(visibleTexts(page.get()).contains(u"لا توجد"_s));
    }

    // With a single account the page selects it by itself. A deduction hides the account field,
    // and the hidden selection must not be sent: the body carries 0, not the preselected 4.
    void paymentPreselectsTheOnlyAccountAndDeductionSendsNone()
    {
        EmployeesRig rig;
        rig.server.on("GET", "/employees/7", FakeResponse::envelope(employee()));
        rig.server.on("GET", "/cash-accounts", FakeResponse::envelope(Json::array({Json{{"id", 4}, {"name", "الخزنة"}}})));
        // The delay keeps the first request unanswered while the further presses arrive; with an
        // immediate answer the page could close before they tested anything.
        rig.server.on("POST", "/employees/7/payments", FakeResponse::envelope(employee()).withDelay(200));
        auto page = rig.open<EmployeePaymentPage>(std::int64_t{7});
        QTRY_VERIFY(page->saveButton()->isVisible());
        QVERIFY(visibleTexts(page.get()).contains(u"تسجيل حركة للموظف: هبة سمير"_s));
        QCOMPARE(tileIcon(page->findChild<PageIntroCard*>()), IconKind::payments);
        QCOMPARE(page->accountList()->currentText(), u"الخزنة"_s);
        choose(page->typeList(), u"خصم"_s);
        QTRY_VERIFY(!page->accountField()->isVisible());
        page->amountField()->lineEdit()->setText(u" 12.5 "_s);
        // The date is free text here: it is trimmed and sent as typed, without being turned into a
        // calendar date.
        page->dateField()->setText(u" أمس "_s);
        // A double press while the first is under way sends one movement.
        press(page->saveButton());
        press(page->saveButton());
        // A real mouse click is tried as well as the accessible presses, as it reaches the button
        // by another path.
        QTest::mouseClick(page->saveButton(), Qt::LeftButton);
        QTRY_COMPARE(rig.navigator.closed, 1);
        // The page has closed after the first answer; the pause lets a late second request be
        // recorded before the count.
        QTest::qWait(100);
        const auto posts = rig.requests("POST", "/employees/7/payments");
        QCOMPARE(posts.size(), 1);
        QCOMPARE(QString::fromStdString(posts[0].json()->dump()),
                 uR"({"amount":12.5,"payment_date":"أمس","type":"deduction","reference":"","notes":"","cash_account_id":0})"_s);
    }

    void paymentRefusalsAndFailures()
    {
        EmployeesRig rig;
        // A gateway's HTML page takes the place of the JSON answer once; the retry then gets the
        // employee.
        rig.server.on("GET", "/employees/7", inTurn({FakeResponse::text(502, "<html>Bad gateway</html>"), FakeResponse::envelope(employee())}));
        rig.server.on("GET", "/cash-accounts",
                      FakeResponse::envelope(Json::array({Json{{"id", 4}, {"name", "أ"}}, Json{{"id", 5}, {"name", "ب"}}})));
        auto page = rig.open<EmployeePaymentPage>(std::int64_t{7});
        QTRY_VERIFY(visibleButton(page.get(), u"إعادة المحاولة"_s));
        QTest::mouseClick(visibleButton(page.get(), u"إعادة المحاولة"_s), Qt::LeftButton);
        QTRY_VERIFY(page->saveButton()->isVisible());
        QVERIFY(errorBoxText(page.get()).isEmpty());
        // With two accounts nothing is selected, so the user has to choose. That is why the save
        // below is refused for the account as well as for the amount.
        QCOMPARE(page->accountList()->currentIndex(), -1);

        // A decimal comma is not accepted: "12,5" is refused rather than read as 12.5 or 125.
        page->amountField()->lineEdit()->setText(u"12,5"_s);
        QTest::mouseClick(page->saveButton(), Qt::LeftButton);
        QTest::qWait(50);
        QVERIFY(visibleTexts(page.get()).contains(u"أدخل مبلغًا صحيحًا"_s));
        QVERIFY(visibleTexts(page.get()).contains(u"اختر الصندوق"_s));
        QVERIFY(rig.requests("POST", "/employees/7/payments").isEmpty());

        // The first save that passes the form's own checks is refused by the server, and the
        // second is accepted.
        rig.server.on("POST", "/employees/7/payments", inTurn({FakeResponse::failure(422, u"رصيد الصندوق لا يكفي."_s),
                                                              FakeResponse::envelope(employee())}));
        page->amountField()->lineEdit()->setText(u"100"_s);
        choose(page->accountList(), u"ب"_s);
        QTest::mouseClick(page->saveButton(), Qt::LeftButton);
        QTRY_COMPARE(errorBoxText(page.get()), u"رصيد الصندوق لا يكفي."_s);
        // After the server's refusal the form is ready for another try: the button works again and
        // the amount is still there, so the second press sends without retyping.
        QVERIFY(page->saveButton()->isEnabled());
        QCOMPARE(page->amountField()->lineEdit()->text(), u"100"_s);
        QTest::mouseClick(page->saveButton(), Qt::LeftButton);
        QTRY_COMPARE(rig.navigator.closed, 1);
        // The body carries the id 5 of the account chosen by its label "ب", not its position in
        // the list.
        QCOMPARE(rig.requests("POST", "/employees/7/payments").last().json()->at("cash_account_id").get<int>(), 5);
    }

    // The preview adds the typed amount to the salary of 3500: -500 gives 3000, text that is no
    // number counts as 0 and gives 3500, and " 250.5 " gives 3750.5. It follows a negative amount
    // even though saving one is refused, as the next test shows.
    void raisePreviewFollowsTypingAndOneRaiseIsSent()
    {
        EmployeesRig rig;
        rig.server.on("GET", "/employees/7", FakeResponse::envelope(employee()));
        rig.server.on("POST", "/employees/7/raise", FakeResponse::envelope(employee()).withDelay(200));
        auto page = rig.open<EmployeeRaisePage>(std::int64_t{7});
        QTRY_VERIFY(page->saveButton()->isVisible());
        QVERIFY(visibleTexts(page.get()).contains(u"تحديث راتب هبة سمير مع حفظ قيمة الزيادة وتاريخها."_s));
        QCOMPARE(tileIcon(page->findChild<PageIntroCard*>(u"raiseIntro"_s)), IconKind::trendingUp);
        QLineEdit* field = page->increaseField()->lineEdit();
        for (const auto& [typed, after] : {std::pair{u"-500"_s, 3000.0}, std::pair{u"abc"_s, 3500.0},
                                           std::pair{u" 250.5 "_s, 3750.5}}) {
            field->setText(typed);
            QTRY_VERIFY(visibleTexts(page.get()).contains(formatCurrency(after)));
        }
        press(page->saveButton());
        press(page->saveButton());
        QTRY_COMPARE(rig.navigator.closed, 1);
        QTest::qWait(100);
        const auto posts = rig.requests("POST", "/employees/7/raise");
        QCOMPARE(posts.size(), 1);
        // Only the increase is sent; the new salary shown in the preview is not part of the body.
        QCOMPARE(QString::fromStdString(posts[0].json()->dump()), uR"({"increase_amount":250.5})"_s);
    }

    void raiseRefusalsSendNothing_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("empty") << QString();
        QTest::newRow("zero") << u"0"_s;
        QTest::newRow("negative") << u"-1"_s;
        // NaN needs a row of its own because each ordered comparison with it is false: a check
        // such as "value <= 0" would let it through. Infinity is greater than zero, so it passes a
        // sign check too.
        QTest::newRow("NaN") << u"NaN"_s;
        QTest::newRow("Infinity") << u"Infinity"_s;
    }
    void raiseRefusalsSendNothing()
    {
        QFETCH(QString, typed);
        EmployeesRig rig;
        // The load fails once before it succeeds, so each row also checks that the retry clears
        // the error and brings up the form.
        rig.server.on("GET", "/employees/7",
                      inTurn({FakeResponse::failure(404, u"الموظف غير موجود."_s), FakeResponse::envelope(employee())}));
        auto page = rig.open<EmployeeRaisePage>(std::int64_t{7});
        QTRY_VERIFY(visibleTexts(page.get()).contains(u"الموظف غير موجود."_s));
        QTest::mouseClick(visibleButton(page.get(), u"إعادة المحاولة"_s), Qt::LeftButton);
        QTRY_VERIFY(page->saveButton()->isVisible());
        QVERIFY(errorBoxText(page.get()).isEmpty());
        page->increaseField()->lineEdit()->setText(typed);
        QTest::mouseClick(page->saveButton(), Qt::LeftButton);
        QTest::qWait(50);
        QVERIFY(visibleTexts(page.get()).contains(u"أدخل قيمة زيادة صحيحة"_s));
        QVERIFY(rig.requests("POST", "/employees/7/raise").isEmpty());
    }
};

// In a widgets program this macro writes a main() that makes a QApplication, which the pages need,
// and runs the private slots above. The .moc include after it is required because the Q_OBJECT
// class is declared in a source file.
QTEST_MAIN(TestEmployeePages)
#include "tst_employee_pages.moc"
