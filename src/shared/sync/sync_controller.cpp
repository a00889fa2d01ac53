#include "shared/sync/sync_controller.h"

#include "platform/connectivity.h"
#include "shared/async/fire_and_forget.h"
#include "shared/logging/log_categories.h"
#include "shared/network/api_exception.h"
#include "shared/offline/client_generated_id.h"
#include "shared/offline/offline_store.h"
#include "shared/session/auth_controller.h"
#include "shared/sync/queue_kind_table.h"
#include "shared/sync/reference_fetches.h"
#include "shared/update/first_paint_gate.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

const QString networkFailureText = u"تعذر رفع الفاتورة الآن. سيعاد المحاولة تلقائيًا."_s;
const QString unexpectedFailureText = u"حدث خطأ غير متوقع أثناء المزامنة."_s;
const QString acceptedUnreadableText
    = u"قبل الخادم العملية لكن تعذرت قراءة رده، فبقيت في قائمة المزامنة. تحقق من وصولها إلى الخادم ثم أعد المحاولة أو احذفها."_s;
const QString conflictSummaryText = u"هناك عمليات تحتاج مراجعة بسبب تعارض أثناء المزامنة."_s;
const QString stoppedSummaryText = u"سيعاد استكمال المزامنة عند استقرار الاتصال."_s;
const QString successSummaryText = u"تمت المزامنة بنجاح."_s;
const QString notAllSentSummaryText = u"تعذرت مزامنة بعض العمليات، وستبقى في قائمة الانتظار."_s;
const QString unknownKindText = u"نوع هذه العملية غير معروف لهذا الإصدار من البرنامج، فلم تُرسل. يمكنك حذفها من قائمة المزامنة."_s;
const QString conflictsRequeuedText = u"تم تجهيز العمليات المتعارضة لمحاولة جديدة."_s;
const QString operationRequeuedText = u"تمت إعادة جدولة العملية للمزامنة."_s;
const QString operationDiscardedText = u"تم حذف العملية المحلية من قائمة المزامنة."_s;
const QString payloadNotObjectText = u"تعذر حفظ العملية محليًا: بياناتها غير صالحة."_s;

// Waits for a fetch and forgets its failure.
QCoro::Task<void> ignoringFailure(QCoro::Task<void> task)
{
    try {
        co_await std::move(task);
    } catch (...) {
        qCInfo(kavoSync) << "a reference data fetch failed; the cached copy stays";
    }
}

QString nowText()
{
    return kavo::nowLocalTimeText();
}

} // namespace

SyncController::SyncController(ProviderContainer& container, QObject* parent)
    : StateHolder<OfflineSyncState>(OfflineSyncState{}, parent), m_container(container)
{
    m_startupScheduled = true;
    // Right after the current event, or, when the root view holds start-up work back until its
    // first paint, then, after the release check: the queue load and the connectivity backend are
    // not needed to draw the first screen.
    m_container.read(firstPaintGateProvider).whenOpen(this, [this] { kavo::fireAndForget(initialize()); });
    // Only later session states count: the one current now is handled by the start-up job.
    auto& auth = m_container.read(authControllerProvider);
    m_sessionSubscription = connect(&auth, &StateNotifier::changed, this, &SyncController::onSessionChanged);
}

SyncController::~SyncController()
{
    disconnect(m_sessionSubscription);
    disconnect(m_connectivitySubscription);
}

OfflineStore& SyncController::store()
{
    return m_container.read(offlineStoreProvider);
}

bool SyncController::isAuthenticated()
{
    return m_container.read(authControllerProvider).state().status == SessionStatus::authenticated;
}

QCoro::Task<void> SyncController::initialize()
{
    // A store that cannot be read now must not cost the process its connectivity triggers.
    try {
        co_await refreshQueue();
    } catch (...) {
        kavo::reportUnhandled(std::current_exception());
    }
    auto& connectivity = m_container.read(connectivityProvider);
    m_connectivitySubscription = connect(&connectivity, &Connectivity::changed, this, [this] {
        kavo::scheduleAfterCurrentEvent(this, [this] { kavo::fireAndForget(syncNow()); });
    });
    if (isAuthenticated()) {
        co_await cacheReferenceData();
        co_await syncNow();
    }
}

