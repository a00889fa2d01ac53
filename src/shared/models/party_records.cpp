/*
 * Builds client and supplier records from JSON, each with its balance figures and its nested sales
 * or orders. Money values are copied as sent, with no rounding and no recomputation from the
 * nested rows. An absent list leaves a record without rows, while a single malformed row fails the
 * entire record.
 */
#include "shared/models/party_records.h"

using namespace kavo::json;

ClientEntity ClientEntity::fromJson(const Json& json)
{
    requireObject(json, "client");
    ClientEntity c;
    c.id = readInt(json, "id");
    c.name = readText(json, "name");
    c.phone = readText(json, "phone");
    c.email = readText(json, "email");
    c.address = readText(json, "address");
    c.notes = readText(json, "notes");
    c.totalSales = readDouble(json, "total_sales");
    c.totalPaidSales = readDouble(json, "total_paid_sales");
    // Not derived from the two totals above, so it need not equal their difference.
    c.outstanding = readDouble(json, "outstanding");
    c.sales = readList(json, "sales", &SaleEntity::fromJson);
    return c;
}

// The order's id and item count must be numbers when present, although neither is kept.
SupplierOrderEntity SupplierOrderEntity::fromJson(const Json& json)
{
    requireObject(json, "order");
    SupplierOrderEntity o;
    (void)readInt(json, "id");
    o.orderNumber = readText(json, "order_number");
    o.orderDate = readText(json, "order_date");
    o.paymentStatus = readText(json, "payment_status");
    o.amountPaid = readDouble(json, "amount_paid");
    o.totalAmount = readDouble(json, "total_amount");
    (void)readInt(json, "items_count");
    o.warehouseName = readText(json, "warehouse_name");
    return o;
}

SupplierEntity SupplierEntity::fromJson(const Json& json)
{
    requireObject(json, "supplier");
    SupplierEntity s;
    s.id = readInt(json, "id");
    s.name = readText(json, "name");
    s.contactName = readText(json, "contact_name");
    s.phone = readText(json, "phone");
    s.email = readText(json, "email");
    s.address = readText(json, "address");
    s.notes = readText(json, "notes");
    s.totalPurchases = readDouble(json, "total_purchases");
    s.totalPaid = readDouble(json, "total_paid");
    // Read as its own figure, like the client's, and independent of the orders listed below.
    s.outstanding = readDouble(json, "outstanding");
    (void)readInt(json, "orders_count");
    s.orders = readList(json, "orders", &SupplierOrderEntity::fromJson);
    return s;
}
