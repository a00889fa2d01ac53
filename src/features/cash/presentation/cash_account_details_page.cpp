/*
 * Loads one cash account with the current filters and draws it as a column of cards. User actions
 * lead to reload(), which starts a PendingLoad; its completion calls render(), which picks the
 * forbidden, loading, error or content view. The content is rebuilt on each drawing, while the
 * filter card is built once and moved from body to body. That card must exist before the first
 * reload(), because the request is read from its fields. Deposits and withdrawals run as
 * coroutines that wait for a dialog and then reload.
 */
#include "features/cash/presentation/cash_account_details_page.h"

#include "features/cash/cash_repository.h"
#include "features/cash/presentation/cash_dialogs.h"
#include "features/cash/presentation/cash_widgets.h"
#include "shared/async/fire_and_forget.h"
#include "shared/auth/permissions.h"
#include "shared/network/api_exception.h"
#include "shared/session/auth_controller.h"
#include "shared/theme/app_theme.h"
#include "shared/theme/accent_colors.h"
#include "shared/theme/icons.h"
#include "shared/widgets/card_parts.h"
#include "shared/widgets/column_grid_layout.h"
#include "shared/widgets/controls.h"
#include "shared/widgets/formatters.h"
#include "shared/widgets/labelled_field.h"
#include "shared/widgets/states/metric_tile.h"
#include "shared/widgets/states/page_intro_card.h"
#include "shared/widgets/states/progress_insight_card.h"
#include "shared/widgets/states/search_field.h"
#include "shared/widgets/states/section_card.h"
#include "shared/widgets/states/state_views.h"
#include "shared/widgets/two_card_row.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

using namespace kavo;
using namespace kavo::cash;
using namespace Qt::StringLiterals;
using theme::TextRole;
using Loaded = CashAccountDetailsPage::Loaded;

namespace {

// The details, or on a server without the route the summary of the record the list handed over.
QCoro::Task<Loaded> fetchDetails(CashRepository& cash, std::int64_t id, std::optional<CashAccountEntity> record,
                                 QString category, QString from, QString to, QString search)
{
    // The answer is kept in a named optional: GCC 12 mishandles temporaries built around co_await.
    std::optional<CashAccountDetailsEntity> details;
    // An answer the repository builds from its cache during a network failure returns normally
    // here, so it counts as details and summaryOnly stays false. The flag is set just for the
    // missing route.
    try {
        details.emplace(co_await cash.fetchAccountDetails(id, category, from, to, search));
    } catch (const ApiException& e) {
        // Both conditions are needed for the fallback: the route is missing and the list handed
        // over a record. Without a record there is nothing to summarise, so the error goes on to
        // the page.
        if (!e.isRouteMissing() || !record)
            throw;
    }
    Loaded loaded;
    loaded.summaryOnly = !details;
    loaded.details = details ? std::move(*details) : summaryOnlyDetails(*record);
    co_return loaded;
}

QString orDash(const QString& text) { return text.isEmpty() ? u"—"_s : text; }

} // namespace

CashAccountDetailsPage::CashAccountDetailsPage(const PageContext& context, std::int64_t id,
                                               std::optional<CashAccountEntity> account, QWidget* parent)
    : Page(context, parent), m_id(id), m_account(std::move(account))
{
    setObjectName(u"cashAccountDetailsPage"_s);
    // Comes before reload() and render(), since the first reads the filter fields and the second
    // hides and reparents the card.
    m_filters = buildFilters();
    m_filters->hide();
    watch(container().read(authControllerProvider));
    auto* refreshKey = new QShortcut(QKeySequence::Refresh, this);
    refreshKey->setContext(Qt::WindowShortcut);
    connect(refreshKey, &QShortcut::activated, this, [this] {
        // Behind the forbidden view nothing is fetched.
        if (m_load.isDone() && isVisible() && canViewCash(currentUser()))
            reload();
    });
    // The permission is checked before the first request. Without it the load is marked as failed
    // and no fetch starts; render() then shows the forbidden view from the same check.
    if (canViewCash(currentUser()))
        reload();
    else
        m_load.fail(u"ليس لديك صلاحية لعرض تفاصيل الصندوق."_s);
    render();
}

