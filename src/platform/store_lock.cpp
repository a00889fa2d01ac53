#include "platform/store_lock.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include <atomic>
#include <cstring>

#ifdef Q_OS_WIN
#include <io.h>
#include <windows.h>
#else
#include <cerrno>
#include <sys/file.h>
#include <sys/stat.h>
#endif

namespace kavo {

namespace {

constexpr qint64 counterSize = sizeof(std::uint64_t);

std::atomic_ref<std::uint64_t> counterAt(uchar* mapped)
{
    // The mapping starts on a page boundary, so the counter is aligned.
    return std::atomic_ref<std::uint64_t>(*reinterpret_cast<std::uint64_t*>(mapped));
}

#ifdef Q_OS_WIN

// The lock covers one byte past the counter: Windows locks bar other handles from the bytes
// they cover, and the counter must stay readable.
constexpr DWORD lockedByte = 8;

FileStamp stampOf(const BY_HANDLE_FILE_INFORMATION& info)
{
    FileStamp s;
    s.device = info.dwVolumeSerialNumber;
    s.file = (std::uint64_t(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    s.size = std::int64_t((std::uint64_t(info.nFileSizeHigh) << 32) | info.nFileSizeLow);
    const std::uint64_t ticks = (std::uint64_t(info.ftLastWriteTime.dwHighDateTime) << 32)
        | info.ftLastWriteTime.dwLowDateTime;
    s.modifiedNs = std::int64_t(ticks * 100);
    return s;
}

HANDLE nativeHandle(const QFileDevice& file)
{
    return reinterpret_cast<HANDLE>(_get_osfhandle(file.handle()));
}

#else

FileStamp stampOf(const struct stat& st)
{
    FileStamp s;
    s.device = std::uint64_t(st.st_dev);
    s.file = std::uint64_t(st.st_ino);
    s.size = std::int64_t(st.st_size);
#ifdef Q_OS_DARWIN
    s.modifiedNs = std::int64_t(st.st_mtimespec.tv_sec) * 1000000000 + st.st_mtimespec.tv_nsec;
#else
    s.modifiedNs = std::int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
#endif
    return s;
}

#endif

} // namespace

NativePath::NativePath(const QString& path) : path(path)
{
#ifdef Q_OS_WIN
    // UTF-16 with its terminating zero, as the wide calls take it.
    const QString wide = QDir::toNativeSeparators(path);
    native = QByteArray(reinterpret_cast<const char*>(wide.utf16()), (wide.size() + 1) * 2);
#else
    native = QFile::encodeName(path);
#endif
}

std::optional<PathStamp> stampPath(const NativePath& path)
{
#ifdef Q_OS_WIN
    const HANDLE h = CreateFileW(reinterpret_cast<const wchar_t*>(path.native.constData()), FILE_READ_ATTRIBUTES,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                 FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
            return PathStamp{};
        return std::nullopt;
    }
    BY_HANDLE_FILE_INFORMATION info;
    const bool ok = GetFileInformationByHandle(h, &info);
    CloseHandle(h);
    if (!ok)
        return std::nullopt;
    return PathStamp{true, stampOf(info)};
#else
    struct stat st;
    if (::stat(path.native.constData(), &st) != 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return PathStamp{};
        return std::nullopt;
    }
    return PathStamp{true, stampOf(st)};
#endif
}

std::optional<FileStamp> stampOpenFile(const QFileDevice& file)
{
#ifdef Q_OS_WIN
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(nativeHandle(file), &info))
        return std::nullopt;
    return stampOf(info);
#else
    struct stat st;
    if (::fstat(file.handle(), &st) != 0)
        return std::nullopt;
    return stampOf(st);
#endif
}

StoreLockFile::StoreLockFile(QString path) : m_path(std::move(path)) {}

StoreLockFile::~StoreLockFile()
{
    unlock();
    close();
}

QString StoreLockFile::pathFor(const QString& storeFile)
{
    const QFileInfo info(storeFile);
    return info.path() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".lock");
}

bool StoreLockFile::open(bool create)
{
    m_file.setFileName(m_path);
    QIODevice::OpenMode mode = QIODevice::ReadWrite;
    if (!create)
        mode |= QIODevice::ExistingOnly;
    return m_file.open(mode);
}

void StoreLockFile::close()
{
    if (m_counter)
        m_file.unmap(m_counter);
    m_counter = nullptr;
    m_file.close();
}

bool StoreLockFile::map()
{
    // A file shorter than the counter is being made by a save that has not written it yet.
    if (m_file.size() < counterSize)
        return false;
    m_counter = m_file.map(0, counterSize);
    return m_counter != nullptr;
}

std::optional<std::uint64_t> StoreLockFile::generation()
{
    if (!m_counter) {
        if (!m_file.isOpen() && !open(false))
            return std::nullopt;
        if (!map()) {
            if (!m_locked)
                close();
            return std::nullopt;
        }
    }
    return counterAt(m_counter).load();
}

void StoreLockFile::recheck()
{
    if (!m_file.isOpen() || m_locked)
        return;
#ifndef Q_OS_WIN
    // (Windows refuses to remove or replace a file that is open here.)
    const std::optional<FileStamp> mine = stampOpenFile(m_file);
    const std::optional<PathStamp> there = stampPath(m_path);
    if (!mine || !there || !there->exists || there->stamp.device != mine->device || there->stamp.file != mine->file)
        close();
#endif
}

StoreLockFile::Attempt StoreLockFile::tryLock()
{
    if (m_locked)
        return Attempt::taken;
    // A second round when the file was removed or replaced between opening and locking: a lock on
    // a file that is no longer there would keep nobody out.
    for (int round = 0; round < 2; ++round) {
        if (!m_file.isOpen() && !open(true))
            return Attempt::failed;
#ifdef Q_OS_WIN
        OVERLAPPED at;
        std::memset(&at, 0, sizeof at);
        at.Offset = lockedByte;
        if (!LockFileEx(nativeHandle(m_file), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at))
            return GetLastError() == ERROR_LOCK_VIOLATION ? Attempt::busy : Attempt::failed;
        m_locked = true;
#else
        if (::flock(m_file.handle(), LOCK_EX | LOCK_NB) != 0)
            return errno == EWOULDBLOCK ? Attempt::busy : Attempt::failed;
        m_locked = true;
        const std::optional<FileStamp> mine = stampOpenFile(m_file);
        const std::optional<PathStamp> there = stampPath(m_path);
        if (!mine || !there || !there->exists || there->stamp.device != mine->device
            || there->stamp.file != mine->file) {
            unlock();
            close();
            continue;
        }
#endif
        if (!m_counter) {
            // A new file gets its counter here, under the lock. It starts at a random value, so
            // that a file made again after a removal does not repeat the values of the old one.
            if (m_file.size() < counterSize) {
                const std::uint64_t start = QRandomGenerator::system()->generate64() >> 1;
                if (!m_file.seek(0) || m_file.write(reinterpret_cast<const char*>(&start), counterSize) != counterSize
                    || !m_file.flush()) {
                    unlock();
                    return Attempt::failed;
                }
            }
            if (!map()) {
                unlock();
                return Attempt::failed;
            }
        }
        return Attempt::taken;
    }
    return Attempt::failed;
}

void StoreLockFile::unlock()
{
    if (!m_locked)
        return;
#ifdef Q_OS_WIN
    OVERLAPPED at;
    std::memset(&at, 0, sizeof at);
    at.Offset = lockedByte;
    UnlockFileEx(nativeHandle(m_file), 0, 1, 0, &at);
#else
    ::flock(m_file.handle(), LOCK_UN);
#endif
    m_locked = false;
}

std::optional<std::uint64_t> StoreLockFile::raise()
{
    if (!m_locked || !m_counter)
        return std::nullopt;
    auto counter = counterAt(m_counter);
    const std::uint64_t next = counter.load() + 1;
    counter.store(next);
    return next;
}

} // namespace kavo
