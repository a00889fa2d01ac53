#pragma once

#include "shared/di/provider_container.h"
#include "shared/errors/error_text.h"

#include <QString>

// Where the user's documents live; the offline store keeps its file there.
class DocumentsFolderError : public kavo::UserFacingError {
public:
    using UserFacingError::UserFacingError;
};

class DocumentsFolder {
public:
    virtual ~DocumentsFolder() = default;
    // The folder's path (it may not exist yet); throws DocumentsFolderError when there is none.
    virtual QString path() const = 0;
};

// The platform's documents folder.
class SystemDocumentsFolder : public DocumentsFolder {
public:
    QString path() const override;
};

// A fixed folder (tests, tools).
class FixedDocumentsFolder : public DocumentsFolder {
public:
    explicit FixedDocumentsFolder(QString path) : m_path(std::move(path)) {}
    QString path() const override { return m_path; }

private:
    QString m_path;
};

extern const Provider<DocumentsFolder> documentsFolderProvider;
