// Replay of a queue of N sales through the real SyncController to the local stand-in server, against
// the same run's floor of one operation: two floor saves of a store of the run's mean size (see
// store_floor.h) and one loopback round trip that posts the same sale.
//
//   bench_sync_replay [N ...]       default 10 100 1000
#include "features/auth/auth_controller.h"
#include "platform/app_info.h"
#include "platform/cipher.h"
#include "platform/connectivity.h"
#include "platform/documents_folder.h"
#include "platform/secure_store.h"
#include "platform/secure_store_provider.h"
#include "shared/di/provider_container.h"
#include "shared/network/http_client.h"
#include "shared/offline/offline_store.h"
#include "shared/storage/auth_storage.h"
#include "shared/sync/sync_controller.h"
#include "standin_server.h"
#include "store_floor.h"

#include <QCoreApplication>
#include <QCoro/QCoroNetworkReply>
#include <QCoro/QCoroTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>

using namespace std::chrono_literals;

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

class SharedSecureStore : public SecureStore {
public:
    explicit SharedSecureStore(SecureStore& inner) : m_inner(inner) {}
    QCoro::Task<std::optional<QString>> read(QString key) override { return m_inner.read(std::move(key)); }
    QCoro::Task<void> write(QString key, QString value) override { return m_inner.write(std::move(key), std::move(value)); }
    QCoro::Task<void> remove(QString key) override { return m_inner.remove(std::move(key)); }

private:
    SecureStore& m_inner;
};

Json salePayload(kavo::standin::StandinServer& server, int n)
{
    auto& d = server.data();
    // A product without serial numbers, with stock for every replayed sale.
    kavo::standin::Product* chosen = nullptr;
    for (auto& [id, p] : d.products) {
        const bool serials = std::any_of(d.serials.begin(), d.serials.end(),
                                         [&](const auto& s) { return s.second.productId == id; });
        if (!serials && p.unitPrice > 0) {
            chosen = &p;
            break;
        }
    }
    auto& product = *chosen;
    product.quantity = 1e9;
    Json line{{"product_id", product.id}, {"quantity", 1}, {"unit_price", product.unitPrice},
              {"line_total", product.unitPrice}};
    return Json{{"client_id", 0},
                {"client_name", "عميل نقدي"},
                {"amount_paid", 5 * product.unitPrice},
                {"sale_date", "2024-05-01"},
                {"cash_account_id", d.cashAccounts.begin()->first},
                {"notes", "بيع أثناء انقطاع الاتصال"},
                {"items", Json::array({line, line, line, line, line})},
                {"client_generated_id", "1714571112123456" + std::to_string(10000000 + n)}};
}

QCoro::Task<void> roundTrip(QNetworkAccessManager& net, QUrl url, QByteArray token, QByteArray body)
{
    QNetworkRequest request(url);
    request.setRawHeader("Accept", "application/json");
    request.setRawHeader("Content-Type", "application/json");
    request.setRawHeader("Authorization", "Bearer " + token);
    QNetworkReply* reply = co_await net.post(request, body);
    reply->readAll();
    reply->deleteLater();
}

