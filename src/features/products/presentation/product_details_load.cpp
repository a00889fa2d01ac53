/*
 * Gathers the product details in sequence, narrowing code support as the server's answers arrive.
 * The capability result gives the first value of the supported flag, and a missing route found
 * later can only switch it off, which also skips the requests that depend on it.
 */
#include "features/products/presentation/product_details_load.h"

#include "features/products/products_repository.h"
#include "shared/network/api_exception.h"
#include "shared/server/server_capabilities.h"

namespace kavo::products {

// The controller and the repository are held by reference across suspensions, so both must outlive
// the task.
QCoro::Task<ProductDetailsData> loadProductDetails(ServerCapabilitiesController& capabilities,
                                                  ProductsRepository& products, std::int64_t id,
                                                  bool canManageSerials)
{
    // Never a value from before the probes ended: the load waits for them.
    const ServerCapabilities features = co_await capabilities.waitForResult();
    ProductDetailsData data;
    // Not caught here: without the product the whole load fails.
    data.product = co_await products.fetchProduct(id);
    bool supported = features.supports(ServerFeature::productCodes);

    if (supported && canManageSerials) {
        try {
            const ProductSerialsResult serials = co_await products.fetchSerials(id, QString(), QString(), 1);
            data.serialSummary = serials.summary;
        } catch (const ApiException& e) {
            // Other API errors leave the summary empty and the load goes on to the previews.
            if (e.isRouteMissing())
                supported = false;
        }
    }

    if (supported) {
        try {
            ProductCodePreviewEntity barcode = co_await products.fetchBarcodePreview(id);
            ProductCodePreviewEntity qr = co_await products.fetchQrPreview(id);
            // Stored only after both requests succeeded, so the result holds both previews or
            // neither.
            data.barcodePreview = std::move(barcode);
            data.qrPreview = std::move(qr);
        } catch (const ApiException& e) {
            if (!e.isRouteMissing())
                throw;
            supported = false;
        }
    }
    data.productCodesSupported = supported;
    co_return data;
}

} // namespace kavo::products
