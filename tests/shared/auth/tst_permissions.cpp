/*
 * Tests the permission checks as a table: which named checks pass for a given user, and how the
 * base functions treat lists of keys. Each named check is held in a Check entry under its name,
 * callable with a pointer or with an optional. A row gives a user and the complete list of names
 * that should pass, so a right granted by mistake fails just as a missing one does. Both ways of
 * calling must give the same result.
 */
#include "shared/auth/permissions.h"

#include <QTest>

#include <functional>
#include <optional>

// Lets the optional user travel through the test table as a column type. It has to stand outside
// any namespace and before the first addColumn or QFETCH that uses the type.
Q_DECLARE_METATYPE(std::optional<AppUser>)

using namespace Qt::StringLiterals;

namespace {

// user() gives this id to every user it builds, so a record with kOwnId counts as the user's own
// and one with kOtherId as somebody else's.
constexpr std::int64_t kOwnId = 7;
constexpr std::int64_t kOtherId = 8;

std::optional<AppUser> user(const QString& role, QStringList permissions)
{
    AppUser u;
    u.id = kOwnId;
    u.username = QStringLiteral("u");
    u.role = role;
    u.permissions = std::move(permissions);
    return u;
}

// Every named check, with the record checks tried on a record of the user's own and on another's.
struct Check {
    // Points at a string literal made by the macros, so it stays valid for the whole run. Rows
    // refer to a check by exactly this text.
    const char* name;
    std::function<bool(const AppUser*)> byPointer;
    std::function<bool(const std::optional<AppUser>&)> byOptional;
};

// The name comes from the function's own spelling, and the parameter type of each lambda selects
// the overload it calls. KAVO_CHECK(canViewCash) gives the name "canViewCash".
#define KAVO_CHECK(fn) Check{#fn, [](const AppUser* u) { return fn(u); }, [](const std::optional<AppUser>& u) { return fn(u); }}
// The label is joined to the name, so canPrintSale with "own" becomes "canPrintSale(own)". The ids
// are namespace constants, which is why the lambdas need no capture.
#define KAVO_RECORD_CHECK(fn, label, id)                                                                   \
    Check{#fn "(" label ")", [](const AppUser* u) { return fn(u, id); },                                   \
          [](const std::optional<AppUser>& u) { return fn(u, id); }}

// Built once and returned by reference. Its order is the order of the compared lists, and a check
// added here is at once expected of the admin row as well, because that row takes its names from
// allNames().
const QList<Check>& allChecks()
{
    static const QList<Check> checks{
        KAVO_CHECK(isAdminUser),
        KAVO_CHECK(canViewCash),
        KAVO_CHECK(canTransferCash),
        KAVO_CHECK(canManageClients),
        KAVO_CHECK(canManageInventory),
        KAVO_CHECK(canViewSales),
        KAVO_CHECK(canCreateSales),
        KAVO_CHECK(canEditSales),
        KAVO_RECORD_CHECK(canPrintSale, "own", kOwnId),
        KAVO_RECORD_CHECK(canPrintSale, "other", kOtherId),
        KAVO_CHECK(canViewPurchases),
        KAVO_CHECK(canCreatePurchases),
        KAVO_CHECK(canEditPurchases),
        KAVO_RECORD_CHECK(canPrintPurchase, "own", kOwnId),
        KAVO_RECORD_CHECK(canPrintPurchase, "other", kOtherId),
        KAVO_CHECK(canViewExpenses),
        KAVO_CHECK(canCreateExpense),
        KAVO_CHECK(canManageExpenses),
        KAVO_RECORD_CHECK(canEditExpense, "own", kOwnId),
        KAVO_RECORD_CHECK(canEditExpense, "other", kOtherId),
        KAVO_CHECK(canManageEmployees),
        KAVO_CHECK(canManageSuppliers),
        KAVO_CHECK(canViewReports),
        KAVO_CHECK(canViewLogs),
    };
    return checks;
}

QStringList allNames()
{
    QStringList names;
    for (const Check& c : allChecks())
        names << QString::fromLatin1(c.name);
    return names;
}

} // namespace

class TestPermissions : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void namedChecks_data();
    void namedChecks();
    void baseChecks_data();
    void baseChecks();
};

