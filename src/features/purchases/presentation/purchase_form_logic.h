#pragma once

#include "features/invoices/presentation/invoice_lines.h"
#include "shared/models/catalogue_records.h"
#include "shared/models/invoice_records.h"
#include "shared/models/json_read.h"
#include "shared/models/party_records.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

// The purchase entry form without widgets: its typed values, what a loaded purchase fills in, the
// warehouses and the products each offers, the supplier name matching and the payload it sends.
namespace kavo::purchaseform {

struct PurchaseFormValues {
    QString supplierName;
    std::optional<std::int64_t> warehouseId;
    QString orderDate;
    QString dueDate;
    QString amountPaid = QStringLiteral("0");
    std::optional<std::int64_t> cashAccountId;
    QString notes;
};

struct WarehouseOption {
    std::int64_t id = 0;
    QString name;
    bool operator==(const WarehouseOption&) const = default;
};

// The distinct warehouses of the products in order of first appearance, each named after the
// first product seen with it; products without a warehouse add none.
std::vector<WarehouseOption> warehouseOptions(const QList<ProductEntity>& products);

// The products of the chosen warehouse, in product order; with none chosen, those without one.
QList<ProductEntity> productsForWarehouse(const QList<ProductEntity>& products, std::optional<std::int64_t> warehouseId);

// What a finished load puts in the form (see the sale form's fill); when no warehouse is set
// afterwards, the first option of `products` is chosen.
struct PurchaseFormFill {
    PurchaseFormValues values;
    std::vector<invoice::InvoiceLine> lines;
};
PurchaseFormFill fillFromPurchase(const PurchaseEntity* purchase, const QList<ProductEntity>& products,
                                  const PurchaseFormValues& current);

// The stored name the field should hold for a typed text: the first supplier whose name, trimmed
// and lower-cased, equals the text trimmed and lower-cased, when the text is not already exactly
// that name; none otherwise.
std::optional<QString> storedSupplierName(const QList<SupplierEntity>& suppliers, const QString& text);

// The scan's merge for a purchase: with no warehouse chosen, the product's warehouse is chosen
// first; then the lines as on the sale form. Answers the index of the line that changed.
int mergeScannedProduct(QList<ProductEntity>& products, std::vector<invoice::InvoiceLine>& lines,
                        std::optional<std::int64_t>& warehouseId, const ProductEntity& product);

// supplier_name, warehouse_id, order_date, due_date, amount_paid, cash_account_id, notes, items.
Json buildPurchasePayload(const PurchaseFormValues& values, const std::vector<invoice::InvoiceLine>& lines);

} // namespace kavo::purchaseform
