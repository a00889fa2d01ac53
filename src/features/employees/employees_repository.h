#pragma once

#include "shared/di/provider_container.h"
#include "shared/models/finance_records.h"
#include "shared/models/json_read.h"
#include "shared/network/api_client.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <cstdint>

// Employees and their payroll on the server; no offline answer, every failure reaches the caller.
class EmployeesRepository {
public:
    explicit EmployeesRepository(ApiClient& api) : m_api(api) {}
    virtual ~EmployeesRepository() = default;

    virtual QCoro::Task<EmployeesListResult> fetchEmployees(QString search = QString(),
                                                            QString status = QStringLiteral("all"),
                                                            bool dueSoon = false);
    virtual QCoro::Task<EmployeeEntity> fetchEmployee(std::int64_t id);
    // Body keys: name, phone, job_title, salary, pay_day, hire_date, status, notes.
    virtual QCoro::Task<EmployeeEntity> createEmployee(Json body);
    virtual QCoro::Task<EmployeeEntity> updateEmployee(std::int64_t id, Json body);
    // Body keys: amount, payment_date, type, reference, notes, cash_account_id. Answers the employee after it.
    virtual QCoro::Task<EmployeeEntity> addPayment(std::int64_t id, Json body);
    // Answers the employee after the raise.
    virtual QCoro::Task<EmployeeEntity> raiseSalary(std::int64_t id, double increase);

private:
    ApiClient& m_api;
};

inline const Provider<EmployeesRepository> employeesRepositoryProvider{"employeesRepository", [](ProviderContainer& c) {
    return std::make_unique<EmployeesRepository>(c.read(apiClientProvider));
}};
