#include "features/dashboard/dashboard_repository.h"
#include "features/dashboard/presentation/dashboard_chart_views.h"
#include "features/dashboard/presentation/dashboard_page.h"
#include "features/dashboard/presentation/dashboard_summary.h"
#include "features/dashboard/presentation/dashboard_views.h"
#include "shared/errors/error_text.h"
#include "shared/server/server_capabilities.h"
#include "shared/sync/sync_controller.h"
#include "shared/widgets/formatters.h"
#include "shared/widgets/states/section_card.h"
#include "shared/widgets/states/state_views.h"
#include "support/accessibility_probe.h"
#include "support/screen_rig.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <qcorotimer.h>

#include <algorithm>
#include <functional>

using namespace kavo;
using namespace Qt::StringLiterals;

namespace {

// What the dashboard answers; kept by the test, since the container may make the repository again.
struct Canned {
    DashboardData answer;
    QString failure;
    int calls = 0;
    bool later = false; // answers on a later turn of the event loop, as a server does
};

class CannedDashboard : public DashboardRepository {
public:
    CannedDashboard(ApiClient& api, OfflineStore& store, Canned& canned) : DashboardRepository(api, store), m_canned(canned) {}
    QCoro::Task<DashboardData> fetchDashboard() override
    {
        ++m_canned.calls;
        if (m_canned.later)
            co_await QCoro::sleepFor(std::chrono::milliseconds(1));
        if (!m_canned.failure.isEmpty())
            throw UserFacingError(m_canned.failure);
        DashboardData copy = m_canned.answer; // QCoro's co_return moves from an lvalue
        co_return copy;
    }

private:
    Canned& m_canned;
};

DashboardData data(const char* cards, const QString& company = u"شركة النور"_s, const QString& role = u"admin"_s)
{
    DashboardData d;
    d.cards = *json::parse(QByteArray(cards));
    d.companyName = company;
    d.role = role;
    return d;
}

struct DashboardRig {
    DashboardRig(const char* role, const QStringList& permissions)
    {
        rig.container.overrideWith<DashboardRepository>(dashboardRepositoryProvider, [this](ProviderContainer& c) {
            return std::make_unique<CannedDashboard>(c.read(apiClientProvider), c.read(offlineStoreProvider), canned);
        });
        repo = &canned;
        repo->answer = data("{}");
        user = ScreenRig::user(role, permissions);
    }
    void open(int width = 1000, int height = 2400)
    {
        rig.signIn(user);
        QVERIFY(QTest::qWaitFor([this] { return !rig.container.read(serverCapabilitiesProvider).state().isLoading(); }, 5000));
        page = std::make_unique<DashboardPage>(rig.context);
        page->setLayoutDirection(Qt::RightToLeft);
        page->resize(width, height);
        page->show();
        QTest::qWait(0);
        QTRY_VERIFY(page->findChild<QWidget*>(u"dashboardBody"_s));
    }
    QStringList linkRoutes() const
    {
        QStringList out;
        for (auto* t : visible<QuickLinkTile>())
            out << t->property("route").toString();
        return out;
    }
    template <class W>
    QList<W*> visible(const QString& name = {}) const
    {
        QList<W*> out;
        for (W* w : page->findChildren<W*>(name))
            if (w->isVisibleTo(page.get()))
                out << w;
        // Reading order: top to bottom, then from the right (right to left).
        std::sort(out.begin(), out.end(), [this](W* a, W* b) {
            const QPoint pa = a->mapTo(page.get(), QPoint()), pb = b->mapTo(page.get(), QPoint());
            return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() > pb.x();
        });
        return out;
    }
    QStringList labels(const QString& name = {}) const
    {
        QStringList out;
        for (const QLabel* l : visible<QLabel>(name))
            out << l->text();
        return out;
    }

