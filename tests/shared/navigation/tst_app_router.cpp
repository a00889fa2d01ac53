/*
 * Drives a real AppRouter over a small table of probe pages, in some tests with a RouterView and
 * its shell on top, and checks the page stack that results. The router tests build their own
 * ProviderContainer and router, then call reset() with a session and an update state before they
 * navigate, because the redirects depend on both. The stack is read through entries(), whose index
 * 0 is the bottom page, and kept pages are told from rebuilt ones by comparing widget pointers.
 * Answers to pushes and the deletion of dropped pages arrive through the event loop, so those
 * checks poll with the QTRY macros.
 */
#include "app/app_shell.h"
#include "app/router_view.h"
#include "shared/di/provider_container.h"
#include "shared/navigation/app_router.h"
#include "shared/navigation/route_aware.h"
#include "shared/widgets/controls.h"
#include "shared/widgets/states/state_views.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

using namespace kavo::nav;
using namespace Qt::StringLiterals;

namespace {

// A page that remembers what it was built with and can take a new route in place.
class ProbePage : public QWidget, public RouteAware {
public:
    ProbePage(const RouteArgs& args, bool acceptsUpdates)
        : location(args.match.location), key(args.param(u"key"_s)), accepts(acceptsUpdates)
    {
        // Stays empty when no text came with the route or the extra holds another type, such as
        // the 42 in extraGoesToTheLeafOnly.
        if (auto text = args.extraAs<QString>())
            extra = *text;
    }
    // Returning true keeps this widget on the stack for the new location; false makes the router
    // build another page. The fields change only after the check, so a refusal leaves the page as
    // it was.
    bool updateRoute(const RouteMatch& match) override
    {
        if (!accepts)
            return false;
        key = match.param(u"key"_s);
        location = match.location;
        return true;
    }
    QString location;
    QString key;
    QString extra;
    bool accepts;
};

// The flag is captured by value, so the factory outlives this call, and each run of it returns a
// new page without a parent.
PageFactory probe(bool acceptsUpdates = false)
{
    return [acceptsUpdates](const RouteArgs& args) -> QWidget* { return new ProbePage(args, acceptsUpdates); };
}

// The second field of a row names the parent pattern, which go() follows to fill the stack:
// /sales/:id/edit leads to /sales/:id and that to /sales, so three entries. Only /reports/:key
// takes updates in place. The table is one shared static, so a test that needs more routes works
// on a copy.
const std::vector<RouteDef>& testTable()
{
    static const std::vector<RouteDef> table{
        {u"/force-update"_s, {}, RouteFrame::window, probe()},
        {u"/splash"_s, {}, RouteFrame::window, probe()},
        {u"/login"_s, {}, RouteFrame::window, probe()},
        {u"/dashboard"_s, {}, RouteFrame::shell, probe()},
        {u"/reports"_s, {}, RouteFrame::shell, probe()},
        {u"/reports/:key"_s, u"/reports"_s, RouteFrame::shell, probe(true)},
        {u"/sales"_s, {}, RouteFrame::shell, probe()},
        {u"/sales/:id"_s, u"/sales"_s, RouteFrame::shell, probe()},
        {u"/sales/:id/edit"_s, u"/sales/:id"_s, RouteFrame::shell, probe()},
        {u"/broken"_s, {}, RouteFrame::shell, [](const RouteArgs&) -> QWidget* { throw std::runtime_error("boom"); }},
    };
    return table;
}

// The defaults give a plain user without permissions. That is enough to reach /sales in these
// tests: permissions decide which shell entries show, not where go() may lead.
AuthState signedIn(QStringList permissions = {}, QString role = u"user"_s)
{
    AppUser user;
    user.id = 1;
    user.username = u"sara"_s;
    user.role = role;
    user.permissions = permissions;
    return AuthState{SessionStatus::authenticated, user, u"t"_s, std::nullopt};
}

AppUpdateState ready() { return AppUpdateState{AppUpdateStatus::ready, std::nullopt, std::nullopt}; }

QStringList locations(const AppRouter& router)
{
    QStringList out;
    for (const auto& e : router.entries())
        out << e.location;
    return out;
}

} // namespace

