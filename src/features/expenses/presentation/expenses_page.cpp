/*
 * Loads the expenses that match the search text and the priority filter and shows them as a long
 * list: row 0 is a head, and every later row is one expense card. A load ends in render(), which
 * picks the forbidden, loading, error or list view and copies the answer into m_shown, from which
 * the list builds rows on demand. The offline queue takes a second path: a change of the sync
 * state schedules updateQueue(), which redraws parts of the head without a fetch. Those parts live
 * and die with the head row, while the search field is kept apart and placed into each new head.
 */
#include "features/expenses/presentation/expenses_page.h"

#include "features/expenses/expenses_repository.h"
#include "features/sync/presentation/sync_then_reload.h"
#include "shared/widgets/queued_cards.h"
#include "shared/async/fire_and_forget.h"
#include "shared/auth/permissions.h"
#include "shared/errors/error_text.h"
#include "shared/session/auth_controller.h"
#include "shared/sync/sync_controller.h"
#include "shared/theme/app_theme.h"
#include "shared/theme/accent_colors.h"
#include "shared/theme/icons.h"
#include "shared/widgets/card_parts.h"
#include "shared/widgets/controls.h"
#include "shared/widgets/formatters.h"
#include "shared/widgets/labelled_field.h"
#include "shared/widgets/long_list.h"
#include "shared/widgets/states/page_intro_card.h"
#include "shared/widgets/states/search_field.h"
#include "shared/widgets/states/section_card.h"
#include "shared/widgets/states/state_views.h"
#include "shared/widgets/tap_card.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

using namespace kavo;
using namespace kavo::expenses;
using namespace Qt::StringLiterals;
using theme::TextRole;

ExpensesPage::ExpensesPage(const PageContext& context, QWidget* parent)
    : Page(context, parent), m_sync(context.container.read(syncControllerProvider)), m_list(new LongList)
{
    setObjectName(u"expensesPage"_s);
    m_list->setListMargins(QMargins(20, 20, 20, 24));
    m_list->setRowSpacing(12);
    keepBody(m_list);
    // The search field outlives its row: its text and focus stay when the head scrolls far away.
    connect(m_list, &LongList::rowReleased, this, [this](int row) {
        // Only the head holds widgets the page points to; an expense card can go without any
        // bookkeeping.
        if (row != 0)
            return;
        m_kept.takeBack();
        // A QPointer turns null only once its widget is destroyed. Clearing here makes
        // updateQueue() stop at its first check even while a released head still exists.
        m_panelSlot.clear();
        m_queuedHeading.clear();
        m_queuedList.clear();
        m_emptyCard.clear();
        m_refreshButton.clear();
    });
    m_search = m_kept.keep(
        new SearchField(u"ابحث بعنوان المصروف أو الوصف"_s, [this](const QString& text) { load(text); }));
    m_search->setObjectName(u"expensesSearch"_s);
    m_search->setAccessibleName(u"ابحث بعنوان المصروف أو الوصف"_s);
    m_search->setMinimumHeight(44);
    // Hidden until headRow() gives it a place in a layout and shows it.
    m_search->hide();
    watch(container().read(authControllerProvider));
    connect(&m_sync, &StateNotifier::changed, this, &ExpensesPage::scheduleQueueUpdate);
    auto* refreshKey = new QShortcut(QKeySequence::Refresh, this);
    // The key works wherever the focus lies in this window, so the handler itself asks for a
    // visible page, a finished load and the view right.
    refreshKey->setContext(Qt::WindowShortcut);
    connect(refreshKey, &QShortcut::activated, this, [this] {
        // Behind the forbidden view nothing is fetched.
        if (m_load.isDone() && isVisible() && canViewExpenses(currentUser()))
            fireAndForget(refresh());
    });
    // Comes after the search field exists, because the rows and the retry both use it. Without the
    // view right the load is marked failed instead of started; if a later render() finds the right
    // granted, it shows this message with a retry that starts a real load.
    if (canViewExpenses(currentUser()))
        load(QString());
    else
        m_load.fail(u"ليس لديك صلاحية لعرض المصروفات."_s);
    render();
}

void ExpensesPage::load(const QString& search)
{
    // The filter is read from m_priority here, so a caller that changes it must do so before
    // calling.
    m_load.start(this, container().read(expensesRepositoryProvider).fetchExpenses(search, m_priority),
                 [this] { render(); });
    if (m_load.isRunning())
        render();
}

// The reload reads the search field when it runs, not when the refresh begins, so text typed
// during the synchronisation counts.
QCoro::Task<void> ExpensesPage::refresh()
{
    return kavo::syncThenReload(container(), this, m_syncing, m_refreshButton,
                                [this] { load(m_search->text().trimmed()); });
}

