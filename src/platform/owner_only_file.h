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
// (On Windows the user's own temporary folder already keeps others out; the mode bits only say read-write.)
// Throws FileWriteError.
void writeOwnerOnlyFile(const QString& path, const QByteArray& content);

} // namespace kavo
