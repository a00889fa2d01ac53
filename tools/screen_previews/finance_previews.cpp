/*
 * Supplies the cash and expense screens with fixed records, so they can be drawn without a server.
 * financePreview first replaces the cash and expenses repositories in the container with
 * subclasses that answer from the sample builders, then creates the page or dialog asked for. The
 * overrides have to be in place before a page reads its repository. The figures are written to
 * agree with one another, so an amount changed in one place has to be followed through the totals.
 */
#include "finance_previews.h"

#include "features/cash/cash_repository.h"
#include "features/cash/presentation/cash_account_details_page.h"
#include "features/cash/presentation/cash_accounts_page.h"
#include "features/cash/presentation/cash_dialogs.h"
#include <QLineEdit>
#include "features/expenses/expenses_repository.h"
#include "features/expenses/presentation/expense_details_page.h"
#include "features/expenses/presentation/expense_form_page.h"
#include "features/expenses/presentation/expenses_page.h"
#include "shared/network/api_exception.h"

using namespace Qt::StringLiterals;

namespace {

// The balance is worked out here and never passed in: the first sample has 50000 + 70500 = 120500.
CashAccountEntity sampleAccount(std::int64_t id, const QString& name, const QString& manager, double opening, double net)
{
    CashAccountEntity a;
    a.id = id;
    a.name = name;
    a.managerName = manager;
    a.openingBalance = opening;
    a.transactionsTotal = net;
    a.balance = opening + net;
    a.updatedAt = u"2026-12-15 18:20:00"_s;
    return a;
}

// Covers a large balance, one with a fraction (5000 + 12350.5 = 17350.5) and a negative one
// without a manager. The first entry also serves as the account of the details screens, so the
// order matters.
QList<CashAccountEntity> sampleAccounts()
{
    return {sampleAccount(1, u"الخزنة الرئيسية"_s, u"سارة محمود"_s, 50000, 70500),
            sampleAccount(2, u"صندوق المبيعات"_s, u"أحمد علي"_s, 5000, 12350.5),
            sampleAccount(3, u"صندوق الفرع"_s, {}, 0, -850)};
}

// The amount is positive for both directions; only the text "in" or "out" tells them apart.
CashTransactionEntity movement(double amount, const char* direction, const QString& label, const QString& text,
                               const QString& at)
{
    CashTransactionEntity t;
    t.amount = amount;
    t.direction = QString::fromLatin1(direction);
    t.categoryLabel = label;
    t.description = text;
    t.createdAt = at;
    t.userName = u"سارة محمود"_s;
    return t;
}

// Answers the account list and the account details from samples; other calls still reach
// CashRepository.
class SampleCash : public CashRepository {
public:
    SampleCash(ApiClient& api, OfflineStore& store, bool withDetails)
        : CashRepository(api, store), m_withDetails(withDetails) {}
    QCoro::Task<QList<CashAccountEntity>> fetchAccounts() override { co_return sampleAccounts(); }
    QCoro::Task<CashAccountDetailsEntity> fetchAccountDetails(std::int64_t, QString, QString, QString, QString) override
    {
        // Being in a coroutine, the exception reaches the page when it awaits the task, as a
        // failed request would. That gives the "cash-summary-only" screen, where the page has just
        // the account handed to its constructor.
        if (!m_withDetails)
            throw ApiException(u"هذه الميزة غير مفعلة على الخادم الحالي."_s, 404, false, true);
        CashAccountDetailsEntity d;
        d.account = sampleAccounts().first();
        // Totals of the four movements below: in 12500 + 72000 = 84500, out 4000 + 10000 = 14000,
        // net 70500, which is also the net of the first sample account.
        d.summary.transactionsCount = 4;
        d.summary.totalIn = 84500;
        d.summary.totalOut = 14000;
        d.summary.netTransactions = 70500;
        d.transactions = {movement(12500, "in", u"مبيعات"_s, u"تحصيل فاتورة 1042"_s, u"2026-12-15 12:10:00"_s),
                          movement(4000, "out", u"مصروفات"_s, u"إيجار المخزن"_s, u"2026-12-14 10:00:00"_s),
                          movement(10000, "out", u"تحويل"_s, {}, u"2026-12-13 17:45:00"_s),
                          movement(72000, "in", u"إيداع"_s, u"رأس مال إضافي"_s, u"2026-12-01 09:00:00"_s)};
        co_return d;
    }

private:
    bool m_withDetails;
};

ExpenseEntity sampleExpense(std::int64_t id, const QString& title, double amount, const QString& priority,
                            const QString& account, const QString& description)
{
    ExpenseEntity e;
    e.id = id;
    e.title = title;
    e.amount = amount;
    e.priority = priority;
    // The last digit of the id completes the day, so id 2 gives 2026-12-12 and the day stays
    // within 10 to 19.
    e.expenseDate = u"2026-12-1"_s + QString::number(id % 10);
    e.cashAccountName = account;
    e.description = description;
    e.userId = 4;
    e.userName = u"سارة محمود"_s;
    return e;
}

class SampleExpenses : public ExpensesRepository {
public:
    using ExpensesRepository::ExpensesRepository;
    QCoro::Task<ExpensesListResult> fetchExpenses(QString, QString) override
    {
        ExpensesListResult r;
        r.items = {sampleExpense(1, u"إيجار المخزن"_s, 4000, u"critical"_s, u"الخزنة الرئيسية"_s, {}),
                   sampleExpense(2, u"فاتورة الكهرباء"_s, 1250.5, u"important"_s, u"صندوق المبيعات"_s, {}),
                   sampleExpense(3, u"ضيافة"_s, 180, u"optional"_s, {}, {})};
        r.total = 3;
        // Sum of the three rows, 4000 + 1250.5 + 180; each priority has one row, so its total
        // equals that row's amount.
        r.summary.totalAmount = 5430.5;
        r.summary.criticalTotal = 4000;
        r.summary.importantTotal = 1250.5;
        r.summary.optionalTotal = 180;
        co_return r;
    }
    // Ignores the id and answers with expense 2, the one financePreview opens, this time with a
    // description.
    QCoro::Task<ExpenseEntity> fetchExpense(std::int64_t) override
    {
        co_return sampleExpense(2, u"فاتورة الكهرباء"_s, 1250.5, u"important"_s, u"صندوق المبيعات"_s,
                                u"استهلاك شهر نوفمبر للمعرض والمخزن."_s);
    }
};

} // namespace

