// Replay of a queue of N sales through the real SyncController to the local stand-in server, against
// the same run's floor of one operation: one floor save of a store of the run's mean size (see
// store_floor.h) and one loopback round trip that posts the same sale. Each sent operation must
// leave the file, so one save an operation is the least a replay can write. The earlier floor of
// two saves an operation is printed beside it, and so is the least a whole run must do: N+1 saves
// (the first operation is marked before it is sent, the last one leaves after its answer) and N
// round trips, and for the refresh of the cached lists that ends a run, its four requests (sent
// together, answered while the last save is written) and one more save.
//
//   bench_sync_replay [N ...]       default 10 100 1000 10000; up to 100, the median of 7 runs
//
// A synced write on this disk can take twice as long from one second to the next: the floor is
// sampled right after each run, against the same disk, and its median counts.
#include "platform/cipher.h"
#include "shared/di/provider_container.h"
#include "shared/offline/offline_store.h"
#include "shared/sync/sync_controller.h"
#include "standin_queue.h"
#include "standin_server.h"
#include "store_floor.h"

#include <QCoreApplication>
#include <QCoro/QCoroNetworkReply>
#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

// Counts the store's full reads (decryptions) and saves (encryptions).
class CountingCipher : public AesGcmCipher {
public:
    Sealed encrypt(const QByteArray& key, const QByteArray& nonce, const QByteArray& plain) override
    {
        ++saves;
        return AesGcmCipher::encrypt(key, nonce, plain);
    }
    std::optional<QByteArray> decrypt(const QByteArray& key, const QByteArray& nonce, const QByteArray& cipherText,
                                      const QByteArray& tag) override
    {
        ++reads;
        return AesGcmCipher::decrypt(key, nonce, cipherText, tag);
    }
    static inline int saves = 0;
    static inline int reads = 0;
};

QNetworkRequest requestTo(const QUrl& url, const QByteArray& token)
{
    QNetworkRequest request(url);
    request.setRawHeader("Accept", "application/json");
    request.setRawHeader("Content-Type", "application/json");
    request.setRawHeader("Authorization", "Bearer " + token);
    return request;
}

QCoro::Task<void> roundTrip(QNetworkAccessManager& net, QUrl url, QByteArray token, QByteArray body)
{
    QNetworkReply* reply = co_await net.post(requestTo(url, token), body);
    reply->readAll();
    reply->deleteLater();
}

