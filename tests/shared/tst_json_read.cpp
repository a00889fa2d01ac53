/*
 * Pins down how JSON input becomes typed models: which values AppUser::fromJson, readPage and the
 * json helpers convert, which they replace with defaults, and which they reject with
 * JsonReadError. The larger tests are table-driven, with a _data slot filling rows and the slot of
 * the same name running once per row. Rows carry an ok flag where the input may be rejected, and
 * the test then expects either an exception or exact field values. The remaining slots check a
 * write and read back, strict booleans, and the limits of the parser itself.
 */
#include "shared/models/app_user.h"
#include "shared/models/json_read.h"

#include <QTest>

using namespace kavo;

namespace {
// Dereferences the parse result unchecked, so the text passed in must be valid JSON.
Json parsed(const char* text) { return *json::parse(QByteArray(text)); }
} // namespace

class TestJsonRead : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test pairs this with appUser() by the _data suffix. Column names and types must match
    // what QFETCH and QTEST ask for there, because the lookup happens at run time by string.
    void appUser_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<qint64>("id");
        QTest::addColumn<QString>("username");
        QTest::addColumn<QString>("fullName");
        QTest::addColumn<QStringList>("permissions");
        // Missing keys are not an error: each field falls back to zero, an empty string or an
        // empty list.
        QTest::newRow("empty") << QByteArray("{}") << true << qint64(0) << QString() << QString() << QStringList();
        QTest::newRow("fraction cut toward zero") << QByteArray(R"({"id":7.9})") << true << qint64(7) << QString() << QString() << QStringList();
        QTest::newRow("negative fraction") << QByteArray(R"({"id":-7.9})") << true << qint64(-7) << QString() << QString() << QStringList();
        QTest::newRow("id as text fails") << QByteArray(R"({"id":"7"})") << false << qint64(0) << QString() << QString() << QStringList();
        QTest::newRow("id as bool fails") << QByteArray(R"({"id":true})") << false << qint64(0) << QString() << QString() << QStringList();
        // This is 2^63, one more than the largest qint64, so it must be rejected rather than wrap
        // to a negative id. The "int64 max" row below holds the last value that fits.
        QTest::newRow("id past int64 fails") << QByteArray(R"({"id":9223372036854775808})") << false << qint64(0) << QString() << QString() << QStringList();
        QTest::newRow("id as huge float fails") << QByteArray(R"({"id":1e300})") << false << qint64(0) << QString() << QString() << QStringList();
        QTest::newRow("int64 max") << QByteArray(R"({"id":9223372036854775807})") << true << qint64(9223372036854775807LL) << QString() << QString() << QStringList();
        QTest::newRow("number and bool as text") << QByteArray(R"({"username":123,"full_name":true})") << true << qint64(0) << QStringLiteral("123") << QStringLiteral("true") << QStringList();
        // Text fields accept numbers, but a float keeps its decimal part: 2.0 does not collapse to
        // "2", and 1e2 is written out as "100.0".
        QTest::newRow("2.0 stays 2.0") << QByteArray(R"({"username":2.0,"full_name":1e2})") << true << qint64(0) << QStringLiteral("2.0") << QStringLiteral("100.0") << QStringList();
        QTest::newRow("text not trimmed") << QByteArray(R"({"username":" a "})") << true << qint64(0) << QStringLiteral(" a ") << QString() << QStringList();
        QTest::newRow("null permissions") << QByteArray(R"({"permissions":null})") << true << qint64(0) << QString() << QString() << QStringList();
        QTest::newRow("permissions as text fails") << QByteArray(R"({"permissions":"sales.view"})") << false << qint64(0) << QString() << QString() << QStringList();
        // Null is treated differently by level: in place of the whole list it gives an empty list,
        // but as an element it becomes the text "null".
        QTest::newRow("permission number and null kept as text") << QByteArray(R"({"permissions":["a",5,null]})") << true << qint64(0) << QString() << QString()
                                                             << QStringList{QStringLiteral("a"), QStringLiteral("5"), QStringLiteral("null")};
    }

    void appUser()
    {
        QFETCH(QByteArray, input);
        QFETCH(bool, ok);
        const Json j = *json::parse(input);
        // Rows that must fail return here, so their id, name and permission columns are never
        // compared.
        if (!ok) {
            QVERIFY_THROWS_EXCEPTION(JsonReadError, AppUser::fromJson(j));
            return;
        }
        const AppUser u = AppUser::fromJson(j);
        // QTEST fetches the column as the type of its first argument, so the cast keeps this in
        // step with the qint64 column.
        QTEST(qint64(u.id), "id");
        QTEST(u.username, "username");
        QTEST(u.fullName, "fullName");
        QTEST(u.permissions, "permissions");
    }

    void snapshotRoundTripKeepsKeyOrder()
    {
        AppUser u{7, QStringLiteral("ali"), QStringLiteral("علي"), QStringLiteral("admin"), {QStringLiteral("sales.view")}};
        const QByteArray text = json::dump(u.toJson());
        QCOMPARE(text, QByteArray(R"({"id":7,"username":"ali","full_name":"علي","role":"admin","permissions":["sales.view"]})"));
        const AppUser back = AppUser::fromJson(*json::parse(text));
        QCOMPARE(back.fullName, u.fullName);
        QCOMPARE(back.permissions, u.permissions);
    }

    void booleansAreTrueOnlyForTrue()
    {
        const Json j = parsed(R"({"a":true,"b":1,"c":"true","d":null})");
        QVERIFY(json::readBool(j, "a"));
        // Unlike a mistyped id, a mistyped boolean does not throw. The number 1, the text "true",
        // null and a missing key all read as false.
        QVERIFY(!json::readBool(j, "b"));
        QVERIFY(!json::readBool(j, "c"));
        QVERIFY(!json::readBool(j, "d"));
        QVERIFY(!json::readBool(j, "missing"));
    }

    void textFormOfNumbers_data()
    {
        QTest::addColumn<QByteArray>("number");
        QTest::addColumn<QString>("text");
        QTest::newRow("int") << QByteArray("42") << QStringLiteral("42");
        QTest::newRow("negative int") << QByteArray("-3") << QStringLiteral("-3");
        QTest::newRow("fraction") << QByteArray("0.1") << QStringLiteral("0.1");
        QTest::newRow("exponent") << QByteArray("1e2") << QStringLiteral("100.0");
        // Large magnitudes switch to exponent form, with an explicit plus sign, while 1e2 above is
        // still written out in full.
        QTest::newRow("large") << QByteArray("1e21") << QStringLiteral("1e+21");
        QTest::newRow("small") << QByteArray("1.5e-7") << QStringLiteral("1.5e-7");
        // This is 2^64 - 1, beyond qint64, yet its text form must keep every digit instead of
        // going through a signed or floating value.
        QTest::newRow("uint64") << QByteArray("18446744073709551615") << QStringLiteral("18446744073709551615");
    }

    void textFormOfNumbers()
    {
        QFETCH(QByteArray, number);
        QTEST(json::textForm(*json::parse(number)), "text");
    }

    void pageAnswer_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("rows");
        QTest::addColumn<qint64>("page");
        QTest::addColumn<qint64>("lastPage");
        QTest::addColumn<qint64>("total");
        // Without a pagination object the answer counts as a single complete page: two items give
        // page 1, last page 1 and total 2.
        QTest::newRow("no pagination") << QByteArray(R"({"items":[{},{}]})") << true << 2 << qint64(1) << qint64(1) << qint64(2);
        QTest::newRow("pagination") << QByteArray(R"({"items":[{}],"pagination":{"page":2,"last_page":3,"total":250}})") << true << 1 << qint64(2) << qint64(3) << qint64(250);
        QTest::newRow("pagination as list") << QByteArray(R"({"items":[],"pagination":[]})") << false << 0 << qint64(0) << qint64(0) << qint64(0);
        QTest::newRow("total as text") << QByteArray(R"({"items":[],"pagination":{"total":"3"}})") << false << 0 << qint64(0) << qint64(0) << qint64(0);
        QTest::newRow("null element") << QByteArray(R"({"items":[{},null]})") << false << 0 << qint64(0) << qint64(0) << qint64(0);
        // One unreadable row rejects the whole page; the id "1" is text, so AppUser::fromJson
        // throws and readPage does not skip the row.
        QTest::newRow("bad row") << QByteArray(R"({"items":[{"id":"1"}]})") << false << 0 << qint64(0) << qint64(0) << qint64(0);
        QTest::newRow("data is a list") << QByteArray(R"([])") << false << 0 << qint64(0) << qint64(0) << qint64(0);
        QTest::newRow("data is null") << QByteArray(R"(null)") << false << 0 << qint64(0) << qint64(0) << qint64(0);
    }

    void pageAnswer()
    {
        QFETCH(QByteArray, input);
        QFETCH(bool, ok);
        const Json j = *json::parse(input);
        if (!ok) {
            // readPage takes the row converter as a function pointer, so this expects the same
            // exception type whether the page structure or a single row is at fault.
            QVERIFY_THROWS_EXCEPTION(JsonReadError, readPage(j, &AppUser::fromJson));
            return;
        }
        const auto page = readPage(j, &AppUser::fromJson);
        QTEST(int(page.items.size()), "rows");
        QTEST(qint64(page.page), "page");
        QTEST(qint64(page.lastPage), "lastPage");
        QTEST(qint64(page.total), "total");
    }

    void parseRefusesInvalidAndTooDeep()
    {
        QVERIFY(!json::parse("{").has_value());
        // Very deep nesting must come back as an empty result and not exhaust the stack. The next
        // check guards the other side: 100 properly closed levels still have to parse.
        QVERIFY(!json::parse(QByteArray(100000, '[')).has_value());
        QVERIFY(json::parse(QByteArray(100, '[') + QByteArray(100, ']')).has_value());
    }
};

// Runs the slots under QCoreApplication, so no display is needed. The .moc include after it is
// required because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestJsonRead)
#include "tst_json_read.moc"
