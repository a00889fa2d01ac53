// Saves and reads of the offline store with a growing queue, against the raw AES-GCM and JSON work
// on the same content (no record conversion, no file) as the lower bound.
#include "platform/cipher.h"
#include "platform/documents_folder.h"
#include "platform/secure_store.h"
#include "shared/offline/offline_store.h"
#include "shared/storage/auth_storage.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>

namespace {

template <class T>
T await(QCoro::Task<T> task)
{
    return QCoro::waitFor(std::move(task));
}

QueuedSyncOperation saleWithFiveLines(int n)
{
    Json items = Json::array();
    for (int i = 0; i < 5; ++i)
        items.push_back({{"product_id", 100 + i}, {"product_name", "منتج تجريبي"}, {"quantity", 2.0},
                         {"unit_price", 12.5}, {"line_total", 25.0}});
    Json payload{{"client_id", 7}, {"client_name", "عميل نقدي"}, {"sale_date", "2024-05-01"},
                 {"cash_account_id", 1}, {"amount_paid", 125.0}, {"notes", ""}, {"items", items},
                 {"client_generated_id", "17145711121234561234" + std::to_string(1000 + n % 1000)}};
    const QString id = QStringLiteral("1714571112%1").arg(n, 14, 10, QLatin1Char('0'));
    return QueuedSyncOperation::sale(QStringLiteral("2024-05-01T10:00:00.%1").arg(n % 1000, 3, 10, QLatin1Char('0')),
                                     id, payload);
}

double msPer(QElapsedTimer& timer, int reps) { return double(timer.nsecsElapsed()) / 1e6 / reps; }

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    std::printf("%8s %12s %12s %12s %12s %10s %12s\n", "queued", "save ms", "bound ms", "save/bound", "read ms",
                "bound ms", "file bytes");
    for (int count : {10, 100, 1000, 10000}) {
        QTemporaryDir dir;
        MemorySecureStore secure;
        AuthStorage auth(secure);
        FixedDocumentsFolder docs(dir.path());
        AesGcmCipher cipher;
        OfflineStore store(secure, auth, docs, std::make_unique<AesGcmCipher>());

        // The starting file, written in one go (saving operation by operation would take minutes).
        const QByteArray key = cipher.randomBytes(32);
        secure.values.insert(QStringLiteral("offline_store_key_default"), QString::fromLatin1(key.toBase64()));
        Json list = Json::array();
        for (int i = 0; i < count; ++i)
            list.push_back(saleWithFiveLines(i).toJson());
        Json content = Json::object();
        content["queued_operations"] = std::move(list);
        {
            const QByteArray nonce = cipher.randomBytes(12);
            const auto sealed = cipher.encrypt(key, nonce, kavo::json::dump(content));
            Json env{{"nonce", nonce.toBase64().toStdString()}, {"cipher_text", sealed.cipherText.toBase64().toStdString()},
                     {"mac", sealed.tag.toBase64().toStdString()}};
            QFile f(dir.path() + QStringLiteral("/kavo_offline_default.enc"));
            f.open(QIODevice::WriteOnly);
            f.write(kavo::json::dump(env));
        }
        const int reps = count <= 100 ? 100 : count <= 1000 ? 20 : 4;

        // Each save replaces one operation, so the queue keeps its length.
        await(store.saveQueuedOperation(saleWithFiveLines(0)));
        QElapsedTimer timer;
        timer.start();
        for (int r = 0; r < reps; ++r)
            await(store.saveQueuedOperation(saleWithFiveLines(r % count)));
        const double saveMs = msPer(timer, reps);

        timer.restart();
        std::size_t seen = 0;
        for (int r = 0; r < reps; ++r)
            seen += std::size_t(await(store.readQueuedOperations()).size());
        const double readMs = msPer(timer, reps);
        if (seen != std::size_t(count) * reps)
            std::fprintf(stderr, "wrong queue length\n");

        const QString path = dir.path() + QStringLiteral("/kavo_offline_default.enc");
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        const QByteArray fileBytes = file.readAll();

        // Lower bound: open the envelope and parse the content (read); the same plus dumping,
        // encrypting and wrapping it again (save).
        auto openRaw = [&]() {
            const Json env = Json::parse(fileBytes.constBegin(), fileBytes.constEnd());
            auto member = [&](const char* k) {
                return QByteArray::fromBase64(QByteArray::fromStdString(env.at(k).get<std::string>()));
            };
            const auto plain = cipher.decrypt(key, member("nonce"), member("cipher_text"), member("mac"));
            return Json::parse(plain->constBegin(), plain->constEnd());
        };
        timer.restart();
        std::size_t rawSeen = 0;
        for (int r = 0; r < reps; ++r)
            rawSeen += openRaw()["queued_operations"].size();
        const double readBound = msPer(timer, reps);
        timer.restart();
        for (int r = 0; r < reps; ++r) {
            Json map = openRaw();
            const QByteArray nonce = cipher.randomBytes(12);
            const auto sealed = cipher.encrypt(key, nonce, QByteArray::fromStdString(map.dump()));
            Json env{{"nonce", nonce.toBase64().toStdString()}, {"cipher_text", sealed.cipherText.toBase64().toStdString()},
                     {"mac", sealed.tag.toBase64().toStdString()}};
            rawSeen += env.dump().size();
        }
        const double saveBound = msPer(timer, reps);
        if (rawSeen == 0)
            std::fprintf(stderr, "nothing read\n");

        std::printf("%8d %12.3f %12.3f %12.2f %12.3f %10.3f %12lld\n", count, saveMs, saveBound, saveMs / saveBound,
                    readMs, readBound, static_cast<long long>(fileBytes.size()));
        std::fflush(stdout);
    }
    return 0;
}
