/*
 * Sends the purchase requests through m_api and reads each JSON answer into a record. The list
 * fetch turns a network failure into an empty page, while the other calls let exceptions through
 * to the caller.
 */
#include "features/purchases/purchases_repository.h"

#include "shared/repositories/repository_support.h"

using namespace kavo;

QCoro::Task<PaginatedList<PurchaseEntity>> PurchasesRepository::fetchPurchases(QString search)
{
    try {
        // Asks for the first page with up to 100 purchases; no further page is requested here.
        const QueryParams query{{QStringLiteral("search"), repo::text(search)},
                              {QStringLiteral("page"), repo::integer(1)},
                              {QStringLiteral("per_page"), repo::integer(100)}};
        const Json data = co_await m_api.getData(QStringLiteral("/purchases"), query);
        co_return readPage(data, &PurchaseEntity::fromJson);
    } catch (const ApiException& e) {
        // A refusal by the server is thrown on unchanged, so it is not mistaken for an empty list.
        if (!e.isNetworkError())
            throw;
    }
    co_return PaginatedList<PurchaseEntity>{};
}

QCoro::Task<PurchaseEntity> PurchasesRepository::fetchPurchase(std::int64_t id)
{
    const Json data = co_await m_api.getData(repo::route(QStringLiteral("/purchases"), id));
    co_return repo::readRecord<PurchaseEntity>(data, "purchase");
}

QCoro::Task<InvoicePrintEntity> PurchasesRepository::fetchPurchasePrint(std::int64_t id)
{
    const Json data = co_await m_api.getData(repo::route(QStringLiteral("/purchases"), id, QStringLiteral("/print")));
    co_return repo::readRecord<InvoicePrintEntity>(data, "purchase print");
}

QCoro::Task<PurchaseEntity> PurchasesRepository::createPurchase(Json payload)
{
    // The payload is moved into the request, so a caller that wants to queue it after a failure
    // must keep its own copy.
    const Json data = co_await m_api.postData(QStringLiteral("/purchases"), std::move(payload));
    co_return repo::readRecord<PurchaseEntity>(data, "purchase");
}

QCoro::Task<PurchaseEntity> PurchasesRepository::updatePurchase(std::int64_t id, Json payload)
{
    const Json data = co_await m_api.putData(repo::route(QStringLiteral("/purchases"), id), std::move(payload));
    co_return repo::readRecord<PurchaseEntity>(data, "purchase");
}
