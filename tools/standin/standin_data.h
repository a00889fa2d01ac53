#pragma once

#include "shared/models/json_read.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

// The stand-in server's whole business state, kept in memory. Texts are UTF-8 std::string so
// that they go into JSON answers unchanged; ids are 64-bit and never reused within one run.
namespace kavo::standin {

using Id = std::int64_t;

struct DemoLogins {
    QString companyCode = QStringLiteral("100");
    QString adminUser = QStringLiteral("admin");
    QString adminPassword = QStringLiteral("admin123");
    QString salesUser = QStringLiteral("sales");
    QString salesPassword = QStringLiteral("sales123");
};

struct User {
    Id id = 0;
    std::string username;
    std::string fullName;
    std::string role; // "admin" or "sales"
    std::vector<std::string> permissions;
    QByteArray salt;
    QByteArray passwordHash;
    std::string createdAt;
};

struct NamedRow {
    Id id = 0;
    std::string name;
};

struct Product {
    Id id = 0;
    std::string name;
    std::string sku;
    std::string barcode;
    double unitPrice = 0;
    double costPrice = 0;
    double quantity = 0;
    std::optional<double> lowStockThreshold;
    std::optional<Id> categoryId;
    std::optional<Id> warehouseId;
    std::string createdAt;
};

struct Serial {
    Id id = 0;
    Id productId = 0;
    std::string code;
    std::optional<Id> warehouseId;
    std::string status = "in_stock"; // or "sold"
    std::string soldAt;
    std::optional<Id> saleId;
    std::string createdAt;
};

struct Client {
    Id id = 0;
    std::string name, phone, email, address, notes, createdAt;
};

struct Supplier {
    Id id = 0;
    std::string name, contactName, phone, email, address, notes, createdAt;
};

struct InvoiceLine {
    Id id = 0;
    Id productId = 0;
    std::string description;
    double quantity = 0;
    double price = 0; // unit price of a sale line, unit cost of a purchase line
    double lineTotal = 0;
};

struct Sale {
    Id id = 0;
    Id clientId = 0; // 0: no client record
    std::string clientName;
    Id userId = 0;
    std::optional<Id> cashAccountId;
    double amount = 0;
    double amountPaid = 0;
    std::string saleDate, notes, createdAt, updatedAt;
    std::string clientGeneratedId;
    std::vector<InvoiceLine> items;
};

struct Purchase {
    Id id = 0;
    Id supplierId = 0;
    std::optional<Id> warehouseId;
    Id userId = 0;
    std::optional<Id> cashAccountId;
    Id cashTransactionId = 0;
    double totalAmount = 0;
    double amountPaid = 0;
    std::string orderDate, dueDate, notes, createdAt, updatedAt;
    std::string clientGeneratedId;
    std::vector<InvoiceLine> items;
};

struct CashAccount {
    Id id = 0;
    std::string name;
    std::optional<Id> managerId;
    double openingBalance = 0;
    std::string createdAt, updatedAt;
};

// One movement of money on one account. Movements made by a sale, purchase, expense, payroll
// payment or transfer remember their source so that an edit can replace them.
struct CashMovement {
    Id id = 0;
    Id accountId = 0;
    double amount = 0; // always positive; `incoming` gives the direction
    bool incoming = true;
    std::string category; // sales, purchases, expenses, transfer, deposit, withdraw, payroll
    std::string description;
    Id userId = 0;
    std::string createdAt;
    std::string sourceKind; // "sale", "purchase", "expense", "payroll", "transfer", "" (direct)
    Id sourceId = 0;
    std::string clientGeneratedId;
};

struct CashTransfer {
    Id id = 0;
    Id fromAccountId = 0;
    Id toAccountId = 0;
    double amount = 0;
    std::string description;
    Id userId = 0;
    std::string createdAt;
    std::string clientGeneratedId;
};

struct Expense {
    Id id = 0;
    std::string title, description;
    double amount = 0;
    std::string expenseDate;
    std::string priority; // critical, important, optional
    std::optional<Id> cashAccountId;
    Id cashTransactionId = 0;
    Id userId = 0;
    std::string createdAt, updatedAt;
    std::string clientGeneratedId;
};

struct EmployeePayment {
    Id id = 0;
    Id employeeId = 0;
    double amount = 0;
    std::string paymentDate;
    std::string type; // salary, withdrawal, deduction, bonus, commission
    std::string reference, notes;
    std::optional<Id> cashAccountId;
    Id cashTransactionId = 0;
    Id userId = 0;
    std::string createdAt;
};

struct Employee {
    Id id = 0;
    std::string name, phone, jobTitle;
    double salary = 0;
    int payDay = 1;
    std::string salaryEffectiveDate;
    double accruedCarry = 0; // salary earned before the current salary took effect
    double lastRaiseAmount = 0;
    std::string lastRaiseDate, hireDate;
    std::string status = "active";
    std::string notes, createdAt;
};

struct AuditEntry {
    Id id = 0;
    std::optional<Id> userId;
    std::string action; // create, update, delete, login, logout
    std::string entity;
    std::optional<Id> entityId;
    Json details = Json::object();
    std::string createdAt;
};

struct ChatMessage {
    Id id = 0;
    Id userId = 0;
    std::string message;
    std::string createdAt;
};

struct StandinData {
    std::string companyCode;
    std::string companyName;
    std::string companyPhone;
    std::string companyAddress;
    Json printing = Json::object(); // the 23 printing and label settings

    std::map<Id, User> users;
    std::map<Id, NamedRow> categories;
    std::map<Id, NamedRow> warehouses;
    std::map<Id, Product> products;
    std::map<Id, Serial> serials;
    std::map<Id, Client> clients;
    std::map<Id, Supplier> suppliers;
    std::map<Id, Sale> sales;
    std::map<Id, Purchase> purchases;
    std::map<Id, CashAccount> cashAccounts;
    std::map<Id, CashMovement> movements;
    std::map<Id, CashTransfer> transfers;
    std::map<Id, Expense> expenses;
    std::map<Id, Employee> employees;
    std::map<Id, EmployeePayment> payments;
    std::map<Id, AuditEntry> audit;
    std::map<Id, ChatMessage> chat;

    Id lastId = 1000; // one counter for every kind keeps ids unique across kinds
    Id nextId() { return ++lastId; }
};

QByteArray hashPassword(const QByteArray& salt, const QString& password);
QByteArray newSalt();
void setPassword(User& user, const QString& password);
bool checkPassword(const User& user, const QString& password);

std::string today();            // yyyy-MM-dd, local date
std::string daysAgo(int days);  // yyyy-MM-dd
std::string nowStamp();         // yyyy-MM-dd HH:mm:ss, local time
std::string stampDaysAgo(int days, int hour, int minute);

Json defaultPrintingSettings();

// The demo company: products with codes and serials, parties, invoices in every payment state,
// cash accounts with movements, expenses of each priority, employees, log entries and chat.
StandinData seedDemoCompany(const DemoLogins& logins);

} // namespace kavo::standin
