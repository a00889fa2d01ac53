#include "platform/cipher.h"
#include "platform/documents_folder.h"
#include "platform/secure_store.h"
#include "shared/offline/offline_models.h"
#include "shared/offline/offline_store.h"
#include "shared/storage/auth_storage.h"
#include "support/task_runner.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// The crypto library is opened at the cipher's first call. Run with a library of that name that
// lacks its functions, every call fails with the setup error, and the store takes its file neither
// for one it cannot decrypt (set aside, a new one started) nor for one it may write over.
class TestCipherUnavailable : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        QFile maps(QStringLiteral("/proc/self/maps"));
        QVERIFY(maps.open(QIODevice::ReadOnly));
        QVERIFY2(!maps.readAll().contains("libcrypto"), "the crypto library is loaded before the cipher's first call");
    }

    void everyCallFails()
    {
        AesGcmCipher cipher;
        const QByteArray key(Cipher::keySize, 'k'), nonce(Cipher::nonceSize, 'n'), tag(Cipher::tagSize, 't');
        for (int attempt = 0; attempt < 2; ++attempt) {
            QCOMPARE(failureOf([&] { cipher.randomBytes(12); }), setupFailed());
            QCOMPARE(failureOf([&] { cipher.encrypt(key, nonce, "plain"); }), setupFailed());
            // An error, not "does not decrypt": that answer means another key wrote the file.
            QCOMPARE(failureOf([&] { (void)cipher.decrypt(key, nonce, "sealed", tag); }), setupFailed());
        }
    }

    void theStoreKeepsItsFile()
    {
        QTemporaryDir docs;
        QVERIFY(docs.isValid());
        const QString path = docs.filePath(QStringLiteral("kavo_offline_default.enc"));
        const QByteArray envelope = "{\"nonce\":\"" + QByteArray(Cipher::nonceSize, 'n').toBase64() + "\",\"cipher_text\":\""
            + QByteArray(64, 'c').toBase64() + "\",\"mac\":\"" + QByteArray(Cipher::tagSize, 'm').toBase64() + "\"}";
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(envelope);
        }
        MemorySecureStore secrets;
        secrets.values.insert(QStringLiteral("offline_store_key_default"),
                              QString::fromLatin1(QByteArray(Cipher::keySize, 'k').toBase64()));
        AuthStorage auth(secrets);
        FixedDocumentsFolder folder(docs.path());
        OfflineStore store(secrets, auth, folder, std::make_unique<AesGcmCipher>());

        const auto read = runTask(store.readQueuedOperations());
        QVERIFY(read.finished);
        QVERIFY(read.errorAs<CipherError>());
        const auto saved = runTask(store.saveQueuedOperation(
            QueuedSyncOperation::sale(QStringLiteral("2024-05-01T10:00:00.000"), QStringLiteral("1"), Json::object())));
        QVERIFY(saved.finished);
        QVERIFY(saved.errorAs<CipherError>());

        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), envelope);
        QCOMPARE(QDir(docs.path()).entryList({QStringLiteral("*unreadable*")}, QDir::Files), QStringList());
    }

private:
    static QString setupFailed() { return QStringLiteral("تعذر تجهيز التشفير."); }

    template <class F>
    static QString failureOf(F call)
    {
        try {
            call();
        } catch (const CipherError& e) {
            return e.message();
        }
        return QStringLiteral("no error");
    }
};

QTEST_GUILESS_MAIN(TestCipherUnavailable)
#include "tst_cipher_unavailable.moc"
