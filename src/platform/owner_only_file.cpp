#include "platform/owner_only_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <filesystem>
#include <system_error>

#ifdef Q_OS_WIN
#include <windows.h>
#include <aclapi.h>

#include <memory>
#else
#include <unistd.h>
#endif

namespace kavo {

namespace {

bool flushToDisk(QFileDevice& file)
{
    if (!file.flush())
        return false;
#ifdef Q_OS_WIN
    // A file Qt opened itself has no C runtime descriptor here; flush it through a handle of our own.
    const std::wstring name = QDir::toNativeSeparators(file.fileName()).toStdWString();
    HANDLE handle = CreateFileW(name.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    const bool flushed = FlushFileBuffers(handle);
    CloseHandle(handle);
    return flushed;
#else
    return ::fsync(file.handle()) == 0;
#endif
}

#ifdef Q_OS_WIN
// Gives the file an access list of its own that lets in the current user alone: not inherited from
// the folder, so administrators or other users granted the folder get nothing.
bool restrictToCurrentUser(const QString& path)
{
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
        return false;
    DWORD size = 0;
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::unique_ptr<char[]> buffer(new char[size ? size : 1]);
    const bool haveUser = size && GetTokenInformation(token, TokenUser, buffer.get(), size, &size);
    CloseHandle(token);
    if (!haveUser)
        return false;
    PSID user = reinterpret_cast<TOKEN_USER*>(buffer.get())->User.Sid;

    EXPLICIT_ACCESSW access{};
    access.grfAccessPermissions = GENERIC_ALL;
    access.grfAccessMode = SET_ACCESS;
    access.grfInheritance = NO_INHERITANCE;
    access.Trustee.TrusteeForm = TRUSTEE_IS_SID;
    access.Trustee.TrusteeType = TRUSTEE_IS_USER;
    access.Trustee.ptstrName = static_cast<LPWSTR>(user);
    PACL acl = nullptr;
    if (SetEntriesInAclW(1, &access, nullptr, &acl) != ERROR_SUCCESS)
        return false;
    std::wstring name = QDir::toNativeSeparators(path).toStdWString();
    const DWORD result = SetNamedSecurityInfoW(name.data(), SE_FILE_OBJECT,
                                               DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION,
                                               nullptr, nullptr, acl, nullptr);
    LocalFree(acl);
    return result == ERROR_SUCCESS;
}
#endif

bool keepToOwner(QFileDevice& file)
{
    if (!file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return false;
#ifdef Q_OS_WIN
    return restrictToCurrentUser(file.fileName());
#else
    return true;
#endif
}

} // namespace

void writeOwnerOnlyFile(const QString& path, const QByteArray& content)
{
    // A private file is written whole beside the target and then renamed over it: whatever stood
    // at the path (a file others may read, or a link to somewhere else) is replaced, never
    // written through, and nobody sees a half-written file.
    const QFileInfo target(path);
    QString partName;
    bool written = false;
    {
        QTemporaryFile part(target.absolutePath() + QLatin1Char('/') + target.fileName() + QStringLiteral(".XXXXXX"));
        // The file is private before anything is written into it.
        written = part.open() && keepToOwner(part) && part.write(content) == content.size() && flushToDisk(part);
        if (part.isOpen()) {
            partName = part.fileName();
            part.setAutoRemove(false); // renamed or removed below
        }
        // A temporary file keeps its handle through close(); only its end releases it. Windows
        // renames no file that is still open without delete sharing.
    }
    if (written) {
        std::error_code error;
        std::filesystem::rename(std::filesystem::path(partName.toStdU16String()),
                                std::filesystem::path(target.absoluteFilePath().toStdU16String()), error);
        written = !error;
    }
    if (!written) {
        if (!partName.isEmpty())
            QFile::remove(partName);
        throw FileWriteError(QStringLiteral("تعذر حفظ الملف في ") + path + QStringLiteral("."));
    }
}

} // namespace kavo
