/*
 * Reads and changes products and their serial codes through the API, with the offline store as a
 * second source for some reads. The list, a single product and a code lookup turn to the store
 * only after a network error; another API error goes on to the caller. Code previews and all
 * serial calls have no such fallback and fail with the request. The store is filled by an
 * unsearched list fetch, so that fetch decides what the offline reads can find.
 */
#include "features/products/products_repository.h"

#include "shared/repositories/repository_support.h"

#include <exception>

using namespace kavo;

QCoro::Task<PaginatedList<ProductEntity>> ProductsRepository::fetchProducts(QString search)
{
    try {
        // Asks for page 1 with up to 100 rows; products beyond that are reached by searching.
        const QueryParams query{{QStringLiteral("search"), repo::text(search)},
                              {QStringLiteral("page"), repo::integer(1)},
                              {QStringLiteral("per_page"), repo::integer(100)}};
        const Json data = co_await m_api.getData(QStringLiteral("/products"), query);
        const Json& object = json::requireObject(data, "products");
        const Json& pagination = json::readObject(object, "pagination");
        QList<ProductEntity> rows = json::readList(object, "items", &ProductEntity::fromJson);
        // Only an unsearched answer may be saved: a search that matched 3 products would otherwise
        // shrink the offline catalogue to those 3.
        if (search.trimmed().isEmpty())
            co_await m_store.saveProducts(rows);
        // The rows are moved out here, so this has to stay after the save.
        co_return repo::finishPage(std::move(rows), pagination);
    } catch (const ApiException& e) {
        // A refusal from the server must reach the caller and not be hidden behind cached rows.
        // The store is read after the handler because C++ does not allow co_await inside a catch
        // block.
        if (!e.isNetworkError())
            throw;
    }
    co_return PaginatedList<ProductEntity>::fromRows(co_await m_store.readProducts(search));
}

QCoro::Task<ProductEntity> ProductsRepository::fetchProduct(std::int64_t id)
{
    // Holds the network error across the cache search, so a product that is not cached fails with
    // the real cause.
    std::exception_ptr failure;
    try {
        const Json data = co_await m_api.getData(repo::route(QStringLiteral("/products"), id));
        co_return repo::readRecord<ProductEntity>(data, "product");
    } catch (const ApiException& e) {
        if (!e.isNetworkError())
            throw;
        failure = std::current_exception();
    }
    const QList<ProductEntity> cached = co_await m_store.readProducts();
    for (const ProductEntity& product : cached) {
        if (product.id == id)
            co_return product;
    }
    std::rethrow_exception(failure);
}

QCoro::Task<BarcodeLookupEntity> ProductsRepository::lookupByBarcode(QString code)
{
    // A blank code names no product: asked of the server or the cache it could only match a
    // product whose code is empty. It fails as a lookup without a match does, without asking.
    if (code.trimmed().isEmpty())
        throw ApiException(QStringLiteral("لا يوجد منتج بهذا الكود."), std::nullopt, false, false);
    std::exception_ptr failure;
    try {
        const QueryParams query{{QStringLiteral("code"), repo::text(code)}};
        // The code is sent as it was given; it is trimmed only for the comparison with the cache
        // below.
        const Json data = co_await m_api.getData(QStringLiteral("/barcode-lookup"), query);
        co_return repo::readRecord<BarcodeLookupEntity>(data, "barcode lookup");
    } catch (const ApiException& e) {
        if (!e.isNetworkError())
            throw;
        failure = std::current_exception();
    }
    const QString wanted = code.trimmed();
    const QList<ProductEntity> cached = co_await m_store.readProducts();
    for (const ProductEntity& product : cached) {
        // Both tests run on one product before the next is tried, so the cache order decides. For
        // the code 42, a product with id 42 wins over a later one whose SKU is 42.
        if (product.sku.trimmed() == wanted || QString::number(product.id) == wanted) {
            // Only the product is filled in; the other fields keep their defaults.
            BarcodeLookupEntity found;
            found.product = product;
            co_return found;
        }
    }
    std::rethrow_exception(failure);
}

// Nothing is caught here, so an offline preview fails with the network error.
QCoro::Task<ProductCodePreviewEntity> ProductsRepository::fetchQrPreview(std::int64_t productId)
{
    const Json data = co_await m_api.getData(repo::route(QStringLiteral("/products"), productId, QStringLiteral("/qr")));
    co_return repo::readRecord<ProductCodePreviewEntity>(data, "qr preview");
}

QCoro::Task<ProductCodePreviewEntity> ProductsRepository::fetchBarcodePreview(std::int64_t productId)
{
    const Json data =
        co_await m_api.getData(repo::route(QStringLiteral("/products"), productId, QStringLiteral("/barcode")));
    co_return repo::readRecord<ProductCodePreviewEntity>(data, "barcode preview");
}

// Fetches one page of at most perPage serials. Blank filters are still passed to the query, and
// the whole answer is parsed as one result instead of a single record.
QCoro::Task<ProductSerialsResult> ProductsRepository::fetchSerials(std::int64_t productId, QString search,
                                                                   QString status, std::int64_t perPage)
{
    const QueryParams query{{QStringLiteral("search"), repo::text(search)},
                            {QStringLiteral("status"), repo::text(status)},
                            {QStringLiteral("page"), repo::integer(1)},
                            {QStringLiteral("per_page"), repo::integer(perPage)}};
    const Json data =
        co_await m_api.getData(repo::route(QStringLiteral("/products"), productId, QStringLiteral("/serials")), query);
    co_return ProductSerialsResult::fromJson(data);
}

namespace {
// Update and delete share this path: for serial 12 the suffix after the product's id is
// /serials/12.
QString serialRoute(std::int64_t productId, std::int64_t serialId)
{
    return repo::route(QStringLiteral("/products"), productId, QStringLiteral("/serials/") + QString::number(serialId));
}
// Create and update send the same body, with the code exactly as passed in; trimming is up to the
// caller.
Json codeBody(const QString& code)
{
    Json body = Json::object();
    body["code"] = json::fromText(code);
    return body;
}
} // namespace

QCoro::Task<ProductSerialEntity> ProductsRepository::createSerial(std::int64_t productId, QString code)
{
    const Json data = co_await m_api.postData(
        repo::route(QStringLiteral("/products"), productId, QStringLiteral("/serials")), codeBody(code));
    co_return repo::readRecord<ProductSerialEntity>(data, "serial");
}

QCoro::Task<ProductSerialEntity> ProductsRepository::updateSerial(std::int64_t productId, std::int64_t serialId,
                                                                  QString code)
{
    const Json data = co_await m_api.putData(serialRoute(productId, serialId), codeBody(code));
    co_return repo::readRecord<ProductSerialEntity>(data, "serial");
}

// Returns nothing on success; a failed request shows up as an exception from the await.
QCoro::Task<void> ProductsRepository::deleteSerial(std::int64_t productId, std::int64_t serialId)
{
    co_await m_api.deleteData(serialRoute(productId, serialId));
}
