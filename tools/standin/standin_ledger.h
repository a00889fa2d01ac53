#pragma once

#include "standin_data.h"

#include <string>
#include <vector>

// The business rules of the stand-in: every change of state goes through these functions, so the
// demo data seeded at start and the changes made over the API keep stock, balances and what is
// owed consistent. A refused change throws ApiError and leaves the state untouched.
namespace kavo::standin {

struct ApiError {
    int status = 422;
    std::string message;
};

[[noreturn]] void refuse(const std::string& message, int status = 422);

double round2(double value);
bool isPaid(double total, double paid);
std::string paymentStatus(double total, double paid); // "مدفوعة", "مدفوعة جزئيًا", "غير مدفوعة"

const User* findUser(const StandinData& d, Id id);
std::string userName(const StandinData& d, Id id);
bool isAdmin(const User& user);
bool hasPermission(const User& user, const std::string& key);
bool hasAnyPermission(const User& user, std::initializer_list<const char*> keys);

double accountNet(const StandinData& d, Id accountId);
double accountBalance(const StandinData& d, Id accountId);
std::string categoryLabel(const std::string& category);
std::string priorityLabel(const std::string& priority);

struct LineInput {
    Id productId = 0;
    double quantity = 0;
    double price = 0;
};

struct SaleInput {
    Id clientId = 0;
    std::string clientName;
    double amountPaid = 0;
    std::string saleDate;
    Id cashAccountId = 0;
    std::string notes;
    std::vector<LineInput> items;
    std::string clientGeneratedId;
};

struct PurchaseInput {
    std::string supplierName;
    Id warehouseId = 0;
    std::string orderDate, dueDate;
    double amountPaid = 0;
    Id cashAccountId = 0;
    std::string notes;
    std::vector<LineInput> items;
    std::string clientGeneratedId;
};

struct ExpenseInput {
    std::string title, description;
    double amount = 0;
    std::string expenseDate;
    std::string priority;
    Id cashAccountId = 0;
    std::string clientGeneratedId;
};

struct PaymentInput {
    double amount = 0;
    std::string paymentDate;
    std::string type;
    std::string reference, notes;
    Id cashAccountId = 0;
};

// Creates (existingId 0) or replaces a sale: stock, the received payment and the client follow.
Id saveSale(StandinData& d, const SaleInput& in, Id userId, Id existingId = 0, const std::string& createdAt = {});
Id savePurchase(StandinData& d, const PurchaseInput& in, Id userId, Id existingId = 0, const std::string& createdAt = {});
Id saveExpense(StandinData& d, const ExpenseInput& in, Id userId, Id existingId = 0, const std::string& createdAt = {});
// A deposit ("deposit") or withdrawal ("withdraw"); answers the movement's id.
Id recordCashTransaction(StandinData& d, Id accountId, const std::string& type, double amount,
                         const std::string& description, Id userId, const std::string& clientGeneratedId,
                         const std::string& createdAt = {});
Id recordTransfer(StandinData& d, Id fromId, Id toId, double amount, const std::string& description, Id userId,
                  const std::string& clientGeneratedId, const std::string& createdAt = {});
Id recordEmployeePayment(StandinData& d, Id employeeId, const PaymentInput& in, Id userId, const std::string& createdAt = {});
void raiseSalary(StandinData& d, Id employeeId, double increase, const std::string& onDate = {});

// Payroll figures of one employee as of today.
struct EmployeeFigures {
    double paidMonth = 0;
    double totalPaid = 0;
    double totalDeductions = 0;
    std::string lastPayDate;
    double accruedTotal = 0;
    double balance = 0;
    std::string balanceState, balanceLabel;
    std::string nextPayDate, nextPayLabel;
    int daysUntilPay = 0;
    std::string daysUntilLabel;
};
EmployeeFigures employeeFigures(const StandinData& d, const Employee& e);
int payDaysBetween(const std::string& fromDate, const std::string& toDate, int payDay);

void addAudit(StandinData& d, std::optional<Id> userId, const std::string& action, const std::string& entity,
              std::optional<Id> entityId, Json details, const std::string& createdAt = {});
std::string actionLabel(const std::string& action);
std::string entityLabel(const std::string& entity);

// Which records a sale or purchase line refers to, for the answers.
const Product* findProduct(const StandinData& d, Id id);

} // namespace kavo::standin