void CashAccountDetailsPage::reload()
{
    // The filter texts are passed by value, so typing during a running request does not change
    // that request. The dates and the search text are trimmed; a field with nothing but spaces is
    // sent as empty text.
    m_load.start(this,
                 fetchDetails(container().read(cashRepositoryProvider), m_id, m_account, m_category,
                              m_dateFrom->text().trimmed(), m_dateTo->text().trimmed(), m_search->text().trimmed()),
                 [this] { render(); });
    // Draws the loading view. A load that has already ended when start() returns skips this, so
    // its result is not overdrawn.
    if (m_load.isRunning())
        render();
}

void CashAccountDetailsPage::clearFilters()
{
    m_search->clear();
    m_dateFrom->clear();
    m_dateTo->clear();
    m_category.clear();
    // If the selection moves, the change handler runs at once and writes the first entry's value
    // into m_category, after the clear above. The first entry therefore decides which category the
    // reload sends.
    m_categoryBox->setCurrentIndex(0);
    reload();
}

void CashAccountDetailsPage::render()
{
    // The filters outlive the body that is about to go.
    m_filters->hide();
    // The card may sit in the old body, and a Qt parent deletes its children. Taking it back has
    // to happen before the views below replace that body, whichever of them is chosen.
    m_filters->setParent(this);
    // The permission comes first, so details that are already loaded are not drawn for a user who
    // lacks the right.
    if (!canViewCash(currentUser()))
        return showForbidden(u"صلاحياتك لا تسمح بعرض تفاصيل الصندوق."_s);
    if (m_load.isRunning())
        return showLoading(u"جاري تحميل تفاصيل الصندوق..."_s);
    // A finished load without a value is treated as an error too, which guarantees that the
    // dereference below has something to read. The retry goes through reload() and so uses the
    // filters as they stand then.
    if (m_load.hasFailed() || !m_load.value())
        return showError(m_load.error(), [this] { reload(); });
    setScrollingBody(buildContent(*m_load.value()));
}

// Builds a new body from one loaded answer. All of its parts are new widgets except m_filters,
// which the layout takes over from the page until the next render() fetches it back.
QWidget* CashAccountDetailsPage::buildContent(const Loaded& loaded)
{
    const CashAccountDetailsEntity& d = loaded.details;
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(20, 20, 20, 24);
    column->setSpacing(16);
    column->addWidget(introCard(d));
    column->addWidget(directionCards(d));
    if (loaded.summaryOnly) {
        auto* inner = new QWidget;
        auto* row = new QHBoxLayout(inner);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(12);
        auto* icon = new QLabel;
        icon->setPixmap(iconPixmap(IconKind::info, theme::color(theme::colors::orange), 24));
        row->addWidget(icon, 0, Qt::AlignTop);
        row->addWidget(makeLabel(u"يعرض التطبيق ملخص الصندوق فقط لأن الخادم الحالي لا يدعم تفاصيل الحركات لهذا الصندوق بعد. يلزم تحديث mobile-api على السيرفر لعرض الحركات الكاملة."_s,
                                 TextRole::bodyMedium, 600),
                       1);
        auto* banner = new SectionCard(inner);
        banner->setObjectName(u"summaryOnlyBanner"_s);
        column->addWidget(banner);
    }
    column->addWidget(summaryCard(d));

    // Set on each build because the card is reused: after a summary-only answer the buttons are
    // off, and a later full answer must turn them on again. Deposit and withdrawal are left as
    // they are, since they do not depend on the details route.
    m_apply->setEnabled(!loaded.summaryOnly);
    m_clear->setEnabled(!loaded.summaryOnly);
    column->addWidget(m_filters);
    // render() hid the card explicitly, and a layout does not show a widget hidden that way, so it
    // has to be shown again here.
    m_filters->show();

    column->addWidget(new SectionHeader(u"الحركات النقدية"_s, u"كل حركة تظهر بقيمتها واتجاهها والمستخدم الذي قام بها."_s));
    // A summary made from the account record lists no movements, so those answers end up here as
    // well as a filter without matches.
    if (d.transactions.isEmpty()) {
        auto* empty = new SectionCard(new EmptyView(u"لا توجد حركات مطابقة للفلاتر الحالية."_s));
        empty->setObjectName(u"emptyCard"_s);
        column->addWidget(empty);
    }
    for (const CashTransactionEntity& t : d.transactions)
        column->addWidget(makeMovementCard(movementCard(t)));
    column->addStretch(1);
    return body;
}

