#include "features/invoices/presentation/invoice_list_page.h"

#include "features/invoices/presentation/invoice_list_cards.h"
#include "features/sync/presentation/sync_then_reload.h"
#include "shared/widgets/queued_cards.h"
#include "shared/async/fire_and_forget.h"
#include "shared/errors/error_text.h"
#include "shared/session/auth_controller.h"
#include "shared/sync/sync_controller.h"
#include "shared/theme/app_theme.h"
#include "shared/theme/icons.h"
#include "shared/widgets/accessible_button.h"
#include "shared/widgets/card_parts.h"
#include "shared/widgets/controls.h"
#include "shared/widgets/flow_layout.h"
#include "shared/widgets/formatters.h"
#include "shared/widgets/long_list.h"
#include "shared/widgets/states/metric_tile.h"
#include "shared/widgets/states/page_intro_card.h"
#include "shared/widgets/states/search_field.h"
#include "shared/widgets/states/section_card.h"
#include "shared/widgets/states/state_views.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

using namespace kavo;
using namespace kavo::invoices;
using theme::TextRole;

namespace {

// Empties a slot; the children may be running the handler that led here, so they go later.
void clearSlot(QWidget* slot)
{
    QLayout* layout = slot->layout();
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
}

} // namespace

InvoiceListPage::InvoiceListPage(const PageContext& context, Setup setup, QWidget* parent)
    : Page(context, parent), m_setup(std::move(setup)), m_sync(context.container.read(syncControllerProvider)),
      m_list(new LongList)
{
    m_list->setListMargins(QMargins(20, 20, 20, 24));
    m_list->setRowSpacing(12);
    keepBody(m_list);
    // The search field outlives its row: its text and focus stay when the head scrolls far away.
    connect(m_list, &LongList::rowReleased, this, [this](int row) {
        if (row != 0)
            return;
        m_kept.takeBack();
        m_panelSlot.clear();
        m_queuedHeading.clear();
        m_queuedList.clear();
        m_emptyCard.clear();
        m_refreshButton.clear();
    });
    m_search = m_kept.keep(new SearchField(m_setup.searchHint, [this](const QString& text) { load(text); }));
    // Named, so a head drawn again gives the keyboard focus back to it.
    m_search->setObjectName(QStringLiteral("invoicesSearch"));
    m_search->hide();
    watch(container().read(authControllerProvider));
    connect(&m_sync, &StateNotifier::changed, this, &InvoiceListPage::scheduleQueueUpdate);
    auto* refreshKey = new QShortcut(QKeySequence::Refresh, this);
    // Only a shown list answers: a list under a pushed screen is hidden.
    refreshKey->setContext(Qt::WindowShortcut);
    connect(refreshKey, &QShortcut::activated, this, [this] {
        if (m_load.isDone())
            fireAndForget(refresh());
    });

    if (m_setup.canView(currentUser()))
        load(QString());
    else
        m_load.fail(m_setup.deniedText);
    render();
}

void InvoiceListPage::load(const QString& search)
{
    m_load.start(this, m_setup.fetch(container(), search), [this] { render(); });
    // An answer that came at once has been drawn already.
    if (m_load.isRunning())
        render();
}

QCoro::Task<void> InvoiceListPage::refresh()
{
    return kavo::syncThenReload(container(), this, m_syncing, m_refreshButton,
                                [this] { load(m_search->text().trimmed()); });
}

QCoro::Task<void> InvoiceListPage::openEdit(QString route)
{
    QPointer<InvoiceListPage> self(this);
    co_await navigator().push(route);
    if (self)
        self->load(self->m_search->text().trimmed());
}

