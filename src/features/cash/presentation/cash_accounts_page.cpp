/*
 * Shows the cash accounts in a long list whose first three rows are the intro, the totals and the
 * heading. reload() fetches the accounts, render() copies the answer to m_shown, and the list then
 * asks buildRow() for its rows. Sync changes take a shorter path: they redraw just the card inside
 * row 0, through m_syncSlot, and leave the account rows alone. Creating, transferring and deleting
 * run as coroutines that wait for a dialog, check that the page still exists, and reload.
 */
#include "features/cash/presentation/cash_accounts_page.h"

#include "features/cash/cash_repository.h"
#include "features/cash/presentation/cash_dialogs.h"
#include "features/cash/presentation/cash_widgets.h"
#include "features/sync/presentation/sync_then_reload.h"
#include "shared/async/fire_and_forget.h"
#include "shared/auth/permissions.h"
#include "shared/errors/error_text.h"
#include "shared/session/auth_controller.h"
#include "shared/sync/sync_controller.h"
#include "shared/theme/app_theme.h"
#include "shared/theme/icons.h"
#include "shared/widgets/card_parts.h"
#include "shared/widgets/confirm_dialog.h"
#include "shared/widgets/accessible_text.h"
#include "shared/widgets/controls.h"
#include "shared/widgets/formatters.h"
#include "shared/widgets/long_list.h"
#include "shared/widgets/states/metric_tile.h"
#include "shared/widgets/states/page_intro_card.h"
#include "shared/widgets/states/section_card.h"
#include "shared/widgets/states/state_views.h"
#include "shared/widgets/tap_card.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

using namespace kavo;
using namespace kavo::cash;
using namespace Qt::StringLiterals;
using theme::TextRole;

namespace {

// Above the accounts: the intro with the waiting operations, the totals, the heading.
constexpr int kHeadRows = 3;
// The list puts 12 between rows, the accounts' gap; the parts above them stand 16 apart.
constexpr int kHeadGap = 4;

} // namespace

CashAccountsPage::CashAccountsPage(const PageContext& context, QWidget* parent)
    : Page(context, parent), m_sync(context.container.read(syncControllerProvider)), m_list(new LongList)
{
    setObjectName(u"cashAccountsPage"_s);
    m_list->setListMargins(QMargins(20, 20, 20, 24));
    m_list->setRowSpacing(12);
    // render() passes this same list to setBody() again after a loading, error or forbidden view,
    // so it must survive the change of bodies.
    keepBody(m_list);
    // Row 0 holds the sync slot and the refresh button. When the list gives up that row both
    // pointers are dropped, and updateSyncCard() then does nothing until introRow() builds a new
    // slot.
    connect(m_list, &LongList::rowReleased, this, [this](int row) {
        if (row != 0)
            return;
        m_syncSlot.clear();
        m_refreshButton.clear();
    });
    watch(container().read(authControllerProvider));
    // Connected to the card alone and not to render(), so progress in a sync does not rebuild the
    // list or move the user's place in it.
    connect(&m_sync, &StateNotifier::changed, this, &CashAccountsPage::scheduleSyncCard);
    auto* refreshKey = new QShortcut(QKeySequence::Refresh, this);
    refreshKey->setContext(Qt::WindowShortcut);
    connect(refreshKey, &QShortcut::activated, this, [this] {
        // Behind the forbidden view nothing is fetched.
        if (m_load.isDone() && isVisible() && canViewCash(currentUser()))
            fireAndForget(refresh());
    });
    // Without the permission no request is made, and the load is marked as failed so that it does
    // not stay open.
    if (canViewCash(currentUser()))
        reload();
    else
        m_load.fail(u"ليس لديك صلاحية لعرض الصناديق."_s);
    render();
}

void CashAccountsPage::reload()
{
    m_load.start(this, container().read(cashRepositoryProvider).fetchAccounts(), [this] { render(); });
    // Shows the loading view while the answer is pending; a load that is already over by now is
    // left to its callback.
    if (m_load.isRunning())
        render();
}

