/*
 * Each method turns one call into one request under /employees, waits for the data and reads it
 * into typed records. The list is parsed whole, while every other call takes a single record out
 * of the answer under "employee". Nothing is cached or caught, so an exception thrown while
 * waiting or reading goes on to whoever awaits the task.
 */
#include "features/employees/employees_repository.h"

#include "shared/repositories/repository_support.h"

using namespace kavo;

QCoro::Task<EmployeesListResult> EmployeesRepository::fetchEmployees(QString search, QString status, bool dueSoon)
{
    // The page is fixed, so one call asks for at most the first 100 matches: with 130 employees,
    // the last 30 are not requested.
    const QueryParams query{{QStringLiteral("search"), repo::text(search)},
                          {QStringLiteral("status"), repo::text(status)},
                          {QStringLiteral("due_soon"), repo::boolean(dueSoon)},
                          {QStringLiteral("page"), repo::integer(1)},
                          {QStringLiteral("per_page"), repo::integer(100)}};
    const Json data = co_await m_api.getData(QStringLiteral("/employees"), query);
    co_return EmployeesListResult::fromJson(data);
}

QCoro::Task<EmployeeEntity> EmployeesRepository::fetchEmployee(std::int64_t id)
{
    const Json data = co_await m_api.getData(repo::route(QStringLiteral("/employees"), id));
    co_return repo::readRecord<EmployeeEntity>(data, "employee");
}

// The body is taken by value, so the coroutine owns it and can move it into the request.
QCoro::Task<EmployeeEntity> EmployeesRepository::createEmployee(Json body)
{
    const Json data = co_await m_api.postData(QStringLiteral("/employees"), std::move(body));
    co_return repo::readRecord<EmployeeEntity>(data, "employee");
}

QCoro::Task<EmployeeEntity> EmployeesRepository::updateEmployee(std::int64_t id, Json body)
{
    const Json data = co_await m_api.putData(repo::route(QStringLiteral("/employees"), id), std::move(body));
    co_return repo::readRecord<EmployeeEntity>(data, "employee");
}

QCoro::Task<EmployeeEntity> EmployeesRepository::addPayment(std::int64_t id, Json body)
{
    const Json data = co_await m_api.postData(repo::route(QStringLiteral("/employees"), id, QStringLiteral("/payments")),
                                              std::move(body));
    co_return repo::readRecord<EmployeeEntity>(data, "employee");
}

QCoro::Task<EmployeeEntity> EmployeesRepository::raiseSalary(std::int64_t id, double increase)
{
    // The body carries the increase alone: a call with 500 sends increase_amount 500.
    Json body = Json::object();
    body["increase_amount"] = increase;
    const Json data = co_await m_api.postData(repo::route(QStringLiteral("/employees"), id, QStringLiteral("/raise")),
                                              std::move(body));
    co_return repo::readRecord<EmployeeEntity>(data, "employee");
}
