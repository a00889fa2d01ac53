#pragma once

#include "shared/di/provider_container.h"
#include "shared/models/invoice_records.h"
#include "shared/models/json_read.h"
#include "shared/network/api_client.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <cstdint>

// Purchase invoices on the server. Nothing is queued here: the form queues a new purchase itself
// when the create fails offline.
class PurchasesRepository {
public:
    explicit PurchasesRepository(ApiClient& api) : m_api(api) {}
    virtual ~PurchasesRepository() = default;

    // Offline: an empty page.
    virtual QCoro::Task<kavo::PaginatedList<PurchaseEntity>> fetchPurchases(QString search = QString());
    virtual QCoro::Task<PurchaseEntity> fetchPurchase(std::int64_t id);
    virtual QCoro::Task<InvoicePrintEntity> fetchPurchasePrint(std::int64_t id);
    // Payload keys: supplier_name, warehouse_id, order_date, due_date, amount_paid, cash_account_id,
    // notes, items (product_id, quantity, unit_cost, line_total), and client_generated_id when new.
    virtual QCoro::Task<PurchaseEntity> createPurchase(Json payload);
    virtual QCoro::Task<PurchaseEntity> updatePurchase(std::int64_t id, Json payload);

private:
    ApiClient& m_api;
};

inline const Provider<PurchasesRepository> purchasesRepositoryProvider{"purchasesRepository", [](ProviderContainer& c) {
    return std::make_unique<PurchasesRepository>(c.read(apiClientProvider));
}};