QCoro::Task<void> CashAccountsPage::refresh()
{
    // Not a coroutine itself: it returns the helper's task to the caller. The helper receives the
    // flag that introCard() reads, so a button built while m_syncing is set starts disabled.
    return kavo::syncThenReload(container(), this, m_syncing, m_refreshButton, [this] { reload(); });
}

// Chooses one view for the current state. The permission outranks a loaded answer, and an answer
// counts as content just when the load is done, has not failed and holds a value.
void CashAccountsPage::render()
{
    // The old rows' parts are forgotten as the list releases them (rowReleased).
    const bool content = canViewCash(currentUser()) && m_load.isDone() && !m_load.hasFailed() && m_load.value();
    if (!content)
        m_list->setRows(0, nullptr); // the next answer starts at the top, as a new page does
    if (!canViewCash(currentUser()))
        return showForbidden(u"صلاحياتك لا تسمح بعرض الصناديق النقدية."_s);
    if (m_load.isRunning())
        return showLoading(u"جاري تحميل الصناديق..."_s);
    // The forbidden and loading cases have returned by now, so what is left is a load that failed
    // or brought no value. The dereference below relies on this.
    if (!content)
        return showError(m_load.error(), [this] { reload(); });
    // The rows are built from this copy when the list asks for them, not here. It must be set
    // before setRows(), so that the row count and buildRow() speak of the same accounts.
    m_shown = *m_load.value();
    // Five accounts give 3 + 5 = 8 rows, numbered 0 to 7. With no accounts the three head rows
    // remain.
    m_list->setRows(kHeadRows + static_cast<int>(m_shown.size()), [this](int row) { return buildRow(row); });
    setBody(m_list);
}

// Turns a row number into a widget. Rows from 3 on are accounts: row 3 is m_shown.at(0) and row 7
// is m_shown.at(4). A change in the number of head rows must be made in kHeadRows and in these
// cases together.
QWidget* CashAccountsPage::buildRow(int row)
{
    switch (row) {
    case 0: return introRow();
    case 1: return totalsRow(accountsFigures(m_shown), m_shown);
    case 2: return headingRow();
    default: return accountCard(m_shown.at(row - kHeadRows), isAdminUser(currentUser()));
    }
}

QWidget* CashAccountsPage::introRow()
{
    auto* row = new QWidget;
    row->setObjectName(u"cashIntroRow"_s);
    auto* column = new QVBoxLayout(row);
    // The margin of 4 below, added to the list's 12 between rows, makes the 16 that separates the
    // parts inside the row.
    column->setContentsMargins(0, 0, 0, kHeadGap);
    column->setSpacing(16);
    column->addWidget(introCard(accountsFigures(m_shown)));
    auto* slot = new QWidget;
    slot->setObjectName(u"cashSyncSlot"_s);
    makeCardColumn(slot);
    column->addWidget(slot);
    m_syncSlot = slot;
    // The new slot is empty, while m_shownSync may still equal the current model from an earlier
    // slot. Without this reset updateSyncCard() would see no change and leave the slot empty.
    // m_syncSlot must be set first as well, since the update returns early without it.
    m_syncDrawn = false;
    updateSyncCard();
    return row;
}

QWidget* CashAccountsPage::headingRow()
{
    auto* row = new QWidget;
    row->setObjectName(u"cashHeadingRow"_s);
    auto* column = new QVBoxLayout(row);
    // The totals row has no margin of its own, so the 4 above completes the gap of 16 towards it;
    // the 4 below does the same towards the first account.
    column->setContentsMargins(0, kHeadGap, 0, kHeadGap);
    column->setSpacing(16);
    auto* heading = new QVBoxLayout;
    heading->setSpacing(4);
    heading->addWidget(makeLabel(u"قائمة الصناديق"_s, TextRole::titleMedium, 800));
    heading->addWidget(makeLabel(u"اضغط على أي صندوق لعرض الحركات والإيداع والسحب."_s, TextRole::bodyMedium, 0,
                                 theme::color(theme::colors::muted)));
    column->addLayout(heading);
    // With no accounts there are no rows after this one, so the empty message belongs to the
    // heading row.
    if (m_shown.isEmpty()) {
        auto* empty = new SectionCard(new EmptyView(u"لا توجد صناديق نقدية متاحة حاليًا."_s));
        empty->setObjectName(u"emptyCard"_s);
        column->addWidget(empty);
    }
    return row;
}

