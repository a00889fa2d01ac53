/*
 * Builds the JSON that the offline store keeps for products, clients, cash accounts and the
 * dashboard, and later hands to each record's fromJson. A key renamed here without its reader
 * would lose that field from the cache. The small helpers settle in one place how texts, decimals
 * and missing values are written.
 */
#include "shared/offline/offline_serializers.h"

#include "shared/models/catalogue_records.h"
#include "shared/models/finance_records.h"
#include "shared/models/oversight_records.h"
#include "shared/models/party_records.h"

namespace {

Json text(const QString& s) { return Json(s.toStdString()); }

// Decimals always carry a fractional part in the JSON text (5 is written 5.0).
Json decimal(double d) { return Json(d); }

// A missing value is written as null rather than left out, so the key is present in either case
// and a real 0 stays distinct from no value.
template <class T>
Json orNull(const std::optional<T>& value)
{
    return value ? Json(*value) : Json(nullptr);
}

} // namespace

Json productEntityToJson(const ProductEntity& p)
{
    Json j = Json::object();
    j["id"] = p.id;
    j["name"] = text(p.name);
    j["sku"] = text(p.sku);
    j["unit_price"] = decimal(p.unitPrice);
    j["quantity"] = decimal(p.quantity);
    j["low_stock_threshold"] = orNull(p.lowStockThreshold);
    // The record holds the category and warehouse flat; here each goes back into a nested object,
    // which is written even when its id is missing.
    Json category = Json::object();
    category["id"] = orNull(p.categoryId);
    category["name"] = text(p.categoryName);
    j["category"] = std::move(category);
    Json warehouse = Json::object();
    warehouse["id"] = orNull(p.warehouseId);
    warehouse["name"] = text(p.warehouseName);
    j["warehouse"] = std::move(warehouse);
    return j;
}

Json clientEntityToJson(const ClientEntity& c)
{
    Json j = Json::object();
    j["id"] = c.id;
    j["name"] = text(c.name);
    j["phone"] = text(c.phone);
    j["email"] = text(c.email);
    j["address"] = text(c.address);
    j["notes"] = text(c.notes);
    j["total_sales"] = decimal(c.totalSales);
    j["total_paid_sales"] = decimal(c.totalPaidSales);
    j["outstanding"] = decimal(c.outstanding);
    return j;
}

Json cashAccountEntityToJson(const CashAccountEntity& a)
{
    Json j = Json::object();
    j["id"] = a.id;
    j["name"] = text(a.name);
    j["manager_id"] = orNull(a.managerId);
    j["manager_name"] = text(a.managerName);
    j["opening_balance"] = decimal(a.openingBalance);
    j["balance"] = decimal(a.balance);
    j["transactions_total"] = decimal(a.transactionsTotal);
    j["created_at"] = text(a.createdAt);
    j["updated_at"] = text(a.updatedAt);
    return j;
}

Json dashboardDataToJson(const DashboardData& d)
{
    Json j = Json::object();
    j["role"] = text(d.role);
    // The cards pass through as the record holds them; anything but an object becomes {}, so the
    // member keeps one shape.
    j["cards"] = d.cards.is_object() ? d.cards : Json::object();
    j["company_name"] = text(d.companyName);
    return j;
}
