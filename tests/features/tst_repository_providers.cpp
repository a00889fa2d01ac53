// The container builds every repository over the one API client and the one offline store.

#include "features/cash/cash_repository.h"
#include "features/chat/chat_repository.h"
#include "features/clients/clients_repository.h"
#include "features/dashboard/dashboard_repository.h"
#include "features/employees/employees_repository.h"
#include "features/expenses/expenses_repository.h"
#include "features/logs/logs_repository.h"
#include "features/products/products_repository.h"
#include "features/purchases/purchases_repository.h"
#include "features/reports/reports_repository.h"
#include "features/sales/sales_repository.h"
#include "features/settings/settings_repository.h"
#include "features/suppliers/suppliers_repository.h"
#include "platform/documents_folder.h"
#include "support/fake_http_server.h"
#include "support/task_runner.h"
#include "support/test_services.h"

#include <QTemporaryDir>
#include <QtTest>

// Resolves the repository providers from one container wired to a fake server and a temporary
// documents folder. The cash repository is then followed further: it fetches online, its cached
// row is read straight from the store, and a second fetch runs with the server closed.
class TestRepositoryProviders : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void sharedServices();
};

void TestRepositoryProviders::sharedServices()
{
    // Locals are destroyed in reverse order, so the container goes before the server and folder it
    // was wired to.
    QTemporaryDir folder;
    FakeHttpServer server;
    ProviderContainer container;
    wireTestServices(container, server.apiBase());
    container.overrideWith(documentsFolderProvider, [path = folder.path()](ProviderContainer&) {
        return std::make_unique<FixedDocumentsFolder>(path);
    });

    // The results are dropped on purpose: these reads only check that each provider can be built
    // from this wiring.
    container.read(productsRepositoryProvider);
    container.read(clientsRepositoryProvider);
    container.read(suppliersRepositoryProvider);
    container.read(purchasesRepositoryProvider);
    container.read(expensesRepositoryProvider);
    container.read(employeesRepositoryProvider);
    container.read(dashboardRepositoryProvider);
    container.read(reportsRepositoryProvider);
    container.read(settingsRepositoryProvider);
    container.read(logsRepositoryProvider);
    container.read(chatRepositoryProvider);

    // What the cash repository caches goes into the container's one store, and comes back from it
    // offline.
    server.enqueue(FakeResponse::envelope(Json::parse(R"([{"id":4,"name":"Main"}])")));
    const auto online = runTask(container.read(cashRepositoryProvider).fetchAccounts());
    QVERIFY(online.succeeded());
    // Reading the store through its own provider shows that the repository wrote to the
    // container's instance, not to a private one.
    const auto stored = runTask(container.read(offlineStoreProvider).readCashAccounts());
    QVERIFY(stored.succeeded());
    QCOMPARE(stored.value->size(), 1);
    // Closing has to follow the online fetch, which fills the store; the account with id 4 can
    // then only come from there.
    server.close();
    const auto offline = runTask(container.read(cashRepositoryProvider).fetchAccounts());
    QVERIFY(offline.succeeded());
    QCOMPARE(offline.value->size(), 1);
    QCOMPARE(offline.value->at(0).id, 4);
}

QTEST_GUILESS_MAIN(TestRepositoryProviders)
#include "tst_repository_providers.moc"