QWidget* CashAccountsPage::introCard(const AccountsFigures& figures)
{
    // The desktop's stand-in for pulling the list down (also F5).
    auto* refresh = makeIconButton(IconKind::sync, u"تحديث"_s, theme::color(theme::colors::onBrand));
    refresh->setObjectName(u"refreshButton"_s);
    refresh->setEnabled(!m_syncing);
    // The local button hides the method of the same name, hence the explicit this->.
    connect(refresh, &QToolButton::clicked, this, [this] { fireAndForget(this->refresh()); });
    // Kept for syncThenReload(), which is given this pointer on each refresh.
    m_refreshButton = refresh;
    return new PageIntroCard(u"الصناديق النقدية"_s, u"إدارة أرصدة الصناديق، الحركات اليومية، والتحويلات بين أمناء النقد."_s,
                             IconKind::wallet,
                             {{u"عدد الصناديق"_s, formatCompactNumber(figures.count)},
                              {u"إجمالي الرصيد"_s, formatCurrency(figures.balance)},
                              {u"أعلى صندوق"_s, topAccountText(figures)}},
                             refresh, theme::color(theme::colors::brand), theme::color(theme::colors::brandDeep));
}

QWidget* CashAccountsPage::totalsRow(const AccountsFigures& figures, const QList<CashAccountEntity>& accounts)
{
    const QColor brand = theme::color(theme::colors::brand);
    std::vector<QWidget*> tiles{new MetricTile(u"إجمالي الرصيد الحالي"_s, formatCurrency(figures.balance), brand),
                                new MetricTile(u"إجمالي الرصيد الافتتاحي"_s, formatCurrency(figures.opening), brand),
                                new MetricTile(u"صافي الحركات"_s, formatCurrency(figures.movements), brand)};
    const AppUser* user = currentUser();
    const bool admin = isAdminUser(user);
    const bool transfer = canTransferCash(user);
    QWidget* actions = nullptr;
    // A user with neither right gets no action card, and CashTotalsRow then receives a null
    // pointer. An administrator without the transfer right sees just the create button, and the
    // reverse holds too.
    if (admin || transfer) {
        auto* inner = new QWidget;
        QVBoxLayout* c = makeCardColumn(inner, 10);
        c->addWidget(makeLabel(u"إجراءات سريعة"_s, TextRole::titleMedium, 800));
        c->addWidget(makeLabel(u"أنشئ صندوقًا جديدًا أو انقل مبلغًا بين الصناديق مباشرة."_s, TextRole::bodyMedium, 0,
                               theme::color(theme::colors::muted)));
        if (admin) {
            auto* create = makeFilledButton(u"إنشاء صندوق"_s);
            create->setObjectName(u"createAccountButton"_s);
            create->setIcon(makeIcon(IconKind::add, theme::color(theme::colors::onBrand)));
            connect(create, &QPushButton::clicked, this, [this] { fireAndForget(showCreateDialog()); });
            c->addWidget(create);
        }
        if (transfer) {
            auto* move = makeFilledButton(u"تحويل بين الصناديق"_s);
            move->setObjectName(u"transferButton"_s);
            move->setProperty("kavoTonal", true);
            // A transfer needs a source and a different target: with one account the button is
            // off, with two it is on.
            move->setEnabled(accounts.size() > 1);
            // The list is captured by value, because the parameter refers to m_shown, which a
            // later render() replaces while the button may still exist.
            connect(move, &QPushButton::clicked, this, [this, accounts] { fireAndForget(showTransferDialog(accounts)); });
            c->addWidget(move);
        }
        actions = new SectionCard(inner);
        actions->setObjectName(u"quickActions"_s);
    }
    return new CashTotalsRow(std::move(tiles), actions);
}

