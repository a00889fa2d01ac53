/*
 * Turns screen payloads and stored JSON into queue records and back, and counts and filters those
 * records for the synchronisation state. The builders check the payload, take the common fields
 * from newOperation and then derive title, date, total and item count for their kind. fromJson and
 * toJson share one set of keys, with kind and status passing through their stored texts. The time
 * texts made at the end have the form that the builders expect as createdAt, from which cash
 * movements and transfers also take their date.
 */
#include "shared/offline/offline_models.h"

#include <QDateTime>

#include <chrono>

namespace json = kavo::json;

namespace {

// Sum of the line totals of "items"; elements that are not objects add nothing.
double itemsTotal(const Json& payload)
{
    double total = 0.0;
    for (const Json& item : json::readRawList(payload, "items")) {
        if (item.is_object())
            total += json::readDouble(item, "line_total");
    }
    return total;
}

// The text form of `key` when it is present and not blank (kept as it is), else the fallback.
QString nonBlankText(const Json& payload, const char* key, const QString& fallback)
{
    const QString value = json::readText(payload, key);
    return value.trimmed().isEmpty() ? fallback : value;
}

// The part before the first "T": 2024-05-01T13:45:12.123 gives 2024-05-01. A text without a "T"
// comes back whole.
QString datePart(const QString& localTime)
{
    const qsizetype t = localTime.indexOf(u'T');
    return t < 0 ? localTime : localTime.left(t);
}

const Json& requirePayload(const Json& payload)
{
    return json::requireObject(payload, "payload");
}

// Fills what the kinds have in common. Status queued, zero attempts and no last error come from
// the member defaults, and the update time starts equal to the creation time. Title, date, total
// and item count are left for the calling builder to set.
QueuedSyncOperation newOperation(QueueKind kind, const QString& createdAt, const QString& localId,
                                 const Json& payload)
{
    QueuedSyncOperation op;
    op.localId = localId;
    op.kind = kind;
    op.payload = payload;
    op.createdAt = createdAt;
    op.updatedAt = createdAt;
    return op;
}

} // namespace

QueuedSyncOperation QueuedSyncOperation::fromJson(const Json& j)
{
    const Json& o = json::requireObject(j, "queued_operation");
    QueuedSyncOperation op;
    op.localId = json::readText(o, "local_id");
    // The fallback makes a record without a kind a sale. A kind text that is present but not
    // recognised is kept by setKindText.
    op.setKindText(json::readText(o, "kind", kavo::storedText(QueueKind::sale)));
    op.payload = json::readObject(o, "payload");
    op.title = json::readText(o, "title");
    op.operationDate = json::readText(o, "operation_date");
    op.totalAmount = json::readDouble(o, "total_amount");
    op.itemCount = json::readInt(o, "item_count");
    op.createdAt = json::readText(o, "created_at");
    op.updatedAt = json::readText(o, "updated_at");
    // A status this build does not know waits to be sent, as a queued one does.
    op.status = kavo::queueStatusFromStored(json::readText(o, "status")).value_or(QueueStatus::queued);
    op.attempts = json::readInt(o, "attempts");
    // Left empty when nothing is found, which keeps "no error" apart from an error whose text is
    // empty.
    if (const Json* e = json::find(o, "last_error"))
        op.lastError = json::textForm(*e);
    return op;
}

// Writes the keys that fromJson reads. The store reads its own written text back through fromJson,
// so a field added to one must be added to the other or it is lost at the next save.
Json QueuedSyncOperation::toJson() const
{
    Json j = Json::object();
    j["local_id"] = localId.toStdString();
    j["kind"] = kindText().toStdString();
    // Anything but an object is written as {}, so the stored member is an object whatever the
    // record holds.
    j["payload"] = payload.is_object() ? payload : Json::object();
    j["title"] = title.toStdString();
    j["operation_date"] = operationDate.toStdString();
    j["total_amount"] = totalAmount;
    j["item_count"] = itemCount;
    j["created_at"] = createdAt.toStdString();
    j["updated_at"] = updatedAt.toStdString();
    j["status"] = kavo::storedText(status).toStdString();
    j["attempts"] = attempts;
    j["last_error"] = lastError ? Json(lastError->toStdString()) : Json(nullptr);
    return j;
}

QueuedSyncOperation QueuedSyncOperation::copyWith(QueueStatus newStatus, const QString& newUpdatedAt,
                                                  const Changes& changes) const
{
    QueuedSyncOperation op = *this;
    op.status = newStatus;
    op.updatedAt = newUpdatedAt;
    if (changes.attempts)
        op.attempts = *changes.attempts;
    // Clearing wins when a new text is given as well; with neither, the previous error stays on
    // the record.
    if (changes.clearLastError)
        op.lastError.reset();
    else if (changes.lastError)
        op.lastError = changes.lastError;
    return op;
}

QueuedSyncOperation QueuedSyncOperation::sale(const QString& createdAt, const QString& localId, const Json& payload)
{
    const Json& p = requirePayload(payload);
    QueuedSyncOperation op = newOperation(QueueKind::sale, createdAt, localId, p);
    op.title = nonBlankText(p, "client_name", QStringLiteral("عميل محلي"));
    op.operationDate = json::readText(p, "sale_date");
    op.totalAmount = itemsTotal(p);
    // The number of entries in "items", not a quantity: two lines with line_total 10.5 and 4.5
    // give a count of 2 and a total of 15.0.
    op.itemCount = static_cast<std::int64_t>(json::readRawList(p, "items").size());
    return op;
}

