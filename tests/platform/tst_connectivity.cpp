#include "platform/connectivity.h"

#include <QNetworkInformation>
#include <QSignalSpy>
#include <QTest>

class TestConnectivity : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Headless machines may have no backend at all; building the watcher must still work, twice.
    void systemWatcherBuildsWithOrWithoutBackend()
    {
        SystemConnectivity first;
        SystemConnectivity second;
        QCOMPARE(first.hasBackend(), second.hasBackend());
        QSignalSpy spy(&first, &Connectivity::changed);
        QVERIFY(spy.isValid());
    }

#ifdef Q_OS_WIN
    // Windows always has its network list manager: the shipped plugin must load, and it must not hang
    // (its enumeration of networks once looped forever under Wine).
    void windowsBackendLoads()
    {
        SystemConnectivity watcher;
        QVERIFY(watcher.hasBackend());
        QCOMPARE(QNetworkInformation::instance()->backendName(), u"networklistmanager");
    }
#endif

    void containerEntryGivesTheSystemWatcher()
    {
        ProviderContainer container;
        Connectivity& connectivity = container.read(connectivityProvider);
        QVERIFY(dynamic_cast<SystemConnectivity*>(&connectivity));
    }

    void manualWatcherNotifiesEachTime()
    {
        ManualConnectivity connectivity;
        QSignalSpy spy(&connectivity, &Connectivity::changed);
        connectivity.notify();
        connectivity.notify();
        QCOMPARE(spy.count(), 2);
    }
};

QTEST_GUILESS_MAIN(TestConnectivity)
#include "tst_connectivity.moc"
