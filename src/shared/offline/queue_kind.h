#pragma once

#include <QString>
#include <QStringView>

#include <optional>

// What a queued operation creates on the server. `unknown` is a kind this build cannot send (a
// damaged record, or one written by a newer build); its stored text is kept beside it.
enum class QueueKind { sale, purchase, expense, cashTransaction, cashTransfer, unknown };

// Where a queued operation stands: waiting, being sent, or refused and waiting for the user.
enum class QueueStatus { queued, syncing, conflict };

namespace kavo {

// The texts the store file holds; the one mapping between them and the enums.
QString storedText(QueueKind kind);
QString storedText(QueueStatus status);
// A text that names no kind of this build reads as `unknown`.
QueueKind queueKindFromStored(QStringView text);
std::optional<QueueStatus> queueStatusFromStored(QStringView text);

} // namespace kavo