// A name added here needs its own branch in financePreview, which otherwise shows the expense
// details for it.
QStringList financePreviewNames()
{
    return {u"cash-accounts"_s, u"cash-account-details"_s, u"cash-summary-only"_s,
            u"expenses"_s, u"expense-form"_s, u"expense-details"_s, u"cash-transfer-dialog"_s};
}

QWidget* financePreview(const QString& name, ProviderContainer& container, const PageContext& context)
{
    const bool withDetails = name != u"cash-summary-only"_s;
    // The flag is captured by value because the container may run the factory after this function
    // has returned.
    container.overrideWith(cashRepositoryProvider, [withDetails](ProviderContainer& c) -> std::unique_ptr<CashRepository> {
        return std::make_unique<SampleCash>(c.read(apiClientProvider), c.read(offlineStoreProvider), withDetails);
    });
    container.overrideWith(expensesRepositoryProvider, [](ProviderContainer& c) -> std::unique_ptr<ExpensesRepository> {
        return std::make_unique<SampleExpenses>(c.read(apiClientProvider));
    });
    if (name == u"cash-accounts"_s)
        return new CashAccountsPage(context);
    // Both names open the same page; they differ only in whether SampleCash answers or throws.
    if (name == u"cash-account-details"_s || name == u"cash-summary-only"_s)
        return new CashAccountDetailsPage(context, 1, sampleAccounts().first());
    if (name == u"expenses"_s)
        return new ExpensesPage(context);
    if (name == u"expense-form"_s)
        return new ExpenseFormPage(context, std::nullopt);
    if (name == u"cash-transfer-dialog"_s) {
        // Takes the container itself and has no parent, so the caller must delete it, as with the
        // pages.
        auto* dialog = new TransferFundsDialog(container, sampleAccounts(), nullptr);
        dialog->amountField()->setText(u"250"_s);
        return dialog;
    }
    return new ExpenseDetailsPage(context, 2);
}