    Canned canned; // outlives the rig, whose jobs may still ask for the dashboard
    ScreenRig rig;
    Canned* repo = nullptr;
    Json user;
    std::unique_ptr<DashboardPage> page;
};

// Where the parts of the first view stand on the page: the chart cards, the quick links' grid and
// each tile whose top is in the view.
QStringList placeOf(QWidget* page)
{
    QStringList out;
    const auto place = [&](const QString& name, const QWidget* w) {
        out << u"%1 at %2, %3 high, %4"_s.arg(name)
                   .arg(w->mapTo(page, QPoint()).y())
                   .arg(w->height())
                   .arg(w->isVisibleTo(page) ? u"shown"_s : u"hidden"_s);
    };
    for (const QString& name : {u"comparisonCard"_s, u"liquidityCard"_s, u"quickLinks"_s})
        if (const auto* w = page->findChild<QWidget*>(name))
            place(name, w);
    for (const QuickLinkTile* tile : page->findChildren<QuickLinkTile*>())
        if (tile->mapTo(page, QPoint()).y() < page->height())
            place(tile->property("route").toString(), tile);
    return out;
}

// The places of the first view when the greeting banner is first drawn with the answer, and how
// many times the banner is drawn.
class FirstPicture : public QObject {
public:
    FirstPicture() { qApp->installEventFilter(this); }
    ~FirstPicture() override { qApp->removeEventFilter(this); }
    QStringList places;
    int bannerPaints = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && qobject_cast<DashboardHero*>(watched)) {
            if (bannerPaints++ == 0)
                places = placeOf(static_cast<QWidget*>(watched)->window());
        }
        return false;
    }
};

// What a screen reader reads of `w` and the nodes under it, depth first: role, name and
// description of each node, indented by depth.
QStringList readOut(QWidget* w)
{
    QStringList out;
    const std::function<void(QAccessibleInterface*, int)> read = [&](QAccessibleInterface* node, int depth) {
        const QAccessible::Role role = node->role();
        const QString roleName = role == QAccessible::Client ? u"client"_s
            : role == QAccessible::Graphic                   ? u"graphic"_s
            : role == QAccessible::StaticText                ? u"text"_s
                                                             : QString::number(int(role));
        out << u"%1%2 '%3' '%4'"_s.arg(QString(depth * 2, u' '), roleName)
                   .arg(node->text(QAccessible::Name), node->text(QAccessible::Description));
        QCOMPARE(node->parent() ? node->parent()->indexOfChild(node) >= 0 : true, true);
        for (int i = 0; i < node->childCount(); ++i) {
            QAccessibleInterface* child = node->child(i);
            QCOMPARE(child->parent()->object(), node->object());
            QCOMPARE(node->indexOfChild(child), i);
            read(child, depth + 1);
        }
    };
    read(QAccessible::queryAccessibleInterface(w), 0);
    return out;
}

} // namespace

