#pragma once

#include "shared/di/provider_container.h"
#include "shared/models/finance_records.h"
#include "shared/models/json_read.h"
#include "shared/network/api_client.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <cstdint>

// The company's expenses on the server. Nothing is queued here: the form queues a new expense itself
// when the create fails offline.
class ExpensesRepository {
public:
    explicit ExpensesRepository(ApiClient& api) : m_api(api) {}
    virtual ~ExpensesRepository() = default;

    // An empty priority means every priority. Offline: the empty result with a zero summary.
    virtual QCoro::Task<ExpensesListResult> fetchExpenses(QString search = QString(), QString priority = QString());
    virtual QCoro::Task<ExpenseEntity> fetchExpense(std::int64_t id);
    // Payload keys: title, description, amount, expense_date, priority, cash_account_id, and
    // client_generated_id for a new expense.
    virtual QCoro::Task<ExpenseEntity> createExpense(Json payload);
    virtual QCoro::Task<ExpenseEntity> updateExpense(std::int64_t id, Json payload);

private:
    ApiClient& m_api;
};

inline const Provider<ExpensesRepository> expensesRepositoryProvider{"expensesRepository", [](ProviderContainer& c) {
    return std::make_unique<ExpensesRepository>(c.read(apiClientProvider));
}};
