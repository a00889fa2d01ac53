/*
 * Holds the rules of the purchase form apart from its widgets: which warehouses and products can
 * be chosen, how the form is first filled, how a scan changes it and what is sent on saving.
 * fillFromPurchase produces the values and lines that the form edits, and buildPurchasePayload
 * turns the same two structures into the request. Work on the lines themselves is left to the
 * common invoice functions.
 */
#include "features/purchases/presentation/purchase_form_logic.h"

#include "shared/widgets/number_text.h"

#include <QSet>

namespace kavo::purchaseform {

std::vector<WarehouseOption> warehouseOptions(const QList<ProductEntity>& products)
{
    std::vector<WarehouseOption> out;
    QSet<std::int64_t> seen;
    for (const ProductEntity& p : products) {
        // Products without a warehouse offer no option. For a warehouse met twice the first
        // product's name for it is kept, and the options follow the order of the products.
        if (!p.warehouseId || seen.contains(*p.warehouseId))
            continue;
        seen.insert(*p.warehouseId);
        out.push_back({*p.warehouseId, p.warehouseName});
    }
    return out;
}

// Two optionals are compared, so passing no warehouse selects the products that have none, not all
// products.
QList<ProductEntity> productsForWarehouse(const QList<ProductEntity>& products, std::optional<std::int64_t> warehouseId)
{
    QList<ProductEntity> out;
    for (const ProductEntity& p : products)
        if (p.warehouseId == warehouseId)
            out.append(p);
    return out;
}

PurchaseFormFill fillFromPurchase(const PurchaseEntity* purchase, const QList<ProductEntity>& products,
                                  const PurchaseFormValues& current)
{
    PurchaseFormFill fill;
    // A new purchase keeps the order date already in the form and starts with 0 paid; a stored
    // purchase overwrites both below.
    fill.values.orderDate = current.orderDate;
    fill.values.amountPaid = writeDecimal(0.0);
    if (purchase) {
        // The item record already reads unit_cost when unit_price is absent.
        for (const InvoiceItemEntity& item : purchase->items)
            fill.lines.push_back(invoice::lineFromItem(item.productId, item.quantity, item.unitPrice));
        fill.values.supplierName = purchase->supplierName;
        fill.values.notes = purchase->notes;
        fill.values.orderDate = purchase->orderDate;
        fill.values.dueDate = purchase->dueDate;
        fill.values.amountPaid = writeDecimal(purchase->amountPaid);
        fill.values.cashAccountId = purchase->cashAccountId;
        fill.values.warehouseId = purchase->warehouseId;
    }
    // The form starts with at least one line, blank if need be, even for a stored purchase without
    // items.
    if (fill.lines.empty())
        fill.lines.emplace_back();
    // Runs after the purchase has been copied, so a stored warehouse is kept. Otherwise the first
    // one found among the products is preselected, or none if no product has one.
    if (!fill.values.warehouseId) {
        const auto options = warehouseOptions(products);
        if (!options.empty())
            fill.values.warehouseId = options.front().id;
    }
    return fill;
}

// Gives the stored spelling only when the text should be replaced: "supplier a" gives "Supplier
// A". Blank text, an unknown name and an exact match all give nothing.
std::optional<QString> storedSupplierName(const QList<SupplierEntity>& suppliers, const QString& text)
{
    const QString q = text.trimmed().toLower();
    if (q.isEmpty())
        return std::nullopt;
    for (const SupplierEntity& s : suppliers) {
        if (s.name.trimmed().toLower() != q)
            continue;
        // The first match ignoring case ends the search, even if a later supplier is spelled
        // exactly like the text.
        if (text == s.name)
            return std::nullopt;
        return s.name;
    }
    return std::nullopt;
}

int mergeScannedProduct(QList<ProductEntity>& products, std::vector<invoice::InvoiceLine>& lines,
                        std::optional<std::int64_t>& warehouseId, const ProductEntity& product)
{
    // A scan sets the warehouse only while none is chosen; a later product from another warehouse
    // does not change it.
    if (!warehouseId && product.warehouseId)
        warehouseId = product.warehouseId;
    return invoice::mergeScannedProduct(products, lines, product);
}

Json buildPurchasePayload(const PurchaseFormValues& values, const std::vector<invoice::InvoiceLine>& lines)
{
    Json payload = Json::object();
    payload["supplier_name"] = values.supplierName.trimmed().toStdString();
    // A missing warehouse or cash account is sent as 0, not left out, so the keys are present in
    // each request.
    payload["warehouse_id"] = values.warehouseId.value_or(0);
    payload["order_date"] = values.orderDate.trimmed().toStdString();
    payload["due_date"] = values.dueDate.trimmed().toStdString();
    payload["amount_paid"] = readDecimalOrZero(values.amountPaid);
    payload["cash_account_id"] = values.cashAccountId.value_or(0);
    payload["notes"] = values.notes.trimmed().toStdString();
    payload["items"] = invoice::itemsPayload(lines, "unit_cost");
    return payload;
}

} // namespace kavo::purchaseform
