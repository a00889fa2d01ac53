#pragma once

#include <QString>

// Whether only the current user may open the file: its mode bits on Unix; on Windows (where Qt's
// mode bits say nothing of who may open it) an access list of its own, not inherited, that lets in
// the current user alone.
bool keptToOwner(const QString& path);

// Wine answers every access-list question from the file's Unix mode bits: it accepts a list and
// keeps none, so there the list cannot be read back and keptToOwner() cannot be asked.
bool accessListsAreKept();
