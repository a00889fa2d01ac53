/*
 * Reads and writes sales through the API client: each method awaits one call and turns the answer
 * into a typed record. Only the list absorbs a failure, and only a network one; the other methods
 * let errors reach the caller.
 */
#include "features/sales/sales_repository.h"

#include "shared/repositories/repository_support.h"

using namespace kavo;

QCoro::Task<PaginatedList<SaleEntity>> SalesRepository::fetchSales(QString search)
{
    try {
        // Asks for the first page only, up to 100 sales, so the caller's figures are worked out
        // from that page.
        const QueryParams query{{QStringLiteral("search"), repo::text(search)},
                              {QStringLiteral("page"), repo::integer(1)},
                              {QStringLiteral("per_page"), repo::integer(100)}};
        const Json data = co_await m_api.getData(QStringLiteral("/sales"), query);
        co_return readPage(data, &SaleEntity::fromJson);
    } catch (const ApiException& e) {
        // A network error falls through to the empty page below; any other API error is rethrown,
        // so that it does not look like a list without sales.
        if (!e.isNetworkError())
            throw;
    }
    co_return PaginatedList<SaleEntity>{};
}

QCoro::Task<SaleEntity> SalesRepository::fetchSale(std::int64_t id)
{
    const Json data = co_await m_api.getData(repo::route(QStringLiteral("/sales"), id));
    co_return repo::readRecord<SaleEntity>(data, "sale");
}

QCoro::Task<InvoicePrintEntity> SalesRepository::fetchSalePrint(std::int64_t id)
{
    const Json data = co_await m_api.getData(repo::route(QStringLiteral("/sales"), id, QStringLiteral("/print")));
    co_return repo::readRecord<InvoicePrintEntity>(data, "sale print");
}

QCoro::Task<SaleEntity> SalesRepository::createSale(Json payload)
{
    const Json data = co_await m_api.postData(QStringLiteral("/sales"), std::move(payload));
    co_return repo::readRecord<SaleEntity>(data, "sale");
}

QCoro::Task<SaleEntity> SalesRepository::updateSale(std::int64_t id, Json payload)
{
    const Json data = co_await m_api.putData(repo::route(QStringLiteral("/sales"), id), std::move(payload));
    co_return repo::readRecord<SaleEntity>(data, "sale");
}