void settle(std::chrono::milliseconds span)
{
    QCoro::waitFor(QCoro::sleepFor(span));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i)
        sizes.push_back(std::atoi(argv[i]));
    if (sizes.empty())
        sizes = {10, 100, 1000};

    kavo::standin::DemoLogins logins;
    std::printf("%6s %10s %9s %9s %10s %10s %10s %7s\n", "N", "ms/op", "saves/op", "reads/op", "floor save",
                "round trip", "floor/op", "ratio");
    for (int count : sizes) {
        kavo::standin::StandinServer server(logins);
        if (!server.listen()) {
            std::fprintf(stderr, "stand-in: %s\n", qPrintable(server.errorString()));
            return 1;
        }
        QTemporaryDir docs;
        MemorySecureStore secrets;
        auto container = std::make_unique<ProviderContainer>();
        ProviderContainer& c = *container;
        c.overrideWith(secureStoreProvider, [&](ProviderContainer&) -> std::unique_ptr<SecureStore> {
            return std::make_unique<SharedSecureStore>(secrets);
        });
        c.overrideWith(documentsFolderProvider, [&](ProviderContainer&) -> std::unique_ptr<DocumentsFolder> {
            return std::make_unique<FixedDocumentsFolder>(docs.path());
        });
        c.overrideWith(connectivityProvider, [](ProviderContainer&) -> std::unique_ptr<Connectivity> {
            return std::make_unique<ManualConnectivity>();
        });
        const QString base = server.baseUrl();
        c.overrideWith(httpClientProvider, [base](ProviderContainer& c) {
            HttpClient::Options options;
            options.baseAddress = base;
            return std::make_unique<HttpClient>(c.read(authStorageProvider), c.read(appInfoProvider), options);
        });
        c.overrideWith(offlineStoreProvider, [](ProviderContainer& c) {
            return std::make_unique<OfflineStore>(c.read(secureStoreProvider), c.read(authStorageProvider),
                                                  c.read(documentsFolderProvider), std::make_unique<CountingCipher>());
        });

        AuthController& auth = c.read(authControllerProvider);
        settle(50ms);
        if (!QCoro::waitFor(auth.login(logins.companyCode, logins.adminUser, logins.adminPassword))) {
            std::fprintf(stderr, "sign-in failed\n");
            return 1;
        }
        SyncController& sync = c.read(syncControllerProvider);
        // Its start-up job refreshes the cached reference data and runs an empty replay.
        for (int i = 0; i < 200 && !sync.state().lastSyncAt; ++i)
            settle(10ms);
        settle(50ms);

        // The queue, written in one go by the store itself (N saves would take minutes at 1,000).
        OfflineStore& store = c.read(offlineStoreProvider);
        const QString ns = logins.companyCode;
        const QByteArray key = QByteArray::fromBase64(secrets.values.value(QStringLiteral("offline_store_key_") + ns).toLatin1());
        const QString path = docs.path() + QStringLiteral("/kavo_offline_") + ns + QStringLiteral(".enc");
        const auto opened = [&] {
            QFile f(path);
            f.open(QIODevice::ReadOnly);
            return f.readAll();
        }();
        Json content = Json::object();
        {
            // The reference data the start-up cached stays; the queue is replaced.
            AesGcmCipher plainCipher;
            const Json envelope = Json::parse(opened.toStdString());
            auto member = [&](const char* k) { return QByteArray::fromBase64(QByteArray::fromStdString(envelope.at(k).get<std::string>())); };
            const auto plain = plainCipher.decrypt(key, member("nonce"), member("cipher_text"), member("mac"));
            if (plain)
                content = Json::parse(plain->toStdString());
            Json queue = Json::array();
            for (int i = 0; i < count; ++i) {
                const QString id = QStringLiteral("1714571112%1").arg(i, 14, 10, QLatin1Char('0'));
                const QString at = QStringLiteral("2024-05-01T10:%1:%2.000")
                                       .arg(i / 60 % 60, 2, 10, QLatin1Char('0'))
                                       .arg(i % 60, 2, 10, QLatin1Char('0'));
                queue.push_back(QueuedSyncOperation::sale(at, id, salePayload(server, i)).toJson());
            }
            content["queued_operations"] = queue;
            const QByteArray nonce = plainCipher.randomBytes(12);
            const auto sealed = plainCipher.encrypt(key, nonce, kavo::json::dump(content));
            Json env{{"nonce", nonce.toBase64().toStdString()}, {"cipher_text", sealed.cipherText.toBase64().toStdString()},
                     {"mac", sealed.tag.toBase64().toStdString()}};
            QFile f(path);
            f.open(QIODevice::WriteOnly | QIODevice::Truncate);
            f.write(kavo::json::dump(env));
        }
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
        const int saves = CountingCipher::saves, reads = CountingCipher::reads;
        const std::size_t sent = server.data().sales.size() - salesBefore;
        if (sent != std::size_t(count) || !sync.state().operations.isEmpty())
            std::fprintf(stderr, "N=%d: %zu sent, %lld left\n", count, sent, static_cast<long long>(sync.state().operations.size()));

        // Floor: two saves of a store holding the run's mean queue (half of N), and one post.
        AesGcmCipher floorCipher;
        Json half = content;
        half["queued_operations"].erase(half["queued_operations"].begin() + count / 2, half["queued_operations"].end());
        const std::string floorPath = (docs.path() + QStringLiteral("/floor.enc")).toStdString();
        std::vector<double> floorSaves, trips;
        QNetworkAccessManager net;
        const QByteArray token = secrets.values.value(QStringLiteral("auth_token")).toUtf8();
        const QUrl salesUrl(base + QStringLiteral("/sales"));
        const QByteArray body = kavo::json::dump(salePayload(server, count + 1));
        for (int r = 0; r < 15; ++r) {
            timer.start();
            floorwork::floorSave(floorCipher, key, half, floorPath);
            floorSaves.push_back(timer.nsecsElapsed() / 1e6);
            timer.start();
            QCoro::waitFor(roundTrip(net, salesUrl, token, body));
            trips.push_back(timer.nsecsElapsed() / 1e6);
        }
        const double floorSave = floorwork::median(floorSaves), trip = floorwork::median(trips);
        const double floorOp = 2 * floorSave + trip, perOp = totalMs / count;
        std::printf("%6d %10.2f %9.2f %9.2f %10.3f %10.3f %10.3f %7.2f\n", count, perOp, double(saves) / count,
                    double(reads) / count, floorSave, trip, floorOp, perOp / floorOp);
        std::fflush(stdout);
        container.reset();
    }
    return 0;
}
