#pragma once

#include "shared/models/party_records.h"

#include <QList>
#include <QString>

// What the supplier screens compute from the loaded records. Free of widgets.
namespace kavo::suppliers {

// The phone, else the contact's name, else "بدون بيانات تواصل".
QString contactLine(const SupplierEntity& supplier);

// Sums over the loaded suppliers (negative amounts included).
struct SuppliersFigures {
    double totalPurchases = 0.0;
    double outstanding = 0.0;
};
SuppliersFigures suppliersFigures(const QList<SupplierEntity>& suppliers);

// An order's remaining amount to the cent, not bounded: an order paid beyond its total gives a negative amount.
double orderRemaining(const SupplierOrderEntity& order);
// The order's date, " • " and its warehouse, or "بدون مخزن" when it has none.
QString orderPlaceLine(const SupplierOrderEntity& order);

} // namespace kavo::suppliers
