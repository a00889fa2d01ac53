// A screen reader reading the whole accessibility tree, again and again, while the client goes
// through every screen, lists are drawn anew and release rows, snack bars come and go, and the
// session changes under loaded screens. Run it in the sanitizer build: a read of a widget that is
// gone or half built shows there.

#include "e2e/e2e_client.h"
#include "e2e/e2e_routes.h"

#include "features/auth/presentation/login_page.h"
#include "shared/async/fire_and_forget.h"
#include "shared/widgets/long_list.h"
#include "shared/widgets/snack_bar.h"
#include "shared/widgets/states/state_views.h"
#include "standin_server.h"
#include "support/accessibility_probe.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QScrollBar>
#include <QTimer>
#include <QtTest>

using namespace Qt::StringLiterals;
using kavo::standin::StandinServer;

namespace {

constexpr int kWaitMs = 20000;

// A screen reader's client: every few milliseconds it reads the tree from the window down, and
// first asks again for every node it was handed last time, by its id, as a client holding object
// paths does.
class TreeReader : public QObject {
public:
    explicit TreeReader(QWidget* window) : m_window(window)
    {
        connect(&m_timer, &QTimer::timeout, this, [this] { readOnce(); });
        m_timer.start(8);
    }

    int readings() const { return m_readings; }
    QStringList faults() const { return m_faults; }

    void readOnce()
    {
        if (!m_window)
            return;
        for (const auto& [id, object] : std::as_const(m_known)) {
            QAccessibleInterface* iface = QAccessible::accessibleInterface(id);
            if (!iface)
                continue;
            // An id of a widget that is gone must lead nowhere.
            if (!object && iface->object()) {
                m_faults << u"an interface outlived its widget"_s;
                continue;
            }
            if (!iface->isValid())
                continue;
            (void)iface->text(QAccessible::Name);
            (void)iface->role();
            (void)iface->state();
            if (QAccessibleInterface* parent = iface->parent())
                (void)parent->childCount();
        }
        const TreeReading reading = readAccessibleTree(m_window, 6000);
        m_known = reading.ids;
        ++m_readings;
    }

private:
    QPointer<QWidget> m_window;
    QTimer m_timer;
    QList<QPair<QAccessible::Id, QPointer<QObject>>> m_known;
    int m_readings = 0;
    QStringList m_faults;
};

void spin(int ms) { QTest::qWait(ms); }

void waitForScreen(E2eClient& client)
{
    (void)QTest::qWaitFor([&client] {
        QWidget* top = client.router().topPage();
        if (!top)
            return false;
        for (const LoadingView* v : top->findChildren<LoadingView*>())
            if (v->isVisibleTo(top))
                return false;
        return true;
    }, 4000);
}

// What a user does on a screen that changes its tree: snack bars, a redraw, the chips, scrolling a
// long list to its end and back.
void stir(E2eClient& client)
{
    QWidget* top = client.router().topPage();
    if (!top)
        return;
    kavo::showSnackBar(top, u"تم حفظ التحويل."_s, 30);
    kavo::showSnackBar(top, u"تعذر الاتصال بالخادم."_s, 30);
    QPointer<QWidget> page(top);
    QTest::keyClick(top, Qt::Key_F5);
    spin(20);
    if (!page)
        return;
    // Each click may draw the list anew, and a wait lets the old widgets go: hold them weakly.
    QList<QPointer<QAbstractButton>> chips;
    for (QAbstractButton* chip : page->findChildren<QAbstractButton*>(u"filterChip"_s))
        chips << chip;
    for (const QPointer<QAbstractButton>& chip : std::as_const(chips)) {
        if (!page || !chip || !chip->isVisibleTo(page))
            continue;
        chip->click();
        spin(5);
    }
    if (!page)
        return;
    QList<QPointer<LongList>> lists;
    for (LongList* list : page->findChildren<LongList*>())
        lists << list;
    for (const QPointer<LongList>& list : std::as_const(lists)) {
        if (!list)
            continue;
        list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
        spin(15);
        if (!list)
            continue;
        list->verticalScrollBar()->setValue(0);
        spin(15);
    }
}

void signOut(E2eClient& client)
{
    kavo::fireAndForget(client.auth().logout());
    (void)QTest::qWaitFor([&client] { return client.page<LoginPage>() != nullptr; }, kWaitMs);
}

} // namespace

class TestE2eAccessibilityStress : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void readingTheTreeWhileEveryScreenComesAndGoes()
    {
        AccessibilityProbe screenReader;
        StandinServer server;
        QVERIFY(server.listen());
        E2eClient client(server.baseUrl());
        client.start();
        client.app().resize(1000, 900);
        TreeReader reader(&client.app());

        signInThroughForm(client, u"100"_s, u"admin"_s, u"admin123"_s, kWaitMs);
        if (QTest::currentTestFailed())
            return;
        const QStringList locations = everyLocation(server);
        for (int round = 0; round < 2; ++round) {
            for (const QString& location : locations) {
                client.router().go(location);
                spin(round == 0 ? 1 : 40); // the first round reads screens while they load
                waitForScreen(client);
                stir(client);
            }
            // Pages dropped by a session change, one of them while it loads.
            client.router().go(u"/settings"_s);
            spin(5);
            signOut(client);
            signInThroughForm(client, u"100"_s, u"admin"_s, u"admin123"_s, kWaitMs);
            if (QTest::currentTestFailed())
                return;
        }
        // The sales user, whose shell has fewer entries: the bar is built anew.
        client.router().go(u"/sales"_s);
        waitForScreen(client);
        signOut(client);
        signInThroughForm(client, u"100"_s, u"sales"_s, u"sales123"_s, kWaitMs);
        for (const QString& location : {u"/sales"_s, u"/clients"_s, u"/products"_s, u"/profile"_s}) {
            client.router().go(location);
            waitForScreen(client);
            stir(client);
        }
        spin(100);
        qInfo("%d readings of the tree, %d accessibility events", reader.readings(), int(screenReader.events().size()));
        QVERIFY(reader.readings() > 100);
        QVERIFY2(reader.faults().isEmpty(), qPrintable(reader.faults().join(u'\n')));
        QVERIFY(screenReader.count(QAccessible::Alert) > 0);
    }
};

QTEST_MAIN(TestE2eAccessibilityStress)
#include "tst_e2e_accessibility_stress.moc"
