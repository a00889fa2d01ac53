#pragma once

#include "shared/di/provider_container.h"
#include "shared/models/json_read.h"
#include "shared/models/party_records.h"
#include "shared/network/api_client.h"
#include "shared/offline/offline_store.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <cstdint>

// The company's clients on the server. Keeps the cached first page of clients current and answers
// the list and one client from it while the server cannot be reached.
class ClientsRepository {
public:
    ClientsRepository(ApiClient& api, OfflineStore& store) : m_api(api), m_store(store) {}
    virtual ~ClientsRepository() = default;

    // An unsearched (blank) fetch replaces the cached clients; the search is sent untrimmed.
    virtual QCoro::Task<kavo::PaginatedList<ClientEntity>> fetchClients(QString search = QString());
    // Offline: the cached client with that id, without its sales.
    virtual QCoro::Task<ClientEntity> fetchClient(std::int64_t id);
    // Body keys: name, phone, email, address, notes.
    virtual QCoro::Task<ClientEntity> createClient(Json body);
    virtual QCoro::Task<ClientEntity> updateClient(std::int64_t id, Json body);

private:
    ApiClient& m_api;
    OfflineStore& m_store;
};

inline const Provider<ClientsRepository> clientsRepositoryProvider{"clientsRepository", [](ProviderContainer& c) {
    return std::make_unique<ClientsRepository>(c.read(apiClientProvider), c.read(offlineStoreProvider));
}};
