#pragma once

#include "shared/models/json_read.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

// One product with its stock; category and warehouse are flattened into id and name fields.
struct ProductEntity {
    std::int64_t id = 0;
    QString name;
    QString sku;
    double unitPrice = 0.0;
    double quantity = 0.0;
    std::optional<double> lowStockThreshold;
    std::optional<std::int64_t> categoryId;
    QString categoryName;
    std::optional<std::int64_t> warehouseId;
    QString warehouseName;

    static ProductEntity fromJson(const Json& json);
};

// The answer of a barcode lookup: the product found (id 0 when none was sent).
struct BarcodeLookupEntity {
    ProductEntity product;

    static BarcodeLookupEntity fromJson(const Json& json);
};

// How a product label is laid out.
struct ProductLabelSettingsEntity {
    bool showPrice = false;
    QString pricePrefix;
    QString currency;
    std::int64_t defaultWMm = 40;
    std::int64_t defaultHMm = 30;
    std::int64_t defaultBarcodeHMm = 20;
    std::int64_t defaultCopies = 1;

    static ProductLabelSettingsEntity fromJson(const Json& json);
};

// The answer of a product's QR or barcode preview.
struct ProductCodePreviewEntity {
    QString value;
    ProductLabelSettingsEntity labelSettings;
    QString printUrl;

    static ProductCodePreviewEntity fromJson(const Json& json);
};

// One serial number of a product.
struct ProductSerialEntity {
    std::int64_t id = 0;
    QString code;
    QString warehouseName;
    QString status = QStringLiteral("in_stock");
    QString soldAt;
    std::optional<std::int64_t> saleId;
    QString saleDate;
    QString createdAt;

    static ProductSerialEntity fromJson(const Json& json);
};

// The counts of a product's serial numbers.
struct ProductSerialSummaryEntity {
    std::int64_t total = 0;
    std::int64_t inStock = 0;
    std::int64_t sold = 0;

    static ProductSerialSummaryEntity fromJson(const Json& json);
};

// The serial list of one product: the rows of the one requested page, no page fields.
struct ProductSerialsResult {
    ProductEntity product;
    QList<ProductSerialEntity> items;
    ProductSerialSummaryEntity summary;

    // Reads the whole serial-list answer ({pagination, product, summary, items}).
    static ProductSerialsResult fromJson(const Json& data);
};
