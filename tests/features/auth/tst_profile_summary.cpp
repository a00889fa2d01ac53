/*
 * Checks the plain functions behind the profile page: how a user's role and permission keys become
 * a count, a progress value, flags, a caption and a colour, and how user and server together
 * decide the quick links. No page is built; users and server capabilities are made by hand and
 * handed straight to the functions. Links are compared as ordered lists of routes, so a changed
 * order fails just as a missing link does.
 */
#include "features/auth/presentation/profile_summary.h"

#include <QTest>

using namespace kavo;
using namespace kavo::profile;
using namespace Qt::StringLiterals;

namespace {

// Only role and permissions vary between the tests; the other fields are fixed filler.
AppUser user(const QString& role, const QStringList& permissions)
{
    AppUser u;
    u.id = 1;
    u.username = u"u"_s;
    u.fullName = u"مستخدم"_s;
    u.role = role;
    u.permissions = permissions;
    return u;
}

QStringList routes(const std::vector<QuickLink>& links)
{
    QStringList out;
    for (const auto& l : links)
        out << l.route;
    return out;
}

// Starts from the full set and erases the named features. The partial flag is set by hand to
// match, so an empty list gives a full server.
ServerCapabilities without(std::initializer_list<ServerFeature> missing)
{
    ServerCapabilities c = ServerCapabilities::full();
    for (ServerFeature f : missing)
        c.features.erase(f);
    c.isPartial = missing.size() > 0;
    return c;
}

} // namespace

class TestProfileSummary : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Progress fits a scale of twelve keys: 3 give 0.25, and 20 are held at 1.0. The admin shows
    // that broad access comes from the role, since the progress is 0.0 with no keys.
    void access()
    {
        const AppUser admin = user(u"admin"_s, {});
        QCOMPARE(permissionCount(admin), 0);
        QCOMPARE(accessProgress(admin), 0.0);
        QVERIFY(accessFlags(admin).broadAccess);
        QCOMPARE(accessCaption(accessFlags(admin)), u"هذا الحساب لديه صلاحيات تشغيلية أو إدارية واسعة."_s);
        // Comparing rgba() covers the alpha byte too, so a translucent shade of the same colour
        // would fail.
        QCOMPARE(accessColor(accessFlags(admin)).rgba(), QRgb(0xFFCF9A42));

        QStringList twenty;
        for (int i = 0; i < 20; ++i)
            twenty << u"perm.%1"_s.arg(i);
        const AppUser many = user(u"cashier"_s, twenty);
        QCOMPARE(permissionCount(many), 20);
        QCOMPARE(accessProgress(many), 1.0);
        QCOMPARE(topPermissions(many), twenty.mid(0, 12));

        const AppUser narrow = user(u"cashier"_s, {u"sales.view"_s, u"cash.view"_s, u"sales.create"_s});
        QCOMPARE(accessProgress(narrow), 0.25);
        const AccessFlags f = accessFlags(narrow);
        QVERIFY(!f.broadAccess);
        QVERIFY(f.cash);
        QVERIFY(!f.reports);
        QCOMPARE(accessCaption(f), u"هذا الحساب يعمل ضمن نطاق تشغيلي محدود."_s);
        QCOMPARE(accessColor(f).rgba(), QRgb(0xFF486581));
    }

    // Column names and types must match the QFETCH lines in links(). A right to create expenses
    // without the wider one leads to /expenses/new instead of /expenses, and a supplier right
    // counts for nothing when the server lacks that module.
    void links_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QStringList>("permissions");
        QTest::addColumn<bool>("suppliersMissing");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("admin, full server") << u"admin"_s << QStringList() << false
                                            << QStringList{u"/sync"_s, u"/cash"_s, u"/suppliers"_s, u"/employees"_s,
                                                           u"/expenses"_s, u"/reports"_s, u"/chat"_s, u"/settings"_s,
                                                           u"/logs"_s};
        QTest::newRow("no rights") << u"cashier"_s << QStringList() << false << QStringList{u"/sync"_s, u"/chat"_s};
        QTest::newRow("expense create only") << u"cashier"_s << QStringList{u"expenses.create"_s} << false
                                             << QStringList{u"/sync"_s, u"/expenses/new"_s, u"/chat"_s};
        QTest::newRow("suppliers right, server without suppliers")
            << u"cashier"_s << QStringList{u"suppliers.manage"_s} << true << QStringList{u"/sync"_s, u"/chat"_s};
    }
    void links()
    {
        QFETCH(QString, role);
        QFETCH(QStringList, permissions);
        QFETCH(bool, suppliersMissing);
        QFETCH(QStringList, expected);
        const ServerCapabilities caps = suppliersMissing ? without({ServerFeature::suppliers}) : ServerCapabilities::full();
        QCOMPARE(routes(quickLinks(user(role, permissions), caps)), expected);
    }

    void linksFollowTheServer()
    {
        const auto links = quickLinks(user(u"admin"_s, {}), without({ServerFeature::chat, ServerFeature::logs}));
        QCOMPARE(routes(links), (QStringList{u"/sync"_s, u"/cash"_s, u"/suppliers"_s, u"/employees"_s, u"/expenses"_s,
                                             u"/reports"_s, u"/settings"_s}));
        // Index 5 is reports only because chat and logs were removed. The comparison above ends
        // the test on a mismatch, so the index is within range here.
        QCOMPARE(links[5].title, u"التقارير"_s);
        QCOMPARE(links[5].subtitle, u"ملخص الأداء المالي والتشغيلي"_s);
    }
};

// Starts only a core application, which is enough as long as these functions create no widgets.
QTEST_GUILESS_MAIN(TestProfileSummary)
#include "tst_profile_summary.moc"
