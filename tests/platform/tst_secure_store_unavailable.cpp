/*
 * Points the process at a session bus that does not exist, then checks that write, read and remove
 * on KeychainSecureStore each end in a SecureStoreError. Afterwards it searches the temporary home
 * for the secret.
 */
#include "platform/keychain_secure_store.h"
#include "support/task_runner.h"

#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Without any secure store on the desktop, every call fails with a message: nothing falls back to a
// plain file.
class TestSecureStoreUnavailable : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // The environment is set before any store is built, so no call can reach the desktop's
        // real bus. Home, data and config folders all lead to m_home, where the file search looks.
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/kavo-test-bus");
        qputenv("HOME", QFile::encodeName(m_home.path()));
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_home.path()));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home.path()));
        QVERIFY(m_home.isValid());
    }

    void everyCallFails()
    {
        KeychainSecureStore store;
        const auto written = runTask(store.write(QStringLiteral("auth_token"), QStringLiteral("secret")));
        QVERIFY(written.finished);
        // Gives null when the task ended without an error of this type, so the pointer is checked
        // before its message is read.
        const auto* error = written.errorAs<SecureStoreError>();
        QVERIFY(error);
        QVERIFY(!error->message().isEmpty());
        QVERIFY(runTask(store.read(QStringLiteral("auth_token"))).errorAs<SecureStoreError>());
        QVERIFY(runTask(store.remove(QStringLiteral("auth_token"))).errorAs<SecureStoreError>());
        // No file anywhere under the home holds the secret.
        QDirIterator it(m_home.path(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            QVERIFY(f.open(QIODevice::ReadOnly));
            QVERIFY(!f.readAll().contains("secret"));
        }
    }

private:
    // Belongs to the test object, so the folder outlives initTestCase and is still there when the
    // files are searched.
    QTemporaryDir m_home;
};

QTEST_GUILESS_MAIN(TestSecureStoreUnavailable)
#include "tst_secure_store_unavailable.moc"