QWidget* CashAccountDetailsPage::introCard(const CashAccountDetailsEntity& d)
{
    const CashAccountEntity& a = d.account;
    const QString subtitle = a.managerName.isEmpty() ? u"تفاصيل الرصيد والحركات النقدية لهذا الصندوق."_s
                                                     : u"المسؤول: "_s + a.managerName;
    return new PageIntroCard(a.name, subtitle, IconKind::wallet,
                             {{u"الرصيد الحالي"_s, formatCurrency(a.balance)},
                              {u"افتتاحي"_s, formatCurrency(a.openingBalance)},
                              {u"عدد الحركات"_s, formatCompactNumber(d.summary.transactionsCount)}},
                             nullptr, theme::color(theme::colors::brand), theme::color(theme::colors::brandDeep));
}

QWidget* CashAccountDetailsPage::directionCards(const CashAccountDetailsEntity& d)
{
    // One flag, taken from the net total, chooses both the wording and the colour, so the two
    // cannot disagree. The progress value and its caption are worked out from the whole summary.
    const bool incoming = mostlyIncoming(d.summary.netTransactions);
    auto* direction = new ProgressInsightCard(u"اتجاه الحركة"_s, incoming ? u"الغالب دخول"_s : u"الغالب خروج"_s,
                                              directionProgress(d.summary), directionCaption(d.summary),
                                              IconKind::balance,
                                              theme::color(incoming ? theme::colors::settled : theme::colors::danger));
    direction->setObjectName(u"directionCard"_s);
    const HeadedCard summary = makeHeadedCard(u"ملخص تشغيلي"_s, u"صورة سريعة لوضع الرصيد والصندوق والمسؤول الحالي."_s);
    summary.card->setObjectName(u"operationalSummary"_s);
    summary.column->addWidget(makeBadgeRow(
        {new SoftBadge(u"الرصيد "_s + formatCurrency(d.account.balance), theme::color(balanceColor(d.account.balance))),
         new SoftBadge(d.account.managerName.isEmpty() ? u"بدون مسؤول"_s : d.account.managerName,
                       theme::color(theme::colors::slateSoft)),
         new SoftBadge(u"عدد الحركات "_s + formatCompactNumber(d.summary.transactionsCount),
                       theme::color(theme::colors::teal))}));
    auto* row = new TwoCardRow(direction, summary.card);
    row->setObjectName(u"directionRow"_s);
    return row;
}

QWidget* CashAccountDetailsPage::summaryCard(const CashAccountDetailsEntity& d)
{
    const HeadedCard card = makeHeadedCard(u"ملخص الصندوق"_s, u"إجمالي الداخل والخارج وصافي الحركات وآخر تحديث للحساب."_s);
    card.card->setObjectName(u"accountSummary"_s);
    auto* grid = new QWidget;
    grid->setObjectName(u"summaryGrid"_s);
    auto* tiles = new ColumnGridLayout(summaryColumns, grid, 12);
    tiles->setContentsMargins(0, 0, 0, 0);
    const CashAccountSummaryEntity& s = d.summary;
    tiles->addWidget(new MetricTile(u"إجمالي الداخل"_s, formatCurrency(s.totalIn), theme::color(theme::colors::settled)));
    tiles->addWidget(new MetricTile(u"إجمالي الخارج"_s, formatCurrency(s.totalOut), theme::color(theme::colors::danger)));
    tiles->addWidget(new MetricTile(u"صافي الحركات"_s, formatCurrency(s.netTransactions),
                                    theme::color(balanceColor(s.netTransactions))));
    // The date is shown as the text the record carries; an empty one becomes a dash, so the tile
    // does not look blank.
    tiles->addWidget(new MetricTile(u"آخر تحديث"_s, orDash(d.account.updatedAt), theme::color(theme::colors::slateSoft)));
    card.column->addWidget(grid);
    return card.card;
}

