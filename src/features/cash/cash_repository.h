#pragma once

#include "shared/di/provider_container.h"
#include "shared/models/finance_records.h"
#include "shared/models/json_read.h"
#include "shared/network/api_client.h"
#include "shared/offline/offline_store.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <cstdint>

// Cash accounts and their movements on the server. Keeps the cached account list current and answers
// the list and an account's details from it while the server cannot be reached. Nothing is queued
// here: the movement dialogs queue their payload themselves when the call fails offline.
class CashRepository {
public:
    CashRepository(ApiClient& api, OfflineStore& store) : m_api(api), m_store(store) {}
    virtual ~CashRepository() = default;

    // GET "/cash-accounts": every read replaces the cached accounts before it answers; a network
    // failure answers the cached accounts (possibly none).
    virtual QCoro::Task<QList<CashAccountEntity>> fetchAccounts();
    // The texts are sent unchanged (an empty category means every category). Offline: the cached
    // account with a summary built from its movements total and no movements.
    virtual QCoro::Task<CashAccountDetailsEntity> fetchAccountDetails(std::int64_t id, QString category = QString(),
                                                                      QString dateFrom = QString(),
                                                                      QString dateTo = QString(),
                                                                      QString search = QString());
    virtual QCoro::Task<CashAccountEntity> createAccount(QString name, double openingBalance);
    virtual QCoro::Task<void> deleteAccount(std::int64_t id);
    // Payload keys: account_id, type ("deposit" or "withdraw"), amount, description, client_generated_id.
    virtual QCoro::Task<CashTransactionEntity> createTransactionFromPayload(Json payload);
    // Payload keys: from_account_id, to_account_id, amount, description, client_generated_id.
    virtual QCoro::Task<void> transferFundsFromPayload(Json payload);

private:
    ApiClient& m_api;
    OfflineStore& m_store;
};

namespace kavo::cash {
// An account's summary where its movements cannot be read: the movements total split into money
// in or out, no movement counted or listed.
CashAccountDetailsEntity summaryOnlyDetails(const CashAccountEntity& account);
} // namespace kavo::cash

inline const Provider<CashRepository> cashRepositoryProvider{"cashRepository", [](ProviderContainer& c) {
    return std::make_unique<CashRepository>(c.read(apiClientProvider), c.read(offlineStoreProvider));
}};
