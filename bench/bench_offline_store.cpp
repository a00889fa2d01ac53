// Saves and reads of the offline store with a growing queue, each against the physical floor of
// the same work measured in the same run:
//   save floor: a plain JSON writer of the same content, AES-256-GCM of it, Base64, the envelope,
//               and a write to a new file with fdatasync and rename over the old one;
//   unchanged-file read floor: a stat of the store file under a lock (the store's own lock,
//               taken through the same kind of awaited call);
//   read floor after another window's save: reading the file, Base64 decoding, AES-256-GCM
//               decryption and one plain pass over the content's JSON text (no tree, no records).
// Each round another window (a second store on the same folder) saves first, so the store reads
// the file anew; then it saves (its own content in memory) and reads the unchanged file. Store
// calls and floors alternate, so a busy machine slows both alike; medians are printed.
#include "platform/cipher.h"
#include "platform/documents_folder.h"
#include "platform/secure_store.h"
#include "shared/offline/offline_store.h"
#include "shared/storage/auth_storage.h"
#include "store_floor.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <cstdio>

namespace {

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

// A stat under the store's kind of lock, awaited as a store call is.
QCoro::Task<int> statUnderLock(AsyncFifoLock& lock, const QByteArray& path)
{
    auto guard = co_await lock.lock();
    struct stat st;
    co_return ::stat(path.constData(), &st);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    std::printf("%8s %9s %9s %6s %10s %10s %6s %10s %9s %6s %11s\n", "queued", "save ms", "floor ms", "ratio",
                "read us", "stat+lock", "ratio", "fresh ms", "floor ms", "ratio", "file bytes");
    std::printf("%8s %26s %28s %27s\n", "", "(own content in memory)", "(unchanged file)", "(after another window)");
    for (int count : {10, 100, 1000, 10000}) {
        QTemporaryDir dir;
        MemorySecureStore secure;
        AuthStorage auth(secure);
        AuthStorage otherAuth(secure);
        FixedDocumentsFolder docs(dir.path());
        AesGcmCipher cipher;
        OfflineStore store(secure, auth, docs, std::make_unique<AesGcmCipher>());
        OfflineStore otherWindow(secure, otherAuth, docs, std::make_unique<AesGcmCipher>());

        // The starting file, written in one go (saving operation by operation would take minutes).
        const QByteArray key = cipher.randomBytes(32);
        secure.values.insert(QStringLiteral("offline_store_key_default"), QString::fromLatin1(key.toBase64()));
        Json list = Json::array();
        for (int i = 0; i < count; ++i)
            list.push_back(saleWithFiveLines(i).toJson());
        Json content = Json::object();
        content["queued_operations"] = std::move(list);
        const QString path = dir.path() + QStringLiteral("/kavo_offline_default.enc");
        {
            const QByteArray nonce = cipher.randomBytes(12);
            const auto sealed = cipher.encrypt(key, nonce, kavo::json::dump(content));
            Json env{{"nonce", nonce.toBase64().toStdString()}, {"cipher_text", sealed.cipherText.toBase64().toStdString()},
                     {"mac", sealed.tag.toBase64().toStdString()}};
            QFile f(path);
            f.open(QIODevice::WriteOnly);
            f.write(kavo::json::dump(env));
        }
        const std::string floorPath = (dir.path() + QStringLiteral("/floor.enc")).toStdString();
        const std::string storePath = path.toStdString();
        const QByteArray nativePath = QFile::encodeName(path);
        AsyncFifoLock floorLock;
        const int reps = count <= 100 ? 60 : count <= 1000 ? 15 : 5;
        // Reads of an unchanged file are short: a batch of them each round, each read and its floor
        // taking turns (the first read after a large save also meets the caches and the allocator
        // as the save left them; the median is the read itself).
        const int batch = 50;

        // Each save replaces one operation, so the queue keeps its length.
        QCoro::waitFor(store.saveQueuedOperation(saleWithFiveLines(0)));
        std::vector<double> save, saveFloor, read, readFloor, fresh, freshFloor;
        std::size_t seen = 0;
        QElapsedTimer timer;
        for (int r = 0; r < reps; ++r) {
            QCoro::waitFor(otherWindow.saveQueuedOperation(saleWithFiveLines((r + 1) % count)));

            timer.start();
            seen += std::size_t(QCoro::waitFor(store.readQueuedOperations()).size());
            fresh.push_back(timer.nsecsElapsed() / 1e6);

            timer.start();
            seen += floorwork::floorRead(cipher, key, storePath);
            freshFloor.push_back(timer.nsecsElapsed() / 1e6);

            timer.start();
            QCoro::waitFor(store.saveQueuedOperation(saleWithFiveLines(r % count)));
            save.push_back(timer.nsecsElapsed() / 1e6);

            timer.start();
            floorwork::floorSave(cipher, key, content, floorPath);
            saveFloor.push_back(timer.nsecsElapsed() / 1e6);

            for (int b = 0; b < batch; ++b) {
                timer.start();
                seen += std::size_t(QCoro::waitFor(store.readQueuedOperations()).size());
                read.push_back(timer.nsecsElapsed() / 1e3);
                timer.start();
                seen += std::size_t(QCoro::waitFor(statUnderLock(floorLock, nativePath)) == 0);
                readFloor.push_back(timer.nsecsElapsed() / 1e3);
            }
        }
        if (seen < std::size_t(count) * reps * (batch + 1))
            std::fprintf(stderr, "wrong queue length\n");

        QFile file(path);
        file.open(QIODevice::ReadOnly);
        using floorwork::median;
        const double s = median(save), sf = median(saveFloor), rd = median(read), rf = median(readFloor),
                     fr = median(fresh), ff = median(freshFloor);
        std::printf("%8d %9.3f %9.3f %6.2f %10.2f %10.2f %6.2f %10.3f %9.3f %6.2f %11lld\n", count, s, sf, s / sf, rd, rf,
                    rd / rf, fr, ff, fr / ff, static_cast<long long>(file.size()));
        std::fflush(stdout);
    }
    return 0;
}
