/*
 * Tests the page base class and the widgets around it: when a page draws, how a load becomes a
 * loading, error or content view, what a late answer does to a closed screen, and how the card
 * row, form dialog and scanner behave. Small pages and a repository with hand-released answers let
 * each test choose the order of replies. A watched state changes or a load ends, the page renders,
 * and the test reads body(). Such redraws arrive through the event loop, so they are polled with
 * QTRY macros, while "nothing more happens" is checked after a short wait.
 */
#include "app/app_routes.h"
#include "app/router_view.h"
#include "shared/auth/permissions.h"
#include "shared/di/state_holder.h"
#include "shared/offline/offline_models.h"
#include "shared/server/server_capabilities.h"
#include "shared/update/app_update_state.h"
#include "shared/navigation/app_router.h"
#include "shared/navigation/pending_result.h"
#include "shared/scanner/barcode_scanner_page.h"
#include "shared/widgets/app_bar.h"
#include "shared/widgets/busy_button.h"
#include "shared/widgets/form_dialog.h"
#include "shared/widgets/page.h"
#include "shared/widgets/pending_load.h"
#include "shared/widgets/states/state_views.h"
#include "shared/widgets/two_card_row.h"
#include "support/screen_rig.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <concepts>
#include <deque>

using namespace kavo;
using namespace Qt::StringLiterals;

namespace {

// A repository whose answers the test releases one by one.
class GatedRepository {
public:
    // Runs up to the co_await when called, so its gate is in the list at once, and stays suspended
    // until answer() completes that gate.
    QCoro::Task<QString> fetch(int id)
    {
        // Shared by the list and the waiting coroutine, so a test can still answer after the page
        // that asked is gone.
        auto gate = std::make_shared<nav::PendingResult>();
        gates.push_back({id, gate});
        nav::PendingResultAwaiter awaiter{gate};
        const std::any answer = co_await awaiter;
        // A leading "!" turns the answer into a failure with the rest as its message. The pointer
        // form of any_cast gives null for another type instead of throwing.
        if (const QString* failure = std::any_cast<QString>(&answer); failure && failure->startsWith(u"!"_s))
            throw UserFacingError(failure->mid(1));
        co_return std::any_cast<QString>(answer);
    }
    // The index is the order of the fetch calls, not the record id; at() throws if that call was
    // never made.
    void answer(size_t index, const QString& text) { gates.at(index).second->complete(text); }
    std::vector<std::pair<int, std::shared_ptr<nav::PendingResult>>> gates;
};

// The shape every screen follows: right first, one pending load, newest answer wins.
class RecordPage : public Page {
public:
    RecordPage(const PageContext& context, GatedRepository& repository, int id)
        : Page(context), m_repository(repository), m_id(id)
    {
        watch(container().read(authControllerProvider));
        // Without the right no request is sent. The failure is stored instead, so that a user who
        // gains the right later finds an error with a retry button rather than an empty load.
        if (canViewSales(currentUser()))
            reload();
        else
            m_load.fail(u"ليس لديك صلاحية لعرض الفاتورة."_s);
        // A base constructor cannot reach this override, so the first drawing is asked for here.
        render();
    }
    void reload()
    {
        // Starting again while a load is running makes the newer one count; the older answer is
        // dropped when it comes. The callback draws the outcome.
        m_load.start(this, m_repository.fetch(m_id), [this] { render(); });
        // Shows the loading view immediately, without waiting for an answer.
        render();
    }
    int renders = 0;

protected:
    void render() override
    {
        ++renders;
        // Asked on every drawing and before the load is looked at, so a loaded record disappears
        // when the session loses the right.
        if (!canViewSales(currentUser()))
            return showForbidden(u"صلاحياتك لا تسمح بعرض تفاصيل فاتورة البيع."_s);
        if (m_load.isRunning())
            return showLoading(u"جاري تحميل بيانات الفاتورة..."_s);
        if (m_load.hasFailed())
            return showError(m_load.error(), [this] { reload(); });
        auto* label = new QLabel;
        // By default a QLabel guesses whether text is rich; loaded text must be shown as it is.
        label->setTextFormat(Qt::PlainText);
        // Dereferenced only after the running and failed cases have returned. That relies on the
        // constructor having started or failed the load.
        label->setText(*m_load.value());
        setBody(label);
    }

private:
    // Held by reference, so the repository must outlive the page; the tests declare it first.
    GatedRepository& m_repository;
    int m_id;
    PendingLoad<QString> m_load;
};

class Counter : public StateHolder<int> {
public:
    Counter() : StateHolder<int>(0) {}
    void set(int value) { setState(value); }
};

// Does not draw in its constructor, so renders counts only the drawings caused by the watched
// counter.
class CountingPage : public Page {
public:
    CountingPage(const PageContext& context, Counter& counter) : Page(context), m_counter(counter) { watch(counter); }
    int renders = 0;
    // A value the tests never set, so "not drawn yet" differs from a drawn 0.
    int drawn = -1;

protected:
    void render() override
    {
        ++renders;
        drawn = m_counter.state();
    }

private:
    Counter& m_counter;
};

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        // False passes the event on, so the widget still paints normally.
        return false;
    }
};

