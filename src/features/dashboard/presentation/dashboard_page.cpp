#include "features/dashboard/presentation/dashboard_page.h"
#include "shared/theme/accent_colors.h"

#include "features/dashboard/dashboard_repository.h"
#include "features/dashboard/presentation/dashboard_chart_views.h"
#include "features/dashboard/presentation/dashboard_charts.h"
#include "features/dashboard/presentation/dashboard_summary.h"
#include "features/dashboard/presentation/dashboard_views.h"
#include "shared/server/server_capabilities.h"
#include "shared/session/auth_controller.h"
#include "shared/sync/sync_controller.h"
#include "shared/theme/app_theme.h"
#include "shared/theme/icons.h"
#include "shared/widgets/column_grid_layout.h"
#include "shared/widgets/controls.h"
#include "shared/widgets/deferred_part.h"
#include "shared/widgets/states/section_card.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>
#include <memory>

using namespace kavo;
using namespace kavo::dashboard;

// What the grids of one column have made for the first picture: the height their rows add below
// the place the first layout gave each grid that follows (laid out while they were empty).
namespace kavo::dashboard {
struct FirstView {
    int added = 0;
};
} // namespace kavo::dashboard

namespace {

constexpr QRgb kDarkOrange = kavo::theme::colors::darkOrange;

QWidget* heading(const QString& title, const QString& line, QWidget* parent)
{
    return new SectionHeader(title, line, nullptr, parent);
}

// The page's column and its card grids. Their preferred size is asked only for their parent's own,
// which never uses it (the layout follows the width it is given): their least size answers, so
// their texts are not laid out once more at a width the page never takes.
class SizedByLeast : public QWidget {
public:
    explicit SizedByLeast(QWidget* parent = nullptr) : QWidget(parent) {}
    QSize sizeHint() const override { return minimumSizeHint(); }
};

// The page's column. Whenever what it holds grows taller than the page, the page grows first and
// the column is laid out once, at the new height: laid out at the old one, every part would be
// squeezed, moved and drawn again in the view, then put back once the scroll area grows the page.
class GrowingColumn : public QVBoxLayout {
public:
    explicit GrowingColumn(QWidget* page) : QVBoxLayout(page) {}

