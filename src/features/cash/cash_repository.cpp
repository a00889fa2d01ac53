/*
 * Sends cash requests to the server through the API client and turns the JSON answers into
 * entities. The two fetch methods share the cached account list: fetchAccounts() writes it after a
 * successful read, and both read it when the network fails. The create, delete and transfer calls
 * have no such fallback, so their failures go straight to the caller.
 */
#include "features/cash/cash_repository.h"

#include "shared/repositories/repository_support.h"

#include <exception>

using namespace kavo;

QCoro::Task<QList<CashAccountEntity>> CashRepository::fetchAccounts()
{
    try {
        const Json data = co_await m_api.getData(QStringLiteral("/cash-accounts"));
        QList<CashAccountEntity> accounts = CashAccountEntity::listFromJson(data);
        co_await m_store.saveCashAccounts(accounts);
        co_return accounts;
    } catch (const ApiException& e) {
        // Other API errors, such as a refusal by the server, must reach the caller; answering them
        // from the cache would hide them behind old data.
        if (!e.isNetworkError())
            throw;
    }
    // The cache is read after the handler because C++ forbids co_await inside a catch block.
    co_return co_await m_store.readCashAccounts();
}

QCoro::Task<CashAccountDetailsEntity> CashRepository::fetchAccountDetails(std::int64_t id, QString category,
                                                                          QString dateFrom, QString dateTo,
                                                                          QString search)
{
    // Carries the network error out of the catch block, so that the cache can be awaited and the
    // error still be thrown afterwards.
    std::exception_ptr failure;
    try {
        const QueryParams query{{QStringLiteral("date_from"), repo::text(dateFrom)},
                              {QStringLiteral("date_to"), repo::text(dateTo)},
                              {QStringLiteral("search"), repo::text(search)},
                              {QStringLiteral("category"), repo::text(category)},
                              {QStringLiteral("limit"), repo::integer(100)}};
        const Json data = co_await m_api.getData(repo::route(QStringLiteral("/cash-accounts"), id), query);
        co_return repo::readRecord<CashAccountDetailsEntity>(data, "cash account details");
    } catch (const ApiException& e) {
        if (!e.isNetworkError())
            throw;
        failure = std::current_exception();
    }
    // The cache keeps no movements, so the filters cannot apply to this answer.
    const QList<CashAccountEntity> cached = co_await m_store.readCashAccounts();
    for (const CashAccountEntity& account : cached) {
        if (account.id == id)
            co_return cash::summaryOnlyDetails(account);
    }
    // The account is not in the cache, so the caller gets the original network error and not an
    // empty account.
    std::rethrow_exception(failure);
}

QCoro::Task<CashAccountEntity> CashRepository::createAccount(QString name, double openingBalance)
{
    Json body = Json::object();
    body["name"] = json::fromText(name);
    body["opening_balance"] = openingBalance;
    const Json data = co_await m_api.postData(QStringLiteral("/cash-accounts"), std::move(body));
    co_return repo::readRecord<CashAccountEntity>(data, "cash account");
}

QCoro::Task<void> CashRepository::deleteAccount(std::int64_t id)
{
    co_await m_api.deleteData(repo::route(QStringLiteral("/cash-accounts"), id));
}

QCoro::Task<CashTransactionEntity> CashRepository::createTransactionFromPayload(Json payload)
{
    const Json data = co_await m_api.postData(QStringLiteral("/cash-transactions"), std::move(payload));
    co_return repo::readRecord<CashTransactionEntity>(data, "cash transaction");
}

QCoro::Task<void> CashRepository::transferFundsFromPayload(Json payload)
{
    co_await m_api.postData(QStringLiteral("/cash-transfers"), std::move(payload));
}

CashAccountDetailsEntity kavo::cash::summaryOnlyDetails(const CashAccountEntity& account)
{
    const double t = account.transactionsTotal;
    CashAccountDetailsEntity d;
    d.account = account;
    d.summary.transactionsCount = 0;
    // The sign decides the side: a total of -250 gives in 0, out 250, net -250. A total of 0
    // leaves both sides at 0.
    d.summary.totalIn = t > 0 ? t : 0.0;
    d.summary.totalOut = t < 0 ? -t : 0.0;
    d.summary.netTransactions = t;
    return d;
}
