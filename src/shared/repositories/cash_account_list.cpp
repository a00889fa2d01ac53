/*
 * Fetches the cash accounts and saves them before answering; only a network error leads to the
 * saved list, other errors reach the caller.
 */
#include "shared/repositories/cash_account_list.h"

#include "shared/repositories/repository_support.h"

namespace kavo::repo {

QCoro::Task<QList<CashAccountEntity>> fetchCashAccountList(ApiClient& api, OfflineStore& store)
{
    try {
        const Json data = co_await api.getData(QStringLiteral("/cash-accounts"));
        QList<CashAccountEntity> accounts = CashAccountEntity::listFromJson(data);
        co_await store.saveCashAccounts(accounts);
        co_return accounts;
    } catch (const ApiException& e) {
        if (!e.isNetworkError())
            throw;
    }
    // Placed after the handler because C++ forbids co_await inside a catch block.
    co_return co_await store.readCashAccounts();
}

} // namespace kavo::repo
