#pragma once

#include "shared/models/json_read.h"

struct CashAccountEntity;
struct ClientEntity;
struct DashboardData;
struct ProductEntity;

// The cached form of each reference record: the server's own keys and nesting, so that the
// record's fromJson reads it back. A client's sales are not cached.
Json productEntityToJson(const ProductEntity& product);
Json clientEntityToJson(const ClientEntity& client);
Json cashAccountEntityToJson(const CashAccountEntity& account);
Json dashboardDataToJson(const DashboardData& dashboard);
