#include "platform/owner_only_file.h"

#include <QFileInfo>
#include <QTemporaryFile>

#include <filesystem>
#include <system_error>

#ifdef Q_OS_WIN
#include <io.h>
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
    return _commit(file.handle()) == 0;
#else
    return ::fsync(file.handle()) == 0;
#endif
}

} // namespace

void writeOwnerOnlyFile(const QString& path, const QByteArray& content)
{
    // A private file is written whole beside the target and then renamed over it: whatever stood
    // at the path (a file others may read, or a link to somewhere else) is replaced, never
    // written through, and nobody sees a half-written file.
    const QFileInfo target(path);
    QTemporaryFile part(target.absolutePath() + QLatin1Char('/') + target.fileName() + QStringLiteral(".XXXXXX"));
    bool written = part.open() && part.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)
        && part.write(content) == content.size() && flushToDisk(part);
    part.close();
    if (written) {
        std::error_code error;
        std::filesystem::rename(std::filesystem::path(part.fileName().toStdU16String()),
                                std::filesystem::path(target.absoluteFilePath().toStdU16String()), error);
        written = !error;
    }
    if (!written)
        throw FileWriteError(QStringLiteral("تعذر حفظ الملف في ") + path + QStringLiteral("."));
    part.setAutoRemove(false); // it is the target now
}

} // namespace kavo
