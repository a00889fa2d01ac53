#pragma once

#include "shared/models/catalogue_records.h"

#include <QCoro/QCoroTask>

#include <cstdint>
#include <optional>

class ProductsRepository;
class ServerCapabilitiesController;

// Everything the product details screen shows, from one load.
struct ProductDetailsData {
    ProductEntity product;
    std::optional<ProductCodePreviewEntity> barcodePreview;
    std::optional<ProductCodePreviewEntity> qrPreview;
    std::optional<ProductSerialSummaryEntity> serialSummary;
    bool productCodesSupported = false;

    // The code tools are drawn only with the feature and both previews.
    bool showsCodeTools() const { return productCodesSupported && barcodePreview && qrPreview; }
};

namespace kavo::products {

// Waits for the capability probes, then the product, the serial summary (when codes are supported
// and the user may manage serials) and both previews. A server that lacks the serial or preview
// routes turns the code features off; other preview failures fail the load.
QCoro::Task<ProductDetailsData> loadProductDetails(ServerCapabilitiesController& capabilities,
                                                  ProductsRepository& products, std::int64_t id,
                                                  bool canManageSerials);

} // namespace kavo::products
