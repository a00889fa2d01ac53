/*
 * Runs the whole client against scripted server answers and checks which page is on top while a
 * session is restored, a sign-in is sent or a release is required. Each test sets its answers on
 * the rig before it builds the Client, which shows the window at once. Where a state in between is
 * checked, the answer is delayed by 400 ms so that the test can see it before the reply arrives.
 */
#include "app/app_router_provider.h"
#include "app/kavo_app.h"
#include "features/app_update/presentation/force_update_page.h"
#include "features/auth/presentation/login_page.h"
#include "features/auth/presentation/splash_page.h"
#include "shared/session/auth_controller.h"
#include "shared/update/app_update_controller.h"
#include "shared/widgets/busy_button.h"
#include "support/screen_rig.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;


namespace {

Json release(bool required)
{
    return Json{{"platform", "windows"}, {"has_release", true}, {"update_required", required},
                {"latest_version", required ? "2.0.0" : "1.0.0"}, {"latest_build", required ? 50 : 1}};
}

// The whole client over the rig: the root view with the real route table.
struct Client {
    // The client keeps references into the rig's container, so the rig has to be declared first in
    // a test and is then destroyed last. Members are initialised in declaration order: the root
    // view, then the router reference.
    explicit Client(ScreenRig& rig)
        : root(static_cast<QApplication&>(*QCoreApplication::instance()), rig.container),
          router(rig.container.read(appRouterProvider))
    {
        root.resize(900, 800);
        root.show();
    }
    // Null when the page on top is of another type, so it serves both as a check and as access to
    // the page.
    template <class P>
    P* top() const { return qobject_cast<P*>(router.topPage()); }
    template <class P>
    bool waitFor(int ms = 5000) const { return QTest::qWaitFor([&] { return top<P>() != nullptr; }, ms); }

    KavoApp root;
    AppRouter& router;
};

} // namespace

class TestAppScreens : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void splashWhileRestoring()
    {
        ScreenRig rig;
        rig.storeSession(ScreenRig::user("admin", {}));
        // The delay keeps the restore unfinished long enough to see the splash and the
        // initializing state before the reply leads on to the dashboard.
        rig.server.on("GET", "/auth/me", FakeResponse::envelope(ScreenRig::user("admin", {})).withDelay(400));
        Client client(rig);
        QVERIFY(client.waitFor<SplashPage>());
        QCOMPARE(rig.auth().state().status, SessionStatus::initializing);
        QVERIFY(QTest::qWaitFor([&] { return client.router.currentLocation() == u"/dashboard"_s; }, 5000));
    }

    void splashWhileSubmittingThenRefusal()
    {
        ScreenRig rig;
        rig.server.on("POST", "/auth/login", FakeResponse::failure(401, u"كلمة المرور غير صحيحة"_s).withDelay(400));
        Client client(rig);
        QVERIFY(client.waitFor<LoginPage>());
        auto* login = client.top<LoginPage>();
        login->codeField()->setText(u"100"_s);
        login->usernameField()->setText(u"admin"_s);
        login->passwordField()->setText(u"bad"_s);
        QTest::mouseClick(login->signInButton(), Qt::LeftButton);
        QVERIFY(client.waitFor<SplashPage>());
        QCOMPARE(rig.auth().state().status, SessionStatus::submitting);
        QVERIFY(client.waitFor<LoginPage>());
        // The page is looked up again because the splash took its place in between; the pointer
        // from before the click may no longer be valid.
        QCOMPARE(client.top<LoginPage>()->errorBox()->text(), u"كلمة المرور غير صحيحة"_s);
        QVERIFY(client.top<LoginPage>()->errorBox()->isVisible());
    }

    void requiredReleaseHoldsEveryRoute()
    {
        ScreenRig rig;
        rig.signIn(ScreenRig::user("admin", {}));
        rig.server.on("GET", "/app-version", FakeResponse::envelope(release(true)));
        Client client(rig);
        QVERIFY(client.waitFor<ForceUpdatePage>());
        for (const QString& location : {u"/login"_s, u"/dashboard"_s, u"/splash"_s, u"/profile"_s, u"/sync"_s}) {
            client.router.go(location);
            // Lets pending events run, so a page change caused by the navigation would show before
            // the check.
            QTest::qWait(0);
            QVERIFY2(client.top<ForceUpdatePage>(), qPrintable(location));
        }
        // Pushing is tried apart from go(), and here the location has to stay on the gate as well
        // as the page.
        client.router.push(u"/sync"_s);
        QTest::qWait(0);
        QVERIFY(client.top<ForceUpdatePage>());
        QCOMPARE(client.router.currentLocation(), u"/force-update"_s);
    }

    // Each row gives the answer to the second check; the first one is a required release in all
    // rows. The gate opens when the answer shows that nothing is required (flag false, a 404 or an
    // empty record) and stays closed when the check itself fails.
    void recheckReleasesOnlyOnAnAnswer_data()
    {
        QTest::addColumn<FakeResponse>("answer");
        QTest::addColumn<bool>("released");
        QTest::newRow("no longer required") << FakeResponse::envelope(release(false)).withDelay(400) << true;
        QTest::newRow("still required") << FakeResponse::envelope(release(true)).withDelay(400) << false;
        QTest::newRow("connection lost") << FakeResponse::closeConnection().withDelay(400) << false;
        QTest::newRow("server error") << FakeResponse::failure(500, u"خطأ في الخادم"_s).withDelay(400) << false;
        // No release record any more: the client opens.
        QTest::newRow("404") << FakeResponse::failure(404, u"لا يوجد إصدار"_s).withDelay(400) << true;
        // Same status as the row above with another message: the text of a 404 makes no difference
        // to the outcome.
        QTest::newRow("route missing") << FakeResponse::failure(404, u"المسار المطلوب غير موجود."_s).withDelay(400) << true;
        QTest::newRow("no record") << FakeResponse::envelope(Json()).withDelay(400) << true;
    }
    void recheckReleasesOnlyOnAnAnswer()
    {
        QFETCH(FakeResponse, answer);
        QFETCH(bool, released);
        ScreenRig rig;
        rig.signedOut();
        // The handler reads this variable at each request, so assigning to it later changes the
        // next answer without registering the route again.
        FakeResponse current = FakeResponse::envelope(release(true));
        rig.server.on("GET", "/app-version", [&current](const RecordedRequest&) { return current; });
        Client client(rig);
        QVERIFY(client.waitFor<ForceUpdatePage>());
        current = answer;
        QTest::mouseClick(client.top<ForceUpdatePage>()->recheckButton(), Qt::LeftButton);
        auto& update = rig.container.read(appUpdateControllerProvider);
        // The start of the check is awaited first. Otherwise the later wait for its end could pass
        // at once on the status from before the click.
        QVERIFY(QTest::qWaitFor([&] { return update.state().status == AppUpdateStatus::checking; }, 3000));
        // While the re-check runs the gate stays closed, also to a location asked for directly.
        QVERIFY(client.top<ForceUpdatePage>());
        client.router.go(u"/login"_s);
        QTest::qWait(0);
        QVERIFY(client.top<ForceUpdatePage>());
        QVERIFY(QTest::qWaitFor([&] { return update.state().status != AppUpdateStatus::checking; }, 5000));
        // Gives the router time to react to the new status; without it the "still closed" rows
        // could pass before a wrong page change happens.
        QTest::qWait(50);
        if (released)
            QVERIFY(client.waitFor<LoginPage>());
        else
            QVERIFY(client.top<ForceUpdatePage>());
    }
};

QTEST_MAIN(TestAppScreens)
#include "tst_app_screens.moc"
