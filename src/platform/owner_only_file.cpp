#include "platform/owner_only_file.h"

#include <QSaveFile>

namespace kavo {

void writeOwnerOnlyFile(const QString& path, const QByteArray& content)
{
    // QSaveFile writes a new file beside the target and renames it over the target once flushed.
    QSaveFile file(path);
    file.setDirectWriteFallback(false);
    const bool written = file.open(QIODevice::WriteOnly)
        && file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)
        && file.write(content) == content.size() && file.commit();
    if (!written)
        throw FileWriteError(QStringLiteral("تعذر حفظ الملف في ") + path + QStringLiteral("."));
}

} // namespace kavo
