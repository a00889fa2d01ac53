#pragma once

#include "shared/widgets/queued_card_models.h"
#include "shared/models/app_user.h"
#include "shared/models/finance_records.h"
#include "shared/models/json_read.h"
#include "shared/offline/offline_models.h"

#include <QList>
#include <QRgb>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

// What the expense screens show and send, without widgets: priorities, the form's access rule,
// fields and payload, and the list's cards and synchronisation panel.
namespace kavo::expenses {

// "critical" and "optional" have their own label and colour; every other value reads as "important".
QString priorityLabel(const QString& priority);
QRgb priorityColor(const QString& priority);

struct PriorityChoice {
    QString value;
    QString label;
};
// The list's filter, "every priority" first.
const std::vector<PriorityChoice>& priorityFilterChoices();
// The form's picker.
const std::vector<PriorityChoice>& priorityChoices();
inline const QString defaultPriority = QStringLiteral("important");

// --- the form ---

// Who may open the form: an edit with the manage right; else the create right. An edit of a
// loaded record also needs the right to edit that record.
bool canAccessForm(const AppUser* user, bool editing, const ExpenseEntity* loaded);
// The save button of an edit waits for the record when the rule needs it (no manage right), and
// stays off when the record could not be read: saving would overwrite it with empty fields.
bool editSaveBlocked(const AppUser* user, bool loaded, bool loadFailed);

struct ExpenseFields {
    QString title;
    QString description;
    QString amount;
    QString date;
    QString priority = defaultPriority;
    std::optional<std::int64_t> cashAccountId;
};
// What the fields show for a loaded record.
ExpenseFields fieldsOf(const ExpenseEntity& expense);

// The field messages of a save; none where the field passes.
struct FieldErrors {
    std::optional<QString> title;
    std::optional<QString> amount;
    bool any() const { return title || amount; }
};
FieldErrors validate(const ExpenseFields& fields);

// {title, description, amount, expense_date, priority, cash_account_id}: texts trimmed, an
// unreadable amount 0, no account 0.
Json expensePayload(const ExpenseFields& fields);

// --- the list ---

struct ExpenseCardModel {
    std::int64_t id = 0;
    QString title;
    QString priorityBadge;
    QRgb priorityColor = 0;
    QString subtitle;
    QString amountBadge;
    QString userBadge;
    QString route;
};
ExpenseCardModel expenseCard(const ExpenseEntity& expense);

QList<QueuedCardModel> queuedExpenseCards(const OfflineSyncState& state);
// Shown while an expense waits or is in conflict.
std::optional<SyncPanelModel> expensesSyncPanel(const OfflineSyncState& state);

} // namespace kavo::expenses
