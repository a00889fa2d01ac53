#pragma once

#include "http_message.h"
#include "standin_data.h"

#include <QString>
#include <QStringList>

#include <map>
#include <vector>

namespace kavo::standin {

struct ApiContext;

// The business API behind "/mobile-api/index.php": sessions, the routes and the envelope.
// Faults, sockets and control routes are the server's; this class only answers requests.
class StandinApi {
public:
    explicit StandinApi(DemoLogins logins = {});

    // `route` is the decoded path below the API prefix, split into segments.
    HttpResponse handle(const HttpRequest& request, const QStringList& route);

    // Back to the seeded demo company; every token is revoked.
    void reset();

    StandinData& data() { return m_data; }
    const StandinData& data() const { return m_data; }
    const DemoLogins& logins() const { return m_logins; }

    // Signs a user in without a request (for tests); empty when the user does not exist.
    QString issueToken(const QString& username);
    int activeSessions() const { return static_cast<int>(m_tokens.size()); }

    // The record forms that the API answers with, for the control routes.
    Json saleJson(Id id) const;
    Json purchaseJson(Id id) const;
    Json expenseJson(Id id) const;
    Json movementJson(Id id) const;
    Json transferJson(Id id) const;
    Json accountJson(Id id) const;

    // Release answer of "/app-version".
    bool releaseRequired = false;
    QString latestVersion = QStringLiteral("1.0.0");
    qint64 latestBuild = 1;
    // Where this server can be reached from the client, e.g. "http://127.0.0.1:5000" (print addresses).
    QString publicOrigin = QStringLiteral("http://127.0.0.1");

private:
    using Handler = Json (StandinApi::*)(ApiContext&);
    struct Route {
        const char* method;
        const char* pattern;
        bool needsSession;
        Handler handler;
    };
    static const std::vector<Route>& routes();

    Json appVersion(ApiContext&);
    Json login(ApiContext&);
    Json logout(ApiContext&);
    Json me(ApiContext&);

    Json listProducts(ApiContext&);
    Json getProduct(ApiContext&);
    Json barcodeLookup(ApiContext&);
    Json productQr(ApiContext&);
    Json productBarcode(ApiContext&);
    Json listSerials(ApiContext&);
    Json createSerial(ApiContext&);
    Json updateSerial(ApiContext&);
    Json deleteSerial(ApiContext&);

    Json listClients(ApiContext&);
    Json getClient(ApiContext&);
    Json createClient(ApiContext&);
    Json updateClient(ApiContext&);
    Json listSuppliers(ApiContext&);
    Json getSupplier(ApiContext&);
    Json createSupplier(ApiContext&);
    Json updateSupplier(ApiContext&);

    Json listSales(ApiContext&);
    Json getSale(ApiContext&);
    Json salePrint(ApiContext&);
    Json createSale(ApiContext&);
    Json updateSale(ApiContext&);
    Json listPurchases(ApiContext&);
    Json getPurchase(ApiContext&);
    Json purchasePrint(ApiContext&);
    Json createPurchase(ApiContext&);
    Json updatePurchase(ApiContext&);

    Json listCashAccounts(ApiContext&);
    Json getCashAccount(ApiContext&);
    Json createCashAccount(ApiContext&);
    Json deleteCashAccount(ApiContext&);
    Json createCashTransaction(ApiContext&);
    Json createCashTransfer(ApiContext&);

    Json listExpenses(ApiContext&);
    Json getExpense(ApiContext&);
    Json createExpense(ApiContext&);
    Json updateExpense(ApiContext&);

    Json listEmployees(ApiContext&);
    Json getEmployee(ApiContext&);
    Json createEmployee(ApiContext&);
    Json updateEmployee(ApiContext&);
    Json addEmployeePayment(ApiContext&);
    Json raiseEmployeeSalary(ApiContext&);

    Json dashboard(ApiContext&);
    Json reportsOverview(ApiContext&);
    Json reportsMeta(ApiContext&);
    Json detailedReport(ApiContext&);
    Json listLogs(ApiContext&);
    Json chatMessages(ApiContext&);
    Json sendChatMessage(ApiContext&);

    Json settingsOverview(ApiContext&);
    Json getManagedUser(ApiContext&);
    Json createManagedUser(ApiContext&);
    Json updateManagedUser(ApiContext&);
    Json deleteManagedUser(ApiContext&);
    Json updateUserPermissions(ApiContext&);
    Json resetUserPassword(ApiContext&);
    Json changeOwnPassword(ApiContext&);
    Json updatePrinting(ApiContext&);
    Json exportBackup(ApiContext&);
    Json restoreBackup(ApiContext&);
    Json resetData(ApiContext&);

    Json maintenanceJson() const;

    DemoLogins m_logins;
    StandinData m_data;
    std::map<QByteArray, Id> m_tokens; // session token -> user id
    std::map<Id, StandinData> m_backups; // exported snapshots that a restore can bring back
};

} // namespace kavo::standin