class TestDashboardPage : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void emptyCards()
    {
        DashboardRig d("user", {});
        d.repo->answer = data("{}", u"  "_s, u"Admin"_s);
        d.open();
        QCOMPARE(d.labels(u"highlightValue"_s), (QStringList{u"غير متاح"_s, u"غير متاح"_s, u"غير متاح"_s}));
        QCOMPARE(d.labels(u"greeting"_s), QStringList{u"أهلاً سارة محمود"_s});
        QCOMPARE(d.visible<SoftBadge>(u"rolePill"_s).at(0)->text(), u"مستخدم"_s);
        QVERIFY(d.visible<MetricCard>().isEmpty());
        auto bars = d.visible<ComparisonBars>();
        QCOMPARE(bars.size(), 1);
        QCOMPARE(bars[0]->shownFraction(0), 0.0);
        const QStringList all = d.labels();
        QVERIFY(all.contains(u"وصول سريع"_s));
        QVERIFY(all.contains(u"تفاصيل المؤشرات"_s));
        QVERIFY(all.contains(u"التحليل البصري"_s));
        QVERIFY(d.labels().filter(u"آخر تحديث: "_s).size() == 1);
        QVERIFY(!d.page->findChild<QWidget*>(u"syncNotice"_s));
        QVERIFY(!d.page->findChild<QWidget*>(u"olderServerNotice"_s));
    }

    // "آخر تحديث" is the time of the drawing: every redraw reads the clock, whether a resize keeps
    // the page's form, crosses into the compact one, or the synchronisation state changes.
    void everyRedrawReadsTheClock_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("resize, same form") << u"resize"_s;
        QTest::newRow("resize across 420") << u"compact"_s;
        QTest::newRow("synchronisation state") << u"sync"_s;
    }
    void everyRedrawReadsTheClock()
    {
        QFETCH(QString, change);
        DashboardRig d("user", {});
        d.open();
        QDateTime now(QDate(2025, 3, 4), QTime(10, 15));
        d.page->setClock([&now] { return now; });
        int step = 0;
        const auto redraw = [&] {
            ++step;
            if (change == u"resize"_s) {
                d.page->resize(1000 + 50 * step, 2400);
            } else if (change == u"compact"_s) {
                d.page->resize(step % 2 ? 400 : 1000, 2400);
            } else {
                d.rig.seed(makeOperation(u"sale"_s, u"s"_s + QString::number(step), u"conflict"_s, u"2024-05-01T10:00:00"_s));
                d.rig.refreshQueue();
            }
        };
        for (int i = 0; i < 2; ++i) {
            now = now.addSecs(61 * 60);
            redraw();
            QTRY_COMPARE(d.labels(u"updatedAt"_s), QStringList{u"آخر تحديث: "_s + kavo::dashboard::formatUpdateTime(now)});
        }
    }

    void cardsInOrderAndGreeting()
    {
        DashboardRig d("admin", {});
        d.repo->answer = data(R"({"zeta_count": 3, "total_cash": 1500, "sales_this_month": "200", "stock_value": null,
                                  "outstanding_receivables": {"balance": 50}})");
        d.open();
        QStringList keys;
        for (auto* card : d.visible<MetricCard>())
            keys << card->property("metricKey").toString();
        QCOMPARE(keys, (QStringList{u"total_cash"_s, u"stock_value"_s, u"sales_this_month"_s,
                                    u"outstanding_receivables"_s, u"zeta_count"_s}));
        QCOMPARE(d.labels(u"metricValue"_s),
                 (QStringList{formatCurrency(1500.0), u"غير متاح"_s, formatCurrency(200.0), formatCurrency(50.0), u"3"_s}));
        QCOMPARE(d.labels(u"highlightValue"_s), (QStringList{formatCurrency(1500.0), formatCurrency(50.0), u"غير متاح"_s}));
        QCOMPARE(d.labels(u"greeting"_s), QStringList{u"أهلاً شركة النور"_s});
        QCOMPARE(d.visible<SoftBadge>(u"rolePill"_s).at(0)->text(), u"مدير النظام"_s);
        // Two metric columns at this width, the first card at the right.
        const auto cards = d.visible<MetricCard>();
        QCOMPARE(cards[0]->y(), cards[1]->y());
        QVERIFY(cards[0]->x() > cards[1]->x());
        QCOMPARE(cards[0]->width(), cards[1]->width());
    }

    // Below the view the metric cards come right after the first picture: the same cards, in the
    // same order and columns as when they show in it.
    void metricCardsBelowTheViewComeRightAfter()
    {
        DashboardRig d("admin", {});
        d.repo->answer = data(R"({"zeta_count": 3, "total_cash": 1500, "sales_this_month": "200"})");
        d.open(1000, 600);
        QTRY_COMPARE(d.visible<MetricCard>().size(), 3);
        QStringList keys;
        for (auto* card : d.visible<MetricCard>())
            keys << card->property("metricKey").toString();
        QCOMPARE(keys, (QStringList{u"total_cash"_s, u"sales_this_month"_s, u"zeta_count"_s}));
        const auto cards = d.visible<MetricCard>();
        QCOMPARE(cards[0]->y(), cards[1]->y());
        QVERIFY(cards[0]->x() > cards[1]->x());
    }

    // A view that ends inside the metric grid: its first rows come with the first picture, the
    // others right after it, and all stand where they stand when the whole grid shows at once.
    void metricRowsCutByTheViewEndAsAWholeGrid()
    {
        const char* cards = R"({"zeta_count": 3, "total_cash": 1500, "sales_this_month": "200", "stock_value": 9,
                               "outstanding_receivables": {"balance": 50}})";
        // Each card's key with its row and column; and the rows follow one another 14 apart, each as
        // tall as its tallest card.
        const auto placed = [](DashboardRig& d) {
            QStringList out;
            auto* grid = d.page->findChild<QWidget*>(u"metricGrid"_s);
            const auto cardsShown = d.visible<MetricCard>();
            int row = -1, column = 0, rowTop = -1, rowBottom = 0;
            for (auto* card : cardsShown) {
                const QRect r(card->mapTo(grid, QPoint()), card->size());
                if (r.top() != rowTop) {
                    if (row >= 0 && r.top() != rowBottom + kavo::dashboard::metricGap)
                        return QStringList{u"row %1 at %2, not %3"_s.arg(row + 1).arg(r.top()).arg(
                            rowBottom + kavo::dashboard::metricGap)};
                    ++row;
                    column = 0;
                    rowTop = r.top();
                }
                rowBottom = std::max(rowBottom, r.bottom() + 1);
                out << u"%1 %2:%3"_s.arg(card->property("metricKey").toString()).arg(row).arg(column++);
            }
            return out;
        };
        DashboardRig whole("admin", {});
        whole.repo->answer = data(cards);
        whole.open(1000, 3000);
        QTRY_COMPARE(whole.visible<MetricCard>().size(), 5);
        const auto expected = placed(whole);
        auto* grid = whole.page->findChild<QWidget*>(u"metricGrid"_s);
        // The view's end falls inside the first row.
        const int top = grid->mapTo(whole.page.get(), QPoint()).y();
        QVERIFY(top > 0);

        DashboardRig cut("admin", {});
        cut.repo->answer = data(cards);
        cut.open(1000, top + 40);
        QTRY_COMPARE(cut.visible<MetricCard>().size(), 5);
        QTRY_COMPARE(placed(cut), expected);
        QCOMPARE(expected.size(), 5);
    }

    // A view that ends inside the quick links: the tiles below it come right after the first
    // picture, all of them, where they stand when the whole grid shows at once, and Tab still
    // goes through them in reading order from the control before the grid.
    void quickLinkRowsCutByTheViewEndAsAWholeGrid()
    {
        // Each tile's route with its row and column (the shorter page has a scroll bar, so its grid
        // is a little narrower); then the routes in the order Tab reaches them.
        const auto placed = [](DashboardRig& d) {
            QStringList out;
            int row = -1, column = 0, rowTop = -1;
            for (auto* tile : d.visible<QuickLinkTile>()) {
                const int top = tile->mapTo(d.page.get(), QPoint()).y();
                if (top != rowTop) {
                    ++row;
                    column = 0;
                    rowTop = top;
                }
                out << u"%1 %2:%3"_s.arg(tile->property("route").toString()).arg(row).arg(column++);
            }
            return out;
        };
        const auto tabOrder = [](DashboardRig& d) {
            const auto tiles = d.visible<QuickLinkTile>();
            QStringList out;
            QWidget* w = tiles.value(0);
            for (int i = 0; w && i < tiles.size(); ++i, w = w->nextInFocusChain()) {
                while (w && w->focusPolicy() == Qt::NoFocus)
                    w = w->nextInFocusChain();
                if (w)
                    out << w->property("route").toString();
            }
            return out;
        };
        DashboardRig whole("admin", {});
        whole.open(1000, 3000);
        const auto tiles = whole.visible<QuickLinkTile>();
        QVERIFY(tiles.size() > 4);
        const auto expected = placed(whole);
        QStringList routes;
        for (auto* tile : tiles)
            routes << tile->property("route").toString();
        QCOMPARE(tabOrder(whole), routes);
        // The view's end falls inside the second row.
        const int secondRow = tiles.at(4)->mapTo(whole.page.get(), QPoint()).y();
        QWidget* before = tiles.at(0)->previousInFocusChain();
        while (before->focusPolicy() == Qt::NoFocus)
            before = before->previousInFocusChain();

        DashboardRig cut("admin", {});
        cut.open(1000, secondRow + 20);
        QTRY_COMPARE(cut.visible<QuickLinkTile>().size(), tiles.size());
        QTRY_COMPARE(placed(cut), expected);
        QCOMPARE(tabOrder(cut), routes);
        QWidget* cutBefore = cut.visible<QuickLinkTile>().at(0)->previousInFocusChain();
        while (cutBefore->focusPolicy() == Qt::NoFocus)
            cutBefore = cutBefore->previousInFocusChain();
        QCOMPARE(cutBefore->objectName(), before->objectName());
        QCOMPARE(cutBefore->metaObject()->className(), before->metaObject()->className());
    }

    void quickLinksFollowRightsAndNavigate_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QStringList>("permissions");
        QTest::addColumn<QStringList>("routes");
        QTest::addColumn<QString>("tapped");
        QTest::addColumn<QString>("pushed");
        QTest::newRow("plain user") << u"user"_s << QStringList{} << QStringList{u"/sync"_s, u"/chat"_s, u"/profile"_s}
                                    << u"/chat"_s << u"/chat"_s;
        QTest::newRow("expense creator") << u"user"_s << QStringList{u"expenses.create"_s, u"cash.view"_s}
                                         << QStringList{u"/sync"_s, u"/cash"_s, u"/expenses"_s, u"/chat"_s, u"/profile"_s}
                                         << u"/expenses"_s << u"/expenses/new"_s;
        QTest::newRow("expense viewer") << u"user"_s << QStringList{u"expenses.view"_s}
                                        << QStringList{u"/sync"_s, u"/expenses"_s, u"/chat"_s, u"/profile"_s}
                                        << u"/expenses"_s << u"/expenses"_s;
    }
    void quickLinksFollowRightsAndNavigate()
    {
        QFETCH(QString, role);
        QFETCH(QStringList, permissions);
        QFETCH(QString, tapped);
        DashboardRig d(role.toLatin1().constData(), permissions);
        d.open();
        QTEST(d.linkRoutes(), "routes");
        for (auto* tile : d.visible<QuickLinkTile>()) {
            if (tile->property("route").toString() != tapped)
                continue;
            // As a screen reader presses it.
            QAccessible::queryAccessibleInterface(tile)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        }
        QTRY_COMPARE(d.rig.navigator.pushed.size(), 1);
        QTEST(d.rig.navigator.pushed.at(0), "pushed");
        QCOMPARE(d.repo->calls, 2); // the synchronisation's refresh and the page's one load
    }

    // A screen reader reads each metric card, and each piece in it, as before: the card named by
    // its title with its value, then the icon, the title, the explanation, the value and the hint.
    void metricCardsReadOut_data()
    {
        QTest::addColumn<QByteArray>("cards");
        QTest::addColumn<QStringList>("read");
        const QString cash = formatCurrency(1500.0);
        QTest::newRow("cash, with its hint")
            << QByteArray(R"({"total_cash": 1500})")
            << QStringList{u"client 'النقدية المتاحة' '%1'"_s.arg(cash),
                           u"  graphic '' ''"_s,
                           u"  text 'النقدية المتاحة' ''"_s,
                           u"  client 'إجمالي الرصيد النقدي المتاح الآن في الصناديق.' ''"_s,
                           u"  text '%1' ''"_s.arg(cash),
                           u"  text 'هذا الرقم يساعدك تعرف السيولة الحالية بسرعة.' ''"_s};
        QTest::newRow("a count, no hint")
            << QByteArray(R"({"zeta_count": 3})")
            << QStringList{u"client 'zeta count' '3'"_s, u"  graphic '' ''"_s, u"  text 'zeta count' ''"_s,
                           u"  client 'بيان إضافي قادم من النظام.' ''"_s, u"  text '3' ''"_s};
    }

    void metricCardsReadOut()
    {
        QFETCH(QByteArray, cards);
        AccessibilityProbe probe;
        DashboardRig d("admin", {});
        d.repo->answer = data(cards.constData());
        d.open();
        QTRY_COMPARE(d.visible<MetricCard>().size(), 1);
        MetricCard* card = d.visible<MetricCard>().at(0);
        QTEST(readOut(card), "read");
    }

    // The cards draw their texts with shared labels: drawing them, or laying them out again, tells a
    // screen reader nothing.
    void drawingMetricCardsAnnouncesNothing()
    {
        AccessibilityProbe probe;
        DashboardRig d("admin", {});
        d.repo->answer = data(R"({"total_cash": 1500, "zeta_count": 3})");
        d.open();
        QTRY_COMPARE(d.visible<MetricCard>().size(), 2);
        probe.clear();
        for (MetricCard* card : d.visible<MetricCard>())
            (void)card->grab();
        // Laid out at new widths, the texts are measured again.
        d.page->resize(733, 2400);
        QTest::qWait(50);
        d.page->resize(1210, 2400);
        QTest::qWait(50);
        QCOMPARE(probe.count(QAccessible::NameChanged), 0);
    }

    void syncNoticeWithConflict()
    {
        DashboardRig d("user", {});
        d.rig.storeSession(d.user);
        d.rig.seed(makeOperation(u"sale"_s, u"s1"_s, u"queued"_s, u"2024-05-01T10:00:00"_s));
        d.rig.seed(makeOperation(u"sale"_s, u"s2"_s, u"conflict"_s, u"2024-05-01T11:00:00"_s, 1, u"x"_s));
        // The replay of the queued one fails for lack of a route, so both stay queued.
        d.open();
        QTRY_COMPARE(d.labels(u"syncNoticeTitle"_s), QStringList{u"هناك عمليات تحتاج مراجعة"_s});
        QCOMPARE(d.visible<SoftBadge>(u"linkBadge"_s).at(0)->text(), u"2 عملية"_s);
        QVERIFY(d.labels().contains(u"إدارة التعارضات والعمليات المحلية"_s) ||
                d.visible<QuickLinkTile>().at(0)->accessibleDescription().startsWith(u"إدارة التعارضات والعمليات المحلية"_s));
        QTest::mouseClick(d.visible<QPushButton>(u"openSyncButton"_s).at(0), Qt::LeftButton);
        QCOMPARE(d.rig.navigator.pushed, QStringList{u"/sync"_s});
    }

    void olderServerNotice()
    {
        DashboardRig d("admin", {});
        d.rig.server.on("GET", "/settings", FakeResponse::failure(404, u"المسار المطلوب غير موجود."_s));
        d.open();
        QTRY_VERIFY(d.page->findChild<QWidget*>(u"olderServerNotice"_s));
        QVERIFY(d.labels().contains(u"الخادم يعمل بنسخة أقدم من mobile-api. بعض الوحدات مخفية مؤقتًا حتى يتم تحديث ملفات السيرفر."_s));
        QVERIFY(!d.linkRoutes().contains(u"/settings"_s));
        QVERIFY(d.linkRoutes().contains(u"/logs"_s));
        QVERIFY(d.linkRoutes().contains(u"/cash"_s));
    }

    void failureThenRetry()
    {
        DashboardRig d("user", {});
        d.rig.signIn(d.user);
        d.repo->failure = u"تعذر الاتصال بالخادم"_s;
        d.page = std::make_unique<DashboardPage>(d.rig.context);
        d.page->show();
        QTRY_VERIFY(qobject_cast<ErrorView*>(d.page->body()));
        QVERIFY(d.labels().contains(u"تعذر الاتصال بالخادم"_s));
        d.repo->failure.clear();
        d.repo->answer = data(R"({"total_cash": 5})");
        static_cast<ErrorView*>(d.page->body())->retryButton()->click();
        QTRY_COMPARE(d.labels(u"highlightValue"_s).value(0), formatCurrency(5.0));
    }

    // The first picture of an answer that arrives while the loading view shows holds the charts
    // and the quick links where they stay: the rows made after it go below the view, without
    // moving or drawing again what is in it.
    void firstPictureStaysAsDrawn()
    {
        DashboardRig d("admin", {});
        d.repo->answer = data(R"({"zeta_count": 3, "total_cash": 1500, "sales_this_month": "200", "stock_value": 9,
                               "outstanding_receivables": {"balance": 50}})");
        d.repo->later = true;
        FirstPicture first;
        d.open(1000, 900);
        QTRY_COMPARE(d.visible<MetricCard>().size(), 5);
        QTRY_VERIFY(first.bannerPaints > 0);
        QTest::qWait(50);
        const QStringList now = placeOf(d.page.get());
        QVERIFY(now.value(0).startsWith(u"comparisonCard"_s) && now.value(0).endsWith(u"shown"_s));
        QCOMPARE(first.places, now);
        QCOMPARE(first.bannerPaints, 1);
    }

    void barsGrowOnceAndRedrawsDoNotRestart()
    {
        DashboardRig d("user", {});
        d.repo->answer = data(R"({"sales_this_month": 100, "purchases_this_month": 50, "monthly_expenses": -20})");
        d.open();
        ComparisonBars* bars = d.visible<ComparisonBars>().at(0);
        QVERIFY(bars->shownFraction(0) < 1.0);
        QTRY_COMPARE(bars->shownFraction(0), 1.0);
        QCOMPARE(bars->shownFraction(1), 0.5);
        QCOMPARE(bars->shownFraction(2), 0.0);
        // A change of a watched state (one more queued sale) draws the page again from the same
        // answer; the bars do not start again.
        QWidget* before = d.page->body();
        d.rig.seed(makeOperation(u"sale"_s, u"op-1"_s, u"queued"_s, u"2026-01-01T10:00:00"_s));
        d.rig.refreshQueue();
        QTRY_VERIFY(d.page->body() != before);
        QCOMPARE(d.visible<ComparisonBars>().value(0), bars);
        QCOMPARE(bars->shownFraction(0), 1.0);
        QCOMPARE(d.repo->calls, 2);
    }

    void chartsPlacedByWidth_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("sideBySide");
        QTest::addColumn<bool>("compact");
        QTest::newRow("920") << 920 << true << false;
        QTest::newRow("919") << 919 << false << false;
        QTest::newRow("419") << 419 << false << true;
    }
    void chartsPlacedByWidth()
    {
        QFETCH(int, width);
        const std::vector<dashboard::ChartDatum> ring{{u"نقدية"_s, 300, 0xFF0F5F52}, {u"تحصيلات"_s, 100, 0xFF486581}};
        VisualAnalyticsSection section({}, ring, QElapsedTimer());
        section.setLayoutDirection(Qt::RightToLeft);
        section.resize(width, 900);
        section.show();
        QTest::qWait(0);
        QTEST(section.sideBySide(), "sideBySide");
        QTEST(section.compact(), "compact");
        QWidget* bar = section.findChild<QWidget*>(u"comparisonCard"_s);
        QWidget* liquidity = section.findChild<QWidget*>(u"liquidityCard"_s);
        if (section.sideBySide()) {
            QCOMPARE(bar->y(), liquidity->y());
            QVERIFY(bar->x() > liquidity->x()); // the first card at the reading start
        } else {
            QVERIFY(bar->y() < liquidity->y());
        }
        // The ring stands at the reading start, its legend beside it.
        auto* ringWidget = section.findChild<LiquidityRing*>();
        QWidget* legend = section.findChild<QWidget*>(u"ringLegend"_s);
        QVERIFY(ringWidget->mapTo(&section, QPoint()).x() > legend->mapTo(&section, QPoint()).x());
        QCOMPARE(ringWidget->width(), section.compact() ? 128 : 170);
    }

    void ringRepaintsOnlyWhenItChanges()
    {
        LiquidityRing ring({{u"نقدية"_s, 1, 1}}, 170);
        ring.show();
        QTRY_VERIFY(ring.paints() > 0);
        const int painted = ring.paints();
        ring.setData({{u"أخرى"_s, 1, 1}}); // only the label differs
        QTest::qWait(30);
        QCOMPARE(ring.paints(), painted);
        ring.setData({{u"أخرى"_s, 2, 1}});
        QTRY_VERIFY(ring.paints() > painted);
    }
};

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setLayoutDirection(Qt::RightToLeft);
    TestDashboardPage test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_dashboard_page.moc"
