#pragma once

#include "shared/models/finance_records.h"
#include "shared/models/json_read.h"
#include "shared/widgets/card_models.h"

#include <QList>
#include <QRgb>
#include <QString>

#include <cstdint>
#include <optional>

// What the employee screens compute and send, free of widgets. Every figure of an employee comes
// from the server; the screens only word and colour it.
namespace kavo::employees {

struct LabelledText {
    QString label;
    QString value;
    bool operator==(const LabelledText&) const = default;
};

// --- the list -------------------------------------------------------------------------------

struct StatusFilter {
    QString value;
    QString label;
};
// "all", "active", "inactive" in the order of the status list.
const QList<StatusFilter>& statusFilters();

// A text that is empty after trimming becomes "بدون بيانات إضافية".
QString ifEmpty(const QString& text);

// "نشط" only for the status "active", every other value "غير نشط"; its badge colour.
QString statusLabel(const QString& status);
Badge statusBadge(const QString& status);

// The job title and the phone, those that are not empty, joined by " • ", through ifEmpty.
QString contactLine(const EmployeeEntity& employee);

// The balance as the server words it: its label, a space and the amount without its sign; the
// colour follows the server's balance state.
Badge balanceBadge(const EmployeeEntity& employee);
// formatCurrency of the balance without its sign (a negative zero shows as 0).
QString balanceAmount(double balance);

// The card's four badges: salary, paid this month, balance, next pay date.
QList<Badge> cardBadges(const EmployeeEntity& employee);

// The intro's three figures: count, salaries, still owed.
QList<LabelledText> listStats(const EmployeesSummary& summary);

// --- the details ----------------------------------------------------------------------------

QList<LabelledText> detailStats(const EmployeeEntity& employee);
// The twelve rows of the file, in order; an empty value is left for the row to show as "—".
QList<LabelledText> detailRows(const EmployeeEntity& employee);

Badge paymentTypeBadge(const QString& type);
// The date, then the cash account's and the user's names when not empty, joined by " • ".
QString paymentMetaLine(const EmployeePaymentEntity& payment);
// The reference and the notes, those that are not empty, joined by " • "; empty means no line.
QString paymentNoteLine(const EmployeePaymentEntity& payment);

// --- the form -------------------------------------------------------------------------------

struct StatusOption {
    QString value;
    QString label;
};
// "active" then "inactive".
const QList<StatusOption>& statusOptions();

struct EmployeeFormValues {
    QString name;
    QString phone;
    QString jobTitle;
    QString salary;
    QString payDay = QStringLiteral("1");
    QString hireDate;
    QString status = QStringLiteral("active");
    QString notes;
};

// A new employee's form: pay day "1", hire date `today`, status "active".
EmployeeFormValues newEmployeeValues(const QString& today);
// The form filled from a loaded employee: the salary with exactly two decimals, the pay day as a
// whole number, today's date in place of an empty hire date.
EmployeeFormValues valuesFromEmployee(const EmployeeEntity& employee, const QString& today);

struct EmployeeFormErrors {
    std::optional<QString> name;
    std::optional<QString> salary;
    std::optional<QString> payDay;
    bool ok() const { return !name && !salary && !payDay; }
};
EmployeeFormErrors validateEmployee(const EmployeeFormValues& values);

// name, phone, job_title, salary (a real number), pay_day (an integer), hire_date, status, notes.
// Only for values that passed validateEmployee.
Json buildEmployeePayload(const EmployeeFormValues& values);

// --- the payroll movement -------------------------------------------------------------------

struct MovementType {
    QString value;
    QString label;
    bool needsCashAccount = true;
};
// salary, withdrawal, deduction, bonus, commission in the order of the type list.
const QList<MovementType>& movementTypes();
// True for every type but "deduction".
bool requiresCashAccount(const QString& type);

struct PaymentFormValues {
    QString type = QStringLiteral("salary");
    QString amount;
    QString paymentDate;
    // Kept while a deduction hides the account list, so switching back shows the earlier choice.
    std::optional<std::int64_t> cashAccountId;
    QString reference;
    QString notes;
};

struct PaymentFormErrors {
    std::optional<QString> amount;
    std::optional<QString> cashAccount;
    bool ok() const { return !amount && !cashAccount; }
};
PaymentFormErrors validatePayment(const PaymentFormValues& values);

// amount, payment_date, type, reference, notes, cash_account_id (0 for a deduction).
Json buildPaymentPayload(const PaymentFormValues& values);

// The only account when there is exactly one; none otherwise.
std::optional<std::int64_t> preselectedAccount(const QList<CashAccountEntity>& accounts);

// --- the salary raise -----------------------------------------------------------------------

// The increase must read as a number above 0.
std::optional<QString> increaseRule(const QString& text);
// The salary plus the typed increase; text that does not read adds nothing.
double salaryAfterRaise(double salary, const QString& increaseText);

} // namespace kavo::employees
