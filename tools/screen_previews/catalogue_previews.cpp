// Usage: kavo_catalogue_previews OUTPUT_DIR [NAME...]
// Renders the product screens over the stand-in server's demo catalogue, signed in as its
// administrator, to OUTPUT_DIR/NAME.png (names: products, product-details, product-serials).
#include "features/products/presentation/product_details_page.h"
#include "features/products/presentation/product_serials_page.h"
#include "features/products/presentation/products_page.h"
#include "standin_preview_client.h"

using namespace Qt::StringLiterals;

namespace {

std::int64_t productId(StandinPreviewClient& c, const char* sku)
{
    for (const auto& [id, p] : c.server.data().products)
        if (p.sku == sku)
            return id;
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const QMap<QString, PreviewShot> shots{
        {u"products"_s, {[](StandinPreviewClient& c) { return new ProductsPage(c.context); }, {900, 1900}}},
        {u"product-details"_s,
         {[](StandinPreviewClient& c) { return new ProductDetailsPage(c.context, productId(c, "PH-SAM-A54")); }, {1000, 1750}}},
        {u"product-serials"_s,
         {[](StandinPreviewClient& c) { return new ProductSerialsPage(c.context, productId(c, "PH-SAM-A54")); }, {900, 1500}}},
    };
    return runPreviews(argc, argv, "kavo_catalogue_previews", shots);
}
