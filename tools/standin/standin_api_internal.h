#pragma once

// Helpers shared by the route handlers of StandinApi; not part of the server's interface.

#include "standin_api.h"
#include "standin_ledger.h"

#include <QString>

#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

namespace kavo::standin {

struct ApiContext {
    const HttpRequest& request;
    std::vector<Id> ids;          // the :id parts of the route, in order
    std::vector<QString> keys;    // the :key parts of the route, in order
    User* user = nullptr;         // the signed-in user (null on the public routes)
    QByteArray token;
    Json body = Json::object();
    std::string message;          // an optional message for the success envelope

    QString query(const char* key) const { return request.queryValue(QString::fromLatin1(key)); }
    std::string queryText(const char* key) const { return query(key).toStdString(); }
    Id queryId(const char* key) const;
    Id id(size_t i = 0) const { return ids.at(i); }
};

// Access checks: the admin role passes every one.
void requireAny(const ApiContext& c, std::initializer_list<const char*> keys);
void requireAdmin(const ApiContext& c);

// Body values, read leniently as a PHP server would (numbers may come as numeric texts).
std::string bodyText(const Json& body, const char* key);
double bodyNumber(const Json& body, const char* key, double fallback = 0);
Id bodyId(const Json& body, const char* key);
std::vector<LineInput> bodyLines(const Json& body, const char* priceKey);

// One page of rows with the query's "page" and "per_page" (at most 500 rows a page).
Json pageOf(const std::vector<Json>& rows, const ApiContext& c, Json extra = Json::object());

bool containsFolded(const std::string& haystack, const QString& needle);
Json optId(const std::optional<Id>& id);
Json namedRef(const StandinData& d, const std::map<Id, NamedRow>& rows, const std::optional<Id>& id);
Json userRef(const StandinData& d, Id userId);
Json appUserJson(const User& u);
Json managedUserJson(const User& u);
std::string money(double v);
std::string moneyText(double v); // "1,250.00 ج.م"

Json productJson(const StandinData& d, const Product& p);
Json serialJson(const StandinData& d, const Serial& s);
Json clientJson(const StandinData& d, const Client& c, bool withSales);
Json supplierJson(const StandinData& d, const Supplier& s, bool withOrders);
Json saleJson(const StandinData& d, const Sale& s);
Json purchaseJson(const StandinData& d, const Purchase& p);
Json accountJson(const StandinData& d, const CashAccount& a);
Json movementJson(const StandinData& d, const CashMovement& m);
Json transferJson(const StandinData& d, const CashTransfer& t);
Json expenseJson(const StandinData& d, const Expense& e);
Json employeeJson(const StandinData& d, const Employee& e);
Json auditJson(const StandinData& d, const AuditEntry& a);
Json chatJson(const StandinData& d, const ChatMessage& m);

const std::vector<std::pair<std::string, std::vector<std::pair<std::string, std::string>>>>& permissionCatalogue();

// The record of a route's :id, or a 404 with the given message.
template <class Map>
auto& requireRecord(Map& rows, Id id, const char* missingMessage)
{
    auto it = rows.find(id);
    if (it == rows.end())
        refuse(missingMessage, 404);
    return it->second;
}

} // namespace kavo::standin
