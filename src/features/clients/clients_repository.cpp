/*
 * Reads clients from the server and turns to the local store when the failure is a network error;
 * other errors go to the caller. The store is written by a successful blank list fetch and read by
 * the two fallbacks. Creating and updating neither fall back nor touch it.
 */
#include "features/clients/clients_repository.h"

#include "shared/repositories/repository_support.h"

#include <exception>

using namespace kavo;

QCoro::Task<PaginatedList<ClientEntity>> ClientsRepository::fetchClients(QString search)
{
    try {
        const QueryParams query{{QStringLiteral("search"), repo::text(search)},
                              {QStringLiteral("page"), repo::integer(1)},
                              {QStringLiteral("per_page"), repo::integer(100)}};
        const Json data = co_await m_api.getData(QStringLiteral("/clients"), query);
        const Json& object = json::requireObject(data, "clients");
        const Json& pagination = json::readObject(object, "pagination");
        QList<ClientEntity> rows = json::readList(object, "items", &ClientEntity::fromJson);
        // A searched answer holds matches only; saving it would put that subset in place of the
        // cached list.
        if (search.trimmed().isEmpty())
            co_await m_store.saveClients(rows);
        co_return repo::finishPage(std::move(rows), pagination);
    } catch (const ApiException& e) {
        if (!e.isNetworkError())
            throw;
    }
    // Stands after the handler because C++ does not allow co_await inside a catch block.
    co_return PaginatedList<ClientEntity>::fromRows(co_await m_store.readClients(search));
}

QCoro::Task<ClientEntity> ClientsRepository::fetchClient(std::int64_t id)
{
    std::exception_ptr failure;
    try {
        const Json data = co_await m_api.getData(repo::route(QStringLiteral("/clients"), id));
        co_return repo::readRecord<ClientEntity>(data, "client");
    } catch (const ApiException& e) {
        if (!e.isNetworkError())
            throw;
        // Kept for the end of the method: when the cache lacks the id too, the caller gets the
        // original network error and not a separate "not found".
        failure = std::current_exception();
    }
    const QList<ClientEntity> cached = co_await m_store.readClients();
    for (const ClientEntity& client : cached) {
        if (client.id == id)
            co_return client;
    }
    std::rethrow_exception(failure);
}

QCoro::Task<ClientEntity> ClientsRepository::createClient(Json body)
{
    const Json data = co_await m_api.postData(QStringLiteral("/clients"), std::move(body));
    co_return repo::readRecord<ClientEntity>(data, "client");
}

QCoro::Task<ClientEntity> ClientsRepository::updateClient(std::int64_t id, Json body)
{
    const Json data = co_await m_api.putData(repo::route(QStringLiteral("/clients"), id), std::move(body));
    co_return repo::readRecord<ClientEntity>(data, "client");
}