void ExpensesPage::render()
{
    // The old head's parts, the search field among them, are taken back as the list releases it
    // (rowReleased).
    const bool content = canViewExpenses(currentUser()) && m_load.isDone() && !m_load.hasFailed() && m_load.value();
    if (!content)
        m_list->setRows(0, nullptr); // the next answer starts at the top, as a new page does
    // The right is tested before the load's state, so a user who has lost it no longer sees an
    // answer that was already loaded.
    if (!canViewExpenses(currentUser()))
        return showForbidden(u"صلاحياتك لا تسمح بعرض المصروفات."_s);
    if (m_load.isRunning())
        return showLoading(u"جاري تحميل المصروفات..."_s);
    // Covers a failed load and also one that ended without a value.
    if (!content)
        return showError(m_load.error(), [this] { load(m_search->text().trimmed()); });
    // Rows are built later, as they near the view, so they read this copy and not m_load, which a
    // new search may have restarted by then.
    m_shown = *m_load.value();
    // The extra row is the head, so an empty answer still gives one row and three expenses give
    // four.
    m_list->setRows(1 + static_cast<int>(m_shown.items.size()), [this](int row) { return buildRow(row); });
    setBody(m_list);
}

QWidget* ExpensesPage::buildRow(int row)
{
    if (row == 0)
        return headRow();
    // Shifted by the head: with three expenses, rows 1 to 3 read items 0 to 2.
    return expenseCard(m_shown.items.at(row - 1));
}

// Runs again whenever the list needs row 0 anew, so everything shown comes from members such as
// m_shown, m_priority and m_syncing, never from the previous head's widgets.
QWidget* ExpensesPage::headRow()
{
    const ExpensesListResult& result = m_shown;
    const AppUser* user = currentUser();
    auto* head = new QWidget;
    head->setObjectName(u"expensesHead"_s);
    auto* column = new QVBoxLayout(head);
    // 16 to the first expense, as between the head's own parts; the expenses are 12 apart.
    column->setContentsMargins(0, 0, 0, 4);
    column->setSpacing(16);

    // The desktop's stand-in for pulling the list down (also F5).
    auto* refresh = makeIconButton(IconKind::sync, u"تحديث"_s, theme::color(theme::colors::onBrand));
    refresh->setObjectName(u"refreshButton"_s);
    // A head built in the middle of a synchronisation starts with its button disabled.
    refresh->setEnabled(!m_syncing);
    connect(refresh, &QToolButton::clicked, this, [this] { fireAndForget(this->refresh()); });
    m_refreshButton = refresh;
    column->addWidget(new PageIntroCard(u"المصروفات"_s, u"متابعة المصاريف حسب الأهمية والمبالغ المصروفة من الصناديق."_s,
                                        IconKind::receipt,
                                        {{u"إجمالي المصروفات"_s, formatCurrency(result.summary.totalAmount)},
                                         {u"حرج"_s, formatCurrency(result.summary.criticalTotal)},
                                         {u"متوسط"_s, formatCurrency(result.summary.importantTotal)}},
                                        refresh, theme::color(theme::colors::rust),
                                        theme::color(theme::colors::copper)));
    // Moves the one kept field into this head, with the text it already holds.
    column->addWidget(m_search);
    m_search->show();
    column->addWidget(priorityPicker());

    if (canCreateExpense(user) || canManageExpenses(user)) {
        auto* add = makeFilledButton(u"تسجيل مصروف جديد"_s);
        add->setObjectName(u"addExpenseButton"_s);
        add->setIcon(makeIcon(IconKind::add, theme::color(theme::colors::onBrand)));
        connect(add, &QPushButton::clicked, this, [this] { (void)navigator().push(u"/expenses/new"_s); });
        column->addWidget(add, 0, Qt::AlignLeading);
    }

    auto* panelSlot = new QWidget;
    panelSlot->setObjectName(u"expensesPanelSlot"_s);
    makeCardColumn(panelSlot);
    column->addWidget(panelSlot);
    m_panelSlot = panelSlot;
    // The new slot is empty even when m_shownPanel equals the panel due now. Resetting the flag
    // forces updateQueue() to fill it.
    m_panelDrawn = false;

    auto* heading = makeLabel(u"مصروفات محلية بانتظار المزامنة"_s, TextRole::titleMedium, 800);
    heading->setObjectName(u"queuedHeading"_s);
    auto* queued = new QueuedCardList;
    queued->setObjectName(u"queuedCards"_s);
    m_queuedHeading = heading;
    m_queuedList = queued;
    column->addWidget(heading);
    column->addWidget(queued);

    // Made only when the server sent no expense; whether it is visible is left to updateQueue(),
    // which also knows the queue.
    if (result.items.isEmpty()) {
        auto* empty = new SectionCard(new EmptyView(u"لا توجد مصروفات لعرضها حاليًا."_s));
        empty->setObjectName(u"emptyCard"_s);
        column->addWidget(empty);
        m_emptyCard = empty;
    }
    // Must follow the assignments above, since updateQueue() returns early without the panel slot
    // or the queued list.
    updateQueue();
    return head;
}

