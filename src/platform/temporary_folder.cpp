/*
 * Checks that the platform's temporary folder exists before handing out its path, and throws a
 * user-facing error otherwise.
 */
#include "platform/temporary_folder.h"

#include <QDir>
#include <QFileInfo>

QString SystemTemporaryFolder::path() const
{
    const QString folder = QDir::tempPath();
    // isDir() is false for a missing path too.
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        throw TemporaryFolderError(QStringLiteral("تعذر العثور على المجلد المؤقت لحفظ النسخة الاحتياطية."));
    return folder;
}

const Provider<TemporaryFolder> temporaryFolderProvider{"temporaryFolder", [](ProviderContainer&) {
    return std::make_unique<SystemTemporaryFolder>();
}};
