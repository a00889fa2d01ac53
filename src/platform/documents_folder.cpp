/*
 * Finds the documents folder through Qt and turns a missing answer into an exception.
 */
#include "platform/documents_folder.h"

#include <QStandardPaths>

QString SystemDocumentsFolder::path() const
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Qt returns an empty string when it cannot determine the location.
    if (folder.isEmpty())
        throw DocumentsFolderError(QStringLiteral("تعذر العثور على مجلد المستندات لحفظ البيانات المحلية."));
    return folder;
}

const Provider<DocumentsFolder> documentsFolderProvider{"documentsFolder", [](ProviderContainer&) {
    return std::make_unique<SystemDocumentsFolder>();
}};