QWidget* ExpensesPage::priorityPicker()
{
    auto* box = new QComboBox;
    box->setObjectName(u"priorityFilter"_s);
    box->setMinimumHeight(44);
    int current = 0;
    int i = 0;
    for (const PriorityChoice& c : priorityFilterChoices()) {
        box->addItem(c.label, c.value);
        // If no choice matches, the index stays 0, the entry for every priority.
        if (c.value == m_priority)
            current = i;
        ++i;
    }
    box->setCurrentIndex(current);
    // This signal reports a choice by the user, not setCurrentIndex(). It also fires when the same
    // entry is picked again, which then reloads the list.
    connect(box, &QComboBox::activated, this, [this, box](int index) {
        m_priority = index < 0 ? QString() : box->itemData(index).toString();
        load(m_search->text().trimmed());
    });
    return new LabelledField(u"تصفية حسب الأهمية"_s, box);
}

QWidget* ExpensesPage::expenseCard(const ExpenseEntity& expense)
{
    // The namespace is spelled out because this method has the same name and would hide the
    // function.
    const ExpenseCardModel m = expenses::expenseCard(expense);
    auto* card = new TapCard(m.title);
    card->setObjectName(u"expenseCard"_s);
    card->setProperty("expenseId", QVariant::fromValue<qlonglong>(m.id));
    QVBoxLayout* column = card->column();
    auto* top = new QHBoxLayout;
    top->setSpacing(8);
    top->addWidget(makeLabel(m.title, TextRole::titleMedium, 700), 1);
    top->addWidget(new SoftBadge(m.priorityBadge, theme::color(m.priorityColor)), 0, Qt::AlignTop);
    column->addLayout(top);
    column->addWidget(makeLabel(m.subtitle, TextRole::bodyMedium, 0, theme::color(theme::colors::muted)));
    column->addWidget(makeBadgeRow(std::vector<SoftBadge*>{new SoftBadge(m.amountBadge, theme::color(m.priorityColor)),
                                    new SoftBadge(m.userBadge, theme::color(theme::colors::slateSoft))}));
    card->finish();
    const QString route = m.route;
    connect(card, &QPushButton::clicked, this, [this, route] { (void)navigator().push(route); });
    return card;
}

void ExpensesPage::scheduleQueueUpdate()
{
    scheduleOnce(QStringLiteral("queue"), [this] { updateQueue(); });
}

void ExpensesPage::updateQueue()
{
    // The head may be scrolled away or not built yet. Nothing is lost, as the next headRow() calls
    // this method again.
    if (!m_panelSlot || !m_queuedList || !m_load.value())
        return;
    const OfflineSyncState& state = m_sync.state();
    const std::optional<SyncPanelModel> panel = expensesSyncPanel(state);
    // An unchanged panel keeps its widget, so a queue change that does not affect it leaves its
    // buttons alone.
    if (!m_panelDrawn || panel != m_shownPanel) {
        QLayout* layout = m_panelSlot->layout();
        while (QLayoutItem* item = layout->takeAt(0)) {
            if (QWidget* w = item->widget()) {
                // The old panel may be running the click that led here.
                w->hide();
                w->deleteLater();
            }
            // The item is only the layout's wrapper and can go at once; deleting it does not
            // delete the widget.
            delete item;
        }
        if (panel) {
            auto* box = new SyncPanel(*panel);
            connect(box, &SyncPanel::syncRequested, this, [this] { fireAndForget(m_sync.syncNow()); });
            connect(box, &SyncPanel::manageRequested, this, [this] { (void)navigator().push(u"/sync"_s); });
            layout->addWidget(box);
        }
        // A hidden slot takes neither height nor spacing in the head's column.
        m_panelSlot->setVisible(panel.has_value());
        m_shownPanel = panel;
        m_panelDrawn = true;
    }
    const QList<QueuedCardModel> queued = queuedExpenseCards(state);
    m_queuedList->setCards(queued);
    m_queuedHeading->setVisible(!queued.isEmpty());
    m_queuedList->setVisible(!queued.isEmpty());
    // The empty card stands for nothing at all: no server expense and nothing queued.
    if (m_emptyCard)
        m_emptyCard->setVisible(queued.isEmpty());
    // Showing or hiding the parts above can change the head's height, so its row is measured
    // again.
    m_list->remeasureRow(0);
}
