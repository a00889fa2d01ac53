/*
 * Feeds tables of rights and locations to shellDestinations and selectedDestination and compares
 * the resulting entries. The rows of each _data function are run one by one through the test
 * function of the same name. Entries are checked by route, label and order, and a selection by the
 * route of the entry it points at. No widget is created, so the test runs without a GUI
 * application.
 */
#include "app/shell_destinations.h"

#include <QTest>

using namespace kavo;
using namespace Qt::StringLiterals;

// Lets the type travel in a test data column. The macro has to stand at global scope, outside the
// unnamed namespace.
Q_DECLARE_METATYPE(ShellRights)

namespace {
ShellRights none() { return {}; }
// The values are given by position, one for each right. A right added to the struct later would
// keep its default here until this list grows too.
ShellRights all() { return {true, true, true, true, true, true}; }
// Joins the routes with spaces, so a single comparison covers their number, order and text, and a
// failure prints the whole menu.
QString routesOf(const std::vector<ShellDestination>& entries)
{
    QStringList routes;
    for (const auto& e : entries)
        routes << e.route;
    return routes.join(QLatin1Char(' '));
}
} // namespace

class TestShellDestinations : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void entries_data()
    {
        QTest::addColumn<ShellRights>("rights");
        QTest::addColumn<QString>("routes");
        QTest::addColumn<QStringList>("labels");
        QTest::newRow("no rights: home and account only")
            << none() << u"/dashboard /profile"_s << QStringList{u"الرئيسية"_s, u"الحساب"_s};
        QTest::newRow("every right: six entries in order")
            << all() << u"/dashboard /clients /products /sales /purchases /profile"_s
            << QStringList{u"الرئيسية"_s, u"العملاء"_s, u"المنتجات"_s, u"المبيعات"_s, u"المشتريات"_s, u"الحساب"_s};
        ShellRights clients;
        clients.manageClients = true;
        QTest::newRow("clients") << clients << u"/dashboard /clients /profile"_s
                                 << QStringList{u"الرئيسية"_s, u"العملاء"_s, u"الحساب"_s};
        ShellRights inventory;
        inventory.manageInventory = true;
        QTest::newRow("inventory") << inventory << u"/dashboard /products /profile"_s
                                   << QStringList{u"الرئيسية"_s, u"المنتجات"_s, u"الحساب"_s};
        // The right to create without the right to view keeps the usual label but leads to the
        // form, as the list itself may not be seen.
        ShellRights createSales;
        createSales.createSales = true;
        QTest::newRow("create sales only opens the new-sale form")
            << createSales << u"/dashboard /sales/new /profile"_s
            << QStringList{u"الرئيسية"_s, u"المبيعات"_s, u"الحساب"_s};
        ShellRights viewSales;
        viewSales.viewSales = true;
        QTest::newRow("view sales") << viewSales << u"/dashboard /sales /profile"_s
                                    << QStringList{u"الرئيسية"_s, u"المبيعات"_s, u"الحساب"_s};
        ShellRights createPurchases;
        createPurchases.createPurchases = true;
        QTest::newRow("create purchases only opens the new-purchase form")
            << createPurchases << u"/dashboard /purchases/new /profile"_s
            << QStringList{u"الرئيسية"_s, u"المشتريات"_s, u"الحساب"_s};
        // With both rights there is still one entry, and the list route wins over /purchases/new.
        ShellRights both;
        both.viewPurchases = true;
        both.createPurchases = true;
        QTest::newRow("view and create purchases") << both << u"/dashboard /purchases /profile"_s
                                                   << QStringList{u"الرئيسية"_s, u"المشتريات"_s, u"الحساب"_s};
    }
    void entries()
    {
        QFETCH(ShellRights, rights);
        QFETCH(QString, routes);
        QFETCH(QStringList, labels);
        const auto entries = shellDestinations(rights);
        QCOMPARE(routesOf(entries), routes);
        QStringList got;
        for (const auto& e : entries)
            got << e.label;
        QCOMPARE(got, labels);
    }

    void selection_data()
    {
        QTest::addColumn<ShellRights>("rights");
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("selectedRoute");
        QTest::newRow("dashboard") << all() << u"/dashboard"_s << u"/dashboard"_s;
        // This row and the next have no entry of their own in the menu, so the home entry stands
        // for them even with every right.
        QTest::newRow("reports under home") << all() << u"/reports/sales"_s << u"/dashboard"_s;
        QTest::newRow("cash under home") << all() << u"/cash/4"_s << u"/dashboard"_s;
        QTest::newRow("new sale selects sales") << all() << u"/sales/new"_s << u"/sales"_s;
        QTest::newRow("sale edit selects sales") << all() << u"/sales/12/edit"_s << u"/sales"_s;
        ShellRights createSales;
        createSales.createSales = true;
        // The reverse of the rows above: the entry's route is longer than the location. A test for
        // whether "/sales" starts with "/sales/new" would fail, so an entry has to be matched by
        // its section.
        QTest::newRow("create-only sales entry selected on sales list") << createSales << u"/sales"_s << u"/sales/new"_s;
        QTest::newRow("create-only sales entry selected on details") << createSales << u"/sales/3"_s << u"/sales/new"_s;
        QTest::newRow("sync under account") << all() << u"/sync"_s << u"/profile"_s;
        // The account entry is present without any rights, so it can be selected here too.
        QTest::newRow("chat under account") << none() << u"/chat"_s << u"/profile"_s;
        QTest::newRow("supplier under account") << all() << u"/suppliers/3"_s << u"/profile"_s;
        QTest::newRow("settings form under account") << all() << u"/settings/users/new"_s << u"/profile"_s;
        QTest::newRow("unclaimed falls to home") << all() << u"/nowhere"_s << u"/dashboard"_s;
        // Without the clients right there is no entry to select, and the result is home, not an
        // invalid index.
        QTest::newRow("claimed by a missing entry falls to home") << none() << u"/clients"_s << u"/dashboard"_s;
        // The location is passed with its query still attached, so a match that demands the end of
        // the text or a slash after "/products" would miss it.
        QTest::newRow("query counts as text") << all() << u"/products?x=1"_s << u"/products"_s;
    }
    void selection()
    {
        QFETCH(ShellRights, rights);
        QFETCH(QString, location);
        QFETCH(QString, selectedRoute);
        const auto entries = shellDestinations(rights);
        // The function returns an index into the very list it was given, so both have to come from
        // the same call. The access is unchecked: a negative or too large index would be undefined
        // behaviour, not a plain test failure.
        QCOMPARE(entries[static_cast<size_t>(selectedDestination(entries, location))].route, selectedRoute);
    }
};

QTEST_GUILESS_MAIN(TestShellDestinations)
#include "tst_shell_destinations.moc"
