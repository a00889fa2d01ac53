#pragma once

#include "shared/models/json_read.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

// One line of a sale, a purchase or a printable invoice.
struct InvoiceItemEntity {
    std::int64_t productId = 0;
    QString productName;
    QString sku;
    QString description;
    double quantity = 0.0;
    // From unit_price; purchase lines carry it under unit_cost instead.
    double unitPrice = 0.0;
    double lineTotal = 0.0;

    static InvoiceItemEntity fromJson(const Json& json);
};

// One sale invoice; client and user are flattened into id and name fields.
struct SaleEntity {
    std::int64_t id = 0;
    std::int64_t clientId = 0;
    QString clientName;
    std::int64_t userId = 0;
    QString userName;
    std::optional<std::int64_t> cashAccountId;
    double amount = 0.0;
    double amountPaid = 0.0;
    QString saleDate;
    QString status;
    QString notes;
    std::int64_t itemsCount = 0;
    QList<InvoiceItemEntity> items;

    static SaleEntity fromJson(const Json& json);
};

// One purchase order; the supplier's name is kept, not its id.
struct PurchaseEntity {
    std::int64_t id = 0;
    QString orderNumber;
    QString supplierName;
    std::optional<std::int64_t> warehouseId;
    QString warehouseName;
    std::int64_t userId = 0;
    QString userName;
    QString paymentStatus;
    std::optional<std::int64_t> cashAccountId;
    double amountPaid = 0.0;
    double totalAmount = 0.0;
    QString orderDate;
    QString dueDate;
    QString notes;
    QList<InvoiceItemEntity> items;

    static PurchaseEntity fromJson(const Json& json);
};

struct InvoicePartyEntity {
    QString name;
    QString phone;
    QString address;

    static InvoicePartyEntity fromJson(const Json& json);
};

// The issuing company and which of its details are printed.
struct InvoiceCompanyEntity {
    QString name;
    QString phone;
    QString address;
    bool showName = false;
    bool showPhone = false;
    bool showAddress = false;
    bool showThanks = false;

    static InvoiceCompanyEntity fromJson(const Json& json);
};

struct InvoicePrintSettingsEntity {
    // "thermal" prints on a receipt printer; anything else on A4 paper.
    QString defaultMode = QStringLiteral("a4");
    std::int64_t copies = 1;
    std::int64_t pageMarginMm = 10;
    std::int64_t thermalWidthMm = 80;

    static InvoicePrintSettingsEntity fromJson(const Json& json);
};

// The server's print addresses: nothing is kept, the object only has to be an object.
struct InvoicePrintUrlsEntity {
    static InvoicePrintUrlsEntity fromJson(const Json& json);
};

// The printable form of a sale or a purchase; totals are flattened.
struct InvoicePrintEntity {
    QString title;
    QString invoiceNumberLabel;
    QString invoiceNumber;
    QString invoiceDateLabel;
    QString invoiceDate;
    QString partyLabel;
    InvoicePartyEntity party;
    InvoiceCompanyEntity company;
    InvoicePrintSettingsEntity printSettings;
    double totalAmount = 0.0;
    double amountPaid = 0.0;
    double dueAmount = 0.0;
    QString notes;
    QList<InvoiceItemEntity> items;

    static InvoicePrintEntity fromJson(const Json& json);
};
