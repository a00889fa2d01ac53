/*
 * Checks kavo::writeOwnerOnlyFile on the file system itself: the content it leaves, who may read
 * it, and what remains when it fails. The table test prepares the target path in one of three
 * states, writes once and inspects the result. The two failure tests block the write at different
 * points, first with a folder that does not exist, then with a directory standing at the target.
 * Each test works in its own temporary folder.
 */
#include "platform/owner_only_file.h"
#include "support/owner_only_check.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

constexpr QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// Gives a marker instead of empty bytes when the file cannot be opened, so the "empty content" row
// cannot pass on a missing file.
QByteArray contentOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

} // namespace

class TestOwnerOnlyFile : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // What stands at the path first: nothing, a file anyone may read, or a link to another file.
    void writesAPrivateFile_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("new") << u"none"_s << QByteArray("-- backup\n");
        QTest::newRow("empty content") << u"none"_s << QByteArray();
        QTest::newRow("replaces a readable file") << u"file"_s << QByteArray("second");
        QTest::newRow("replaces a link, never follows it") << u"link"_s << QByteArray("mine");
    }
    void writesAPrivateFile()
    {
        QFETCH(QString, before);
        QFETCH(QByteArray, content);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"backup.sql"_s);
        const QString other = dir.filePath(u"other.txt"_s);
        {
            // For "link" the readable file is made at the link's target, otherwise at the path
            // itself. For "none" the file object is never opened, so nothing is created.
            QFile f(before == u"link"_s ? other : path);
            if (before != u"none"_s) {
                QVERIFY(f.open(QIODevice::WriteOnly));
                f.write("first");
                f.close();
                // The old file starts out readable by group and others, so a write that merely
                // kept the existing permissions would fail the check below.
                QVERIFY(f.setPermissions(ownerOnly | QFileDevice::ReadGroup | QFileDevice::ReadOther));
            }
        }
        if (before == u"link"_s)
            QVERIFY(QFile::link(other, path));

        kavo::writeOwnerOnlyFile(path, content);

        QCOMPARE(contentOf(path), content);
        if (accessListsAreKept())
            QVERIFY(keptToOwner(path));
        else
            qInfo("the access list is not checked: this system keeps none");
        // Reading the path follows a link, so matching content alone would not show that the link
        // was replaced. The target must also still hold "first".
        QVERIFY(!QFileInfo(path).isSymLink());
        if (before == u"link"_s)
            QCOMPARE(contentOf(other), QByteArray("first"));
    }

    void aFolderThatIsNotThereFails()
    {
        QTemporaryDir dir;
        bool threw = false;
        try {
            kavo::writeOwnerOnlyFile(dir.filePath(u"missing/backup.sql"_s), "x");
        } catch (const kavo::FileWriteError& e) {
            // Without this flag a call that returned normally would skip the catch block and the
            // test would pass.
            threw = true;
            QVERIFY(e.message().startsWith(u"تعذر حفظ الملف في "_s));
        }
        QVERIFY(threw);
    }

    // The rename is the step that fails here: the written part must not stay behind.
    void aFailedReplaceLeavesNoPartBehind()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"backup.sql"_s);
        // A directory already has the target's name, and a file cannot be renamed over it.
        QVERIFY(QDir(dir.path()).mkdir(u"backup.sql"_s));
        QVERIFY_THROWS_EXCEPTION(kavo::FileWriteError, kavo::writeOwnerOnlyFile(path, "x"));
        // Hidden entries are listed too, so a leftover part with a dot name would also be found.
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{u"backup.sql"_s});
        QVERIFY(QFileInfo(path).isDir());
    }
};

QTEST_GUILESS_MAIN(TestOwnerOnlyFile)
#include "tst_owner_only_file.moc"
