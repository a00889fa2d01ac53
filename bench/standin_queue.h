#pragma once

// A signed-in client over the local stand-in server with a long offline queue of sales, shared by
// the benchmarks that time a real synchronisation run.
#include "app/sync_features.h"
#include "shared/session/auth_controller.h"
#include "platform/app_info.h"
#include "platform/cipher.h"
#include "platform/connectivity.h"
#include "platform/documents_folder.h"
#include "platform/secure_store.h"
#include "platform/secure_store_provider.h"
#include "shared/di/provider_container.h"
#include "shared/models/json_read.h"
#include "shared/network/http_client.h"
#include "shared/offline/offline_models.h"
#include "shared/session/auth_controller.h"
#include "shared/storage/auth_storage.h"
#include "shared/sync/sync_controller.h"
#include "standin_server.h"

#include <QByteArray>
#include <QCoro/QCoroTimer>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace standinqueue {

// The client's keychain, kept by the benchmark so that it can read the store's key.
class SharedSecureStore : public SecureStore {
public:
    // Keeps only a reference, so the inner store must outlive this wrapper. The container can own
    // the wrapper while the benchmark goes on reading the values underneath.
    explicit SharedSecureStore(SecureStore& inner) : m_inner(inner) {}
    QCoro::Task<std::optional<QString>> read(QString key) override { return m_inner.read(std::move(key)); }
    QCoro::Task<void> write(QString key, QString value) override { return m_inner.write(std::move(key), std::move(value)); }
    QCoro::Task<void> remove(QString key) override { return m_inner.remove(std::move(key)); }

private:
    SecureStore& m_inner;
};

// Waits inside an event loop, so timers, network replies and suspended coroutines move on during
// the span. A plain thread sleep would hold them up.
inline void settle(std::chrono::milliseconds span)
{
    QCoro::waitFor(QCoro::sleepFor(span));
}

// A client process over `server`, signed in as its administrator, whose start-up job (the cached
// reference data and an empty replay) has ended. `overrides` may replace more providers first.
struct SignedInClient {
    // The provider functions below capture `this`, so the object must stay at its address once
    // built.
    SignedInClient(kavo::standin::StandinServer& server, const kavo::standin::DemoLogins& logins,
                   const std::function<void(ProviderContainer&)>& overrides = {})
        : container(std::make_unique<ProviderContainer>())
    {
        ProviderContainer& c = *container;
        c.overrideWith(secureStoreProvider, [this](ProviderContainer&) -> std::unique_ptr<SecureStore> {
            return std::make_unique<SharedSecureStore>(secrets);
        });
        c.overrideWith(documentsFolderProvider, [this](ProviderContainer&) -> std::unique_ptr<DocumentsFolder> {
            return std::make_unique<FixedDocumentsFolder>(documents.path());
        });
        c.overrideWith(connectivityProvider, [](ProviderContainer&) -> std::unique_ptr<Connectivity> {
            return std::make_unique<ManualConnectivity>();
        });
        // Copied into the function below, which can be called after this local has gone.
        const QString base = server.baseUrl();
        c.overrideWith(httpClientProvider, [base](ProviderContainer& c) {
            HttpClient::Options options;
            options.baseAddress = base;
            return std::make_unique<HttpClient>(c.read(authStorageProvider), c.read(appInfoProvider), options);
        });
        // Runs after the four overrides above and before any controller is read here. The default
        // argument is an empty function, which tests false and is skipped.
        if (overrides)
            overrides(c);
        kavo::registerSyncFeatures(c);
        AuthController& auth = c.read(authControllerProvider);
        // Gives work begun by making the session controller a turn of the event loop before the
        // login.
        settle(std::chrono::milliseconds(50));
        signedIn = QCoro::waitFor(auth.login(logins.companyCode, logins.adminUser, logins.adminPassword));
        SyncController& sync = c.read(syncControllerProvider);
        // Polls for the end of the first sync at most 200 times 10 ms, about two seconds, and
        // stops as soon as a sync time is set. A failed login skips the wait.
        for (int i = 0; signedIn && i < 200 && !sync.state().lastSyncAt; ++i)
            settle(std::chrono::milliseconds(10));
        settle(std::chrono::milliseconds(50));
    }