class TestAppRouter : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void startsAtSplashAndFollowsTheStates()
    {
        ProviderContainer c;
        AppRouter router(c, testTable());
        router.reset(AuthState::initial(), AppUpdateState{});
        QCOMPARE(locations(router), QStringList{u"/splash"_s});
        router.reset(signedIn(), ready());
        QCOMPARE(locations(router), QStringList{u"/dashboard"_s});
        QCOMPARE(router.topFrame(), RouteFrame::shell);
        router.reset(AuthState::signedOut(), ready());
        QCOMPARE(locations(router), QStringList{u"/login"_s});
        // The session is still signed in, yet the required update decides. The go() below passes
        // through the same redirect, so /sales ends at the gate too.
        router.reset(signedIn(), AppUpdateState{AppUpdateStatus::required, std::nullopt, std::nullopt});
        QCOMPARE(locations(router), QStringList{u"/force-update"_s});
        router.go(u"/sales"_s);
        QCOMPARE(locations(router), QStringList{u"/force-update"_s});
    }

    void goBuildsTheDeclaredStackAndPopWalksBack()
    {
        ProviderContainer c;
        AppRouter router(c, testTable());
        router.reset(signedIn(), ready());
        // The parents take their parameters from the leaf, so the middle entry is /sales/12 and
        // not the bare pattern.
        router.go(u"/sales/12/edit"_s);
        QCOMPARE(locations(router), (QStringList{u"/sales"_s, u"/sales/12"_s, u"/sales/12/edit"_s}));
        router.pop();
        QCOMPARE(router.currentLocation(), u"/sales/12"_s);
        router.pop();
        router.pop(); // the last page stays
        QCOMPARE(locations(router), QStringList{u"/sales"_s});
    }

    void identityFollowsThePattern()
    {
        ProviderContainer c;
        AppRouter router(c, testTable());
        router.reset(signedIn(), ready());
        router.go(u"/sales/3"_s);
        QWidget* list = router.entries()[0].page;
        // Only compared from here on, never dereferenced: go(/sales) below drops this page from
        // the stack.
        QWidget* details = router.entries()[1].page;
        router.go(u"/sales/3"_s);
        QCOMPARE(router.entries()[1].page.data(), details); // same location keeps the screen
        router.go(u"/sales"_s);
        QCOMPARE(router.entries()[0].page.data(), list); // back up to the list keeps it
        router.go(u"/sales/4"_s);
        QVERIFY(router.entries()[1].page.data() != details); // new id, a page that cannot update
        // Both report locations match /reports/:key, whose probe accepts updates, so updateRoute()
        // changes key from sales to profit inside the same widget.
        router.go(u"/reports/sales"_s);
        auto* report = dynamic_cast<ProbePage*>(router.topPage());
        router.go(u"/reports/profit"_s);
        QCOMPARE(dynamic_cast<ProbePage*>(router.topPage()), report); // takes the new key in place
        QCOMPARE(report->key, u"profit"_s);
        QCOMPARE(router.currentLocation(), u"/reports/profit"_s);
    }

    void extraGoesToTheLeafOnly()
    {
        ProviderContainer c;
        AppRouter router(c, testTable());
        router.reset(signedIn(), ready());
        router.go(u"/sales/5"_s, u"record"_s);
        QCOMPARE(dynamic_cast<ProbePage*>(router.entries()[1].page.data())->extra, u"record"_s);
        QCOMPARE(dynamic_cast<ProbePage*>(router.entries()[0].page.data())->extra, QString());
        // The probe for /sales/:id refuses updates, so going from 5 to 6 builds a new page; the
        // "record" text of the old one cannot linger.
        router.go(u"/sales/6"_s, 42); // an extra of another type is no record
        QCOMPARE(dynamic_cast<ProbePage*>(router.topPage())->extra, QString());
    }

    void errorPages_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("message");
        // The location does match /sales/:id; it is the check of the id afterwards that turns it
        // into an error page.
        QTest::newRow("id that is not a whole number")
            << u"/sales/abc"_s << u"الرابط غير صالح: رقم السجل يجب أن يكون رقمًا صحيحًا."_s;
        QTest::newRow("unknown location") << u"/nowhere"_s << u"الصفحة المطلوبة غير موجودة."_s;
        // The factory throws, and the router shows the exception's own text instead of letting it
        // escape from go().
        QTest::newRow("page that fails to build") << u"/broken"_s << u"boom"_s;
    }
    void errorPages()
    {
        QFETCH(QString, location);
        QFETCH(QString, message);
        ProviderContainer c;
        AppRouter router(c, testTable());
        router.reset(signedIn(), ready());
        router.go(location);
        auto* error = qobject_cast<ErrorView*>(router.topPage());
        QVERIFY(error);
        // Looks through every label below the view, since the message need not be the only text on
        // it.
        bool found = false;
        for (const QLabel* l : error->findChildren<QLabel*>())
            found = found || l->text() == message;
        QVERIFY(found);
        // Its button leads home.
        error->retryButton()->click();
        QCOMPARE(router.currentLocation(), u"/dashboard"_s);
    }

    void pushAnswersWhenTheScreenCloses()
    {
        ProviderContainer c;
        AppRouter router(c, testTable());
        router.reset(signedIn(), ready());
        // Two layers: the optional is filled once the coroutine resumes, and the any inside holds
        // what close() was given, or nothing.
        std::optional<std::any> answer;
        // The lambda is kept in a named variable because the coroutine reads its captures through
        // that object, which must still exist when co_await resumes. A QCoro task starts at once,
        // so the page is already pushed when wait() returns.
        auto wait = [&]() -> QCoro::Task<void> { answer = co_await router.push(u"/sales/9"_s); };
        wait();
        QCOMPARE(locations(router), (QStringList{u"/dashboard"_s, u"/sales/9"_s})); // pushed alone, no parents
        QVERIFY(!answer);
        router.close(router.topPage(), true);
        QCOMPARE(router.currentLocation(), u"/dashboard"_s);
        QVERIFY(!answer); // resumed after the current event, not inside close()
        QTRY_VERIFY(answer.has_value());
        // any_cast needs the exact type, so this also proves that the answer was stored as a bool.
        QCOMPARE(std::any_cast<bool>(*answer), true);
    }

    void droppedPushAnswersNothing()
    {
        ProviderContainer c;
        AppRouter router(c, testTable());
        router.reset(signedIn(), ready());
        std::optional<std::any> answer;
        auto wait = [&]() -> QCoro::Task<void> { answer = co_await router.pushPage(new QWidget); };
        wait();
        QCOMPARE(router.entries().size(), size_t(2));
        QCOMPARE(router.currentLocation(), u"/dashboard"_s); // a plain page keeps the location
        // Drops the pushed page without a close(). The waiting coroutine must still resume, with
        // an empty any, or its caller would hang for good.
        router.go(u"/sales"_s);
        QTRY_VERIFY(answer.has_value());
        QVERIFY(!answer->has_value());
    }

    void resetWhileAPageHandlerRuns()
    {
        ProviderContainer c;
        AppRouter router(c, testTable());
        RouterView view(router);
        view.resize(800, 600);
        view.show();
        router.reset(signedIn(), ready());
        // A handler that signs out (the router starts again) and then keeps using its own page.
        auto* page = router.topPage();
        // A child of the page, so it would die with it: if reset() deleted the page at once,
        // setText() in the handler below would touch freed memory.
        auto* button = new QPushButton(u"خروج"_s, page);
        QPointer<QWidget> guard(page);
        bool ranToTheEnd = false;
        QObject::connect(button, &QPushButton::clicked, page, [&, page, button] {
            router.reset(AuthState::signedOut(), ready());
            router.reset(AuthState::signedOut(), ready()); // a second change in the same event
            button->setText(u"تم"_s);
            page->setObjectName(u"still alive"_s);
            ranToTheEnd = true;
        });
        // mouseClick() delivers the events before it returns, so the handler has finished by the
        // next line.
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(ranToTheEnd);
        QVERIFY(guard); // deleted only after the event
        QCOMPARE(router.currentLocation(), u"/login"_s);
        QCOMPARE(view.currentPage(), router.topPage());
        // The page goes only once the event loop runs, which the polling here does; the QPointer
        // then turns null.
        QTRY_VERIFY(!guard);
    }

    void shellShowsOnlyPermittedEntries_data()
    {
        QTest::addColumn<QStringList>("permissions");
        QTest::addColumn<QString>("role");
        QTest::addColumn<QStringList>("labels");
        QTest::newRow("no rights") << QStringList{} << u"user"_s << QStringList{u"الرئيسية"_s, u"الحساب"_s};
        QTest::newRow("admin") << QStringList{} << u"admin"_s
                               << QStringList{u"الرئيسية"_s, u"العملاء"_s, u"المنتجات"_s, u"المبيعات"_s,
                                              u"المشتريات"_s, u"الحساب"_s};
        // The labels follow the shell's own order, not that of the permissions: sales.view comes
        // first here, yet the clients entry precedes sales. clients.manage is enough to show its
        // entry without a view right.
        QTest::newRow("sales and clients") << QStringList{u"sales.view"_s, u"clients.manage"_s} << u"user"_s
                                           << QStringList{u"الرئيسية"_s, u"العملاء"_s, u"المبيعات"_s, u"الحساب"_s};
    }
    void shellShowsOnlyPermittedEntries()
    {
        QFETCH(QStringList, permissions);
        QFETCH(QString, role);
        QFETCH(QStringList, labels);
        ProviderContainer c;
        AppRouter router(c, testTable());
        RouterView view(router);
        view.resize(900, 700);
        view.show();
        router.reset(signedIn(permissions, role), ready());
        QStringList shown;
        for (QAbstractButton* b : view.shell()->entryButtons())
            shown << b->accessibleName();
        QCOMPARE(shown, labels);
        QCOMPARE(view.shell()->selectedIndex(), 0);
        // A tap on the account entry replaces the location.
        view.shell()->entryButtons().last()->click();
        // testTable() has no /profile route, so this also shows that the router keeps the
        // requested location when nothing matches it.
        QCOMPARE(router.currentLocation(), u"/profile"_s);
    }

    // A screen reader chooses an entry through its accessible action, not a mouse click.
    void everyEntryIsChosenThroughItsAccessibleAction()
    {
        // A copy, extended with the routes that the shell's entries lead to and the shared table
        // lacks, so that every entry opens a probe and not an error page.
        std::vector<RouteDef> table = testTable();
        for (const QString& route : {u"/clients"_s, u"/products"_s, u"/purchases"_s, u"/profile"_s})
            table.push_back({route, {}, RouteFrame::shell, probe()});
        ProviderContainer c;
        AppRouter router(c, table);
        RouterView view(router);
        view.resize(900, 700);
        view.show();
        router.reset(signedIn({}, u"admin"_s), ready());
        const auto destinations = view.shell()->destinations();
        // An admin sees all six entries, the same ones as in the "admin" row above. Destinations
        // and buttons share one order, so index i below addresses both.
        QCOMPARE(destinations.size(), size_t(6));
        const QList<QAbstractButton*> entries = view.shell()->entryButtons();
        for (size_t i = 0; i < destinations.size(); ++i) {
            QAccessibleInterface* entry = QAccessible::queryAccessibleInterface(view.shell()->entryButtons()[int(i)]);
            QVERIFY(entry && entry->actionInterface());
            QCOMPARE(entry->role(), QAccessible::PageTab);
            const QStringList actions = entry->actionInterface()->actionNames();
            QVERIFY(!actions.isEmpty());
            QCOMPARE(actions.first(), QAccessibleActionInterface::pressAction());
            entry->actionInterface()->doAction(actions.first());
            // Polled, so the check also holds if the action clicks after a short delay.
            QTRY_COMPARE(router.currentLocation(), destinations[i].route);
            // Only the chosen entry is reported as selected, and none as a checked box.
            QStringList selected;
            for (QAbstractButton* b : view.shell()->entryButtons()) {
                const QAccessible::State state = QAccessible::queryAccessibleInterface(b)->state();
                QVERIFY(!state.checked);
                if (state.selected)
                    selected << b->accessibleName();
            }
            QCOMPARE(selected, QStringList{destinations[i].label});
            // The entries stay the same widgets, so the one just chosen keeps a keyboard's focus.
            QCOMPARE(view.shell()->entryButtons(), entries);
        }
    }

    void chipsAreClickedThroughTheirAccessibleAction()
    {
        QWidget window;
        QPushButton* chip = kavo::makeChip(u"الكل"_s, &window);
        int clicks = 0;
        // Counts clicked, not toggled: QAbstractButton::toggle() would change the check without
        // emitting clicked, and code that listens for the click would miss the choice.
        QObject::connect(chip, &QPushButton::clicked, &window, [&] { ++clicks; });
        window.show();
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(chip);
        QVERIFY(iface && iface->actionInterface());
        QCOMPARE(iface->text(QAccessible::Name), u"الكل"_s);
        const QString action = iface->actionInterface()->actionNames().value(0);
        QCOMPARE(action, QAccessibleActionInterface::toggleAction());
        iface->actionInterface()->doAction(action);
        QCOMPARE(clicks, 1);
        QVERIFY(chip->isChecked());
        QVERIFY(iface->state().checkable && iface->state().checked);
    }

    void tappingTheSelectedEntryReturnsToItsScreen()
    {
        ProviderContainer c;
        AppRouter router(c, testTable());
        RouterView view(router);
        view.show();
        // With sales.view alone the entries are home, sales and account, so index 1 below is
        // sales.
        router.reset(signedIn({u"sales.view"_s}), ready());
        router.go(u"/sales/12/edit"_s);
        QCOMPARE(view.shell()->destinations()[size_t(view.shell()->selectedIndex())].route, u"/sales"_s);
        // The nested edit page keeps the sales entry selected, and a tap on it still navigates:
        // the three pages shrink to the list alone.
        view.shell()->entryButtons()[1]->click();
        QCOMPARE(locations(router), QStringList{u"/sales"_s});
        QCOMPARE(view.currentPage(), router.topPage());
    }
};

// Widgets need a QApplication, which this macro creates; the guiless variant would not do.
QTEST_MAIN(TestAppRouter)
#include "tst_app_router.moc"
