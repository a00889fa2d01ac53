/*
 * Turns each supplier operation into one request under /suppliers and reads the typed record, or
 * page of records, out of the answer.
 */
#include "features/suppliers/suppliers_repository.h"

#include "shared/repositories/repository_support.h"

using namespace kavo;

// The text is taken by value, so the coroutine owns it while suspended and does not depend on the
// caller's string.
QCoro::Task<PaginatedList<SupplierEntity>> SuppliersRepository::fetchSuppliers(QString search)
{
    // Asks for the first page only, with up to 100 suppliers.
    const QueryParams query{{QStringLiteral("search"), repo::text(search)},
                          {QStringLiteral("page"), repo::integer(1)},
                          {QStringLiteral("per_page"), repo::integer(100)}};
    const Json data = co_await m_api.getData(QStringLiteral("/suppliers"), query);
    co_return readPage(data, &SupplierEntity::fromJson);
}

QCoro::Task<SupplierEntity> SuppliersRepository::fetchSupplier(std::int64_t id)
{
    const Json data = co_await m_api.getData(repo::route(QStringLiteral("/suppliers"), id));
    // The record sits under the "supplier" key of the data, as it does after creating and
    // updating.
    co_return repo::readRecord<SupplierEntity>(data, "supplier");
}

QCoro::Task<SupplierEntity> SuppliersRepository::createSupplier(Json body)
{
    const Json data = co_await m_api.postData(QStringLiteral("/suppliers"), std::move(body));
    co_return repo::readRecord<SupplierEntity>(data, "supplier");
}

QCoro::Task<SupplierEntity> SuppliersRepository::updateSupplier(std::int64_t id, Json body)
{
    const Json data = co_await m_api.putData(repo::route(QStringLiteral("/suppliers"), id), std::move(body));
    co_return repo::readRecord<SupplierEntity>(data, "supplier");
}
