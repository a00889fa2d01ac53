/*
 * Tests whether a file is closed to everyone but its owner, reading the access list on Windows and
 * the mode bits elsewhere. accessListsAreKept() is the question to ask first, as it tells whether
 * keptToOwner() can give a meaningful answer.
 */
#include "support/owner_only_check.h"

#include <QFile>

#ifdef Q_OS_WIN
#include <windows.h>
#include <aclapi.h>

#include <memory>
#endif

bool keptToOwner(const QString& path)
{
#ifdef Q_OS_WIN
    PACL acl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    std::wstring name = path.toStdWString();
    if (GetNamedSecurityInfoW(name.data(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &acl, nullptr, &descriptor)
        != ERROR_SUCCESS)
        return false;
    std::unique_ptr<void, decltype(&LocalFree)> owned(descriptor, &LocalFree);
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    // A file with a null list is open to everyone, hence the first check; the protected flag means
    // that nothing is inherited from the folder.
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
    // This first call is meant to fail: it only reports the size needed for the second.
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::unique_ptr<char[]> user(new char[size ? size : 1]);
    const bool known = size && GetTokenInformation(token, TokenUser, user.get(), size, &size);
    CloseHandle(token);
    return known
        && EqualSid(&static_cast<ACCESS_ALLOWED_ACE*>(ace)->SidStart, reinterpret_cast<TOKEN_USER*>(user.get())->User.Sid);
#else
    constexpr QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    constexpr QFileDevice::Permissions anyone = ownerOnly | QFileDevice::ExeOwner | QFileDevice::ReadGroup
        | QFileDevice::WriteGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::WriteOther
        | QFileDevice::ExeOther;
    // The mask drops the separate "User" bits that Qt reports alongside the owner's. Mode 0600
    // passes, while 0644 and 0700 do not.
    return (QFile(path).permissions() & anyone) == ownerOnly;
#endif
}

bool accessListsAreKept()
{
#ifdef Q_OS_WIN
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return !(ntdll && GetProcAddress(ntdll, "wine_get_version"));
#else
    return true;
#endif
}