// A page that shows a label and, when asked, another in its place.
class SwappingPage : public Page {
public:
    explicit SwappingPage(const PageContext& context) : Page(context) { render(); }
    // Replaces the body outside render() and returns the new label, so that its paint events can
    // be counted.
    QLabel* swap()
    {
        auto* label = new QLabel(u"ب"_s);
        setBody(label);
        return label;
    }

protected:
    void render() override { setBody(new QLabel(u"أ"_s)); }
};

QString shownText(const Page& page)
{
    // Any other view gives empty text, so a polling comparison can go on while the loading view is
    // still up.
    if (auto* label = qobject_cast<QLabel*>(page.body()))
        return label->text();
    return {};
}

template <class View>
bool shows(const Page& page)
{
    // False for an empty body too, since qobject_cast accepts null.
    return qobject_cast<View*>(page.body()) != nullptr;
}

} // namespace

class TestPage : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void rightIsCheckedFirstAndAgainOnEverySessionChange()
    {
        ScreenRig rig;
        TestSession& session = rig.session();
        GatedRepository repo;
        RecordPage page(rig.context, repo, 3);
        QVERIFY(shows<ForbiddenView>(page));
        QVERIFY(repo.gates.empty()); // no load without the right
        session.signIn({u"sales.view"_s});
        // Gained the right while open: the stored failed load shows until a reload.
        QTRY_VERIFY(shows<ErrorView>(page));
        static_cast<ErrorView*>(page.body())->retryButton()->click();
        QVERIFY(shows<LoadingView>(page));
        // Index 0 is the retry: opening the page without the right sent no request.
        repo.answer(0, u"فاتورة 3"_s);
        QTRY_COMPARE(shownText(page), u"فاتورة 3"_s);
        session.set(AuthState::signedOut());
        QTRY_VERIFY(shows<ForbiddenView>(page));
    }

    // However many watched changes arrive in one turn of the event loop, the page draws once.
    void drawsOncePerTurn()
    {
        ScreenRig rig;
        Counter counter;
        CountingPage page(rig.context, counter);
        QCOMPARE(page.renders, 0);
        for (int i = 1; i <= 1000; ++i)
            counter.set(i);
        // The event loop has not run since the loop above, so all 1000 changes are still waiting
        // as one drawing.
        QCOMPARE(page.renders, 0);
        QTRY_COMPARE(page.renders, 1);
        // Time for a second drawing to arrive, if one had been scheduled.
        QTest::qWait(20);
        QCOMPARE(page.renders, 1);
        QCOMPARE(page.drawn, 1000); // the drawing sees the last value
        counter.set(1001);
        QTRY_COMPARE(page.renders, 2);
    }

    void anUnchangedAssignmentIsNotAnnounced()
    {
        // Telling an unchanged assignment apart needs ==, so a state type that loses it stops the
        // build here.
        static_assert(std::equality_comparable<AuthState> && std::equality_comparable<OfflineSyncState>
                      && std::equality_comparable<AppUpdateState> && std::equality_comparable<ServerCapabilitiesState>);
        Counter counter;
        QSignalSpy spy(&counter, &StateNotifier::changed);
        // Equal to the starting value, so even the first assignment stays silent.
        counter.set(0);
        QCOMPARE(spy.count(), 0);
        counter.set(5);
        counter.set(5);
        QCOMPARE(spy.count(), 1);
    }

    void aScheduledDrawingNeverReachesAClosedScreen()
    {
        ScreenRig rig;
        Counter counter;
        auto* page = new CountingPage(rig.context, counter);
        counter.set(1);
        // No events run between the change and this line, so the page dies with its drawing
        // pending. The test has no check of its own: it passes if neither that drawing nor the
        // later change touches the deleted page.
        delete page; // with its drawing still scheduled
        QTest::qWait(20);
        counter.set(2);
        QTest::qWait(20);
    }

    void newestAnswerWins()
    {
        ScreenRig rig;
        rig.session().signIn({u"sales.view"_s});
        GatedRepository repo;
        RecordPage page(rig.context, repo, 3);
        page.reload();
        // One request from the constructor and one from reload().
        QCOMPARE(repo.gates.size(), size_t(2));
        repo.answer(1, u"الأحدث"_s);
        QTRY_COMPARE(shownText(page), u"الأحدث"_s);
        // The older request answers last and must not replace the newer text.
        repo.answer(0, u"الأقدم"_s);
        QTest::qWait(20);
        QCOMPARE(shownText(page), u"الأحدث"_s);
    }

    void failureShowsTheErrorsOwnText()
    {
        ScreenRig rig;
        // No rights are listed, yet the load must start: otherwise there would be no gate 0 to
        // answer.
        rig.session().signIn({}, u"admin"_s);
        GatedRepository repo;
        RecordPage page(rig.context, repo, 3);
        repo.answer(0, u"!تعذر الاتصال بالخادم."_s);
        QTRY_VERIFY(shows<ErrorView>(page));
        QVERIFY(page.body()->findChildren<QLabel*>().size() >= 1);
        bool found = false;
        for (const QLabel* l : page.body()->findChildren<QLabel*>())
            found = found || l->text() == u"تعذر الاتصال بالخادم."_s;
        QVERIFY(found);
    }

    void nothingResumesIntoAClosedScreen()
    {
        ScreenRig rig;
        rig.session().signIn({u"sales.view"_s});
        GatedRepository repo;
        auto* page = new RecordPage(rig.context, repo, 3);
        QPointer<RecordPage> guard(page);
        delete page;
        // The repository outlives the page, so completing the gate is valid; what is tested is
        // that no page code runs afterwards.
        repo.answer(0, u"متأخر"_s); // runs after the screen is gone: must touch nothing
        QTest::qWait(20);
        QVERIFY(!guard);
    }

    // What the page shows is drawn once: the body it replaced, deleted after the picture that
    // shows the new one, leaves nothing to draw again.
    void aReplacedBodyLeavesNothingToDrawAgain()
    {
        ScreenRig rig;
        SwappingPage page(rig.context);
        page.resize(400, 300);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QPointer<QWidget> first(page.body());
        QLabel* second = page.swap(); // and drawn at once, before the first body is deleted
        PaintCounter painted(second);
        // Paints synchronously, while the first body still exists; its deletion waits for the
        // event loop.
        page.repaint();
        QCOMPARE(painted.count, 1);
        QTRY_VERIFY(!first);
        QTest::qWait(50);
        // Deleting the old body must not cause another paint of the new one.
        QCOMPARE(painted.count, 1);
    }

    void retryReplacesTheErrorViewWhileItsButtonRuns()
    {
        ScreenRig rig;
        rig.session().signIn({u"sales.view"_s});
        GatedRepository repo;
        RecordPage page(rig.context, repo, 3);
        page.show();
        repo.answer(0, u"!خطأ"_s);
        QTRY_VERIFY(shows<ErrorView>(page));
        QPointer<QWidget> errorView(page.body());
        // The whole click is delivered inside this call, and reload() runs within the button's own
        // signal. Deleting the error view there would destroy the button under its handler.
        QTest::mouseClick(static_cast<ErrorView*>(page.body())->retryButton(), Qt::LeftButton);
        QVERIFY(shows<LoadingView>(page));
        QTRY_VERIFY(!errorView); // deleted after the click, not under it
        repo.answer(1, u"تم"_s);
        QTRY_COMPARE(shownText(page), u"تم"_s);
    }

    void twoCards_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("sideBySide");
        // The switch is at exactly 760, so the widths on both sides of it are tested.
        QTest::newRow("759 stacks") << 759 << false;
        QTest::newRow("760 side by side") << 760 << true;
        QTest::newRow("wide") << 1400 << true;
        QTest::newRow("narrow") << 320 << false;
    }
    void twoCards()
    {
        QFETCH(int, width);
        QFETCH(bool, sideBySide);
        QCOMPARE(twoCardsSideBySide(width), sideBySide);
        auto* first = new QLabel(u"أ"_s);
        auto* second = new QLabel(u"ب"_s);
        TwoCardRow row(first, second);
        row.resize(width, 300);
        row.show();
        QTRY_COMPARE(row.width(), width);
        QCOMPARE(row.sideBySide(), sideBySide);
        // Equal tops mean one row. Polled, because the layout may settle only after the resize.
        QTRY_COMPARE(first->geometry().top() == second->geometry().top(), sideBySide);
        // A wide row shrinks to 759 and a narrow one grows to 760, so each data row also crosses
        // the limit.
        row.resize(sideBySide ? 759 : 760, 300); // and back across the line
        QTRY_COMPARE(row.sideBySide(), !sideBySide);
    }

    void dialogCannotBeDismissedWhileSaving()
    {
        QWidget parent;
        parent.show();
        auto* dialog = new FormDialog(u"تحويل بين الصناديق"_s, u"تحويل"_s, &parent);
        std::optional<int> result;
        // A named lambda: its captures must outlive the coroutine.
        auto wait = [&]() -> QCoro::Task<void> { result = co_await showDialog(dialog); };
        // Returns as soon as the coroutine waits on the open dialog; result stays empty until the
        // dialog closes.
        wait();
        QVERIFY(dialog->isVisible());
        dialog->setBusy(true);
        QVERIFY(!dialog->saveButton()->isEnabled());
        QVERIFY(!dialog->cancelButton()->isEnabled());
        QCOMPARE(dialog->saveButton()->text(), QString()); // the spinner stands in for the text
        // Escape, reject() and close() are three separate ways out, and while busy all must be
        // ignored.
        QTest::keyClick(dialog, Qt::Key_Escape);
        dialog->reject();
        dialog->close();
        QVERIFY(dialog->isVisible());
        dialog->setError(u"الرصيد غير كاف."_s);
        dialog->setBusy(false);
        QCOMPARE(dialog->saveButton()->text(), u"تحويل"_s);
        // The same key works again once the dialog is no longer busy.
        QTest::keyClick(dialog, Qt::Key_Escape);
        QTRY_VERIFY(result.has_value());
        QCOMPARE(*result, int(QDialog::Rejected));
    }

    void scannerAnswersNothing()
    {
        ProviderContainer c;
        AuthState signedIn;
        signedIn.status = SessionStatus::authenticated;
        AppRouter router(c, kavo::nav::routeTable());
        RouterView view(router);
        view.show();
        router.reset(signedIn, AppUpdateState{AppUpdateStatus::ready, {}, {}});
        // The outer optional tells whether the scan has ended, the inner one whether it gave a
        // code.
        std::optional<std::optional<QString>> scanned;
        auto scan = [&]() -> QCoro::Task<void> { scanned = co_await scanBarcode(router); };
        scan();
        auto* scanner = qobject_cast<BarcodeScannerPage*>(router.topPage());
        QVERIFY(scanner);
        QCOMPARE(view.currentPage(), scanner);
        // The scanner lies on top without an address of its own, so the location is still that of
        // the screen below.
        QCOMPARE(router.currentLocation(), u"/dashboard"_s);
        bool noticeShown = false;
        for (const QLabel* l : scanner->findChildren<QLabel*>())
            noticeShown = noticeShown
                          || l->text() == u"ميزة قراءة الباركود بالكاميرا متاحة على Android وiPhone والأجهزة المدعومة فقط."_s;
        QVERIFY(noticeShown);
        QToolButton* back = scanner->findChild<AppBar*>()->backButton();
        QCOMPARE(back->accessibleName(), u"رجوع"_s);
        back->click();
        QTRY_VERIFY(scanned.has_value());
        // Closed without a code: the wait ended, and its answer is empty.
        QVERIFY(!scanned->has_value());
        // Only the dashboard entry is left, so going back removed the scanner and nothing else.
        QCOMPARE(router.entries().size(), size_t(1));
    }
};

QTEST_MAIN(TestPage)
#include "tst_page.moc"
