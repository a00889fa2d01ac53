/*
 * Turns accounts, movements and the state of the offline queue into the texts, colours and figures
 * the cash screens show, and turns dialog input into the JSON that is sent. The functions only
 * read their arguments and return new values, so they can be called in any order; the one lasting
 * object is the constant list of filter categories. Missing values become placeholder texts or
 * empty results here, which spares the widgets those decisions.
 */
#include "features/cash/presentation/cash_logic.h"

#include "shared/theme/app_theme.h"
#include "shared/widgets/formatters.h"
#include "shared/widgets/number_text.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace kavo::cash {

namespace {
// One pair of colours serves balances and movements alike: kIn for 0 or more and for incoming
// money, kOut for the rest.
constexpr QRgb kIn = theme::colors::brand;
constexpr QRgb kOut = theme::colors::danger;
} // namespace

// A single pass adds up the sums and finds the top account. Balances of 50, 80 and 80 give a sum
// of 210 with the second account on top; an empty list leaves zeros and no top.
AccountsFigures accountsFigures(const QList<CashAccountEntity>& accounts)
{
    AccountsFigures f;
    f.count = static_cast<int>(accounts.size());
    for (const CashAccountEntity& a : accounts) {
        f.balance += a.balance;
        f.opening += a.openingBalance;
        f.movements += a.transactionsTotal;
        // Ties keep the earlier account; a balance that is not a number never wins.
        if (!f.top || a.balance > f.top->balance)
            f.top = a;
    }
    return f;
}

QString topAccountText(const AccountsFigures& figures)
{
    if (!figures.top)
        return u"—"_s;
    return figures.top->name + u" • "_s + formatCurrency(figures.top->balance);
}

QRgb balanceColor(double balance) { return balance >= 0.0 ? kIn : kOut; }

AccountCardModel accountCard(const CashAccountEntity& account)
{
    AccountCardModel m;
    m.id = account.id;
    m.name = account.name;
    // An account without a manager gets a text saying so, so the line is never just its caption.
    m.managerLine = u"المسؤول: "_s + (account.managerName.isEmpty() ? u"بدون مسؤول محدد"_s : account.managerName);
    m.balanceBadge = u"الرصيد "_s + formatCurrency(account.balance);
    m.balanceColor = balanceColor(account.balance);
    m.openingBadge = u"افتتاحي "_s + formatCurrency(account.openingBalance);
    m.movementsBadge = u"حركات "_s + formatCurrency(account.transactionsTotal);
    m.route = u"/cash/"_s + QString::number(account.id);
    return m;
}

// Only cash movements and transfers are counted, so other kinds of queued records do not bring up
// the card. Two queued movements and one transfer in conflict give a movements badge and a
// conflicts badge, while the transfers badge stays empty.
std::optional<CashSyncCardModel> cashSyncCard(const OfflineSyncState& state)
{
    const int movements = state.count(QueueKind::cashTransaction, QueueStatus::queued);
    const int transfers = state.count(QueueKind::cashTransfer, QueueStatus::queued);
    // Conflicts of both kinds share one number, unlike the waiting operations.
    const int conflicts = state.count(QueueKind::cashTransaction, QueueStatus::conflict)
        + state.count(QueueKind::cashTransfer, QueueStatus::conflict);
    // Decided by the counts alone: a running synchronisation without cash operations shows no
    // card.
    if (movements <= 0 && transfers <= 0 && conflicts <= 0)
        return std::nullopt;
    CashSyncCardModel m;
    m.title = state.syncing ? u"جاري المزامنة..."_s : u"حالة مزامنة العمليات النقدية"_s;
    m.syncEnabled = !state.syncing;
    if (movements > 0)
        m.movementsBadge = u"حركات بانتظار الرفع "_s + formatCompactNumber(movements);
    if (transfers > 0)
        m.transfersBadge = u"تحويلات بانتظار الرفع "_s + formatCompactNumber(transfers);
    if (conflicts > 0)
        m.conflictsBadge = u"تعارضات "_s + formatCompactNumber(conflicts);
    return m;
}

QString deleteQuestion(const QString& accountName)
{
    return u"سيتم حذف الصندوق "_s + u'"' + accountName + u'"' + u" مع جميع حركاته. هل تريد المتابعة؟"_s;
}

QString deletedMessage(const QString& accountName) { return u"تم حذف الصندوق "_s + accountName + u"."_s; }

