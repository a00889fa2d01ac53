#pragma once

#include "shared/models/json_read.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

// One cash account (a cash box that a user may manage).
struct CashAccountEntity {
    std::int64_t id = 0;
    QString name;
    QString managerName;
    double openingBalance = 0.0;
    double balance = 0.0;
    std::optional<std::int64_t> managerId;
    // Net of the account's movements: received minus paid out.
    double transactionsTotal = 0.0;
    QString createdAt;
    QString updatedAt;

    static CashAccountEntity fromJson(const Json& json);
    // The cash-account list answer is a JSON list, not an object; null reads as no accounts.
    static QList<CashAccountEntity> listFromJson(const Json& data);
};

struct CashAccountSummaryEntity {
    std::int64_t transactionsCount = 0;
    double totalIn = 0.0;
    double totalOut = 0.0;
    double netTransactions = 0.0;

    static CashAccountSummaryEntity fromJson(const Json& json);
};

// The server's echo of the request's filters: nothing is kept, only the types are checked.
struct CashAccountFiltersEntity {
    static CashAccountFiltersEntity fromJson(const Json& json);
};

// One movement of money; the recording user is flattened to its name.
struct CashTransactionEntity {
    double amount = 0.0;
    // "in" for money received; every other value counts as paid out.
    QString direction = QStringLiteral("in");
    QString categoryLabel;
    QString description;
    QString createdAt;
    QString userName;

    static CashTransactionEntity fromJson(const Json& json);
};

// One account with its totals and movements; also built offline from an account and a summary.
struct CashAccountDetailsEntity {
    CashAccountEntity account;
    CashAccountSummaryEntity summary;
    QList<CashTransactionEntity> transactions;

    static CashAccountDetailsEntity fromJson(const Json& json);
};

// One expense; user and cash account are flattened into id and name fields.
struct ExpenseEntity {
    std::int64_t id = 0;
    QString title;
    QString description;
    double amount = 0.0;
    QString expenseDate;
    QString priority;
    std::optional<std::int64_t> cashAccountId;
    QString cashAccountName;
    std::int64_t userId = 0;
    QString userName;

    static ExpenseEntity fromJson(const Json& json);
};

struct ExpenseSummary {
    double totalAmount = 0.0;
    double criticalTotal = 0.0;
    double importantTotal = 0.0;
    double optionalTotal = 0.0;

    static ExpenseSummary fromJson(const Json& json);
};

// The expense list with its page fields and totals.
struct ExpensesListResult {
    QList<ExpenseEntity> items;
    std::int64_t page = 1;
    std::int64_t lastPage = 1;
    std::int64_t total = 0;
    ExpenseSummary summary;

    // Reads the whole expense-list answer ({pagination, summary, items}).
    static ExpensesListResult fromJson(const Json& data);
};

// One payroll movement.
struct EmployeePaymentEntity {
    double amount = 0.0;
    QString paymentDate;
    QString type = QStringLiteral("salary");
    QString reference;
    QString notes;
    QString cashAccountName;
    QString userName;

    static EmployeePaymentEntity fromJson(const Json& json);
};

// One employee with the payroll state as the server computes it.
struct EmployeeEntity {
    std::int64_t id = 0;
    QString name;
    QString phone;
    QString jobTitle;
    double salary = 0.0;
    std::int64_t payDay = 1;
    QString salaryEffectiveDate;
    double lastRaiseAmount = 0.0;
    QString lastRaiseDate;
    QString hireDate;
    // "active" for a current employee; every other value counts as inactive.
    QString status = QStringLiteral("active");
    QString notes;
    double paidMonth = 0.0;
    double totalPaid = 0.0;
    double totalDeductions = 0.0;
    double accruedTotal = 0.0;
    double balance = 0.0;
    QString balanceState;
    QString balanceLabel;
    QString nextPayDate;
    QString daysUntilLabel;
    QList<EmployeePaymentEntity> payments;

    static EmployeeEntity fromJson(const Json& json);
};

struct EmployeesSummary {
    std::int64_t employeesCount = 0;
    double totalSalaries = 0.0;
    double totalOutstanding = 0.0;

    static EmployeesSummary fromJson(const Json& json);
};

// The employee list: rows and totals, no page fields.
struct EmployeesListResult {
    QList<EmployeeEntity> items;
    EmployeesSummary summary;

    // Reads the whole employee-list answer ({pagination, summary, items}).
    static EmployeesListResult fromJson(const Json& data);
};
