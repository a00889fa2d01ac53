/*
 * Runs the profile page against a rig with a fake server and checks the texts, badges, links and
 * clicks a user would meet. Tests prepare the session, server answers and queue on the rig first,
 * then open the page and read its widget tree back through the small helpers below. What the page
 * offers also depends on a server probe that finishes later, so tests that check links wait for
 * it. Widgets are found by object name and texts are compared word for word, so renaming either
 * breaks these tests.
 */
#include "features/auth/presentation/profile_page.h"
#include "shared/server/server_capabilities.h"
#include "shared/session/auth_controller.h"
#include "shared/sync/sync_controller.h"
#include "shared/widgets/states/page_intro_card.h"
#include "shared/widgets/states/progress_insight_card.h"
#include "shared/widgets/states/section_card.h"
#include "shared/widgets/states/state_views.h"
#include "support/screen_rig.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QString kMissing = u"المسار المطلوب غير موجود."_s;

// The zero wait lets events already posted to the page run before a test looks at it. The page is
// built on the rig's context, so the rig must be declared first: locals are destroyed in reverse
// order and the page then goes before it.
std::unique_ptr<ProfilePage> openPage(ScreenRig& rig)
{
    auto page = std::make_unique<ProfilePage>(rig.context);
    page->resize(900, 1800);
    page->show();
    QTest::qWait(0);
    return page;
}

// Spins the event loop for up to ten seconds until the probe holds a value. A timeout returns
// false, so callers wrap it in QVERIFY.
bool probed(ScreenRig& rig)
{
    auto& probe = rig.container.read(serverCapabilitiesProvider);
    return QTest::qWaitFor([&] { return probe.state().phase == ServerCapabilitiesState::Phase::value; }, 10000);
}

// Collects descendants that are not hidden, themselves or through a parent, relative to their
// window. An empty name matches widgets of any name. The order of findChildren is kept, and the
// list comparisons below depend on it.
template <class W>
QList<W*> shown(const QWidget* page, const QString& name = {})
{
    QList<W*> out;
    for (W* w : page->findChildren<W*>(name))
        if (w->isVisibleTo(page->window()))
            out << w;
    return out;
}

QStringList texts(const QWidget* page)
{
    QStringList out;
    for (const QLabel* l : shown<QLabel>(page))
        out << l->text();
    return out;
}

// Takes any widget, so a test can read the badges of one card without those of the rest of the
// page.
QStringList badges(const QWidget* w)
{
    QStringList out;
    for (const SoftBadge* b : shown<SoftBadge>(w))
        out << b->text();
    return out;
}

// The route is read from a dynamic property of the tile. A tile without it would add an empty
// string, which fails the comparison instead of being skipped.
QStringList linkRoutes(const QWidget* page)
{
    QStringList out;
    for (const QPushButton* b : shown<QPushButton>(page, u"accountActionTile"_s))
        out << b->property("route").toString();
    return out;
}

} // namespace