void TestPermissions::namedChecks_data()
{
    QTest::addColumn<std::optional<AppUser>>("user");
    QTest::addColumn<QStringList>("passes");

    QTest::newRow("nobody signed in") << std::optional<AppUser>() << QStringList();
    QTest::newRow("no rights") << user(QStringLiteral("user"), {}) << QStringList();
    QTest::newRow("role Admin is no admin") << user(QStringLiteral("Admin"), {}) << QStringList();
    QTest::newRow("role ' admin' is no admin") << user(QStringLiteral(" admin"), {}) << QStringList();
    // The admin holds no key, yet must pass even the checks on another user's record.
    QTest::newRow("admin without rights passes all") << user(QStringLiteral("admin"), {}) << allNames();
    QTest::newRow("key case matters") << user(QString(), {QStringLiteral("Cash.View")}) << QStringList();
    QTest::newRow("key is not trimmed") << user(QString(), {QStringLiteral(" cash.view")}) << QStringList();

    // Each key is tried alone, so its row shows exactly what it opens. For example, sales.manage
    // gives viewing, editing and printing one's own sale, but not creating one. Only
    // expenses.manage reaches another user's record, through canEditExpense(other).
    const QList<std::pair<const char*, QStringList>> singleKeys{
        {"cash.view", {u"canViewCash"_s}},
        {"cash.transfer", {u"canTransferCash"_s}},
        {"clients.manage", {u"canManageClients"_s}},
        {"inventory.manage", {u"canManageInventory"_s}},
        {"sales.view", {u"canViewSales"_s, u"canPrintSale(own)"_s}},
        {"sales.create", {u"canCreateSales"_s}},
        {"sales.edit", {u"canEditSales"_s}},
        {"sales.manage", {u"canViewSales"_s, u"canEditSales"_s, u"canPrintSale(own)"_s}},
        {"purchases.view", {u"canViewPurchases"_s, u"canPrintPurchase(own)"_s}},
        {"purchases.create", {u"canCreatePurchases"_s}},
        {"purchases.manage", {u"canViewPurchases"_s, u"canEditPurchases"_s, u"canPrintPurchase(own)"_s}},
        {"expenses.view", {u"canViewExpenses"_s}},
        {"expenses.create", {u"canCreateExpense"_s, u"canEditExpense(own)"_s}},
        {"expenses.manage", {u"canViewExpenses"_s, u"canManageExpenses"_s, u"canEditExpense(own)"_s, u"canEditExpense(other)"_s}},
        {"employees.manage", {u"canManageEmployees"_s}},
        {"suppliers.manage", {u"canManageSuppliers"_s}},
        {"reports.view", {u"canViewReports"_s}},
        {"system.view_logs", {u"canViewLogs"_s}},
    };
    for (const auto& [key, passes] : singleKeys)
        QTest::addRow("only %s", key) << user(QStringLiteral("user"), {QString::fromLatin1(key)}) << passes;

    QTest::newRow("unknown key grants nothing") << user(QString(), {QStringLiteral("sales.delete")}) << QStringList();
    // Three keys give four passes, because expenses.create opens both canCreateExpense and editing
    // one's own expense.
    QTest::newRow("several keys add up")
        << user(QString(), {QStringLiteral("sales.edit"), QStringLiteral("expenses.view"), QStringLiteral("expenses.create")})
        << QStringList{u"canEditSales"_s, u"canViewExpenses"_s, u"canCreateExpense"_s, u"canEditExpense(own)"_s};
}

void TestPermissions::namedChecks()
{
    QFETCH(std::optional<AppUser>, user);
    QFETCH(QStringList, passes);

    // An empty optional becomes a null pointer, so the "nobody signed in" row also tries each
    // check with null.
    const AppUser* ptr = user ? &*user : nullptr;
    QStringList passedByPointer;
    QStringList passedByOptional;
    for (const Check& c : allChecks()) {
        if (c.byPointer(ptr))
            passedByPointer << QString::fromLatin1(c.name);
        if (c.byOptional(user))
            passedByOptional << QString::fromLatin1(c.name);
    }
    // Compared in the fixed order of allChecks(), so a mismatch names the check.
    QStringList expected;
    // Puts the row's names into the order of allChecks(), so rows may list them in any order. A
    // name that matches no check is dropped here, and the check it was meant for then shows up as
    // a mismatch if it passes.
    for (const QString& name : allNames()) {
        if (passes.contains(name))
            expected << name;
    }
    QCOMPARE(passedByPointer, expected);
    QCOMPARE(passedByOptional, expected);
}

void TestPermissions::baseChecks_data()
{
    QTest::addColumn<std::optional<AppUser>>("user");
    QTest::addColumn<QStringList>("keys");
    // hasFirst is the answer for the first key alone, hasAny the answer for the whole list.
    QTest::addColumn<bool>("hasFirst");
    QTest::addColumn<bool>("hasAny");

    const auto seller = user(QString(), {QStringLiteral("sales.view"), QStringLiteral("cash.view")});
    QTest::newRow("nobody, empty list") << std::optional<AppUser>() << QStringList() << false << false;
    QTest::newRow("nobody, a key") << std::optional<AppUser>() << QStringList{u"sales.view"_s} << false << false;
    QTest::newRow("held key") << seller << QStringList{u"sales.view"_s} << true << true;
    // The two answers part here: sales.edit comes first and is not held, giving false, while
    // cash.view further on is held, giving true.
    QTest::newRow("second key held") << seller << QStringList{u"sales.edit"_s, u"cash.view"_s} << false << true;
    QTest::newRow("no key held") << seller << QStringList{u"sales.edit"_s, u"cash.transfer"_s} << false << false;
    QTest::newRow("empty list, ordinary user") << seller << QStringList() << false << false;
    // An admin passes even when no key is asked for, whereas the ordinary user in the row above
    // does not.
    QTest::newRow("empty list, admin") << user(QStringLiteral("admin"), {}) << QStringList() << true << true;
    QTest::newRow("admin, key not held") << user(QStringLiteral("admin"), {}) << QStringList{u"x.y"_s} << true << true;
    QTest::newRow("empty key not held") << seller << QStringList{QString()} << false << false;
}

void TestPermissions::baseChecks()
{
    QFETCH(std::optional<AppUser>, user);
    QFETCH(QStringList, keys);
    QFETCH(bool, hasFirst);
    QFETCH(bool, hasAny);

    // For an empty list value(0) gives a null string instead of reading out of range, so those
    // rows ask the single-key function about an empty key.
    QCOMPARE(userHasPermission(user, keys.value(0)), hasFirst);
    QCOMPARE(userHasAnyPermission(user, keys), hasAny);
    // The pointer overload must agree with the optional one, with null standing for nobody signed
    // in.
    QCOMPARE(userHasAnyPermission(user ? &*user : nullptr, keys), hasAny);
}

QTEST_GUILESS_MAIN(TestPermissions)
#include "tst_permissions.moc"