void InvoiceListPage::render()
{
    // The old head's parts, the search field among them, are taken back as the list releases it
    // (rowReleased).
    const bool content = m_setup.canView(currentUser()) && m_load.isDone() && m_load.value();
    if (!content)
        m_list->setRows(0, nullptr); // the next answer starts at the top, as a new page does
    if (!m_setup.canView(currentUser()))
        return showForbidden(m_setup.forbiddenText);
    if (m_load.isRunning())
        return showLoading(m_setup.loadingText);
    if (!content) {
        return showError(m_load.error(), [this] {
            load(m_setup.retryWithSearch ? m_search->text().trimmed() : QString());
        });
    }

    m_shownRows.clear();
    const QList<Row>& rows = m_load.value()->rows;
    for (int i = 0; i < rows.size(); ++i)
        if (rows.at(i).passes.at(m_filter))
            m_shownRows << i;
    // A new filter or a redraw keeps the reader where they were.
    m_list->setRows(1 + static_cast<int>(m_shownRows.size()), [this](int row) { return buildRow(row); });
    setBody(m_list);
}

QWidget* InvoiceListPage::buildRow(int row)
{
    if (row == 0)
        return headRow();
    return serverCard(m_load.value()->rows.at(m_shownRows.at(row - 1)));
}

InvoiceSummaryCard* InvoiceListPage::serverCard(const Row& r)
{
    auto* card = new InvoiceSummaryCard(r.card, m_setup.canEdit(currentUser()));
    const QString route = r.card.route;
    const QString editRoute = r.card.editRoute;
    connect(card, &QAbstractButton::clicked, this, [this, route] { (void)navigator().push(route); });
    connect(card, &InvoiceSummaryCard::editRequested, this, [this, editRoute] { fireAndForget(openEdit(editRoute)); });
    return card;
}

QWidget* InvoiceListPage::headRow()
{
    const Content& content = *m_load.value();
    const AppUser* user = currentUser();
    const ListFigures& all = content.figures.at(0);
    auto* head = new QWidget;
    head->setObjectName(QStringLiteral("invoicesHead"));
    auto* column = new QVBoxLayout(head);
    // 16 to the first invoice, as between the head's own parts; the invoices are 12 apart.
    column->setContentsMargins(0, 0, 0, 4);
    column->setSpacing(16);

    // The desktop's stand-in for pulling the list down (also F5).
    auto* refresh = makeIconButton(IconKind::sync, QStringLiteral("تحديث"), theme::color(theme::colors::onBrand));
    refresh->setObjectName(QStringLiteral("refreshButton"));
    refresh->setEnabled(!m_syncing);
    connect(refresh, &QToolButton::clicked, this, [this] { fireAndForget(this->refresh()); });
    m_refreshButton = refresh;
    column->addWidget(new PageIntroCard(m_setup.introTitle, m_setup.introSubtitle, m_setup.icon,
                                        {{QStringLiteral("عدد الفواتير"), formatCompactNumber(all.serverTotal)},
                                         {m_setup.totalLabel, formatCurrency(all.invoiceTotal)},
                                         {QStringLiteral("المدفوع"), formatCurrency(all.paidTotal)}},
                                        refresh, QColor::fromRgba(m_setup.gradientStart),
                                        QColor::fromRgba(m_setup.gradientEnd)));

    column->addWidget(m_search);
    m_search->show();

    // One filter of four: a group of radio buttons to a screen reader, chips on screen.
    auto* chips = new QWidget;
    makeAccessibleGroup(chips, QStringLiteral("حالة السداد"));
    auto* chipFlow = new FlowLayout(chips, 8);
    chipFlow->setContentsMargins(0, 0, 0, 0);
    auto* group = new QButtonGroup(chips);
    group->setExclusive(true);
    for (int i = 0; i < m_setup.chips.size(); ++i) {
        auto* chip = makeRadioChip(m_setup.chips.at(i));
        chip->setObjectName(QStringLiteral("filterChip"));
        chip->setChecked(i == m_filter);
        group->addButton(chip, i);
        chipFlow->addWidget(chip);
    }
    connect(group, &QButtonGroup::idClicked, this, [this](int id) {
        if (id == m_filter)
            return;
        // Filtering asks for nothing: the rows are drawn again from the load.
        m_filter = id;
        render();
    });
    column->addWidget(chips);

    if (m_setup.canCreate(user)) {
        auto* add = makeFilledButton(m_setup.addText);
        add->setObjectName(QStringLiteral("addButton"));
        add->setIcon(makeIcon(IconKind::add, theme::color(theme::colors::onBrand)));
        const QString route = m_setup.addRoute;
        connect(add, &QPushButton::clicked, this, [this, route] { (void)navigator().push(route); });
        column->addWidget(add, 0, Qt::AlignLeading);
    }

    auto* panelSlot = new QWidget;
    makeCardColumn(panelSlot);
    column->addWidget(panelSlot);
    m_panelSlot = panelSlot;
    m_shownPanel.reset();
    m_panelShown = false;

    // The metric row sits above the queued cards, the server's cards below them.
    const ListFigures& shown = content.figures.at(m_filter);
    if (shown.shownCount > 0)
        column->addWidget(metricRow(shown));

    auto* heading = makeLabel(m_setup.queuedHeading, TextRole::titleMedium, 800);
    heading->setObjectName(QStringLiteral("queuedHeading"));
    auto* queued = new QueuedCardList;
    queued->setObjectName(QStringLiteral("queuedCards"));
    m_queuedHeading = heading;
    m_queuedList = queued;
    column->addWidget(heading);
    column->addWidget(queued);

    // The empty card: nothing passes the filter and nothing waits in the queue (updateQueue).
    if (m_shownRows.isEmpty()) {
        auto* empty = new SectionCard(new EmptyView(QStringLiteral("لا توجد فواتير مطابقة للفلاتر.")));
        empty->setObjectName(QStringLiteral("emptyCard"));
        column->addWidget(empty);
        m_emptyCard = empty;
    }
    updateQueue();
    return head;
}