    void setGeometry(const QRect& rect) override
    {
        QWidget* page = parentWidget();
        const int needed = hasHeightForWidth() ? totalHeightForWidth(rect.width()) : totalMinimumSize().height();
        if (needed > rect.height() && needed <= page->maximumHeight() && rect == page->rect()) {
            page->resize(rect.width(), needed); // lays the column out again, at the new height
            if (page->height() == needed)
                return;
        }
        QVBoxLayout::setGeometry(rect);
    }
};

// Runs `job` once, below the priority of drawing requests: after the picture pending now is drawn
// (unless `context` goes first).
class AfterPendingPicture : public QObject {
public:
    AfterPendingPicture(QObject* context, std::function<void()> job) : QObject(context), m_job(std::move(job))
    {
        QCoreApplication::postEvent(this, new QEvent(QEvent::User), Qt::LowEventPriority - 1);
    }

protected:
    bool event(QEvent* event) override
    {
        if (event->type() != QEvent::User)
            return QObject::event(event);
        const std::function<void()> job = std::move(m_job);
        deleteLater();
        job();
        return true;
    }

private:
    std::function<void()> m_job;
};

// The distance from the top of `part` to the bottom of the view of the scroll area around it;
// unbounded outside one.
int roomInView(const QWidget* part)
{
    for (const QWidget* w = part->parentWidget(); w; w = w->parentWidget()) {
        auto* area = qobject_cast<const QScrollArea*>(w);
        if (!area || !area->widget() || !area->widget()->isAncestorOf(part))
            continue;
        return area->viewport()->height() - part->mapTo(area->viewport(), QPoint(0, 0)).y();
    }
    return std::numeric_limits<int>::max();
}

// The last widget that takes focus before `grid` in the keyboard order of its window, if any.
QWidget* focusBefore(QWidget* grid)
{
    for (QWidget* w = grid->previousInFocusChain(); w && w != grid && w != grid->window(); w = w->previousInFocusChain())
        if (w->focusPolicy() != Qt::NoFocus && !grid->isAncestorOf(w))
            return w;
    return nullptr;
}

// Adds the parts [from, to) that `make` builds to `grid`, in order, and, when `room` is bounded,
// stops after the row that reaches past it (at once when it is not above 0); returns where it
// stopped, and adds to `*height` the height of the rows made. Each part follows the one before it
// in the keyboard order, though made later than what stands after the grid.
std::size_t addRows(QWidget* grid, ColumnGridLayout* layout, int (*columnsFor)(int), int gap, std::size_t from,
                    std::size_t to, int room, const std::function<QWidget*(std::size_t)>& make, int* height = nullptr)
{
    if (room <= 0)
        return from;
    const int columns = std::max(1, columnsFor(grid->width()));
    const int width = ColumnGridLayout::cardWidth(grid->width(), columns, gap);
    QWidget* before = layout->count() > 0 ? layout->itemAt(layout->count() - 1)->widget() : focusBefore(grid);
    const bool bounded = room != std::numeric_limits<int>::max();
    int rowHeight = 0;
    std::size_t i = from;
    while (i < to) {
        QWidget* part = make(i);
        layout->addWidget(part);
        if (before && part->focusPolicy() != Qt::NoFocus)
            QWidget::setTabOrder(before, part);
        before = part;
        // Shown at the width the grid gives it: shown at its first size, it would be laid out at
        // that width first, every wrapped text in it with it.
        if (width > 0)
            part->resize(width, part->height());
        if (grid->isVisible())
            part->show();
        ++i;
        if (!bounded)
            continue;
        rowHeight = std::max(rowHeight, part->hasHeightForWidth() ? part->heightForWidth(width) : part->sizeHint().height());
        if (i % columns == 0 || i == to) {
            room -= rowHeight + gap;
            if (height) // the rows and the gaps between them
                *height += rowHeight + (i > static_cast<std::size_t>(columns) ? gap : 0);
            rowHeight = 0;
            if (room <= 0)
                break;
        }
    }
    return i;
}

// Fills `grid` with `count` parts: the rows that show in the first picture for it, the others
// right after it.
void fillInRows(QWidget* grid, ColumnGridLayout* layout, int (*columnsFor)(int), int gap, std::size_t count,
                std::function<QWidget*(std::size_t)> make, std::shared_ptr<FirstView> view)
{
    buildWhenShown(grid, [grid, layout, columnsFor, gap, count, make = std::move(make), view] {
        const int inView = roomInView(grid);
        const int room = inView == std::numeric_limits<int>::max() ? inView : inView - view->added;
        const std::size_t made = addRows(grid, layout, columnsFor, gap, 0, count, room, make, &view->added);
        if (made < count)
            new AfterPendingPicture(grid, [grid, layout, columnsFor, gap, made, count, make] {
                addRows(grid, layout, columnsFor, gap, made, count, std::numeric_limits<int>::max(), make);
            });
    });
}

} // namespace

DashboardPage::DashboardPage(const PageContext& context, QWidget* parent) : Page(context, parent)
{
    setObjectName(QStringLiteral("dashboardPage"));
    watch(container().read(authControllerProvider));
    watch(container().read(serverCapabilitiesProvider));
    watch(container().read(syncControllerProvider));
    // The desktop's form of the pull-down refresh.
    auto* refresh = new QShortcut(QKeySequence::Refresh, this);
    connect(refresh, &QShortcut::activated, this, [this] { reload(); });
    m_load.start(this, container().read(dashboardRepositoryProvider).fetchDashboard(), [this] { render(); });
    render();
}

void DashboardPage::reload()
{
    m_shownSince.invalidate();
    m_load.start(this, container().read(dashboardRepositoryProvider).fetchDashboard(), [this] { render(); });
    render();
}

void DashboardPage::resizeEvent(QResizeEvent* event)
{
    Page::resizeEvent(event);
    if (!m_load.isDone())
        return;
    // The grids follow their own width; only the compact form needs the page drawn again. Every
    // redraw shows the time it was drawn at, so a resize that keeps the page refreshes the banner.
    if (isCompact(event->size().width()) != m_compact)
        render();
    else if (m_hero)
        m_hero->setUpdated(formatUpdateTime(m_clock()));
}

