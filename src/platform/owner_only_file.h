#pragma once

#include "shared/errors/error_text.h"

#include <QByteArray>
#include <QString>

namespace kavo {

class FileWriteError : public UserFacingError {
public:
    using UserFacingError::UserFacingError;
};

// Writes `content` whole to `path`, readable and writable by its owner only, flushed to disk. A file
// of that name is replaced, never written through: a link placed there is replaced, not followed.
// On Windows the file gets an access list of its own that grants the current user alone.
// Throws FileWriteError.
void writeOwnerOnlyFile(const QString& path, const QByteArray& content);

} // namespace kavo