std::optional<double> readPositiveAmount(const QString& text)
{
    const std::optional<double> value = readDecimal(text);
    // Written as a negated comparison so that a value that is not a number fails as well. 0 and -5
    // give none, 0.01 passes.
    if (!value || !(*value > 0.0))
        return std::nullopt;
    return value;
}

// One account fills only the source and leaves the target open; without accounts both stay unset.
TransferChoice initialTransferChoice(const QList<CashAccountEntity>& accounts)
{
    TransferChoice c;
    if (!accounts.isEmpty())
        c.from = accounts.at(0).id;
    if (accounts.size() > 1)
        c.to = accounts.at(1).id;
    return c;
}

Json transferPayload(const TransferChoice& choice, double amount, const QString& description)
{
    Json p = Json::object();
    p["from_account_id"] = choice.from.value_or(0);
    p["to_account_id"] = choice.to.value_or(0);
    p["amount"] = amount;
    // toStdString gives UTF-8, so Arabic text reaches the JSON unchanged.
    p["description"] = description.trimmed().toStdString();
    return p;
}

Json movementPayload(std::int64_t accountId, const QString& type, double amount, const QString& description)
{
    Json p = Json::object();
    p["account_id"] = accountId;
    p["type"] = type.toStdString();
    p["amount"] = amount;
    p["description"] = description.trimmed().toStdString();
    return p;
}

MovementTexts movementTexts(const QString& type)
{
    // The comparison is exact, including case. The braces fill MovementTexts by position: title,
    // description label, save text, saved message.
    if (type == u"withdraw")
        return {u"تسجيل سحب"_s, u"سبب السحب"_s, u"حفظ السحب"_s, u"تم حفظ عملية السحب."_s};
    return {u"تسجيل إيداع"_s, u"وصف الإيداع"_s, u"حفظ الإيداع"_s, u"تم حفظ عملية الإيداع."_s};
}

bool mostlyIncoming(double net) { return net >= 0.0; }

// With 300 in, 100 out and a net of 200 the result is 300 / 400 = 0.75. With 100 in, 300 out and a
// net of -200 it is 0, not 0.25.
double directionProgress(const CashAccountSummaryEntity& s)
{
    const double all = s.totalIn + s.totalOut;
    // The negated test also catches a sum that is not a number, and keeps the division below from
    // having a zero divisor.
    if (!mostlyIncoming(s.netTransactions) || !(all > 0.0))
        return 0.0;
    const double p = s.totalIn / all;
    // An infinite total divided by itself is not a number, and std::clamp would pass that through.
    if (std::isnan(p))
        return 0.0;
    // A negative outgoing total could push the share above 1: 100 in and -20 out give 1.25, which
    // becomes 1.
    return std::clamp(p, 0.0, 1.0);
}

QString directionCaption(const CashAccountSummaryEntity& s)
{
    return u"داخل "_s + formatCurrency(s.totalIn) + u" مقابل خارج "_s + formatCurrency(s.totalOut);
}

int summaryColumns(int availableWidth)
{
    // The limits belong to the larger count: 840 gives 4 columns, 839 gives 2, 539 gives 1.
    if (availableWidth >= 840)
        return 4;
    return availableWidth >= 540 ? 2 : 1;
}

const std::vector<MovementCategory>& movementCategories()
{
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // returned reference.
    static const std::vector<MovementCategory> all{
        {QString(), u"كل الحركات"_s}, {u"sales"_s, u"مبيعات"_s},   {u"purchases"_s, u"مشتريات"_s},
        {u"expenses"_s, u"مصروفات"_s}, {u"transfer"_s, u"تحويل"_s}, {u"deposit"_s, u"إيداع"_s},
        {u"withdraw"_s, u"سحب"_s},
    };
    return all;
}

MovementCardModel movementCard(const CashTransactionEntity& movement)
{
    MovementCardModel m;
    // Any direction other than exactly "in" counts as outgoing, and the colour and the sign follow
    // from it.
    m.incoming = movement.direction == u"in";
    m.color = m.incoming ? kIn : kOut;
    m.title = movement.categoryLabel;
    m.time = movement.createdAt;
    // The sign comes from the direction, not from the amount, so an outgoing 50 is shown with a
    // minus in front.
    m.amountBadge = (m.incoming ? u"+"_s : u"-"_s) + u' ' + formatCurrency(movement.amount);
    m.description = movement.description.isEmpty() ? u"بدون وصف إضافي"_s : movement.description;
    m.userBadge = movement.userName;
    m.categoryBadge = u"نوع "_s + movement.categoryLabel;
    return m;
}

} // namespace kavo::cash
