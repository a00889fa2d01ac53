// Every screen of the real client, against the stand-in, as a keyboard and a screen reader meet it:
// every Tab stop has a name, Tab is never held in one place, and no button goes without a name.

#include "e2e/e2e_client.h"
#include "e2e/e2e_routes.h"

#include "features/auth/presentation/login_page.h"
#include "shared/widgets/states/state_views.h"
#include "standin_server.h"
#include "support/accessibility_probe.h"

#include <QAccessible>
#include <QApplication>
#include <QtTest>

using namespace Qt::StringLiterals;
using kavo::standin::StandinServer;

namespace {

constexpr int kWaitMs = 15000;

// Waits until the shown screen has left its loading view (or gives up after a while: a screen that
// never loads is still walked).
void settleScreen(E2eClient& client)
{
    (void)QTest::qWaitFor([&client] {
        QWidget* top = client.router().topPage();
        if (!top)
            return false;
        for (const LoadingView* v : top->findChildren<LoadingView*>())
            if (v->isVisibleTo(top))
                return false;
        return true;
    }, 8000);
    QTest::qWait(150);
}

QString describe(const QWidget* w)
{
    return QString::fromLatin1(w->metaObject()->className()) + u" '"_s + w->objectName() + u"'"_s;
}

// Walks the focus and the tree of the window as it is now; every fault goes to `faults`.
void inspect(QWidget* window, const QString& location, QStringList& faults)
{
    window->activateWindow();
    (void)QTest::qWaitForWindowActive(window);
    bool trapped = false;
    const QList<QWidget*> stops = tabStops(window, 500, &trapped);
    if (trapped)
        faults << location + u": Tab stays on "_s + describe(QApplication::focusWidget());
    for (QWidget* stop : stops) {
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(stop);
        if (!iface || iface->text(QAccessible::Name).trimmed().isEmpty())
            faults << location + u": a Tab stop without a name: "_s + describe(stop);
    }
    const TreeReading reading = readAccessibleTree(window);
    for (const QString& b : reading.namelessButtons)
        faults << location + u": a button without a name: "_s + b;
    for (const QString& f : reading.namelessFocusable)
        faults << location + u": focusable without a name: "_s + f;
}

} // namespace

class TestE2eAccessibility : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void everyScreenNamesEveryStopAndButton()
    {
        AccessibilityProbe screenReader;
        StandinServer server;
        QVERIFY(server.listen());
        E2eClient client(server.baseUrl());
        client.start();
        client.app().resize(1000, 900);
        QTRY_VERIFY_WITH_TIMEOUT(client.page<LoginPage>() != nullptr, kWaitMs);
        E2eClient::settle();
        QStringList faults;
        inspect(&client.app(), u"/login"_s, faults);

        signInThroughForm(client, u"100"_s, u"admin"_s, u"admin123"_s);
        if (QTest::currentTestFailed())
            return;
        const QStringList locations = everyLocation(server);
        for (const QString& location : locations) {
            client.router().go(location);
            settleScreen(client);
            if (client.location() != location)
                faults << location + u": opened "_s + client.location();
            inspect(&client.app(), location, faults);
        }
        faults.removeDuplicates();
        // Each on its own line: a test's failure message is cut short.
        for (const QString& fault : std::as_const(faults))
            qWarning("%s", qPrintable(fault));
        QVERIFY2(faults.isEmpty(), qPrintable(QString::number(faults.size()) + u" faults, the first: "_s + faults.value(0)));
    }
};

QTEST_MAIN(TestE2eAccessibility)
#include "tst_e2e_accessibility.moc"
