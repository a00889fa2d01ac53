#pragma once

#include "shared/models/finance_records.h"
#include "shared/models/json_read.h"
#include "shared/offline/offline_models.h"

#include <QList>
#include <QRgb>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

// What the cash screens show and send, without widgets: the list's figures and cards, the waiting
// operations, the dialogs' payloads and amounts, and the account details' figures and layout.
namespace kavo::cash {

// --- the accounts list ---

// Figures of the loaded list, summed in list order.
struct AccountsFigures {
    int count = 0;
    double balance = 0.0;
    double opening = 0.0;
    double movements = 0.0;
    // The first account with the largest balance; none for an empty list.
    std::optional<CashAccountEntity> top;
};
AccountsFigures accountsFigures(const QList<CashAccountEntity>& accounts);
// The top account's name, " • " and its balance, or "—" without accounts.
QString topAccountText(const AccountsFigures& figures);

// The totals and quick actions stand in one row from 720.
inline constexpr int accountsWideWidth = 720;
inline bool accountsLayoutIsWide(int availableWidth) { return availableWidth >= accountsWideWidth; }

// Green for a balance of 0 or more; red below, and for a balance that is not a number.
QRgb balanceColor(double balance);

struct AccountCardModel {
    std::int64_t id = 0;
    QString name;
    QString managerLine;
    QString balanceBadge;
    QRgb balanceColor = 0;
    QString openingBadge;
    QString movementsBadge;
    QString route;
};
AccountCardModel accountCard(const CashAccountEntity& account);

// The waiting cash movements and transfers; none while nothing of theirs is queued or in conflict.
struct CashSyncCardModel {
    QString title;
    bool syncEnabled = true;
    QString movementsBadge; // empty: none waits
    QString transfersBadge; // empty: none waits
    QString conflictsBadge; // empty: no conflict

    friend bool operator==(const CashSyncCardModel&, const CashSyncCardModel&) = default;
};
std::optional<CashSyncCardModel> cashSyncCard(const OfflineSyncState& state);

// The delete question and the snack bar after a deletion.
QString deleteQuestion(const QString& accountName);
QString deletedMessage(const QString& accountName);

// --- the dialogs ---

// An amount that must be above 0: the trimmed text as a finite decimal, else none.
std::optional<double> readPositiveAmount(const QString& text);

// The accounts the transfer dialog starts with: the first as source, the second as target.
struct TransferChoice {
    std::optional<std::int64_t> from;
    std::optional<std::int64_t> to;
};
TransferChoice initialTransferChoice(const QList<CashAccountEntity>& accounts);

// {from_account_id, to_account_id, amount, description}; an unset account is 0, the description trimmed.
Json transferPayload(const TransferChoice& choice, double amount, const QString& description);
// {account_id, type, amount, description}; the type goes as it is, the description trimmed.
Json movementPayload(std::int64_t accountId, const QString& type, double amount, const QString& description);

// The texts of the deposit and withdrawal dialog: only "withdraw" gets the withdrawal's.
struct MovementTexts {
    QString title;
    QString descriptionLabel;
    QString saveText;
    QString savedMessage; // the details screen's snack bar afterwards
};
MovementTexts movementTexts(const QString& type);

// --- the account details ---

// Money mostly comes in while the net is 0 or more (a net that is not a number goes out).
bool mostlyIncoming(double net);
// Incoming over all movements, 0..1, only while mostly incoming; else 0.
double directionProgress(const CashAccountSummaryEntity& summary);
QString directionCaption(const CashAccountSummaryEntity& summary);

// Columns of the summary tiles: 4 from 840, 2 from 540, else 1.
int summaryColumns(int availableWidth);
// The date filters stand side by side from 620.
inline bool dateFieldsSideBySide(int availableWidth) { return availableWidth >= 620; }

struct MovementCategory {
    QString value;
    QString label;
};
// The filter's categories in order; the empty value is every category.
const std::vector<MovementCategory>& movementCategories();

struct MovementCardModel {
    bool incoming = true;
    QRgb color = 0;
    QString title;
    QString time;
    QString amountBadge;
    QString description;
    QString userBadge;
    QString categoryBadge;
};
MovementCardModel movementCard(const CashTransactionEntity& movement);

} // namespace kavo::cash
