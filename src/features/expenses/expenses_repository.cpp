/*
 * Turns calls about expenses into API requests and their JSON answers into entities. The list
 * request treats a network error as an empty result, while the single-record calls let every
 * exception reach the caller, who can then show the error or queue the record.
 */
#include "features/expenses/expenses_repository.h"

#include "shared/repositories/repository_support.h"

using namespace kavo;

QCoro::Task<ExpensesListResult> ExpensesRepository::fetchExpenses(QString search, QString priority)
{
    try {
        // Asks for page 1 with 100 entries per page; no further page is requested here.
        const QueryParams query{{QStringLiteral("search"), repo::text(search)},
                              {QStringLiteral("priority"), repo::text(priority)},
                              {QStringLiteral("page"), repo::integer(1)},
                              {QStringLiteral("per_page"), repo::integer(100)}};
        const Json data = co_await m_api.getData(QStringLiteral("/expenses"), query);
        co_return ExpensesListResult::fromJson(data);
    } catch (const ApiException& e) {
        // Only a network error falls through to the empty result below. Other API errors are
        // rethrown with the original exception object, so the page can show their text.
        if (!e.isNetworkError())
            throw;
    }
    co_return ExpensesListResult{};
}

QCoro::Task<ExpenseEntity> ExpensesRepository::fetchExpense(std::int64_t id)
{
    const Json data = co_await m_api.getData(repo::route(QStringLiteral("/expenses"), id));
    co_return repo::readRecord<ExpenseEntity>(data, "expense");
}

QCoro::Task<ExpenseEntity> ExpensesRepository::createExpense(Json payload)
{
    const Json data = co_await m_api.postData(QStringLiteral("/expenses"), std::move(payload));
    co_return repo::readRecord<ExpenseEntity>(data, "expense");
}

QCoro::Task<ExpenseEntity> ExpensesRepository::updateExpense(std::int64_t id, Json payload)
{
    const Json data = co_await m_api.putData(repo::route(QStringLiteral("/expenses"), id), std::move(payload));
    co_return repo::readRecord<ExpenseEntity>(data, "expense");
}
