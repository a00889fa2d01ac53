/*
 * Holds the rules of the expense screens apart from their widgets: labels and colours, who may
 * open and save the form, validation, the request payload and the models for cards and the sync
 * panel. The functions keep no state besides two fixed choice lists. Form data passes through
 * ExpenseFields both ways: fieldsOf() fills it from an entity, and validate() and expensePayload()
 * read it back.
 */
#include "features/expenses/presentation/expenses_logic.h"

#include "shared/auth/permissions.h"
#include "shared/theme/accent_colors.h"
#include "shared/widgets/formatters.h"
#include "shared/widgets/number_text.h"

using namespace Qt::StringLiterals;

namespace kavo::expenses {

QString priorityLabel(const QString& priority)
{
    if (priority == u"critical")
        return u"مهم جدًا"_s;
    if (priority == u"optional")
        return u"غير مهم"_s;
    // "important" is not tested by name: it and any unknown value get the middle label.
    // priorityColor() falls back in the same way, so text and colour agree.
    return u"متوسط الأهمية"_s;
}

QRgb priorityColor(const QString& priority)
{
    if (priority == u"critical")
        return theme::colors::danger;
    if (priority == u"optional")
        return theme::colors::slateSoft;
    return theme::colors::rust;
}

const std::vector<PriorityChoice>& priorityFilterChoices()
{
    // The entry with the empty value must stay first, because priorityChoices() drops the first
    // element.
    static const std::vector<PriorityChoice> all{
        {QString(), u"كل الأولويات"_s},
        {u"critical"_s, u"مهم جدًا"_s},
        {u"important"_s, u"متوسط الأهمية"_s},
        {u"optional"_s, u"غير مهم"_s},
    };
    return all;
}

const std::vector<PriorityChoice>& priorityChoices()
{
    // Skips the "all priorities" entry, so four filter choices become three form choices. Both
    // calls return the same static vector, which makes the iterator pair valid.
    static const std::vector<PriorityChoice> all(priorityFilterChoices().begin() + 1, priorityFilterChoices().end());
    return all;
}

// A manager may open any edit. Everyone else needs the right to create, which is enough for a new
// expense. An edit is let through while the expense is still loading, and once it is loaded the
// owner's id decides.
bool canAccessForm(const AppUser* user, bool editing, const ExpenseEntity* loaded)
{
    if (editing && canManageExpenses(user))
        return true;
    if (!canCreateExpense(user))
        return false;
    return !editing || !loaded || canEditExpense(user, loaded->userId);
}

bool editSaveBlocked(const AppUser* user, bool loaded, bool loadFailed)
{
    // A failed load blocks managers too, since the fields were never filled from the server.
    if (loadFailed)
        return true;
    // Until the expense has loaded its owner is unknown, so only a manager is not blocked.
    return !loaded && !canManageExpenses(user);
}

ExpenseFields fieldsOf(const ExpenseEntity& expense)
{
    ExpenseFields f;
    f.title = expense.title;
    f.description = expense.description;
    // Fixed notation with two decimals: 1250.5 becomes "1250.50", and large amounts do not turn
    // into exponents.
    f.amount = QString::number(expense.amount, 'f', 2);
    f.date = expense.expenseDate;
    f.priority = expense.priority;
    f.cashAccountId = expense.cashAccountId;
    return f;
}

FieldErrors validate(const ExpenseFields& fields)
{
    FieldErrors e;
    if (fields.title.trimmed().isEmpty())
        e.title = u"العنوان مطلوب"_s;
    const std::optional<double> amount = readDecimal(fields.amount);
    // Text that is not a number, zero and negative amounts are all refused. The negated comparison
    // also catches NaN, which `*amount <= 0.0` would let pass.
    if (!amount || !(*amount > 0.0))
        e.amount = u"أدخل مبلغًا صحيحًا"_s;
    return e;
}

Json expensePayload(const ExpenseFields& fields)
{
    Json p = Json::object();
    p["title"] = fields.title.trimmed().toStdString();
    p["description"] = fields.description.trimmed().toStdString();
    // Unreadable text would become 0 here, so validate() has to run first, as the form's save()
    // does.
    p["amount"] = readDecimalOrZero(fields.amount);
    p["expense_date"] = fields.date.trimmed().toStdString();
    p["priority"] = fields.priority.toStdString();
    // No chosen account is sent as 0.
    p["cash_account_id"] = fields.cashAccountId.value_or(0);
    return p;
}

ExpenseCardModel expenseCard(const ExpenseEntity& expense)
{
    ExpenseCardModel m;
    m.id = expense.id;
    m.title = expense.title;
    m.priorityBadge = priorityLabel(expense.priority);
    m.priorityColor = priorityColor(expense.priority);
    m.subtitle = expense.expenseDate + u" • "_s
                 + (expense.cashAccountName.isEmpty() ? u"بدون صندوق"_s : expense.cashAccountName);
    m.amountBadge = formatCurrency(expense.amount);
    m.userBadge = expense.userName;
    m.route = u"/expenses/"_s + QString::number(expense.id);
    return m;
}

QList<QueuedCardModel> queuedExpenseCards(const OfflineSyncState& state)
{
    QList<QueuedCardModel> out;
    for (const QueuedSyncOperation& op : state.ofKind(QueueKind::expense)) {
        QueuedCardModel m;
        m.localId = op.localId;
        m.title = op.title;
        // One flag picks badge text, badge colour and background together, so a conflict looks
        // different from an operation that is merely waiting.
        const bool conflict = op.isConflict();
        m.statusBadge = conflict ? u"تحتاج مراجعة"_s : u"بانتظار المزامنة"_s;
        m.statusColor = theme::color(conflict ? theme::colors::danger : theme::colors::slateSoft);
        m.background = theme::color(conflict ? theme::colors::conflictTint : theme::colors::expenseTint);
        m.subtitle = u"مصروف محلي • "_s + op.operationDate;
        m.totalBadge = formatCurrency(op.totalAmount);
        m.error = op.lastError.value_or(QString());
        out << m;
    }
    return out;
}

std::optional<SyncPanelModel> expensesSyncPanel(const OfflineSyncState& state)
{
    const int pending = state.count(QueueKind::expense, QueueStatus::queued);
    const int conflicts = state.count(QueueKind::expense, QueueStatus::conflict);
    // With nothing waiting and nothing in conflict there is no panel at all.
    if (pending + conflicts == 0)
        return std::nullopt;
    SyncPanelModel m;
    m.title = state.syncing ? u"جاري المزامنة..."_s : u"حالة مزامنة المصروفات"_s;
    m.syncEnabled = !state.syncing;
    m.pendingBadge = u"بانتظار الرفع "_s + formatCompactNumber(pending);
    m.pendingColor = theme::color(theme::colors::slateSoft);
    // The conflict badge is set only when there is something to count. With 2 queued and 1
    // conflict both badges are set; with 0 queued and 1 conflict the pending badge still appears
    // and shows zero.
    if (conflicts > 0)
        m.conflictBadge = u"تعارضات "_s + formatCompactNumber(conflicts);
    return m;
}

} // namespace kavo::expenses
