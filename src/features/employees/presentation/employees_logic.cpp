/*
 * Turns employee records into the texts, badges and rows the screens show, and form input into
 * error messages and JSON bodies. The functions keep no state apart from constant option lists, so
 * a result depends only on the arguments. For a form, the path runs from starting values through
 * validation to the payload builder, which relies on validation having passed: its fallbacks would
 * otherwise replace bad input silently. Status and type codes are compared as exact strings, and
 * an unknown code falls into a default branch instead of failing.
 */
#include "features/employees/presentation/employees_logic.h"

#include "shared/theme/app_theme.h"
#include "shared/theme/accent_colors.h"
#include "shared/widgets/formatters.h"
#include "shared/widgets/number_text.h"
#include "shared/widgets/party_form_rules.h"

#include <QStringList>

#include <cmath>

using namespace Qt::StringLiterals;

namespace kavo::employees {

namespace {

// Dropping empty parts first avoids stray separators: an empty job title with a phone gives the
// phone alone, and two empty parts give an empty string.
QString joinPresent(const QStringList& parts)
{
    QStringList present;
    for (const QString& p : parts)
        if (!p.isEmpty())
            present << p;
    return present.join(u" • "_s);
}

} // namespace

// The list is built on the first call and lives until the program ends, so callers may keep the
// reference.
const QList<StatusFilter>& statusFilters()
{
    static const QList<StatusFilter> filters{
        {u"all"_s, u"كل الموظفين"_s}, {u"active"_s, u"نشط"_s}, {u"inactive"_s, u"غير نشط"_s}};
    return filters;
}

// Trimming serves only the test; a text with content is returned with its spaces.
QString ifEmpty(const QString& text)
{
    return text.trimmed().isEmpty() ? u"بدون بيانات إضافية"_s : text;
}

QString statusLabel(const QString& status)
{
    return status == u"active"_s ? u"نشط"_s : u"غير نشط"_s;
}

Badge statusBadge(const QString& status)
{
    return {statusLabel(status), status == u"active"_s ? theme::colors::deepTeal : theme::colors::inactiveGrey};
}

// Two empty parts join to an empty text, which ifEmpty then replaces with the placeholder.
QString contactLine(const EmployeeEntity& employee)
{
    return ifEmpty(joinPresent({employee.jobTitle, employee.phone}));
}

QString balanceAmount(double balance)
{
    // std::abs turns -0.0 into 0.0, so no "-" before a zero.
    return formatCurrency(std::abs(balance));
}

// The sign is dropped from the amount, so the server's label and the colour must carry the
// direction: -300 and 300 print the same figure. A state other than due or advance gets the teal
// colour.
Badge balanceBadge(const EmployeeEntity& employee)
{
    QRgb color = theme::colors::deepTeal;
    if (employee.balanceState == u"due"_s)
        color = theme::colors::danger;
    else if (employee.balanceState == u"advance"_s)
        color = theme::colors::plum;
    return {employee.balanceLabel + u" "_s + balanceAmount(employee.balance), color};
}

QList<Badge> cardBadges(const EmployeeEntity& employee)
{
    return {{u"الراتب "_s + formatCurrency(employee.salary), theme::colors::brand},
            {u"المدفوع "_s + formatCurrency(employee.paidMonth), theme::colors::slateSoft},
            balanceBadge(employee),
            {u"الصرف "_s + employee.nextPayDate, theme::colors::amber}};
}

QList<LabelledText> listStats(const EmployeesSummary& summary)
{
    return {{u"عدد الموظفين"_s, formatCompactNumber(summary.employeesCount)},
            {u"إجمالي الرواتب"_s, formatCurrency(summary.totalSalaries)},
            {u"المتبقي"_s, formatCurrency(summary.totalOutstanding)}};
}

// The balance's caption is the server's label, not a fixed text, because the amount beside it has
// no sign.
QList<LabelledText> detailStats(const EmployeeEntity& employee)
{
    return {{u"الراتب الحالي"_s, formatCurrency(employee.salary)},
            {employee.balanceLabel, balanceAmount(employee.balance)},
            {u"المدفوع هذا الشهر"_s, formatCurrency(employee.paidMonth)}};
}

QList<LabelledText> detailRows(const EmployeeEntity& e)
{
    // The date is shown only together with an amount above 0; with 0 the row says there has been
    // no raise, whatever the date holds.
    const QString lastRaise = e.lastRaiseAmount > 0 ? formatCurrency(e.lastRaiseAmount) + u" في "_s + e.lastRaiseDate
                                                    : u"لا توجد"_s;
    return {{u"الوظيفة"_s, e.jobTitle},
            {u"الهاتف"_s, e.phone},
            {u"الحالة"_s, statusLabel(e.status)},
            {u"يوم الصرف"_s, QString::number(e.payDay) + u" من كل شهر"_s},
            {u"تاريخ التعيين"_s, e.hireDate},
            {u"بداية الراتب الحالي"_s, e.salaryEffectiveDate},
            {u"آخر زيادة"_s, lastRaise},
            {u"موعد الصرف القادم"_s, e.nextPayDate + u" • "_s + e.daysUntilLabel},
            {u"إجمالي المستحق"_s, formatCurrency(e.accruedTotal)},
            {u"إجمالي المدفوع"_s, formatCurrency(e.totalPaid)},
            {u"إجمالي الخصومات"_s, formatCurrency(e.totalDeductions)},
            {u"الملاحظات"_s, e.notes}};
}

// Salary is the fallback, so an unknown type is also shown as a salary. A new movement type needs
// its own branch here as well as an entry in movementTypes.
Badge paymentTypeBadge(const QString& type)
{
    if (type == u"deduction"_s)
        return {u"خصم"_s, theme::colors::danger};
    if (type == u"withdrawal"_s)
        return {u"سلفة"_s, theme::colors::plum};
    if (type == u"bonus"_s)
        return {u"حافز"_s, theme::colors::deepTeal};
    if (type == u"commission"_s)
        return {u"عمولة"_s, theme::colors::slateSoft};
    return {u"راتب"_s, theme::colors::brand};
}

QString paymentMetaLine(const EmployeePaymentEntity& payment)
{
    QString line = payment.paymentDate;
    for (const QString& part : {payment.cashAccountName, payment.userName})
        if (!part.isEmpty())
            line += u" • "_s + part;
    return line;
}

QString paymentNoteLine(const EmployeePaymentEntity& payment)
{
    return joinPresent({payment.reference, payment.notes});
}

const QList<StatusOption>& statusOptions()
{
    static const QList<StatusOption> options{{u"active"_s, u"نشط"_s}, {u"inactive"_s, u"غير نشط"_s}};
    return options;
}

// Only the date is set here; pay day and status come from the struct's defaults.
EmployeeFormValues newEmployeeValues(const QString& today)
{
    EmployeeFormValues v;
    v.hireDate = today;
    return v;
}

// Numbers become text because the form edits text, and validateEmployee reads them back: 4500.5 is
// shown as 4500.50. The status is copied unchanged, even if it is not among statusOptions.
EmployeeFormValues valuesFromEmployee(const EmployeeEntity& e, const QString& today)
{
    EmployeeFormValues v;
    v.name = e.name;
    v.phone = e.phone;
    v.jobTitle = e.jobTitle;
    // 'f' writes Latin digits whatever the locale.
    v.salary = QString::number(e.salary, 'f', 2);
    v.payDay = QString::number(e.payDay);
    v.hireDate = e.hireDate.isEmpty() ? today : e.hireDate;
    v.status = e.status;
    v.notes = e.notes;
    return v;
}

EmployeeFormErrors validateEmployee(const EmployeeFormValues& v)
{
    EmployeeFormErrors errors;
    errors.name = partyform::nameRule(v.name);
    // An empty optional means the text is not a number, which keeps a blank field apart from a
    // typed 0: the blank is refused, the 0 accepted.
    const std::optional<double> salary = readDecimal(v.salary);
    if (!salary || *salary < 0)
        errors.salary = u"أدخل راتبًا صحيحًا"_s;
    // Both ends are allowed: 1 and 31 pass, 0 and 32 are refused.
    const std::optional<std::int64_t> payDay = readWholeNumber(v.payDay.trimmed());
    if (!payDay || *payDay < 1 || *payDay > 31)
        errors.payDay = u"يجب أن يكون بين 1 و31"_s;
    return errors;
}

// Free texts are trimmed here, not in the form, and toStdString gives the UTF-8 that JSON needs
// for Arabic. The status is a code and goes out as it is.
Json buildEmployeePayload(const EmployeeFormValues& v)
{
    Json body = Json::object();
    body["name"] = v.name.trimmed().toStdString();
    body["phone"] = v.phone.trimmed().toStdString();
    body["job_title"] = v.jobTitle.trimmed().toStdString();
    // The fallbacks here and for the pay day only give the optionals a value; after
    // validateEmployee has passed they are not used.
    body["salary"] = readDecimal(v.salary).value_or(0.0);
    body["pay_day"] = readWholeNumber(v.payDay.trimmed()).value_or(1);
    body["hire_date"] = v.hireDate.trimmed().toStdString();
    body["status"] = v.status.toStdString();
    body["notes"] = v.notes.trimmed().toStdString();
    return body;
}

// The account flag has to agree with requiresCashAccount, which tests the type's code and does not
// read this list. A further type without a cash account means changing both.
const QList<MovementType>& movementTypes()
{
    static const QList<MovementType> types{{u"salary"_s, u"راتب"_s, true},
                                           {u"withdrawal"_s, u"سلفة / سحب"_s, true},
                                           {u"deduction"_s, u"خصم"_s, false},
                                           {u"bonus"_s, u"حافز"_s, true},
                                           {u"commission"_s, u"عمولة"_s, true}};
    return types;
}

// An unknown or empty type counts as needing an account, so validatePayment asks for one rather
// than letting it through.
bool requiresCashAccount(const QString& type)
{
    return type != u"deduction"_s;
}

PaymentFormErrors validatePayment(const PaymentFormValues& v)
{
    PaymentFormErrors errors;
    // Text that does not read counts as 0, so this one comparison refuses blank, unreadable, zero
    // and negative amounts alike.
    if (readDecimalOrZero(v.amount) <= 0)
        errors.amount = u"أدخل مبلغًا صحيحًا"_s;
    if (requiresCashAccount(v.type) && !v.cashAccountId)
        errors.cashAccount = u"اختر الصندوق"_s;
    return errors;
}

Json buildPaymentPayload(const PaymentFormValues& v)
{
    Json body = Json::object();
    body["amount"] = readDecimalOrZero(v.amount);
    body["payment_date"] = v.paymentDate.trimmed().toStdString();
    body["type"] = v.type.toStdString();
    body["reference"] = v.reference.trimmed().toStdString();
    body["notes"] = v.notes.trimmed().toStdString();
    // The type decides, not the stored choice: if account 4 was picked and the type then changed
    // to a deduction, 0 is sent although the form still remembers 4.
    body["cash_account_id"] = requiresCashAccount(v.type) ? v.cashAccountId.value_or(0) : std::int64_t{0};
    return body;
}

// With several accounts nothing is guessed; the choice stays empty and validatePayment refuses the
// movement until the user picks one.
std::optional<std::int64_t> preselectedAccount(const QList<CashAccountEntity>& accounts)
{
    if (accounts.size() == 1)
        return accounts.front().id;
    return std::nullopt;
}

std::optional<QString> increaseRule(const QString& text)
{
    if (readDecimalOrZero(text) <= 0)
        return u"أدخل قيمة زيادة صحيحة"_s;
    return std::nullopt;
}

// Serves the preview while the user is still typing, so it has to accept half-typed text: 5000
// with a blank field stays 5000. Whether the increase may be sent is for increaseRule to decide.
double salaryAfterRaise(double salary, const QString& increaseText)
{
    return salary + readDecimalOrZero(increaseText);
}

} // namespace kavo::employees
