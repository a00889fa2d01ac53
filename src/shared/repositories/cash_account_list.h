#pragma once

#include "shared/models/finance_records.h"
#include "shared/network/api_client.h"
#include "shared/offline/offline_store.h"

#include <QCoro/QCoroTask>
#include <QList>

namespace kavo::repo {

// GET "/cash-accounts": every list read replaces the cached accounts before it is answered; a
// network failure answers the cached accounts (possibly none). Shared by the sales and cash
// repositories, which serve the same list.
QCoro::Task<QList<CashAccountEntity>> fetchCashAccountList(ApiClient& api, OfflineStore& store);

} // namespace kavo::repo
