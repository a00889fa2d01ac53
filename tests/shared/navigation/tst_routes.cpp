/*
 * Checks the navigation rules as plain functions, without a router or a page. The redirect tests
 * go from one step, redirectFor(), to the whole chain, resolveRedirects(), and then to its limit
 * with a rule made up for the purpose. The others run on routeTable(), the app's own table: they
 * look up which pattern a location matches, which stack of parents it opens and whether its id is
 * a whole number. A change to that table can therefore fail tests here without any change to the
 * matching code.
 */
#include "app/app_routes.h"
#include "shared/navigation/redirect_rule.h"
#include "shared/navigation/route_match.h"
#include "shared/navigation/route_table.h"

#include <QTest>

using namespace kavo::nav;
using namespace Qt::StringLiterals;

// QTest keeps the column values by meta type, so both enums are declared here for addColumn() and
// QFETCH. The macro specialises a template, so it must stand at global scope, ahead of the class
// that uses it.
Q_DECLARE_METATYPE(SessionStatus)
Q_DECLARE_METATYPE(AppUpdateStatus)

class TestRoutes : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each row is a single step of the rule. The groups follow its precedence: the required update
    // first, then leaving the gate, then a session still being decided, then signed out and signed
    // in.
    void redirect_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<SessionStatus>("session");
        QTest::addColumn<AppUpdateStatus>("update");
        QTest::addColumn<QString>("expected"); // empty = stay
        const auto init = SessionStatus::initializing;
        const auto submit = SessionStatus::submitting;
        const auto out = SessionStatus::unauthenticated;
        const auto in = SessionStatus::authenticated;
        const auto required = AppUpdateStatus::required;
        const auto ready = AppUpdateStatus::ready;
        // A null string, the same value that redirect() puts in place of an empty optional. A row
        // that expects to stay therefore fails if the rule answers with the current location
        // instead of with nothing.
        const QString stay;
        // A required release wins over every session state.
        QTest::newRow("required: splash goes to the gate") << u"/splash"_s << init << required << u"/force-update"_s;
        QTest::newRow("required: signed out stays off the sign-in") << u"/login"_s << out << required << u"/force-update"_s;
        QTest::newRow("required: signed in stays off the dashboard") << u"/dashboard"_s << in << required << u"/force-update"_s;
        QTest::newRow("required: gate stays") << u"/force-update"_s << out << required << stay;
        QTest::newRow("required: gate with a query stays") << u"/force-update?x=1"_s << in << required << stay;
        // The gate without a required release leads by the session.
        QTest::newRow("gate while restoring") << u"/force-update"_s << init << ready << u"/splash"_s;
        // Submitting is treated like initializing: both wait on the splash. The update states in
        // this group (ready, checking, failed, idle) show that only a required update holds the
        // gate.
        QTest::newRow("gate while signing in") << u"/force-update"_s << submit << AppUpdateStatus::checking << u"/splash"_s;
        QTest::newRow("gate signed in") << u"/force-update"_s << in << AppUpdateStatus::failed << u"/dashboard"_s;
        QTest::newRow("gate signed out") << u"/force-update"_s << out << AppUpdateStatus::idle << u"/login"_s;
        // Splash while the session is being decided.
        QTest::newRow("restoring stays on splash") << u"/splash"_s << init << AppUpdateStatus::idle << stay;
        QTest::newRow("restoring leaves a screen") << u"/sales/3"_s << init << ready << u"/splash"_s;
        QTest::newRow("signing in leaves the sign-in") << u"/login"_s << submit << ready << u"/splash"_s;
        // Then sign-in.
        QTest::newRow("signed out goes to sign-in") << u"/dashboard"_s << out << ready << u"/login"_s;
        QTest::newRow("signed out leaves splash") << u"/splash"_s << out << ready << u"/login"_s;
        QTest::newRow("signed out stays on sign-in") << u"/login"_s << out << ready << stay;
        QTest::newRow("sign-in with a query stays") << u"/login?next=1"_s << out << ready << stay;
        // Then the dashboard.
        QTest::newRow("signed in leaves splash") << u"/splash"_s << in << ready << u"/dashboard"_s;
        QTest::newRow("signed in leaves sign-in") << u"/login"_s << in << ready << u"/dashboard"_s;
        QTest::newRow("signed in stays on a screen") << u"/sales/12/edit"_s << in << ready << stay;
        // An unknown location is no matter for the redirects; it passes through unchanged, and
        // finding no route for it is left to the matcher.
        QTest::newRow("signed in, unknown location stays") << u"/nowhere"_s << in << ready << stay;
        QTest::newRow("path compared without the query") << u"/splash?a=b"_s << in << ready << u"/dashboard"_s;
    }
    void redirect()
    {
        QFETCH(QString, location);
        QFETCH(SessionStatus, session);
        QFETCH(AppUpdateStatus, update);
        QFETCH(QString, expected);
        QCOMPARE(redirectFor(location, session, update).value_or(QString()), expected);
    }

    void resolvedChains_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<SessionStatus>("session");
        QTest::addColumn<AppUpdateStatus>("update");
        QTest::addColumn<QString>("expected");
        // The chain is followed until the rule has no further answer. Signed in, the gate leads to
        // /dashboard, and there the rule stays.
        QTest::newRow("gate to splash to dashboard") << u"/force-update"_s << SessionStatus::authenticated
                                                     << AppUpdateStatus::ready << u"/dashboard"_s;
        // A chain may have no steps at all: while the session is restored the rule stays on the
        // splash, so the result is the start itself.
        QTest::newRow("start while restoring") << u"/splash"_s << SessionStatus::initializing << AppUpdateStatus::idle
                                               << u"/splash"_s;
        QTest::newRow("start signed in") << u"/splash"_s << SessionStatus::authenticated << AppUpdateStatus::checking
                                         << u"/dashboard"_s;
        QTest::newRow("start with a required release") << u"/splash"_s << SessionStatus::authenticated
                                                       << AppUpdateStatus::required << u"/force-update"_s;
    }
    void resolvedChains()
    {
        QFETCH(QString, location);
        QFETCH(SessionStatus, session);
        QFETCH(AppUpdateStatus, update);
        QFETCH(QString, expected);
        const RedirectResult result = resolveRedirects(location, session, update);
        QCOMPARE(result.location, expected);
        QVERIFY(!result.tooMany);
    }

    void redirectLimit_data()
    {
        QTest::addColumn<int>("hops"); // redirects before the rule stays; -1: it never does
        QTest::addColumn<bool>("tooMany");
        QTest::addColumn<QString>("location");
        // The limit is five. With 5 hops the rule leads from /p0 to /p5 and stays there, which is
        // still allowed.
        QTest::newRow("five redirects") << 5 << false << u"/p5"_s;
        // Here /p5 would go on to /p6. That sixth redirect is not followed: the result keeps /p5,
        // the last location reached, and sets tooMany.
        QTest::newRow("six redirects") << 6 << true << u"/p5"_s;
        // This rule never returns to an earlier location, the number just keeps growing, so it is
        // the count of steps that must stop it and not the sight of a repeated location.
        QTest::newRow("a loop") << -1 << true << u"/p5"_s;
    }
    void redirectLimit()
    {
        QFETCH(int, hops);
        // /p0 goes to /p1, /p1 to /p2 ... up to /p<hops>, which stays.
        const RedirectRule rule = [hops](const QString& at) -> std::optional<QString> {
            // Drops the "/p", so /p3 gives 3 and the rule answers /p4, unless hops lies between 0
            // and 3.
            const int n = at.mid(2).toInt();
            if (hops >= 0 && n >= hops)
                return std::nullopt;
            return u"/p%1"_s.arg(n + 1);
        };
        const RedirectResult result = resolveRedirects(u"/p0"_s, rule);
        QTEST(result.tooMany, "tooMany");
        QTEST(result.location, "location");
    }

    void matcher_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("pattern"); // empty = no route
        QTest::addColumn<QString>("params");  // "name=value,..."
        QTest::newRow("top route") << u"/dashboard"_s << u"/dashboard"_s << QString();
        // One slash at the end is forgiven, while an empty segment in the middle, as in the "empty
        // segment" row, matches nothing.
        QTest::newRow("trailing slash") << u"/sales/"_s << u"/sales"_s << QString();
        // Both /clients/new and /clients/:id fit this location, and the literal one has to win;
        // otherwise the form would open as a record with the id "new".
        QTest::newRow("new before id") << u"/clients/new"_s << u"/clients/new"_s << QString();
        QTest::newRow("id") << u"/clients/42"_s << u"/clients/:id"_s << u"id=42"_s;
        QTest::newRow("id and child") << u"/sales/12/edit"_s << u"/sales/:id/edit"_s << u"id=12"_s;
        QTest::newRow("print") << u"/purchases/7/print"_s << u"/purchases/:id/print"_s << u"id=7"_s;
        QTest::newRow("query is not the path") << u"/products/5?tab=1"_s << u"/products/:id"_s << u"id=5"_s;
        QTest::newRow("serials") << u"/products/5/serials"_s << u"/products/:id/serials"_s << u"id=5"_s;
        QTest::newRow("key as text") << u"/reports/invoice-profit"_s << u"/reports/:key"_s << u"key=invoice-profit"_s;
        QTest::newRow("nested users") << u"/settings/users/9/edit"_s << u"/settings/users/:id/edit"_s << u"id=9"_s;
        QTest::newRow("users new") << u"/settings/users/new"_s << u"/settings/users/new"_s << QString();
        QTest::newRow("payment") << u"/employees/3/payment"_s << u"/employees/:id/payment"_s << u"id=3"_s;
        // Matching does not look at the kind of a parameter. The id is judged later by
        // invalidIdParameter(), so a bad one can get its own message instead of counting as an
        // unknown page.
        QTest::newRow("a word where an id goes still matches") << u"/sales/abc"_s << u"/sales/:id"_s << u"id=abc"_s;
        QTest::newRow("unknown") << u"/nowhere"_s << QString() << QString();
        QTest::newRow("unknown child") << u"/sales/1/unknown"_s << QString() << QString();
        QTest::newRow("empty segment") << u"/sales//edit"_s << QString() << QString();
        QTest::newRow("case matters") << u"/Sales"_s << QString() << QString();
        QTest::newRow("not a path") << u"sales"_s << QString() << QString();
    }
    void matcher()
    {
        QFETCH(QString, location);
        QFETCH(QString, pattern);
        QFETCH(QString, params);
        const auto found = findRoute(routeTable(), location);
        QCOMPARE(found ? found->route->pattern : QString(), pattern);
        // Without a match there are no parameters to read, so the params column plays no part in
        // those rows.
        if (!found)
            return;
        // Every row has at most one parameter, so the order in which the map is walked does not
        // affect the text.
        QStringList pairs;
        for (auto it = found->params.cbegin(); it != found->params.cend(); ++it)
            pairs << it.key() + QLatin1Char('=') + it.value();
        QCOMPARE(pairs.join(QLatin1Char(',')), params);
    }

    void everyRouteOfTheTable()
    {
        const QStringList window{u"/force-update"_s, u"/splash"_s, u"/login"_s};
        // Compared in table order below, so adding, removing or moving a route within its frame
        // needs the same change here. The frame counts too: a route moved from the shell to the
        // window fails both lists.
        const QStringList shell{
            u"/dashboard"_s, u"/clients"_s, u"/clients/new"_s, u"/clients/:id"_s, u"/clients/:id/edit"_s,
            u"/products"_s, u"/products/:id"_s, u"/products/:id/serials"_s, u"/sales"_s, u"/sales/new"_s,
            u"/sales/:id"_s, u"/sales/:id/edit"_s, u"/sales/:id/print"_s, u"/purchases"_s, u"/purchases/new"_s,
            u"/purchases/:id"_s, u"/purchases/:id/edit"_s, u"/purchases/:id/print"_s, u"/cash"_s, u"/cash/:id"_s,
            u"/suppliers"_s, u"/suppliers/new"_s, u"/suppliers/:id"_s, u"/suppliers/:id/edit"_s,
            u"/employees"_s, u"/employees/new"_s, u"/employees/:id"_s, u"/employees/:id/edit"_s,
            u"/employees/:id/payment"_s, u"/employees/:id/raise"_s, u"/settings"_s, u"/settings/users/new"_s,
            u"/settings/users/:id/edit"_s, u"/logs"_s, u"/chat"_s, u"/expenses"_s, u"/expenses/new"_s,
            u"/expenses/:id"_s, u"/expenses/:id/edit"_s, u"/reports"_s, u"/reports/:key"_s, u"/sync"_s,
            u"/profile"_s};
        QStringList seenWindow, seenShell;
        for (const RouteDef& def : routeTable()) {
            (def.frame == RouteFrame::window ? seenWindow : seenShell) << def.pattern;
            // Only asks whether a factory is set and never calls it, so no page is built and no
            // widget is needed.
            QVERIFY2(def.build, qPrintable(def.pattern));
        }
        QCOMPARE(seenWindow, window);
        QCOMPARE(seenShell, shell);
    }

    void declaredStacks_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QStringList>("stack");
        QTest::newRow("top") << u"/dashboard"_s << QStringList{u"/dashboard"_s};
        QTest::newRow("new under its list") << u"/sales/new"_s << QStringList{u"/sales"_s, u"/sales/new"_s};
        // The parent pattern /clients/:id is filled with the leaf's id, which gives /clients/5.
        QTest::newRow("edit under details under list")
            << u"/clients/5/edit"_s << QStringList{u"/clients"_s, u"/clients/5"_s, u"/clients/5/edit"_s};
        // The table has no /settings/users route, so the form's parent is /settings itself and the
        // stack has two entries, not three.
        QTest::newRow("users form under settings")
            << u"/settings/users/9/edit"_s << QStringList{u"/settings"_s, u"/settings/users/9/edit"_s};
        QTest::newRow("leaf keeps its query")
            << u"/reports/sales?from=1"_s << QStringList{u"/reports"_s, u"/reports/sales?from=1"_s};
        // An empty stack, not an error: the caller has to handle the case that there is no page to
        // show.
        QTest::newRow("nothing for an unknown location") << u"/nowhere"_s << QStringList{};
    }
    void declaredStacks()
    {
        QFETCH(QString, location);
        QFETCH(QStringList, stack);
        QStringList got;
        for (const DeclaredEntry& e : declaredStack(routeTable(), location))
            got << e.match.location;
        QCOMPARE(got, stack);
    }

    void idParameters_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<qint64>("id");
        QTest::newRow("whole number") << u"/sales/12"_s << true << qint64(12);
        QTest::newRow("word") << u"/sales/abc"_s << false << qint64(0);
        QTest::newRow("fraction") << u"/clients/1.5/edit"_s << false << qint64(0);
        // All digits, but beyond the largest qint64, 9223372036854775807, so it must be refused
        // rather than wrapped or cut to another record's id.
        QTest::newRow("past int64") << u"/cash/99999999999999999999"_s << false << qint64(0);
        // The route has a key and no id: there is nothing to check, and id() answers 0.
        QTest::newRow("key is text, never checked") << u"/reports/profit"_s << true << qint64(0);
    }
    void idParameters()
    {
        QFETCH(QString, location);
        QFETCH(bool, valid);
        QFETCH(qint64, id);
        const auto found = findRoute(routeTable(), location);
        QVERIFY(found);
        QCOMPARE(!invalidIdParameter(found->params).has_value(), valid);
        // The id is compared only for valid rows; the 0 in the others merely fills the column.
        if (valid)
            QCOMPARE((RouteMatch{location, found->route->pattern, found->params}.id()), id);
    }
};

// Nothing here creates a widget, so a plain core application is enough and the test runs without a
// display.
QTEST_GUILESS_MAIN(TestRoutes)
#include "tst_routes.moc"
