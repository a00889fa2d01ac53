/*
 * Pins down how loosely typed JSON from the server becomes an update record. The first test feeds
 * one value to both the integer and the boolean reader, including text, fractions and the limits
 * of 64-bit integers. The other two build whole records through fromJson() and check the converted
 * fields, the defaults for absent or null keys, and the running version and build that the caller
 * passes in.
 */
#include "shared/update/app_update_state.h"

#include <QTest>

#include <optional>

Q_DECLARE_METATYPE(std::optional<std::int64_t>)

namespace {
Json parsed(const char* text) { return Json::parse(text); }
} // namespace

class TestAppUpdateInfo : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void tolerantReaders_data();
    void tolerantReaders();
    void readsRecord();
    void absentAndNullKeysTakeDefaults();
};

void TestAppUpdateInfo::tolerantReaders_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<std::optional<std::int64_t>>("asInt");
    QTest::addColumn<bool>("asBool");

    using I = std::optional<std::int64_t>;
    // An empty optional means the value is not an integer at all, which differs from reading 0.
    const I none;
    QTest::newRow("integer 1") << QByteArray("1") << I(1) << true;
    // Only the integer 1 counts as true; 2 and -1 are false, unlike in C++.
    QTest::newRow("integer 2") << QByteArray("2") << I(2) << false;
    QTest::newRow("integer 0") << QByteArray("0") << I(0) << false;
    QTest::newRow("negative integer") << QByteArray("-1") << I(-1) << false;
    // The fraction is dropped before either reader decides: 1.7 becomes 1 and so true, while 0.9
    // becomes 0 and so false.
    QTest::newRow("1.7 truncates") << QByteArray("1.7") << I(1) << true;
    QTest::newRow("1.0") << QByteArray("1.0") << I(1) << true;
    QTest::newRow("0.9") << QByteArray("0.9") << I(0) << false;
    QTest::newRow("-1.7 towards zero") << QByteArray("-1.7") << I(-1) << false;
    // Whole numbers in text are accepted with outer spaces and one leading sign. Anything left
    // over, such as the letter in 12a or the point in 1.5, rejects the whole text instead of
    // yielding the leading 12 or 1.
    QTest::newRow("text 12") << QByteArray("\"12\"") << I(12) << false;
    QTest::newRow("text padded") << QByteArray("\" 12 \"") << I(12) << false;
    QTest::newRow("text signed") << QByteArray("\"+7\"") << I(7) << false;
    QTest::newRow("text negative") << QByteArray("\"-7\"") << I(-7) << false;
    QTest::newRow("text 12a") << QByteArray("\"12a\"") << none << false;
    QTest::newRow("text 1.5") << QByteArray("\"1.5\"") << none << false;
    QTest::newRow("text empty") << QByteArray("\"\"") << none << false;
    QTest::newRow("text hex") << QByteArray("\"0x10\"") << none << false;
    QTest::newRow("text sign alone") << QByteArray("\"-\"") << none << false;
    QTest::newRow("text two signs") << QByteArray("\"+-1\"") << none << false;
    QTest::newRow("text sign inside") << QByteArray("\"1-2\"") << none << false;
    QTest::newRow("text space inside") << QByteArray("\"1 2\"") << none << false;
    // Unicode counts these as decimal digits, but only ASCII digits are to be read.
    QTest::newRow("text Arabic-Indic digits") << QByteArray("\"\xd9\xa1\xd9\xa2\"") << none << false;
    QTest::newRow("text 1") << QByteArray("\"1\"") << I(1) << true;
    QTest::newRow("text 0") << QByteArray("\"0\"") << I(0) << false;
    // Words are compared after trimming and without regard to case. They make a true boolean but
    // never an integer.
    QTest::newRow("text TRUE padded") << QByteArray("\" TRUE \"") << none << true;
    QTest::newRow("text yes") << QByteArray("\"yes\"") << none << true;
    QTest::newRow("text On") << QByteArray("\"On\"") << none << true;
    QTest::newRow("text no") << QByteArray("\"no\"") << none << false;
    QTest::newRow("text false") << QByteArray("\"false\"") << none << false;
    // A JSON boolean is not turned into 1 or 0 by the integer reader.
    QTest::newRow("true") << QByteArray("true") << none << true;
    QTest::newRow("false") << QByteArray("false") << none << false;
    QTest::newRow("null") << QByteArray("null") << none << false;
    QTest::newRow("list") << QByteArray("[1]") << none << false;
    QTest::newRow("object") << QByteArray("{}") << none << false;
    // The 64-bit edges: out of range gives none, never a wrapped or undefined value.
    QTest::newRow("int64 max") << QByteArray("9223372036854775807") << I(INT64_MAX) << false;
    QTest::newRow("int64 min") << QByteArray("-9223372036854775808") << I(INT64_MIN) << false;
    // One more than INT64_MAX. It still fits an unsigned 64-bit integer, so a plain cast would
    // wrap to a negative number.
    QTest::newRow("2^63 integer") << QByteArray("9223372036854775808") << none << false;
    QTest::newRow("uint64 max") << QByteArray("18446744073709551615") << none << false;
    // This is exactly 2^63 as a double. INT64_MAX itself rounds up to the same double, so a check
    // that lets through values equal to it would accept this one, and the cast would be undefined.
    QTest::newRow("2^63 as decimal") << QByteArray("9.223372036854775808e18") << none << false;
    QTest::newRow("huge decimal") << QByteArray("1e300") << none << false;
    QTest::newRow("huge negative decimal") << QByteArray("-1e300") << none << false;
    QTest::newRow("text beyond int64") << QByteArray("\"99999999999999999999\"") << none << false;
    // The magnitude 2^63 does not fit a positive int64, so parsing the digits first and negating
    // afterwards would lose this valid value.
    QTest::newRow("text int64 min") << QByteArray("\"-9223372036854775808\"") << I(INT64_MIN) << false;
}

