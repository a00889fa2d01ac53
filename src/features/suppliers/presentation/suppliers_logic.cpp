/*
 * Derives the texts and sums that the supplier screens show from records already loaded, without
 * keeping any state between calls.
 */
#include "features/suppliers/presentation/suppliers_logic.h"

#include "shared/money/balance.h"

namespace kavo::suppliers {

QString contactLine(const SupplierEntity& supplier)
{
    if (!supplier.phone.isEmpty())
        return supplier.phone;
    if (!supplier.contactName.isEmpty())
        return supplier.contactName;
    return QStringLiteral("بدون بيانات تواصل");
}

SuppliersFigures suppliersFigures(const QList<SupplierEntity>& suppliers)
{
    SuppliersFigures f;
    // An empty list leaves both sums at their default of 0.0.
    for (const SupplierEntity& s : suppliers) {
        f.totalPurchases += s.totalPurchases;
        f.outstanding += s.outstanding;
    }
    return f;
}

double orderRemaining(const SupplierOrderEntity& order)
{
    // The total comes first: 100 ordered with 130 paid gives -30.
    return money::remainder(order.totalAmount, order.amountPaid);
}

QString orderPlaceLine(const SupplierOrderEntity& order)
{
    const QString place = order.warehouseName.isEmpty() ? QStringLiteral("بدون مخزن") : order.warehouseName;
    return order.orderDate + QStringLiteral(" • ") + place;
}

} // namespace kavo::suppliers
