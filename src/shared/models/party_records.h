#pragma once

#include "shared/models/invoice_records.h"
#include "shared/models/json_read.h"

#include <QList>
#include <QString>

#include <cstdint>

// One client with its balance and its sales (a cached client has no sales).
struct ClientEntity {
    std::int64_t id = 0;
    QString name;
    QString phone;
    QString email;
    QString address;
    QString notes;
    double totalSales = 0.0;
    double totalPaidSales = 0.0;
    double outstanding = 0.0;
    QList<SaleEntity> sales;

    static ClientEntity fromJson(const Json& json);
};

// A purchase order as listed under its supplier; it keeps no id, so nothing opens from it.
struct SupplierOrderEntity {
    QString orderNumber;
    QString orderDate;
    QString paymentStatus;
    double amountPaid = 0.0;
    double totalAmount = 0.0;
    QString warehouseName;

    static SupplierOrderEntity fromJson(const Json& json);
};

// One supplier with its balance and its purchase orders.
struct SupplierEntity {
    std::int64_t id = 0;
    QString name;
    QString contactName;
    QString phone;
    QString email;
    QString address;
    QString notes;
    double totalPurchases = 0.0;
    double totalPaid = 0.0;
    double outstanding = 0.0;
    QList<SupplierOrderEntity> orders;

    static SupplierEntity fromJson(const Json& json);
};