QueuedSyncOperation QueuedSyncOperation::purchase(const QString& createdAt, const QString& localId,
                                                  const Json& payload)
{
    const Json& p = requirePayload(payload);
    QueuedSyncOperation op = newOperation(QueueKind::purchase, createdAt, localId, p);
    op.title = nonBlankText(p, "supplier_name", QStringLiteral("مورد محلي"));
    op.operationDate = json::readText(p, "order_date");
    op.totalAmount = itemsTotal(p);
    op.itemCount = static_cast<std::int64_t>(json::readRawList(p, "items").size());
    return op;
}

QueuedSyncOperation QueuedSyncOperation::expense(const QString& createdAt, const QString& localId,
                                                 const Json& payload)
{
    const Json& p = requirePayload(payload);
    QueuedSyncOperation op = newOperation(QueueKind::expense, createdAt, localId, p);
    op.title = json::readText(p, "title", QStringLiteral("مصروف محلي"));
    op.operationDate = json::readText(p, "expense_date");
    op.totalAmount = json::readDouble(p, "amount");
    // An expense is a single entry without a list of lines, so the count is fixed and the total is
    // the amount itself.
    op.itemCount = 1;
    return op;
}

QueuedSyncOperation QueuedSyncOperation::cashTransaction(const QString& createdAt, const QString& localId,
                                                         const Json& payload)
{
    const Json& p = requirePayload(payload);
    QueuedSyncOperation op = newOperation(QueueKind::cashTransaction, createdAt, localId, p);
    // Only the exact, case-sensitive text "withdraw" gives the withdrawal title; any other type,
    // or none, is titled as a deposit.
    op.title = json::readText(p, "type") == u"withdraw" ? QStringLiteral("سحب نقدي") : QStringLiteral("إيداع نقدي");
    // The day is that of createdAt, not a field of the payload: 2024-05-01T23:59:00.000 gives
    // 2024-05-01.
    op.operationDate = datePart(createdAt);
    op.totalAmount = json::readDouble(p, "amount");
    op.itemCount = 1;
    return op;
}

QueuedSyncOperation QueuedSyncOperation::cashTransfer(const QString& createdAt, const QString& localId,
                                                      const Json& payload)
{
    const Json& p = requirePayload(payload);
    QueuedSyncOperation op = newOperation(QueueKind::cashTransfer, createdAt, localId, p);
    op.title = QStringLiteral("تحويل بين الصناديق");
    op.operationDate = datePart(createdAt);
    op.totalAmount = json::readDouble(p, "amount");
    op.itemCount = 1;
    return op;
}

// An unknown kind gives back the text it was read with, so that loading and saving the queue does
// not rename it.
QString QueuedSyncOperation::kindText() const
{
    return kind == QueueKind::unknown ? unknownKind : kavo::storedText(kind);
}

// Sets both fields together to keep their rule: unknownKind holds a text only while kind is
// unknown. Assigning kind alone on a loaded record could leave an old text behind, which
// operator== would still compare.
void QueuedSyncOperation::setKindText(const QString& text)
{
    kind = kavo::queueKindFromStored(text);
    unknownKind = kind == QueueKind::unknown ? text : QString();
}

// Walks the list at each call, so there is no separate number to keep in step with operations. An
// operation being sent has the status syncing and is not counted.
int OfflineSyncState::pendingCount() const
{
    int n = 0;
    for (const QueuedSyncOperation& op : operations)
        n += op.status == QueueStatus::queued ? 1 : 0;
    return n;
}

int OfflineSyncState::conflictCount() const
{
    int n = 0;
    for (const QueuedSyncOperation& op : operations)
        n += op.status == QueueStatus::conflict ? 1 : 0;
    return n;
}

// The result holds copies, so changing it leaves the state as it was. Asking for unknown gives all
// unrecognised kinds together, whatever their texts.
QList<QueuedSyncOperation> OfflineSyncState::ofKind(QueueKind kind) const
{
    QList<QueuedSyncOperation> out;
    for (const QueuedSyncOperation& op : operations) {
        if (op.kind == kind)
            out.push_back(op);
    }
    return out;
}

int OfflineSyncState::count(QueueKind kind, QueueStatus status) const
{
    int n = 0;
    for (const QueuedSyncOperation& op : operations)
        n += (op.kind == kind && op.status == status) ? 1 : 0;
    return n;
}

namespace kavo {

// Fixed-width fields with the year first let the store order operations by comparing these texts,
// as long as the local offset from UTC stays the same. A text ending in .123 sorts before one
// ending in .123456, as the earlier time should.
QString localTimeText(std::int64_t microsSinceEpoch)
{
    // Floor division so times before 1970 still split into a millisecond and 0..999 microseconds.
    std::int64_t millis = microsSinceEpoch / 1000;
    std::int64_t micros = microsSinceEpoch % 1000;
    // Integer division truncates towards zero: -1500 gives -1 and -500, corrected here to
    // millisecond -2 and 500 microseconds. 1500 gives 1 and 500 and needs no correction.
    if (micros < 0) {
        micros += 1000;
        millis -= 1;
    }
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(millis, Qt::LocalTime);
    QString out = local.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
    // Padded to three digits because they directly follow the milliseconds: .123 and 45
    // microseconds make .123045, where an unpadded 45 would read as .12345.
    if (micros != 0)
        out += QStringLiteral("%1").arg(micros, 3, 10, QLatin1Char('0'));
    return out;
}

QString nowLocalTimeText()
{
    using namespace std::chrono;
    return localTimeText(duration_cast<microseconds>(system_clock::now().time_since_epoch()).count());
}

} // namespace kavo
