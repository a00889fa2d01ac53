#pragma once

#include "shared/di/provider_container.h"
#include "shared/errors/error_text.h"

#include <QString>

// The folder for files made for the user to take elsewhere (an exported backup).
class TemporaryFolderError : public kavo::UserFacingError {
public:
    using UserFacingError::UserFacingError;
};

class TemporaryFolder {
public:
    virtual ~TemporaryFolder() = default;
    // An existing folder's path; throws TemporaryFolderError when there is none.
    virtual QString path() const = 0;
};

// The platform's temporary folder (on Windows the user's own, under the profile).
class SystemTemporaryFolder : public TemporaryFolder {
public:
    QString path() const override;
};

// A fixed folder (tests, tools).
class FixedTemporaryFolder : public TemporaryFolder {
public:
    explicit FixedTemporaryFolder(QString path) : m_path(std::move(path)) {}
    QString path() const override { return m_path; }

private:
    QString m_path;
};

extern const Provider<TemporaryFolder> temporaryFolderProvider;