void SyncController::onSessionChanged()
{
    if (!isAuthenticated())
        return;
    kavo::scheduleAfterCurrentEvent(this, [this] { kavo::fireAndForget(refreshThenSync()); });
}

QCoro::Task<void> SyncController::refreshThenSync()
{
    co_await cacheReferenceData();
    co_await syncNow();
}

QCoro::Task<void> SyncController::refreshQueue()
{
    auto operations = co_await store().readQueuedOperations();
    OfflineSyncState next = state();
    next.operations = std::move(operations);
    setState(std::move(next));
}

void SyncController::setMessage(const QString& message)
{
    OfflineSyncState next = state();
    next.lastMessage = message;
    setState(std::move(next));
}

QCoro::Task<void> SyncController::cacheReferenceData()
{
    if (!isAuthenticated())
        co_return;
    // Started together, in the order of registration; each fetch saves what it received into the
    // offline cache itself. The functions are copied first, so that a registration made meanwhile
    // cannot destroy one whose coroutine is still running.
    const QList<kavo::ReferenceFetches::Fetch> fetches = m_container.read(referenceFetchesProvider).fetches();
    std::vector<QCoro::Task<void>> running;
    running.reserve(fetches.size());
    for (const auto& fetch : fetches)
        running.push_back(ignoringFailure(fetch(m_container)));
    for (auto& task : running)
        co_await std::move(task);
}

QCoro::Task<void> SyncController::syncNow()
{
    if (m_running || !isAuthenticated())
        co_return;
    // Marked before the first await, so a trigger in the same moment finds the run in progress.
    m_running = true;
    m_discardedDuringRun.clear();
    {
        OfflineSyncState next = state();
        next.syncing = true;
        setState(std::move(next));
    }
    OfflineSyncState finished;
    std::exception_ptr failure;
    try {
        finished = co_await runOnce();
    } catch (...) {
        failure = std::current_exception();
    }
    // Single-flight on every way out: an error ends the run too, and then reaches the caller.
    m_running = false;
    if (failure) {
        OfflineSyncState next = state();
        next.syncing = false;
        setState(std::move(next));
        std::rethrow_exception(failure);
    }
    setState(std::move(finished));
}

QCoro::Task<bool> SyncController::maySend(QString runNamespace)
{
    if (!isAuthenticated())
        co_return false;
    const QString ns = co_await store().currentNamespace();
    co_return ns == runNamespace && isAuthenticated();
}

QCoro::Task<bool> SyncController::sameQueue(QString runNamespace)
{
    co_return co_await store().currentNamespace() == runNamespace;
}

