#pragma once

#include "shared/di/provider_container.h"
#include "shared/models/json_read.h"
#include "shared/models/party_records.h"
#include "shared/network/api_client.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <cstdint>

// The company's suppliers on the server; nothing is cached and every failure reaches the caller.
class SuppliersRepository {
public:
    explicit SuppliersRepository(ApiClient& api) : m_api(api) {}
    virtual ~SuppliersRepository() = default;

    virtual QCoro::Task<kavo::PaginatedList<SupplierEntity>> fetchSuppliers(QString search = QString());
    virtual QCoro::Task<SupplierEntity> fetchSupplier(std::int64_t id);
    // Body keys: name, contact_name, phone, email, address, notes.
    virtual QCoro::Task<SupplierEntity> createSupplier(Json body);
    virtual QCoro::Task<SupplierEntity> updateSupplier(std::int64_t id, Json body);

private:
    ApiClient& m_api;
};

inline const Provider<SuppliersRepository> suppliersRepositoryProvider{"suppliersRepository", [](ProviderContainer& c) {
    return std::make_unique<SuppliersRepository>(c.read(apiClientProvider));
}};