QWidget* CashAccountsPage::accountCard(const CashAccountEntity& account, bool admin)
{
    // The namespace is needed: inside the class, the plain name would find this method and not the
    // function that builds the model.
    const AccountCardModel m = cash::accountCard(account);
    auto* card = new TapCard(m.name);
    card->setObjectName(u"cashAccountCard"_s);
    card->setProperty("accountId", QVariant::fromValue<qlonglong>(m.id));
    QVBoxLayout* column = card->column();
    auto* top = new QHBoxLayout;
    top->setSpacing(8);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(makeLabel(m.name, TextRole::titleMedium, 700));
    titles->addWidget(makeLabel(m.managerLine, TextRole::bodyMedium, 0, theme::color(theme::colors::muted)));
    top->addLayout(titles, 1);
    QToolButton* remove = nullptr;
    if (admin) {
        remove = makeIconButton(IconKind::trash, u"حذف الصندوق"_s, theme::color(theme::colors::danger));
        remove->setObjectName(u"deleteAccountButton"_s);
        nameForRecord(remove, m.name);
        // The handler keeps its own copy of the account, since the reference points into m_shown
        // and that list can change before the click.
        connect(remove, &QToolButton::clicked, this, [this, account] { fireAndForget(deleteAccount(account)); });
        top->addWidget(remove, 0, Qt::AlignTop);
    }
    auto* arrow = new QLabel;
    arrow->setPixmap(iconPixmap(IconKind::forward, theme::color(theme::colors::muted), 20));
    top->addWidget(arrow, 0, Qt::AlignTop);
    column->addLayout(top);
    column->addWidget(makeBadgeRow({new SoftBadge(m.balanceBadge, theme::color(m.balanceColor)),
                                    new SoftBadge(m.openingBadge, theme::color(theme::colors::slateSoft)),
                                    new SoftBadge(m.movementsBadge, theme::color(theme::colors::teal))}));
    card->finish();
    // The delete button lies inside a card that is itself clickable. It must receive its own mouse
    // events, or a click on it would open the account; the attribute is therefore cleared after
    // finish().
    if (remove)
        remove->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    const QString route = m.route;
    // The account travels with the route, so the page that opens has a record at hand even before
    // its own fetch.
    connect(card, &QPushButton::clicked, this, [this, route, account] { (void)navigator().push(route, account); });
    return card;
}

void CashAccountsPage::scheduleSyncCard()
{
    scheduleOnce(QStringLiteral("syncCard"), [this] { updateSyncCard(); });
}

void CashAccountsPage::updateSyncCard()
{
    // Row 0 is not built at the moment. introRow() calls this method again when it is, so nothing
    // is lost by returning.
    if (!m_syncSlot)
        return;
    const std::optional<CashSyncCardModel> model = cashSyncCard(m_sync.state());
    // An equal model means the card on screen is still right, and the buttons in it are left
    // undisturbed. m_syncDrawn tells a slot that was never filled from one filled with no card,
    // since both have an empty m_shownSync.
    if (m_syncDrawn && model == m_shownSync)
        return;
    QLayout* layout = m_syncSlot->layout();
    // takeAt() hands over the layout item, so it is deleted here, apart from its widget. The
    // widget is hidden first because deleteLater() would leave it visible until the event loop
    // runs.
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            // The old card may be running the click that led here.
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    if (model)
        layout->addWidget(syncCard(*model));
    // A hidden slot takes no space in the intro column, so the gap above it disappears along with
    // the card.
    m_syncSlot->setVisible(model.has_value());
    m_shownSync = model;
    m_syncDrawn = true;
    // The row's height changes when the card appears, goes or gets other content, and the list has
    // to measure it again.
    m_list->remeasureRow(0);
}