// Called once, from the constructor. It fills the member pointers that reload(), clearFilters()
// and buildContent() use without a null check, so a field moved out of here must still be created
// before those run.
QWidget* CashAccountDetailsPage::buildFilters()
{
    const HeadedCard card = makeHeadedCard(u"فلاتر الحركات"_s, u"فلترة الحركات بالوصف أو النوع أو التاريخ للوصول الأسرع للمطلوب."_s);
    card.card->setObjectName(u"movementFilters"_s);
    // The page owns the card until buildContent() first places it in a body.
    card.card->setParent(this);

    // Searching reloads directly, whereas the category and the dates have no reload of their own.
    // As reload() reads all the fields, a search also sends a category or date that was changed
    // but not yet applied.
    m_search = new SearchField(u"ابحث في وصف الحركة"_s, [this](const QString&) { reload(); });
    m_search->setObjectName(u"movementSearch"_s);
    m_search->setAccessibleName(u"ابحث في وصف الحركة"_s);
    card.column->addWidget(m_search);

    m_categoryBox = new QComboBox;
    m_categoryBox->setObjectName(u"categorySelector"_s);
    for (const MovementCategory& c : movementCategories())
        m_categoryBox->addItem(c.label, c.value);
    // Runs before the connection below is made, so m_category keeps its empty start value until
    // the user chooses.
    m_categoryBox->setCurrentIndex(0);
    // Choosing waits for "apply".
    connect(m_categoryBox, &QComboBox::currentIndexChanged, this, [this](int index) {
        // A combo box reports index -1 when nothing is selected, which is stored as an empty
        // category.
        m_category = index < 0 ? QString() : m_categoryBox->itemData(index).toString();
    });
    card.column->addWidget(new LabelledField(u"نوع الحركة"_s, m_categoryBox));

    auto* dates = new QWidget;
    dates->setObjectName(u"dateFields"_s);
    // The layout asks for its column count by width, so the two date fields stand beside each
    // other where there is room and otherwise one above the other.
    auto* dateGrid = new ColumnGridLayout([](int width) { return dateFieldsSideBySide(width) ? 2 : 1; }, dates, 12);
    dateGrid->setContentsMargins(0, 0, 0, 0);
    auto* from = LabelledField::lineEdit(u"من تاريخ"_s, IconKind::history);
    auto* to = LabelledField::lineEdit(u"إلى تاريخ"_s, IconKind::history);
    m_dateFrom = from->lineEdit();
    m_dateTo = to->lineEdit();
    m_dateFrom->setObjectName(u"dateFromField"_s);
    m_dateTo->setObjectName(u"dateToField"_s);
    m_dateFrom->setPlaceholderText(u"YYYY-MM-DD"_s);
    m_dateTo->setPlaceholderText(u"YYYY-MM-DD"_s);
    dateGrid->addWidget(from);
    dateGrid->addWidget(to);
    card.column->addWidget(dates);

    auto* buttons = new QWidget;
    auto* row = new QHBoxLayout(buttons);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    m_apply = makeFilledButton(u"تطبيق الفلاتر"_s);
    m_apply->setObjectName(u"applyFiltersButton"_s);
    connect(m_apply, &QPushButton::clicked, this, [this] { reload(); });
    m_clear = makeOutlinedButton(u"مسح الفلاتر"_s);
    m_clear->setObjectName(u"clearFiltersButton"_s);
    connect(m_clear, &QPushButton::clicked, this, [this] { clearFilters(); });
    auto* deposit = makeFilledButton(u"إيداع"_s);
    deposit->setObjectName(u"depositButton"_s);
    deposit->setProperty("kavoTonal", true);
    // The click handler cannot await the coroutine, so it is handed to fireAndForget(). The text
    // passed here selects both the dialog's kind and the message shown after saving.
    connect(deposit, &QPushButton::clicked, this, [this] { fireAndForget(showTransactionDialog(u"deposit"_s)); });
    auto* withdraw = makeFilledButton(u"سحب"_s);
    withdraw->setObjectName(u"withdrawButton"_s);
    withdraw->setProperty("kavoTonal", true);
    connect(withdraw, &QPushButton::clicked, this, [this] { fireAndForget(showTransactionDialog(u"withdraw"_s)); });
    for (QPushButton* b : {m_apply, m_clear, deposit, withdraw})
        row->addWidget(b);
    row->addStretch(1);
    card.column->addWidget(buttons);
    return card.card;
}

// The type is taken by value so that the coroutine keeps its own copy; it is read again after the
// dialog closes.
QCoro::Task<void> CashAccountDetailsPage::showTransactionDialog(QString type)
{
    // The page can be destroyed while the dialog is open. After the wait, self is tested before
    // any member is touched.
    QPointer<CashAccountDetailsPage> self(this);
    const int result = co_await showDialog(new CashTransactionDialog(container(), m_id, type, this));
    if (!self || result != QDialog::Accepted)
        co_return;
    // The saved movement changes the balance, the totals and the list, so the account is fetched
    // again with the filters still in place.
    reload();
    showSnackBar(movementTexts(type).savedMessage);
}