    // The folder and the secrets are declared before the container because members are destroyed
    // in reverse order: the container goes first, while what its providers refer to still exists.
    QTemporaryDir documents;
    MemorySecureStore secrets;
    std::unique_ptr<ProviderContainer> container;
    // Stays false when the login fails; the constructor reports it in no other way, so callers
    // check it before using the client.
    bool signedIn = false;
};

// A sale of five lines of a product without serial numbers, with stock for every replayed sale.
inline Json salePayload(kavo::standin::StandinServer& server, int n)
{
    // Taken by reference, as the stock set below must change in the server's own data. The data
    // must hold a cash account and a product with a price above zero that no serial number refers
    // to.
    auto& d = server.data();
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
    // One unit a line makes the line total equal the unit price, and five such lines match the
    // amount paid, so the sale is paid in full.
    Json line{{"product_id", product.id}, {"quantity", 1}, {"unit_price", product.unitPrice},
              {"line_total", product.unitPrice}};
    // Adding n to 10000000 keeps the last part of the generated id eight digits long: n = 7 ends
    // in 10000007. Different n give different ids.
    return Json{{"client_id", 0},
                {"client_name", "عميل نقدي"},
                {"amount_paid", 5 * product.unitPrice},
                {"sale_date", "2024-05-01"},
                {"cash_account_id", d.cashAccounts.begin()->first},
                {"notes", "بيع أثناء انقطاع الاتصال"},
                {"items", Json::array({line, line, line, line, line})},
                {"client_generated_id", "1714571112123456" + std::to_string(10000000 + n)}};
}

// Replaces the queue in the store file of login code `ns` by `count` sales, in one write (as many
// store saves would take minutes at 1,000); the reference data already cached stays. Answers the
// store content written.
inline Json writeQueuedSales(kavo::standin::StandinServer& server, const MemorySecureStore& secrets,
                             const QString& documents, const QString& ns, int count)
{
    const QByteArray key = QByteArray::fromBase64(secrets.values.value(QStringLiteral("offline_store_key_") + ns).toLatin1());
    const QString path = documents + QStringLiteral("/kavo_offline_") + ns + QStringLiteral(".enc");
    // Stays empty when there is no file yet; the content then starts as an empty object. The inner
    // block closes the file before it is opened again for writing.
    QByteArray opened;
    {
        QFile f(path);
        if (f.open(QIODevice::ReadOnly))
            opened = f.readAll();
    }
    AesGcmCipher cipher;
    Json content = Json::object();
    if (!opened.isEmpty()) {
        const Json envelope = Json::parse(opened.toStdString());
        auto member = [&](const char* k) { return QByteArray::fromBase64(QByteArray::fromStdString(envelope.at(k).get<std::string>())); };
        if (const auto plain = cipher.decrypt(key, member("nonce"), member("cipher_text"), member("mac")))
            content = Json::parse(plain->toStdString());
    }
    Json queue = Json::array();
    for (int i = 0; i < count; ++i) {
        // Zero padding to 14 digits gives ids of equal length, distinct for each i: 42 becomes
        // 1714571112 followed by 00000000000042.
        const QString id = QStringLiteral("1714571112%1").arg(i, 14, 10, QLatin1Char('0'));
        // One second apart, with the minutes wrapping at the hour: i = 3725 gives 10:02:05. Times
        // repeat from i = 3600, ids do not.
        const QString at = QStringLiteral("2024-05-01T10:%1:%2.000")
                               .arg(i / 60 % 60, 2, 10, QLatin1Char('0'))
                               .arg(i % 60, 2, 10, QLatin1Char('0'));
        queue.push_back(QueuedSyncOperation::sale(at, id, salePayload(server, i)).toJson());
    }
    content["queued_operations"] = queue;
    // A new nonce for each write: AES-GCM must not use one twice under the same key, and the
    // client seals with this key too.
    const QByteArray nonce = cipher.randomBytes(12);
    const auto sealed = cipher.encrypt(key, nonce, kavo::json::dump(content));
    Json env{{"nonce", nonce.toBase64().toStdString()}, {"cipher_text", sealed.cipherText.toBase64().toStdString()},
             {"mac", sealed.tag.toBase64().toStdString()}};
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(kavo::json::dump(env));
    return content;
}

} // namespace standinqueue
