#pragma once

#include "shared/di/provider_container.h"
#include "shared/models/invoice_records.h"
#include "shared/models/json_read.h"
#include "shared/network/api_client.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <cstdint>

// Sales invoices on the server. Nothing is queued here: the forms queue a new sale themselves when the create fails offline.
class SalesRepository {
public:
    explicit SalesRepository(ApiClient& api) : m_api(api) {}
    virtual ~SalesRepository() = default;

    // Offline: an empty page.
    virtual QCoro::Task<kavo::PaginatedList<SaleEntity>> fetchSales(QString search = QString());
    virtual QCoro::Task<SaleEntity> fetchSale(std::int64_t id);
    virtual QCoro::Task<InvoicePrintEntity> fetchSalePrint(std::int64_t id);
    // Payload keys: client_id, client_name, amount_paid, sale_date, cash_account_id, notes, items
    // (product_id, quantity, unit_price, line_total), and client_generated_id for a new sale.
    virtual QCoro::Task<SaleEntity> createSale(Json payload);
    virtual QCoro::Task<SaleEntity> updateSale(std::int64_t id, Json payload);

private:
    ApiClient& m_api;
};

inline const Provider<SalesRepository> salesRepositoryProvider{"salesRepository", [](ProviderContainer& c) {
    return std::make_unique<SalesRepository>(c.read(apiClientProvider));
}};