// The refresh's requests, sent together as the run sends them, until the last answer is read.
QCoro::Task<void> refreshTrips(QNetworkAccessManager& net, QString base, QByteArray token)
{
    const QString list = QStringLiteral("?search=&page=1&per_page=100");
    std::vector<QNetworkReply*> replies;
    for (const QString& route : {QStringLiteral("/clients") + list, QStringLiteral("/products") + list,
                                 QStringLiteral("/cash-accounts"), QStringLiteral("/dashboard")})
        replies.push_back(net.get(requestTo(QUrl(base + route), token)));
    for (QNetworkReply* reply : replies) {
        co_await reply;
        reply->readAll();
        reply->deleteLater();
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i)
        sizes.push_back(std::atoi(argv[i]));
    if (sizes.empty())
        sizes = {10, 100, 1000, 10000};

    kavo::standin::DemoLogins logins;
    // The floor of record (one save) first, then the earlier one of two saves.
    std::printf("%6s %10s %9s %9s %10s %10s %10s %7s %12s %7s %10s %10s %7s\n", "N", "ms/op", "saves/op", "reads/op",
                "floor save", "round trip", "floor/op", "ratio", "2-save floor", "ratio", "refresh", "least run", "ratio");
    for (int count : sizes) {
        // A run of a few operations lasts a few milliseconds, where one slow disk flush moves its
        // figure by half: the small sizes are run several times, on a fresh queue each, and the
        // median run counts.
        const int runs = count <= 100 ? 7 : 1;
        std::vector<double> perOps, floorSaves, trips, refreshes;
        int saves = 0, reads = 0;
        for (int run = 0; run < runs; ++run) {
            kavo::standin::StandinServer server(logins);
            if (!server.listen()) {
                std::fprintf(stderr, "stand-in: %s\n", qPrintable(server.errorString()));
                return 1;
            }
            standinqueue::SignedInClient client(server, logins, [](ProviderContainer& c) {
                c.overrideWith(offlineStoreProvider, [](ProviderContainer& c) {
                    return std::make_unique<OfflineStore>(c.read(secureStoreProvider), c.read(authStorageProvider),
                                                          c.read(documentsFolderProvider),
                                                          std::make_unique<CountingCipher>());
                });
            });
            if (!client.signedIn) {
                std::fprintf(stderr, "sign-in failed\n");
                return 1;
            }
            ProviderContainer& c = *client.container;
            SyncController& sync = c.read(syncControllerProvider);
            const QTemporaryDir& docs = client.documents;
            const QString base = server.baseUrl();
            const MemorySecureStore& secrets = client.secrets;

            // The queue, written in one go (N saves would take minutes at 1,000).
            OfflineStore& store = c.read(offlineStoreProvider);
            const QString ns = logins.companyCode;
            const QByteArray key = QByteArray::fromBase64(
                secrets.values.value(QStringLiteral("offline_store_key_") + ns).toLatin1());
            const Json content = standinqueue::writeQueuedSales(server, secrets, docs.path(), ns, count);
            if (QCoro::waitFor(store.readQueuedOperations()).size() != count) {
                std::fprintf(stderr, "queue not written\n");
                return 1;
            }

            const std::size_t salesBefore = server.data().sales.size();
            CountingCipher::saves = CountingCipher::reads = 0;
            QElapsedTimer timer;
            timer.start();
            QCoro::waitFor(sync.syncNow());
            const double totalMs = timer.nsecsElapsed() / 1e6;
            saves = CountingCipher::saves;
            reads = CountingCipher::reads;
            const std::size_t sent = server.data().sales.size() - salesBefore;
            if (sent != std::size_t(count) || !sync.state().operations.isEmpty())
                std::fprintf(stderr, "N=%d: %zu sent, %lld left\n", count, sent,
                             static_cast<long long>(sync.state().operations.size()));
            perOps.push_back(totalMs / count);

            // Floor: one save of a store holding the run's mean queue (half of N), and one post.
            AesGcmCipher floorCipher;
            Json half = content;
            half["queued_operations"].erase(half["queued_operations"].begin() + count / 2, half["queued_operations"].end());
            const std::string floorPath = (docs.path() + QStringLiteral("/floor.enc")).toStdString();
            QNetworkAccessManager net;
            const QByteArray token = secrets.values.value(QStringLiteral("auth_token")).toUtf8();
            const QUrl salesUrl(base + QStringLiteral("/sales"));
            const QByteArray body = kavo::json::dump(standinqueue::salePayload(server, count + 1));
            // The run posts over a connection it already holds: so does every sampled trip.
            QCoro::waitFor(roundTrip(net, salesUrl, token, body));
            for (int r = 0, samples = runs == 1 ? 15 : 3; r < samples; ++r) {
                timer.start();
                floorwork::floorSave(floorCipher, key, half, floorPath);
                floorSaves.push_back(timer.nsecsElapsed() / 1e6);
                timer.start();
                QCoro::waitFor(roundTrip(net, salesUrl, token, body));
                trips.push_back(timer.nsecsElapsed() / 1e6);
                timer.start();
                QCoro::waitFor(refreshTrips(net, base, token));
                refreshes.push_back(timer.nsecsElapsed() / 1e6);
            }
        }
        const double floorSave = floorwork::median(floorSaves), trip = floorwork::median(trips),
                     refresh = floorwork::median(refreshes);
        const double floorOp = floorSave + trip, twoSaves = 2 * floorSave + trip, perOp = floorwork::median(perOps);
        const double leastOp = ((count + 2) * floorSave + count * trip + std::max(0.0, refresh - floorSave)) / count;
        std::printf("%6d %10.2f %9.2f %9.2f %10.3f %10.3f %10.3f %7.2f %12.3f %7.2f %10.3f %10.3f %7.2f\n", count,
                    perOp, double(saves) / count, double(reads) / count, floorSave, trip, floorOp, perOp / floorOp,
                    twoSaves, perOp / twoSaves, refresh, leastOp, perOp / leastOp);
        std::fflush(stdout);
    }
    return 0;
}
