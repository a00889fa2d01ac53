#pragma once

// Payloads the forms would build from the stand-in's demo data.

#include "shared/models/json_read.h"
#include "standin_server.h"

#include <QDate>

#include <algorithm>

// What the sale form sends for one line paid in full: a product in stock without serial numbers
// and the first cash account.
inline Json salePayload(kavo::standin::StandinServer& server)
{
    const auto& d = server.data();
    const kavo::standin::Product* product = nullptr;
    for (const auto& [id, p] : d.products) {
        const bool hasSerials = std::any_of(d.serials.begin(), d.serials.end(),
                                            [&](const auto& s) { return s.second.productId == id; });
        if (p.quantity >= 1 && p.unitPrice > 0 && !hasSerials) {
            product = &p;
            break;
        }
    }
    if (!product || d.cashAccounts.empty())
        return Json();
    const double price = product->unitPrice;
    Json line = Json::object();
    line["product_id"] = product->id;
    line["quantity"] = 1;
    line["unit_price"] = price;
    line["line_total"] = price;
    Json payload = Json::object();
    payload["client_id"] = 0;
    payload["client_name"] = "عميل نقدي";
    payload["amount_paid"] = price;
    payload["sale_date"] = QDate::currentDate().toString(Qt::ISODate).toStdString();
    payload["cash_account_id"] = d.cashAccounts.begin()->first;
    payload["notes"] = "بيع أثناء انقطاع الاتصال";
    payload["items"] = Json::array({line});
    return payload;
}
