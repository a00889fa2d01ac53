#pragma once

#include <QFile>
#include <QString>

#include <cstdint>
#include <optional>

class QFileDevice;

namespace kavo {

// What tells one version of a file from another without reading it: the file's identity (device
// and file number), size and modification time. Nullopt where the system gives no answer.
struct FileStamp {
    std::uint64_t device = 0;
    std::uint64_t file = 0;
    std::int64_t size = 0;
    std::int64_t modifiedNs = 0;
    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};
// `exists` is false when nothing is at the path (a stamp of its own: the absent file).
struct PathStamp {
    bool exists = false;
    FileStamp stamp;
    friend bool operator==(const PathStamp&, const PathStamp&) = default;
};
// A path with its form for the system's own calls, made once: stamps are taken often.
struct NativePath {
    explicit NativePath(const QString& path);
    QString path;
    QByteArray native;
};
std::optional<PathStamp> stampPath(const NativePath& path);
inline std::optional<PathStamp> stampPath(const QString& path) { return stampPath(NativePath(path)); }
std::optional<FileStamp> stampOpenFile(const QFileDevice& file);

// The lock file beside a store file. It keeps one window (process) at a time inside a save, and
// holds the store's generation: a counter that every save raises once its new file is in place.
// A window that keeps the store's content in memory trusts it only while the generation and the
// store file's stamp are as they were, so every save of another window is seen, even one that
// leaves the store file with the same identity, size and time.
//
// The file is never removed; the lock is the operating system's own, released when its holder
// ends however it ends. The counter is read through a mapping of the file: no system call.
class StoreLockFile {
public:
    explicit StoreLockFile(QString path);
    ~StoreLockFile();
    StoreLockFile(const StoreLockFile&) = delete;
    StoreLockFile& operator=(const StoreLockFile&) = delete;

    // The lock file of a store file: hidden, beside it.
    static QString pathFor(const QString& storeFile);
    const QString& path() const { return m_path; }

    // The current generation; nullopt while the file is absent or cannot be mapped. Never creates
    // the file.
    std::optional<std::uint64_t> generation();
    // Drops the mapping when the path no longer names the mapped file (it was removed or replaced),
    // so that the next call maps the one that is there now.
    void recheck();

    enum class Attempt { taken, busy, failed };
    // One attempt at the lock, without waiting; creates the file when absent.
    Attempt tryLock();
    void unlock();
    bool isLocked() const { return m_locked; }
    // Raises the generation while the lock is held; the new value.
    std::optional<std::uint64_t> raise();

private:
    bool open(bool create);
    void close();
    bool map();

    QString m_path;
    QFile m_file;
    uchar* m_counter = nullptr;
    bool m_locked = false;
};

} // namespace kavo
