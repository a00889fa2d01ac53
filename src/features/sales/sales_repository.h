#pragma once

#include "shared/di/provider_container.h"
#include "shared/models/finance_records.h"
#include "shared/models/invoice_records.h"
#include "shared/models/json_read.h"
#include "shared/network/api_client.h"
#include "shared/offline/offline_store.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <cstdint>

// Sales invoices on the server, and the cash accounts every payment field offers (kept cached).
// Nothing is queued here: the forms queue a new sale themselves when the create fails offline.
class SalesRepository {
public:
    SalesRepository(ApiClient& api, OfflineStore& store) : m_api(api), m_store(store) {}
    virtual ~SalesRepository() = default;

    // Offline: an empty page.
    virtual QCoro::Task<kavo::PaginatedList<SaleEntity>> fetchSales(QString search = QString());
    virtual QCoro::Task<SaleEntity> fetchSale(std::int64_t id);
    virtual QCoro::Task<InvoicePrintEntity> fetchSalePrint(std::int64_t id);
    // Payload keys: client_id, client_name, amount_paid, sale_date, cash_account_id, notes, items
    // (product_id, quantity, unit_price, line_total), and client_generated_id for a new sale.
    virtual QCoro::Task<SaleEntity> createSale(Json payload);
    virtual QCoro::Task<SaleEntity> updateSale(std::int64_t id, Json payload);
    // Replaces the cached accounts on every read; offline: the cached accounts (possibly none).
    virtual QCoro::Task<QList<CashAccountEntity>> fetchCashAccounts();

private:
    ApiClient& m_api;
    OfflineStore& m_store;
};

inline const Provider<SalesRepository> salesRepositoryProvider{"salesRepository", [](ProviderContainer& c) {
    return std::make_unique<SalesRepository>(c.read(apiClientProvider), c.read(offlineStoreProvider));
}};