void DashboardPage::render()
{
    if (m_load.isRunning() || m_load.status() == PendingLoad<DashboardData>::Status::none) {
        m_scroll = nullptr;
        return showLoading(QStringLiteral("جاري تحميل لوحة التحكم..."));
    }
    if (m_load.hasFailed()) {
        m_scroll = nullptr;
        return showError(m_load.error(), [this] { reload(); });
    }
    if (!m_shownSince.isValid()) {
        m_shownSince.start();
        m_analytics.clear(); // a new answer draws its charts afresh (the bars grow again)
    }
    const int scrolled = m_scroll ? m_scroll->verticalScrollBar()->value() : 0;
    // Built inside the page from the start: a finished tree moved under a new parent has its
    // font, palette and style worked out again, widget by widget, at every level it moves.
    auto* body = new SizedByLeast;
    // It paints nothing of its own: grown by the rows made after the first picture, it leaves what
    // is in the view as drawn.
    body->setAttribute(Qt::WA_StaticContents);
    m_scroll = makeScrollPage(body, this);
    // Scrolled down, the reader stays at the same place only if the whole column is there at once.
    buildContent(body, *m_load.value(), scrolled == 0);
    if (scrolled == 0) {
        // The first layout is made before the cards below the links: with the bar shown from it,
        // the column keeps its width when they come, instead of being laid out again for the
        // first picture. Right after it the bar shows only when the column needs it.
        m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        QPointer<QScrollArea> scroll = m_scroll;
        new AfterPendingPicture(m_scroll, [scroll] {
            if (scroll)
                scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        });
    }
    setBody(m_scroll);
    // Laid out now, the grids filled in above stand in their places in the next picture.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    m_scroll->verticalScrollBar()->setValue(scrolled);
}

void DashboardPage::buildContent(QWidget* body, const DashboardData& data, bool partsWhenShown)
{
    m_compact = isCompact(width());
    // Scrolled down, the reader stays at the same place only if the grids are whole at once.
    const auto firstView = partsWhenShown ? std::make_shared<FirstView>() : nullptr;
    const auto& session = container().read(authControllerProvider).state();
    const AppUser* user = session.user ? &*session.user : nullptr;
    const OfflineSyncState& sync = container().read(syncControllerProvider).state();
    const ServerCapabilitiesState& probe = container().read(serverCapabilitiesProvider).state();

    body->setObjectName(QStringLiteral("dashboardBody"));
    auto* column = new GrowingColumn(body);
    const int side = m_compact ? 12 : 20;
    column->setContentsMargins(side, side, side, 24);
    column->setSpacing(18);

    m_hero = new DashboardHero(displayName(data.companyName, user), data.role, formatUpdateTime(m_clock()),
                               buildHighlights(data.cards), m_compact, body);
    column->addWidget(m_hero);
    // The same answer keeps its charts across redraws: adding them here takes them out of the old body.
    if (!m_analytics)
        m_analytics = new VisualAnalyticsSection(buildComparisonData(data.cards), buildLiquidityData(data.cards),
                                                 m_shownSince, body);
    column->addWidget(m_analytics);
    if (sync.hasOperations())
        column->addWidget(syncNotice(sync.conflictCount(), body));
    // Only a finished probe can tell an older server; while it runs, or when it failed, nothing shows.
    if (probe.phase == ServerCapabilitiesState::Phase::value && probe.value && probe.value->isPartial)
        column->addWidget(olderServerNotice(body));
    column->addWidget(heading(QStringLiteral("وصول سريع"), QStringLiteral("اختصارات لأهم الوحدات الإضافية داخل النظام."), body));
    column->addWidget(quickLinkGrid(m_compact, firstView, body));
    column->addWidget(heading(QStringLiteral("تفاصيل المؤشرات"), QStringLiteral("كل بطاقة تشرح الرقم ومعناه داخل النظام."), body));
    column->addWidget(metricGrid(data, m_compact, firstView, body));
    column->addStretch(1);
}

