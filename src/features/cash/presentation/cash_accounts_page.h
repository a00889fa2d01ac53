#pragma once

#include "features/cash/presentation/cash_logic.h"
#include "shared/widgets/page.h"
#include "shared/widgets/pending_load.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QPointer>
#include <QSet>

#include <optional>

class LongList;
class SyncController;
class QToolButton;

// The company's cash accounts: figures, the cash operations waiting for upload, the create and
// transfer actions, a card per account (deleted by administrators) opening its details. A change
// of the offline queue redraws only the waiting operations' card, at most once per event-loop turn.
// The list builds only the rows near the view: the intro with the waiting operations, the totals
// with the actions, the heading, then one row per account.
class CashAccountsPage : public Page {
    Q_OBJECT
public:
    explicit CashAccountsPage(const PageContext& context, QWidget* parent = nullptr);

private:
    void render() override;
    void reload();
    QCoro::Task<void> refresh();
    QCoro::Task<void> showCreateDialog();
    QCoro::Task<void> showTransferDialog(QList<CashAccountEntity> accounts);
    QCoro::Task<void> deleteAccount(CashAccountEntity account);
    void scheduleSyncCard();
    void updateSyncCard();

    QWidget* buildRow(int row);
    QWidget* introRow();
    QWidget* headingRow();
    QWidget* introCard(const kavo::cash::AccountsFigures& figures);
    QWidget* totalsRow(const kavo::cash::AccountsFigures& figures, const QList<CashAccountEntity>& accounts);
    QWidget* accountCard(const CashAccountEntity& account, bool admin);
    QWidget* syncCard(const kavo::cash::CashSyncCardModel& model);

    SyncController& m_sync;
    PendingLoad<QList<CashAccountEntity>> m_load;
    LongList* m_list;
    QList<CashAccountEntity> m_shown; // what the rows are built from
    QPointer<QWidget> m_syncSlot;
    QPointer<QToolButton> m_refreshButton;
    bool m_syncing = false; // a refresh's synchronisation run is under way
    std::optional<kavo::cash::CashSyncCardModel> m_shownSync;
    bool m_syncDrawn = false;
    // Accounts whose DELETE is on its way: confirming again sends no second one.
    QSet<std::int64_t> m_deleting;
};