void TestAppUpdateInfo::tolerantReaders()
{
    QFETCH(QByteArray, json);
    QFETCH(std::optional<std::int64_t>, asInt);
    QFETCH(bool, asBool);

    const Json value = Json::parse(json.constData());
    QCOMPARE(kavo::update::toInt(value), asInt);
    QCOMPARE(kavo::update::toBool(value), asBool);
}

void TestAppUpdateInfo::readsRecord()
{
    // Types are mixed on purpose: flags come as words and numbers, the version as a number, a
    // build as text, so each field has to go through its tolerant reader.
    const Json data = parsed(R"({
        "platform": "windows", "has_release": "yes", "update_available": 0, "update_required": 1,
        "latest_version": 2, "latest_build": "12", "min_supported_version": "1.0.0", "min_supported_build": "12a",
        "force_update": "on", "download_url": "https://example.test/k.exe", "release_notes": "ملاحظات",
        "published_at": "2026-01-02", "file_size": "", "file_sha256": "ab12", "download_count": 3.9
    })");
    const AppUpdateInfo info = AppUpdateInfo::fromJson(data, QStringLiteral("1.2.0"), 7);

    QCOMPARE(info.platform, QStringLiteral("windows"));
    QVERIFY(info.hasRelease);
    QVERIFY(!info.updateAvailable);
    QVERIFY(info.updateRequired);
    QCOMPARE(info.latestVersion, QStringLiteral("2"));
    QCOMPARE(info.latestBuild, 12);
    QCOMPARE(info.minSupportedVersion, QStringLiteral("1.0.0"));
    // "12a" is not an integer, so the field falls back to 0 and the record is still read.
    QCOMPARE(info.minSupportedBuild, 0);
    QVERIFY(info.forceUpdate);
    QCOMPARE(info.downloadUrl, QStringLiteral("https://example.test/k.exe"));
    QCOMPARE(info.releaseNotes, QStringLiteral("ملاحظات"));
    QCOMPARE(info.publishedAt, QStringLiteral("2026-01-02"));
    // An unreadable size stays empty and is not set to 0, unlike the builds, so an unknown size
    // can be told from a real one.
    QCOMPARE(info.fileSize, std::nullopt);
    QCOMPARE(info.fileSha256, QStringLiteral("ab12"));
    // 3.9 is cut to 3, not rounded to 4.
    QCOMPARE(info.downloadCount, 3);
    QCOMPARE(info.currentVersion, QStringLiteral("1.2.0"));
    QCOMPARE(info.currentBuild, std::optional<std::int64_t>(7));

    QCOMPARE(AppUpdateInfo::fromJson(parsed(R"({"file_size": 2048})"), QString(), std::nullopt).fileSize,
             std::optional<std::int64_t>(2048));
}

void TestAppUpdateInfo::absentAndNullKeysTakeDefaults()
{
    // An explicit null must give the same result as a missing key, so both texts share one set of
    // checks.
    for (const char* text : {"{}", R"({"has_release": null, "latest_build": null, "download_url": null})"}) {
        const AppUpdateInfo info = AppUpdateInfo::fromJson(parsed(text), QString(), std::nullopt);
        QVERIFY(!info.hasRelease);
        QVERIFY(!info.updateRequired);
        QCOMPARE(info.latestBuild, 0);
        QCOMPARE(info.fileSize, std::nullopt);
        QVERIFY(info.downloadUrl.isEmpty());
        QVERIFY(info.platform.isEmpty());
        QCOMPARE(info.currentBuild, std::nullopt);
    }
}

QTEST_GUILESS_MAIN(TestAppUpdateInfo)
#include "tst_app_update_info.moc"