QWidget* CashAccountsPage::syncCard(const CashSyncCardModel& model)
{
    auto* inner = new QWidget;
    QVBoxLayout* c = makeCardColumn(inner, 12);
    c->addWidget(makeLabel(model.title, TextRole::titleMedium, 800));
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    auto* now = makeFilledButton(u"مزامنة الآن"_s);
    now->setObjectName(u"syncNowButton"_s);
    now->setProperty("kavoTonal", true);
    now->setIcon(makeIcon(IconKind::refresh, theme::color(theme::colors::onBrand)));
    now->setEnabled(model.syncEnabled);
    // The result is not awaited here; changes of the sync state come back through the connection
    // made in the constructor.
    connect(now, &QPushButton::clicked, this, [this] { fireAndForget(m_sync.syncNow()); });
    auto* manage = makeOutlinedButton(u"إدارة المزامنة"_s);
    manage->setObjectName(u"manageSyncButton"_s);
    connect(manage, &QPushButton::clicked, this, [this] { (void)navigator().push(u"/sync"_s); });
    buttons->addWidget(now);
    buttons->addWidget(manage);
    buttons->addStretch(1);
    c->addLayout(buttons);
    std::vector<SoftBadge*> badges;
    const QColor waiting = theme::color(theme::colors::slateSoft);
    // An empty text means that there is nothing to report of this kind, and its badge is left out.
    // The same holds for the two below.
    if (!model.movementsBadge.isEmpty())
        badges.push_back(new SoftBadge(model.movementsBadge, waiting));
    if (!model.transfersBadge.isEmpty())
        badges.push_back(new SoftBadge(model.transfersBadge, waiting));
    if (!model.conflictsBadge.isEmpty())
        badges.push_back(new SoftBadge(model.conflictsBadge, theme::color(theme::colors::danger)));
    c->addWidget(makeBadgeRow(badges));
    auto* card = new SectionCard(inner);
    card->setObjectName(u"cashSyncCard"_s);
    return card;
}

QCoro::Task<void> CashAccountsPage::showCreateDialog()
{
    // Guards the code after the wait: the page may be gone by the time the dialog is answered. A
    // cancelled dialog changes nothing and causes no reload.
    QPointer<CashAccountsPage> self(this);
    const int result = co_await showDialog(new CreateAccountDialog(container(), this));
    if (!self || result != QDialog::Accepted)
        co_return;
    reload();
    showSnackBar(u"تم تحديث قائمة الصناديق."_s);
}

// The accounts are taken by value, so the coroutine holds its own list while the dialog is open,
// whatever render() does to m_shown meanwhile.
QCoro::Task<void> CashAccountsPage::showTransferDialog(QList<CashAccountEntity> accounts)
{
    QPointer<CashAccountsPage> self(this);
    const int result = co_await showDialog(new TransferFundsDialog(container(), accounts, this));
    if (!self || result != QDialog::Accepted)
        co_return;
    reload();
    showSnackBar(u"تم حفظ التحويل."_s);
}

// Asks, deletes, then reloads. It waits twice, for the answer and for the server, and the page is
// checked after both waits. The account is a copy, so its id and name stay valid although the row
// it came from may be gone.
QCoro::Task<void> CashAccountsPage::deleteAccount(CashAccountEntity account)
{
    QPointer<CashAccountsPage> self(this);
    auto* ask = new ConfirmDialog(u"حذف الصندوق"_s, deleteQuestion(account.name), u"حذف"_s, this);
    ask->setObjectName(u"deleteAccountDialog"_s);
    const bool confirmed = co_await askToConfirm(ask);
    // self is tested first because m_deleting is a member. If the same account is confirmed a
    // second time while its first request is running, the id is found in the set and no second
    // request goes out.
    if (!self || !confirmed || m_deleting.contains(account.id))
        co_return;
    m_deleting.insert(account.id);
    QString failure;
    try {
        co_await container().read(cashRepositoryProvider).deleteAccount(account.id);
    } catch (...) {
        // The error is kept as text, and an empty text stands for success below. Nothing is shown
        // yet, as the page has to be checked first.
        failure = errorText(std::current_exception());
    }
    if (!self)
        co_return;
    // Done before the failure is looked at, so the user can try again after an error.
    m_deleting.remove(account.id);
    if (!failure.isEmpty()) {
        showSnackBar(failure);
        co_return;
    }
    reload();
    showSnackBar(deletedMessage(account.name));
}