class TestProfilePage : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void withoutUserOnlyLoading()
    {
        ScreenRig rig;
        rig.signedOut();
        auto page = openPage(rig);
        QCOMPARE(shown<LoadingView>(page.get()).size(), 1);
        QVERIFY(texts(page.get()).contains(u"جاري تحميل الحساب..."_s));
        QVERIFY(shown<PageIntroCard>(page.get()).isEmpty());
        QVERIFY(shown<QPushButton>(page.get(), u"signOutButton"_s).isEmpty());
    }

    // The role alone opens everything here: the user holds no permission keys, so the count and
    // the bar stay at zero, yet the caption, badges and links are those of broad access.
    void adminWithoutKeys()
    {
        ScreenRig rig;
        rig.signIn(ScreenRig::user("admin", {}, ""));
        QVERIFY(probed(rig));
        auto page = openPage(rig);
        const QStringList labels = texts(page.get());
        QVERIFY(labels.contains(u"0 صلاحية"_s));
        QVERIFY(labels.contains(u"هذا الحساب لديه صلاحيات تشغيلية أو إدارية واسعة."_s));
        QVERIFY(labels.contains(u"—"_s)); // the empty full name in the data card
        QCOMPARE(shown<ProgressBar>(page.get()).first()->fraction(), 0.0);
        QVERIFY(shown<QWidget>(page.get(), u"permissionBadges"_s).isEmpty());
        QVERIFY(shown<QWidget>(page.get(), u"syncStatusCard"_s).isEmpty()); // empty queue
        QVERIFY(shown<QWidget>(page.get(), u"partialServerNotice"_s).isEmpty());
        QCOMPARE(linkRoutes(page.get()), (QStringList{u"/sync"_s, u"/cash"_s, u"/suppliers"_s, u"/employees"_s,
                                                      u"/expenses"_s, u"/reports"_s, u"/chat"_s, u"/settings"_s,
                                                      u"/logs"_s}));
        const QStringList summary = badges(page.get());
        QVERIFY(summary.contains(u"admin"_s));
        QVERIFY(summary.contains(u"وصول للصندوق"_s));
        QVERIFY(summary.contains(u"تقارير متاحة"_s));
    }

    // Of the keys key.0 to key.19, only key.0 to key.11 appear as badges, while the label still
    // counts all 20 and the bar stops at 1.0.
    void manyKeysShowTheFirstTwelve()
    {
        QStringList keys;
        for (int i = 0; i < 20; ++i)
            keys << u"key.%1"_s.arg(i);
        ScreenRig rig;
        rig.signIn(ScreenRig::user("cashier", keys));
        auto page = openPage(rig);
        QVERIFY(texts(page.get()).contains(u"20 صلاحية"_s));
        QCOMPARE(shown<ProgressBar>(page.get()).first()->fraction(), 1.0);
        const auto flows = shown<QWidget>(page.get(), u"permissionBadges"_s);
        QCOMPARE(flows.size(), 1);
        QCOMPARE(badges(flows.first()), keys.mid(0, 12));
        QVERIFY(texts(page.get()).contains(u"هذا الحساب يعمل ضمن نطاق تشغيلي محدود."_s));
        QVERIFY(badges(page.get()).contains(u"بدون صندوق"_s));
        QVERIFY(badges(page.get()).contains(u"تقارير غير متاحة"_s));
    }

    // The user does hold the supplier right, so only the 404 from the server can explain the
    // missing link. The answer is set before sign-in, to be in place when the probe asks.
    void olderServerHidesItsMissingModules()
    {
        ScreenRig rig;
        rig.server.on("GET", "/suppliers", FakeResponse::failure(404, kMissing));
        rig.signIn(ScreenRig::user("cashier", {u"suppliers.manage"_s}));
        auto page = openPage(rig);
        QVERIFY(probed(rig));
        // The page follows the probe's answer without being opened again.
        QVERIFY(QTest::qWaitFor([&] { return !shown<QWidget>(page.get(), u"partialServerNotice"_s).isEmpty(); }, 3000));
        QCOMPARE(linkRoutes(page.get()), (QStringList{u"/sync"_s, u"/chat"_s}));
        QVERIFY(texts(page.get()).contains(
            u"الخادم الحالي أقدم من نسخة التطبيق، لذلك تم إخفاء الوحدات غير المرفوعة عليه."_s));
    }

    // The same three routes are expected from the tiles and from the navigator, in click order.
    // The second list, gone, must stay empty, so a link adds a page and does not use the other
    // kind of navigation.
    void linksPushTheirRoutes()
    {
        ScreenRig rig;
        rig.signIn(ScreenRig::user("cashier", {u"expenses.create"_s}));
        QVERIFY(probed(rig));
        auto page = openPage(rig);
        QCOMPARE(linkRoutes(page.get()), (QStringList{u"/sync"_s, u"/expenses/new"_s, u"/chat"_s}));
        for (QPushButton* tile : shown<QPushButton>(page.get(), u"accountActionTile"_s))
            QTest::mouseClick(tile, Qt::LeftButton);
        QCOMPARE(rig.navigator.pushed, (QStringList{u"/sync"_s, u"/expenses/new"_s, u"/chat"_s}));
        QVERIFY(rig.navigator.gone.isEmpty());
    }

    // Both conflicts are seeded before sign-in and the page opens last, so the card is expected at
    // once, without a wait. Its waiting badge appears even with a count of 0.
    void syncCardFollowsTheQueue()
    {
        ScreenRig rig;
        rig.storeSession(ScreenRig::user("cashier", {}));
        rig.seed(makeOperation(u"sale"_s, u"c1"_s, u"conflict"_s, u"2024-05-01T10:00:00"_s, 1, u"تعارض"_s));
        rig.seed(makeOperation(u"sale"_s, u"c2"_s, u"conflict"_s, u"2024-05-01T11:00:00"_s, 1, u"تعارض"_s));
        rig.signIn(ScreenRig::user("cashier", {}));
        auto page = openPage(rig);
        const auto cards = shown<QWidget>(page.get(), u"syncStatusCard"_s);
        QCOMPARE(cards.size(), 1);
        QCOMPARE(badges(cards.first()), (QStringList{u"بانتظار الرفع 0"_s, u"تعارضات 2"_s}));
        QTest::mouseClick(shown<QPushButton>(page.get(), u"openSyncCenterButton"_s).first(), Qt::LeftButton);
        QCOMPARE(rig.navigator.pushed, QStringList{u"/sync"_s});
    }

    // One click is enough, with no question in between. The session changes first and the page
    // follows, so each is waited for separately.
    void signOutAtOnce()
    {
        ScreenRig rig;
        rig.signIn(ScreenRig::user("cashier", {}));
        auto page = openPage(rig);
        QTest::mouseClick(shown<QPushButton>(page.get(), u"signOutButton"_s).first(), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return rig.auth().state().status == SessionStatus::unauthenticated; }, 5000));
        QVERIFY(QTest::qWaitFor([&] { return !shown<LoadingView>(page.get()).isEmpty(); }, 2000));
    }
};

QTEST_MAIN(TestProfilePage)
#include "tst_profile_page.moc"
