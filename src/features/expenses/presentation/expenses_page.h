#pragma once

#include "features/expenses/presentation/expenses_logic.h"
#include "shared/widgets/kept_parts.h"
#include "shared/widgets/page.h"
#include "shared/widgets/pending_load.h"

#include <QCoro/QCoroTask>
#include <QPointer>

#include <optional>

class LongList;
class QueuedCardList;
class QToolButton;
class SearchField;
class SyncController;

// The company's expenses: the server's totals, search and priority filter on the server, the new
// expense button, the expenses waiting in the offline queue and the server's expenses. A change of
// the queue redraws only the panel and the queued cards, at most once per event-loop turn. The
// list builds only the rows near the view: one head row (figures, search, filter, queue), then
// one row per server expense.
class ExpensesPage : public Page {
    Q_OBJECT
public:
    explicit ExpensesPage(const PageContext& context, QWidget* parent = nullptr);

    SearchField* searchField() const { return m_search; }
    const QString& priorityFilter() const { return m_priority; }

private:
    void render() override;
    void load(const QString& search);
    QCoro::Task<void> refresh();
    void scheduleQueueUpdate();
    void updateQueue();

    QWidget* buildRow(int row);
    QWidget* headRow();
    QWidget* priorityPicker();
    QWidget* expenseCard(const ExpenseEntity& expense);

    SyncController& m_sync;
    PendingLoad<ExpensesListResult> m_load;
    LongList* m_list;
    ExpensesListResult m_shown; // what the rows are built from
    QString m_priority;
    KeptParts m_kept{this};
    SearchField* m_search = nullptr;
    QPointer<QWidget> m_panelSlot;
    QPointer<QWidget> m_queuedHeading;
    QPointer<QueuedCardList> m_queuedList;
    QPointer<QWidget> m_emptyCard;
    QPointer<QToolButton> m_refreshButton;
    bool m_syncing = false; // a refresh's synchronisation run is under way
    std::optional<kavo::SyncPanelModel> m_shownPanel;
    bool m_panelDrawn = false;
};
