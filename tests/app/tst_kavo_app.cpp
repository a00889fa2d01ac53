#include "app/app_router_provider.h"
#include "app/kavo_app.h"
#include "app/router_view.h"
#include "features/auth/presentation/login_page.h"
#include "features/auth/presentation/splash_page.h"
#include "platform/connectivity.h"
#include "shared/session/auth_controller.h"
#include "shared/update/app_update_controller.h"
#include "shared/update/first_paint_gate.h"
#include "support/test_services.h"

#include <QApplication>
#include <QPointer>
#include <QTest>

using namespace Qt::StringLiterals;

class TestKavoApp : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void startsInOrderAndLeavesTheSplashWithoutANetwork()
    {
        ProviderContainer container;
        // Nobody answers at this address: the release check fails, the restore finds no token.
        wireTestServices(container, u"http://127.0.0.1:9/mobile-api/index.php"_s, std::chrono::milliseconds(500));
        container.overrideWith(connectivityProvider,
                               [](ProviderContainer&) { return std::make_unique<ManualConnectivity>(); });
        KavoApp root(*qApp, container);

        const auto order = container.creationOrder();
        auto at = [&](const char* name) { return std::find(order.begin(), order.end(), std::string(name)) - order.begin(); };
        // The session controller and then the release check are made while the router is made;
        // the synchronisation controller comes after the router.
        QVERIFY(at("authController") < at("appUpdateController"));
        QVERIFY(at("appUpdateController") < at("appRouter"));
        QVERIFY(at("appRouter") < at("syncController"));
        QVERIFY(at("syncController") < qsizetype(order.size()));

        QCOMPARE(root.windowTitle(), u"Zentrel KAVO"_s);
        QCOMPARE(QGuiApplication::layoutDirection(), Qt::RightToLeft);
        QCOMPARE(QLocale().language(), QLocale::Arabic);
        QCOMPARE(KavoApp::supportedLocales().size(), 2);
        QCOMPARE(KavoApp::supportedLocales().at(1).language(), QLocale::English);

        AppRouter& router = container.read(appRouterProvider);
        QCOMPARE(router.currentLocation(), u"/splash"_s);
        QVERIFY(qobject_cast<SplashPage*>(root.routerView()->currentPage()));
        // The restore ends (no token) and the failed release check does not hold the client.
        QTRY_COMPARE_WITH_TIMEOUT(router.currentLocation(), u"/login"_s, 10000);
        QTRY_VERIFY(qobject_cast<LoginPage*>(root.routerView()->currentPage()));
        // Let the failed release check end too, so no request outlives the container.
        auto& update = container.read(appUpdateControllerProvider);
        QTRY_VERIFY_WITH_TIMEOUT(update.state().status == AppUpdateStatus::failed
                                     || update.state().status == AppUpdateStatus::ready,
                                 10000);
        QCOMPARE(router.currentLocation(), u"/login"_s);
    }

    void startUpWaitsForTheFirstPaintAndKeepsThePage()
    {
        ProviderContainer container;
        wireTestServices(container, u"http://127.0.0.1:9/mobile-api/index.php"_s, std::chrono::milliseconds(500));
        container.overrideWith(connectivityProvider,
                               [](ProviderContainer&) { return std::make_unique<ManualConnectivity>(); });
        KavoApp root(*qApp, container);
        auto& update = container.read(appUpdateControllerProvider);
        AppRouter& router = container.read(appRouterProvider);
        // Not shown yet: the session restore (and with it the keychain), the release check and
        // the synchronisation controller's start-up (which subscribes to connectivity) wait for
        // the first paint, the splash.
        QTest::qWait(FirstPaintGate::longestWaitMs / 2);
        QCOMPARE(router.currentLocation(), u"/splash"_s);
        QCOMPARE(container.read(authControllerProvider).state().status, SessionStatus::initializing);
        QCOMPARE(update.state().status, AppUpdateStatus::idle);
        const auto made = [&](const char* name) {
            const auto order = container.creationOrder();
            return std::find(order.begin(), order.end(), std::string(name)) != order.end();
        };
        QVERIFY(made("syncController"));
        QVERIFY(!made("connectivity"));

        root.show();
        // Right after the splash is drawn the restore ends (no token) on the sign-in screen, and a
        // connectivity change while it shows reaches the controller.
        QTRY_COMPARE_WITH_TIMEOUT(router.currentLocation(), u"/login"_s, 10000);
        QTRY_VERIFY(qobject_cast<LoginPage*>(root.routerView()->currentPage()));
        QPointer<QWidget> login = root.routerView()->currentPage();
        QTRY_VERIFY_WITH_TIMEOUT(made("connectivity"), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(update.state().status == AppUpdateStatus::failed
                                     || update.state().status == AppUpdateStatus::ready,
                                 10000);
        // The check started, ran and ended without requiring a release: the same sign-in page.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(login);
        QCOMPARE(root.routerView()->currentPage(), login.data());
    }

    void toolkitTextsAreArabic()
    {
        // qtbase_ar.qm from Qt's translations folder: the standard buttons speak Arabic.
        QVERIFY(QCoreApplication::translate("QPlatformTheme", "Cancel") != u"Cancel"_s);
    }
};

QTEST_MAIN(TestKavoApp)
#include "tst_kavo_app.moc"
