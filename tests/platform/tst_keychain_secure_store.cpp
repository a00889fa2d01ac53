/*
 * Checks that entries written through KeychainSecureStore can be read back, replaced and removed,
 * and that two service names keep separate entries. Each call gives a task, and runTask turns it
 * into an outcome before the next call starts, so the steps run strictly in order. The tests share
 * one store, so each uses a key of its own and the two that write remove their entry at the end.
 */
#include "platform/keychain_secure_store.h"
#include "support/task_runner.h"

#include <QTest>
#include <QUuid>

// Runs against a real Secret Service (a private gnome-keyring session).
class TestKeychainSecureStore : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void writeReadOverwriteDelete();
    void missingEntry();
    void servicesKeepTheirOwnEntries();

private:
    // A service of its own per run, so parallel runs never share entries.
    KeychainSecureStore m_store{QStringLiteral("Zentrel KAVO test ") + QUuid::createUuid().toString(QUuid::WithoutBraces)};
};

void TestKeychainSecureStore::writeReadOverwriteDelete()
{
    const QString key = QStringLiteral("auth_user_snapshot");
    const QString value = QStringLiteral(R"({"id":1,"full_name":"سارة"})");
    auto written = runTask(m_store.write(key, value));
    // A run that did not succeed may carry no error at all, which is reported as a timeout, so the
    // error is tested before its text is asked for.
    QVERIFY2(written.succeeded(), written.error ? qPrintable(kavo::errorText(written.error)) : "timed out");

    auto read = runTask(m_store.read(key));
    QVERIFY(read.succeeded());
    QCOMPARE(read.value->value_or(QStringLiteral("<none>")), value);

    QVERIFY(runTask(m_store.write(key, QStringLiteral("second"))).succeeded());
    read = runTask(m_store.read(key));
    QVERIFY(read.succeeded());
    QCOMPARE(read.value->value_or(QStringLiteral("<none>")), QStringLiteral("second"));

    QVERIFY(runTask(m_store.remove(key)).succeeded());
    read = runTask(m_store.read(key));
    QVERIFY(read.succeeded());
    QVERIFY(!read.value->has_value());
}

void TestKeychainSecureStore::missingEntry()
{
    // An absent key is an ordinary answer, not an error: the read succeeds with an empty value,
    // and removing the key succeeds too.
    const auto read = runTask(m_store.read(QStringLiteral("never_written")));
    QVERIFY2(read.succeeded(), read.error ? qPrintable(kavo::errorText(read.error)) : "timed out");
    QVERIFY(!read.value->has_value());
    const auto removed = runTask(m_store.remove(QStringLiteral("never_written")));
    QVERIFY2(removed.succeeded(), removed.error ? qPrintable(kavo::errorText(removed.error)) : "timed out");
}

// Another program (or another run) that stores the same key under its own service never meets ours.
void TestKeychainSecureStore::servicesKeepTheirOwnEntries()
{
    KeychainSecureStore other(QStringLiteral("Zentrel KAVO other ") + QUuid::createUuid().toString(QUuid::WithoutBraces));
    const QString key = QStringLiteral("auth_token");
    QVERIFY(runTask(m_store.write(key, QStringLiteral("ours"))).succeeded());
    QVERIFY(runTask(other.write(key, QStringLiteral("theirs"))).succeeded());
    auto read = runTask(m_store.read(key));
    QVERIFY(read.succeeded());
    QCOMPARE(read.value->value_or(QStringLiteral("<none>")), QStringLiteral("ours"));

    // Removing the other service's entry must leave ours in place, which a removal matched by key
    // alone would not.
    QVERIFY(runTask(other.remove(key)).succeeded());
    read = runTask(m_store.read(key));
    QVERIFY(read.succeeded());
    QCOMPARE(read.value->value_or(QStringLiteral("<none>")), QStringLiteral("ours"));
    QVERIFY(runTask(m_store.remove(key)).succeeded());
}

QTEST_GUILESS_MAIN(TestKeychainSecureStore)
#include "tst_keychain_secure_store.moc"