QCoro::Task<OfflineSyncState> SyncController::runOnce()
{
    // The queue belongs to the remembered login code. Every store call of the run names that code's
    // namespace, so a sign-in with another code meanwhile never receives this queue's records, and
    // nothing is posted unless that code's session is still signed in.
    auto& offline = store();
    const QString runNs = co_await offline.currentNamespace();
    const QList<QueuedSyncOperation> queue = co_await offline.readQueuedOperations(runNs);
    if (queue.isEmpty()) {
        OfflineSyncState done = state();
        done.syncing = false;
        done.lastSyncAt = nowText();
        co_return done;
    }
    {
        OfflineSyncState next = state();
        next.operations = queue;
        next.lastMessage.reset();
        setState(std::move(next));
    }

    bool stopped = false;
    // Tried in this run and not sent: the closing message must not speak of success while they wait.
    QSet<QString> notSent;
    // The outcome of the last post, written together with the "syncing" mark of the next operation,
    // so that each operation costs one read and one write of the file; on its own when the walk
    // ends, whichever way it ends.
    std::optional<Settle> pending;
    std::exception_ptr failure;
    try {
        for (const QueuedSyncOperation& op : queue) {
            if (op.status == QueueStatus::conflict)
                continue;
            if (!co_await maySend(runNs)) {
                stopped = true;
                break;
            }
            // Discarded since the queue was read: neither sent nor brought back. The store writes
            // the "syncing" copy only while the operation is still stored, in the same read of the file.
            if (m_discardedDuringRun.contains(op.localId))
                continue;
            QueuedSyncOperation syncing = op.copyWith(QueueStatus::syncing, nowText(), {.attempts = op.attempts + 1});
            if (!co_await writeStep(runNs, std::exchange(pending, std::nullopt), syncing, notSent))
                continue;
            if (!co_await maySend(runNs)) {
                stopped = true;
                break;
            }

            const Attempt attempt = co_await replay(syncing);
            // The outcome goes to the run's own file even when the session changed meanwhile: a
            // sent record must leave it, a refused one must say why.
            if (!m_discardedDuringRun.contains(syncing.localId)) {
                if (attempt.outcome == Outcome::sent)
                    pending = Settle{syncing.localId, std::nullopt};
                else
                    pending = Settle{std::nullopt,
                                     syncing.copyWith(attempt.status, nowText(), {.lastError = attempt.lastError})};
            }
            if (!co_await sameQueue(runNs)) {
                stopped = true;
                break;
            }
            if (attempt.outcome == Outcome::failedStop) {
                stopped = true;
                break;
            }
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // The last outcome, or the one a failed check left behind, is written in any case.
    if (failure) {
        if (pending)
            co_await writeStep(runNs, std::exchange(pending, std::nullopt), std::nullopt, notSent);
        std::rethrow_exception(failure);
    }
    if (pending) {
        // The refresh asks the server while the outcome is written: its answers are saved after
        // that write, one turn of the store later, as any save started after it would be.
        QCoro::Task<void> refresh = cacheReferenceData();
        std::exception_ptr writeFailure;
        try {
            co_await writeStep(runNs, std::exchange(pending, std::nullopt), std::nullopt, notSent, true);
            co_await refreshQueue();
        } catch (...) {
            writeFailure = std::current_exception();
        }
        // Awaited on every way out: the refresh's coroutine uses this controller.
        co_await std::move(refresh);
        if (writeFailure)
            std::rethrow_exception(writeFailure);
    } else {
        co_await refreshQueue();
        co_await cacheReferenceData();
    }

    OfflineSyncState done = state();
    done.syncing = false;
    done.lastSyncAt = nowText();
    // Taken from the run's own record rather than the reloaded queue, which belongs to whichever
    // login is current by now; only an operation the user discarded meanwhile no longer waits.
    const bool someLeft = std::any_of(notSent.cbegin(), notSent.cend(),
                                      [&](const QString& id) { return !m_discardedDuringRun.contains(id); });
    if (done.conflictCount() > 0)
        done.lastMessage = conflictSummaryText;
    else if (stopped)
        done.lastMessage = stoppedSummaryText;
    else if (someLeft)
        done.lastMessage = notAllSentSummaryText;
    else
        done.lastMessage = successSummaryText;
    co_return done;
}

QCoro::Task<bool> SyncController::writeStep(QString runNs, std::optional<Settle> settle,
                                            std::optional<QueuedSyncOperation> next, QSet<QString>& notSent, bool lastOfRun)
{
    QList<QueuedSyncOperation> updates;
    if (settle && settle->failed)
        updates.push_back(*settle->failed);
    if (next)
        updates.push_back(*next);
    const std::optional<QString> sentId = settle ? settle->sentId : std::nullopt;
    if (updates.isEmpty() && !sentId)
        co_return false;
    const QList<bool> stored = co_await store().changeQueuedOperations(
        sentId, updates, runNs, lastOfRun ? OfflineStore::WriteOn::writerThread : OfflineStore::WriteOn::thisThread);
    if (settle && settle->failed && stored.front())
        notSent.insert(settle->failed->localId);
    co_return next && stored.back();
}

SyncController::Attempt SyncController::classify(std::exception_ptr failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const ApiException& e) {
        qCInfo(kavoSync) << "replay refused, status" << e.statusCode().value_or(0) << "network" << e.isNetworkError();
        if (e.isNetworkError())
            return Attempt{Outcome::failedStop, QueueStatus::queued, networkFailureText};
        const auto status = e.statusCode();
        if (status && (*status == 409 || *status == 422))
            return Attempt{Outcome::failedGoOn, QueueStatus::conflict, kavo::errorText(e)};
        return Attempt{Outcome::failedGoOn, QueueStatus::queued, kavo::errorText(e)};
    } catch (const kavo::JsonReadError&) {
        qCWarning(kavoSync) << "replay accepted without a readable record; left as a conflict";
        // Accepted, but with no record to show for it (data null, or a record that cannot be
        // read): whether the server stored it is unknown. It waits for the user, who checks and
        // retries (the same "client_generated_id" lets the server recognise a stored one) or
        // discards it; the rest of the run goes on.
        return Attempt{Outcome::failedGoOn, QueueStatus::conflict, acceptedUnreadableText};
    } catch (...) {
        qCWarning(kavoSync) << "replay failed unexpectedly; the run stops";
        return Attempt{Outcome::failedStop, QueueStatus::queued, unexpectedFailureText};
    }
}

QCoro::Task<SyncController::Attempt> SyncController::replay(QueuedSyncOperation operation)
{
    const kavo::QueueKindDescriptor* descriptor = m_container.read(queueKindTableProvider).find(operation.kind);
    // A record this build cannot send (damaged, or from a newer build) waits for the user.
    if (!descriptor)
        co_return Attempt{Outcome::failedGoOn, QueueStatus::conflict, unknownKindText};
    const kavo::QueueKindDescriptor::Post post = descriptor->post;
    const Json payload = operation.payload;
    // The failure is classified outside the handler: a coroutine must not resume or return
    // from inside a catch block.
    std::exception_ptr failure;
    try {
        co_await post(m_container, payload);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure)
        co_return Attempt{Outcome::sent, {}, {}};
    co_return classify(failure);
}

QCoro::Task<void> SyncController::retryConflicts()
{
    auto& offline = store();
    // Read and rewritten under one login code, whatever happens to the session in between.
    const QString ns = co_await offline.currentNamespace();
    const auto queue = co_await offline.readQueuedOperations(ns);
    bool requeuedAny = false;
    for (const auto& op : queue) {
        if (op.status != QueueStatus::conflict)
            continue;
        const QueuedSyncOperation requeued = op.copyWith(QueueStatus::queued, nowText(), {.clearLastError = true});
        // Only while it is still stored: one discarded, or sent by another window, since the read
        // must not come back to be sent again.
        requeuedAny = co_await offline.updateQueuedOperation(requeued, ns) || requeuedAny;
    }
    co_await refreshQueue();
    if (!requeuedAny)
        co_return;
    setMessage(conflictsRequeuedText);
    co_await syncNow();
}

QCoro::Task<void> SyncController::retryOperation(QString localId)
{
    auto& offline = store();
    const QString ns = co_await offline.currentNamespace();
    const auto queue = co_await offline.readQueuedOperations(ns);
    const QueuedSyncOperation* found = nullptr;
    for (const auto& op : queue) {
        if (op.localId == localId) {
            found = &op;
            break;
        }
    }
    if (!found)
        co_return;
    const QueuedSyncOperation requeued = found->copyWith(QueueStatus::queued, nowText(), {.clearLastError = true});
    const bool stillStored = co_await offline.updateQueuedOperation(requeued, ns);
    co_await refreshQueue();
    if (!stillStored)
        co_return;
    setMessage(operationRequeuedText);
    co_await syncNow();
}

QCoro::Task<void> SyncController::discardOperation(QString localId)
{
    // Noted before the store is touched, so a run that has this operation in hand never saves it back.
    if (m_running)
        m_discardedDuringRun.insert(localId);
    co_await store().removeQueuedOperation(localId);
    co_await refreshQueue();
    setMessage(operationDiscardedText);
}

QCoro::Task<void> SyncController::queue(QueueKind kind, Json payload)
{
    const kavo::QueueKindDescriptor* descriptor = m_container.read(queueKindTableProvider).find(kind);
    if (!descriptor)
        throw std::invalid_argument("not a queueable kind");
    // Copied before the first wait: nothing of the table is needed once the save resumes.
    const auto makeOperation = descriptor->makeOperation;
    const QString message = descriptor->savedLocallyMessage;
    if (!payload.is_object())
        throw kavo::UserFacingError(payloadNotObjectText);
    auto& offline = store();
    const QString createdAt = nowText();
    const QString localId = offline.generateLocalId();
    // An id the form already sent with its first attempt is kept, so the server can recognise a
    // replay of a request whose answer was lost.
    const Json stamped = kavo::withClientGeneratedId(std::move(payload), offline);
    QueuedSyncOperation op = makeOperation(createdAt, localId, stamped);
    co_await offline.saveQueuedOperation(std::move(op));
    co_await refreshQueue();
    setMessage(message);
}
