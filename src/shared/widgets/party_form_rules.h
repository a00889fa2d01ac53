#pragma once

#include "shared/models/json_read.h"

#include <QList>
#include <QString>

#include <optional>
#include <utility>

// The rules of the client and supplier forms, free of widgets.
namespace kavo::partyform {

// The name rule: a text that is empty after trimming is refused with "الاسم مطلوب".
std::optional<QString> nameRule(const QString& text);

// The save body: every key in the given order, each text trimmed; an empty field is sent as "".
Json buildPayload(const QList<std::pair<const char*, QString>>& fields);

// Where the record of an edit form stands. A new record has nothing to load.
enum class RecordLoad { none, pending, failed, done };

// A save may start when none runs and, in an edit, only once the record was loaded: sending
// before that would overwrite the stored record with the blank fields.
bool saveAllowed(RecordLoad load, bool saving);

} // namespace kavo::partyform