QWidget* DashboardPage::syncNotice(int conflicts, QWidget* parent)
{
    const SyncNotice notice = dashboard::syncNotice(conflicts);
    auto* holder = new QWidget;
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(14);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    auto* title = makeLabel(notice.title, theme::TextRole::titleSmall, 700);
    title->setObjectName(QStringLiteral("syncNoticeTitle"));
    texts->addWidget(title);
    texts->addWidget(makeLabel(notice.body, theme::TextRole::bodySmall, 400, QColor::fromRgba(theme::colors::muted)));
    row->addLayout(texts, 1);
    auto* open = makeOutlinedButton(QStringLiteral("فتح المزامنة"));
    open->setObjectName(QStringLiteral("openSyncButton"));
    open->setStyleSheet(QStringLiteral("QPushButton#openSyncButton { background: %1; }")
                            .arg(theme::cssColor(theme::withOpacity(theme::colors::brand, 0.10))));
    connect(open, &QPushButton::clicked, this, [this] { navigator().push(QStringLiteral("/sync")); });
    row->addWidget(open, 0, Qt::AlignVCenter);
    auto* card = new SectionCard(holder, parent);
    card->setObjectName(QStringLiteral("syncNotice"));
    return card;
}

QWidget* DashboardPage::olderServerNotice(QWidget* parent)
{
    auto* holder = new QWidget;
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    auto* icon = new QLabel;
    icon->setPixmap(makeIcon(IconKind::info, QColor::fromRgba(kDarkOrange)).pixmap(QSize(24, 24), devicePixelRatioF()));
    row->addWidget(icon, 0, Qt::AlignTop);
    row->addWidget(makeLabel(QStringLiteral("الخادم يعمل بنسخة أقدم من mobile-api. بعض الوحدات مخفية مؤقتًا حتى يتم تحديث ملفات السيرفر."),
                             theme::TextRole::bodyMedium, 500),
                   1);
    auto* card = new SectionCard(holder, parent);
    card->setObjectName(QStringLiteral("olderServerNotice"));
    return card;
}

QWidget* DashboardPage::quickLinkGrid(bool compact, const std::shared_ptr<FirstView>& firstView, QWidget* parent)
{
    const auto& session = container().read(authControllerProvider).state();
    const AppUser* user = session.user ? &*session.user : nullptr;
    const OfflineSyncState& sync = container().read(syncControllerProvider).state();
    const ServerCapabilitiesState& probe = container().read(serverCapabilitiesProvider).state();
    // Until the probe answers, and when it failed, every module counts as present.
    const ServerCapabilities modules =
        probe.phase == ServerCapabilitiesState::Phase::value && probe.value ? *probe.value : ServerCapabilities::full();

    auto* grid = new SizedByLeast(parent);
    grid->setObjectName(QStringLiteral("quickLinks"));
    auto* layout = new ColumnGridLayout(linkColumns, grid, linkGap);
    const auto links = std::make_shared<const std::vector<QuickLink>>(
        quickLinks(user, modules, static_cast<int>(sync.operations.size()), sync.conflictCount()));
    const auto make = [this, grid, links, compact](std::size_t i) -> QWidget* {
        const QuickLink& link = (*links)[i];
        auto* tile = new QuickLinkTile(link, compact, grid);
        connect(tile, &QPushButton::clicked, this, [this, link] {
            const auto& now = container().read(authControllerProvider).state();
            navigator().push(quickLinkTarget(link, now.user ? &*now.user : nullptr));
        });
        return tile;
    };
    if (!firstView)
        addRows(grid, layout, linkColumns, linkGap, 0, links->size(), std::numeric_limits<int>::max(), make);
    else // as the explained cards: the rows of tiles in the first view for the first picture
        fillInRows(grid, layout, linkColumns, linkGap, links->size(), make, firstView);
    return grid;
}

QWidget* DashboardPage::metricGrid(const DashboardData& data, bool compact, const std::shared_ptr<FirstView>& firstView,
                                   QWidget* parent)
{
    auto* grid = new SizedByLeast(parent);
    grid->setObjectName(QStringLiteral("metricGrid"));
    auto* layout = new ColumnGridLayout(metricColumns, grid, metricGap);
    const auto metrics = std::make_shared<const std::vector<DashboardMetric>>(buildMetrics(data.cards));
    const auto make = [grid, metrics, compact](std::size_t i) -> QWidget* {
        return new MetricCard((*metrics)[i], compact, grid);
    };
    if (!firstView) {
        addRows(grid, layout, metricColumns, metricGap, 0, metrics->size(), std::numeric_limits<int>::max(), make);
        return grid;
    }
    // The explained cards stand below the links, as a rule out of the first view.
    fillInRows(grid, layout, metricColumns, metricGap, metrics->size(), make, firstView);
    return grid;
}
