/*
 * Checks the plain functions behind the forced-update screen: the message shown, the release
 * notes, the download address and the test for an acceptable web address. A small builder makes
 * release records, and table rows feed most of the checks; a missing record is passed as an empty
 * optional. Blank text is expected to behave like absent text throughout. No window is needed, so
 * it runs without a GUI application.
 */
#include "features/app_update/presentation/force_update_logic.h"

#include <QTest>

using namespace kavo::update;
using namespace Qt::StringLiterals;

namespace {
// Both flags are set so that the record looks like a mandatory release; the rows vary just the
// three texts. Left out, the address and notes are null strings, which count as empty.
AppUpdateInfo record(const QString& version, const QString& url = {}, const QString& notes = {})
{
    AppUpdateInfo info;
    info.hasRelease = true;
    info.updateRequired = true;
    info.latestVersion = version;
    info.downloadUrl = url;
    info.releaseNotes = notes;
    return info;
}
} // namespace

class TestForceUpdateLogic : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void message_data()
    {
        QTest::addColumn<bool>("hasRecord");
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("expected");
        // One text serves three rows: an empty version, a version of blanks and no record at all
        // must read the same to the user.
        const QString generic = u"للاستمرار في استخدام التطبيق يجب تثبيت النسخة الأحدث."_s;
        QTest::newRow("version with blanks") << true << u"  2.4.0 "_s
                                             << u"للاستمرار في استخدام التطبيق يجب التحديث إلى الإصدار 2.4.0 أو أحدث."_s;
        QTest::newRow("empty version") << true << QString() << generic;
        QTest::newRow("spaces version") << true << u"   "_s << generic;
        QTest::newRow("no record") << false << QString() << generic;
    }
    void message()
    {
        QFETCH(bool, hasRecord);
        QFETCH(QString, version);
        QFETCH(QString, expected);
        // The flag column exists because "no record" and "record with an empty version" are
        // different inputs that a version string alone could not tell apart.
        const std::optional<AppUpdateInfo> info = hasRecord ? std::optional(record(version)) : std::nullopt;
        QCOMPARE(forceUpdateMessage(info), expected);
    }

    void notes()
    {
        // Notes of blanks become empty, and line breaks at the ends are trimmed along with spaces.
        QCOMPARE(releaseNotesText(record(u"2"_s, {}, u"   "_s)), QString());
        QCOMPARE(releaseNotesText(record(u"2"_s, {}, u"\n إصلاحات \n"_s)), u"إصلاحات"_s);
        QCOMPARE(releaseNotesText(std::nullopt), QString());
    }

    void downloadAddress_data()
    {
        QTest::addColumn<bool>("hasRecord");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("expected");
        // Must equal the address passed as the second argument in downloadAddress(), since that is
        // what comes back when the record offers none.
        const QString fallback = u"https://example.test/admin/app_download.php?platform=android"_s;
        QTest::newRow("record address trimmed") << true << u" https://dl.test/a.exe "_s << u"https://dl.test/a.exe"_s;
        QTest::newRow("empty address") << true << QString() << fallback;
        QTest::newRow("blank address") << true << u"  "_s << fallback;
        QTest::newRow("no record") << false << QString() << fallback;
    }
    void downloadAddress()
    {
        QFETCH(bool, hasRecord);
        QFETCH(QString, url);
        QFETCH(QString, expected);
        const std::optional<AppUpdateInfo> info = hasRecord ? std::optional(record(u"2"_s, url)) : std::nullopt;
        QCOMPARE(downloadAddressText(info, QUrl(u"https://example.test/admin/app_download.php?platform=android"_s)),
                 expected);
    }

    void webAddress_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("https") << u"https://kavo.example/dl?x=1"_s << true;
        QTest::newRow("http") << u"http://kavo.example/dl"_s << true;
        QTest::newRow("upper-case scheme") << u"HTTPS://kavo.example/"_s << true;
        // A raw space is tolerated in the path: a hand-written address such as "my file.exe"
        // should still open.
        QTest::newRow("lenient spaces in path") << u"https://kavo.example/my file.exe"_s << true;
        QTest::newRow("file") << u"file:///etc/passwd"_s << false;
        QTest::newRow("javascript") << u"javascript:alert(1)"_s << false;
        // Parses well as a URL but would start a system handler instead of a web page, so parsing
        // alone is not enough to be accepted.
        QTest::newRow("custom scheme") << u"ms-settings:windowsupdate"_s << false;
        QTest::newRow("smb") << u"smb://host/share/setup.exe"_s << false;
        QTest::newRow("no scheme") << u"kavo.example/dl"_s << false;
        // The scheme is right here, yet without a host there is nowhere to go.
        QTest::newRow("no host") << u"https://"_s << false;
        QTest::newRow("unparsable") << u"http://[bad"_s << false;
    }
    void webAddress()
    {
        QFETCH(QString, text);
        QFETCH(bool, accepted);
        // Only acceptance is compared; the parsed URL itself is not looked at.
        QCOMPARE(parseWebAddress(text).has_value(), accepted);
    }
};

QTEST_GUILESS_MAIN(TestForceUpdateLogic)
#include "tst_force_update_logic.moc"
