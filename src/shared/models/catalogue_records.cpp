/*
 * Builds product, barcode, label and serial-number structs from server answers. Each reader first
 * demands an object, then copies the fields it keeps and hands nested objects to the reader of
 * their own type. A missing nested object arrives as an empty one and gives defaults, whereas one
 * of the wrong type throws and the whole answer is lost. Values read and cast to void are checked
 * in the same way but not kept.
 */
#include "shared/models/catalogue_records.h"

using namespace kavo::json;

ProductEntity ProductEntity::fromJson(const Json& json)
{
    requireObject(json, "product");
    const Json& category = readObject(json, "category");
    const Json& warehouse = readObject(json, "warehouse");
    ProductEntity p;
    p.id = readInt(json, "id");
    p.name = readText(json, "name");
    p.sku = readText(json, "sku");
    p.unitPrice = readDouble(json, "unit_price");
    p.quantity = readDouble(json, "quantity");
    // Absent stays empty here, so a product without a threshold differs from one whose threshold
    // is 0.
    p.lowStockThreshold = readOptDouble(json, "low_stock_threshold");
    p.categoryId = readOptInt(category, "id");
    p.categoryName = readText(category, "name");
    p.warehouseId = readOptInt(warehouse, "id");
    p.warehouseName = readText(warehouse, "name");
    return p;
}

BarcodeLookupEntity BarcodeLookupEntity::fromJson(const Json& json)
{
    requireObject(json, "barcode_lookup");
    BarcodeLookupEntity b;
    // With no product key, readObject supplies an empty object, which passes the object check and
    // leaves id at 0.
    b.product = ProductEntity::fromJson(readObject(json, "product"));
    return b;
}

ProductLabelSettingsEntity ProductLabelSettingsEntity::fromJson(const Json& json)
{
    requireObject(json, "label_settings");
    ProductLabelSettingsEntity s;
    s.showPrice = readBool(json, "show_price");
    s.pricePrefix = readText(json, "price_prefix");
    s.currency = readText(json, "currency");
    // These fallbacks repeat the member defaults in the header and must change with them; a sent 0
    // is kept, since only a missing or null value falls back.
    s.defaultWMm = readInt(json, "default_w_mm", 40);
    s.defaultHMm = readInt(json, "default_h_mm", 30);
    s.defaultBarcodeHMm = readInt(json, "default_barcode_h_mm", 20);
    s.defaultCopies = readInt(json, "default_copies", 1);
    return s;
}

ProductCodePreviewEntity ProductCodePreviewEntity::fromJson(const Json& json)
{
    requireObject(json, "code_preview");
    // The product is not kept, but a malformed one still makes the answer unreadable.
    (void)ProductEntity::fromJson(readObject(json, "product"));
    ProductCodePreviewEntity c;
    c.value = readText(json, "value");
    c.labelSettings = ProductLabelSettingsEntity::fromJson(readObject(json, "label_settings"));
    c.printUrl = readText(json, "print_url");
    return c;
}

ProductSerialEntity ProductSerialEntity::fromJson(const Json& json)
{
    requireObject(json, "serial");
    const Json& warehouse = readObject(json, "warehouse");
    ProductSerialEntity s;
    s.id = readInt(json, "id");
    (void)readInt(json, "product_id");
    s.code = readText(json, "code");
    (void)readInt(warehouse, "id");
    s.warehouseName = readText(warehouse, "name");
    s.status = readText(json, "status", QStringLiteral("in_stock"));
    s.soldAt = readText(json, "sold_at");
    s.saleId = readOptInt(json, "sale_id");
    s.saleDate = readText(json, "sale_date");
    s.createdAt = readText(json, "created_at");
    return s;
}

ProductSerialSummaryEntity ProductSerialSummaryEntity::fromJson(const Json& json)
{
    requireObject(json, "summary");
    ProductSerialSummaryEntity s;
    s.total = readInt(json, "total");
    s.inStock = readInt(json, "in_stock");
    s.sold = readInt(json, "sold");
    return s;
}

ProductSerialsResult ProductSerialsResult::fromJson(const Json& data)
{
    requireObject(data, "serials");
    const Json& pagination = readObject(data, "pagination");
    ProductSerialsResult r;
    r.product = ProductEntity::fromJson(readObject(data, "product"));
    // The counts come from the server, not from items: with one page loaded, sold can be larger
    // than the number of sold rows here.
    r.summary = ProductSerialSummaryEntity::fromJson(readObject(data, "summary"));
    r.items = readList(data, "items", &ProductSerialEntity::fromJson);
    (void)readInt(pagination, "page");
    (void)readInt(pagination, "last_page");
    (void)readInt(pagination, "total");
    return r;
}
