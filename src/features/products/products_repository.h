#pragma once

#include "shared/di/provider_container.h"
#include "shared/models/catalogue_records.h"
#include "shared/models/json_read.h"
#include "shared/network/api_client.h"
#include "shared/offline/offline_store.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <cstdint>

// The product catalogue on the server. Keeps the cached first page of products current and
// answers the list, one product and a code lookup from it while the server cannot be reached.
class ProductsRepository {
public:
    ProductsRepository(ApiClient& api, OfflineStore& store) : m_api(api), m_store(store) {}
    virtual ~ProductsRepository() = default;

    // An unsearched (blank) fetch replaces the cached products; the search is sent untrimmed.
    virtual QCoro::Task<kavo::PaginatedList<ProductEntity>> fetchProducts(QString search = QString());
    virtual QCoro::Task<ProductEntity> fetchProduct(std::int64_t id);
    // Offline: the first cached product whose trimmed SKU, or else decimal id, equals the trimmed code.
    virtual QCoro::Task<BarcodeLookupEntity> lookupByBarcode(QString code);
    virtual QCoro::Task<ProductCodePreviewEntity> fetchQrPreview(std::int64_t productId);
    virtual QCoro::Task<ProductCodePreviewEntity> fetchBarcodePreview(std::int64_t productId);
    virtual QCoro::Task<ProductSerialsResult> fetchSerials(std::int64_t productId, QString search = QString(),
                                                           QString status = QString(), std::int64_t perPage = 100);
    virtual QCoro::Task<ProductSerialEntity> createSerial(std::int64_t productId, QString code);
    virtual QCoro::Task<ProductSerialEntity> updateSerial(std::int64_t productId, std::int64_t serialId, QString code);
    virtual QCoro::Task<void> deleteSerial(std::int64_t productId, std::int64_t serialId);

private:
    ApiClient& m_api;
    OfflineStore& m_store;
};

inline const Provider<ProductsRepository> productsRepositoryProvider{"productsRepository", [](ProviderContainer& c) {
    return std::make_unique<ProductsRepository>(c.read(apiClientProvider), c.read(offlineStoreProvider));
}};