QWidget* InvoiceListPage::metricRow(const ListFigures& shown)
{
    auto* metrics = new QWidget;
    auto* row = new QHBoxLayout(metrics);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    row->addWidget(new MetricTile(QStringLiteral("الفواتير المعروضة"), formatCompactNumber(shown.shownCount),
                                  QColor::fromRgba(m_setup.metricColor)), 1);
    row->addWidget(new MetricTile(QStringLiteral("المتبقي"), formatCurrency(shown.shownRemaining),
                                  QColor::fromRgba(theme::colors::danger)), 1);
    QWidget* holder = m_setup.metricInCard ? static_cast<QWidget*>(new SectionCard(metrics)) : metrics;
    holder->setObjectName(QStringLiteral("metricRow"));
    return holder;
}

void InvoiceListPage::scheduleQueueUpdate()
{
    scheduleOnce(QStringLiteral("queue"), [this] {
        ++m_queueRedraws;
        updateQueue();
    });
}

void InvoiceListPage::updateQueue()
{
    if (!m_panelSlot || !m_queuedList || !m_load.value())
        return;
    const OfflineSyncState& state = m_sync.state();

    const std::optional<SyncPanelModel> panel = m_setup.panel(state);
    if (!m_panelShown || panel != m_shownPanel) {
        clearSlot(m_panelSlot);
        if (panel) {
            auto* box = new SyncPanel(*panel);
            connect(box, &SyncPanel::syncRequested, this, [this] { fireAndForget(m_sync.syncNow()); });
            connect(box, &SyncPanel::manageRequested, this,
                    [this] { (void)navigator().push(QStringLiteral("/sync")); });
            m_panelSlot->layout()->addWidget(box);
        }
        m_panelSlot->setVisible(panel.has_value());
        m_shownPanel = panel;
        m_panelShown = true;
    }

    const QList<QueuedCardModel> queued = m_setup.queued(state);
    m_queuedList->setCards(queued);
    m_queuedHeading->setVisible(!queued.isEmpty());
    m_queuedList->setVisible(!queued.isEmpty());
    if (m_emptyCard)
        m_emptyCard->setVisible(queued.isEmpty());
    // The head grew or shrank with the queue: the invoices below move, the reader stays.
    m_list->remeasureRow(0);
}
