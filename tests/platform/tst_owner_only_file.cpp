#include "platform/owner_only_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_WIN
#include <windows.h>
#include <aclapi.h>

#include <memory>
#endif

using namespace Qt::StringLiterals;

namespace {

constexpr QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr QFileDevice::Permissions anyone = ownerOnly | QFileDevice::ExeOwner | QFileDevice::ReadGroup
    | QFileDevice::WriteGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::WriteOther
    | QFileDevice::ExeOther;

QByteArray contentOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// Whether only the owner may read and write the file: its mode bits on Unix; on Windows (where Qt's
// mode bits say nothing of who may open it) an access list of its own, not inherited, that lets in
// the current user alone.
bool keptToOwner(const QString& path)
{
#ifdef Q_OS_WIN
    PACL acl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    std::wstring name = path.toStdWString();
    if (GetNamedSecurityInfoW(name.data(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &acl,
                              nullptr, &descriptor) != ERROR_SUCCESS)
        return false;
    std::unique_ptr<void, decltype(&LocalFree)> owned(descriptor, &LocalFree);
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    if (!acl || !GetSecurityDescriptorControl(descriptor, &control, &revision) || !(control & SE_DACL_PROTECTED)
        || acl->AceCount != 1)
        return false;
    void* ace = nullptr;
    if (!GetAce(acl, 0, &ace) || static_cast<ACE_HEADER*>(ace)->AceType != ACCESS_ALLOWED_ACE_TYPE)
        return false;
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
        return false;
    DWORD size = 0;
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::unique_ptr<char[]> user(new char[size ? size : 1]);
    const bool known = size && GetTokenInformation(token, TokenUser, user.get(), size, &size);
    CloseHandle(token);
    return known
        && EqualSid(&static_cast<ACCESS_ALLOWED_ACE*>(ace)->SidStart, reinterpret_cast<TOKEN_USER*>(user.get())->User.Sid);
#else
    return (QFile(path).permissions() & anyone) == ownerOnly;
#endif
}

// Wine answers every access-list question from the file's Unix mode bits: it accepts a list and
// keeps none, so there the list cannot be read back.
bool accessListsAreKept()
{
#ifdef Q_OS_WIN
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return !(ntdll && GetProcAddress(ntdll, "wine_get_version"));
#else
    return true;
#endif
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
            QFile f(before == u"link"_s ? other : path);
            if (before != u"none"_s) {
                QVERIFY(f.open(QIODevice::WriteOnly));
                f.write("first");
                f.close();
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
        QVERIFY(QDir(dir.path()).mkdir(u"backup.sql"_s));
        QVERIFY_THROWS_EXCEPTION(kavo::FileWriteError, kavo::writeOwnerOnlyFile(path, "x"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{u"backup.sql"_s});
        QVERIFY(QFileInfo(path).isDir());
    }
};

QTEST_GUILESS_MAIN(TestOwnerOnlyFile)
#include "tst_owner_only_file.moc"
