#include "features/dashboard/presentation/dashboard_page.h"
#include "shared/theme/accent_colors.h"

#include "features/auth/auth_controller.h"
#include "features/dashboard/dashboard_repository.h"
#include "features/dashboard/presentation/dashboard_chart_views.h"
#include "features/dashboard/presentation/dashboard_charts.h"
#include "features/dashboard/presentation/dashboard_summary.h"
#include "features/dashboard/presentation/dashboard_views.h"
#include "shared/server/server_capabilities.h"
#include "shared/sync/sync_controller.h"
#include "shared/theme/app_theme.h"
#include "shared/theme/icons.h"
#include "shared/widgets/column_grid_layout.h"
#include "shared/widgets/controls.h"
#include "shared/widgets/states/section_card.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QShortcut>
#include <QVBoxLayout>

using namespace kavo;
using namespace kavo::dashboard;

namespace {

constexpr QRgb kDarkOrange = kavo::theme::colors::darkOrange;

QWidget* heading(const QString& title, const QString& line)
{
    return new SectionHeader(title, line);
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
    if (m_load.isRunning() || m_load.status() == PendingLoad<DashboardData>::Status::none)
        return showLoading(QStringLiteral("جاري تحميل لوحة التحكم..."));
    if (m_load.hasFailed())
        return showError(m_load.error(), [this] { reload(); });
    if (!m_shownSince.isValid()) {
        m_shownSince.start();
        m_analytics.clear(); // a new answer draws its charts afresh (the bars grow again)
    }
    setScrollingBody(buildContent(*m_load.value()));
}

QWidget* DashboardPage::buildContent(const DashboardData& data)
{
    m_compact = isCompact(width());
    const auto& session = container().read(authControllerProvider).state();
    const AppUser* user = session.user ? &*session.user : nullptr;
    const OfflineSyncState& sync = container().read(syncControllerProvider).state();
    const ServerCapabilitiesState& probe = container().read(serverCapabilitiesProvider).state();

    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("dashboardBody"));
    auto* column = new QVBoxLayout(body);
    const int side = m_compact ? 12 : 20;
    column->setContentsMargins(side, side, side, 24);
    column->setSpacing(18);

    m_hero = new DashboardHero(displayName(data.companyName, user), data.role, formatUpdateTime(m_clock()),
                               buildHighlights(data.cards), m_compact);
    column->addWidget(m_hero);
    // The same answer keeps its charts across redraws: adding them here takes them out of the old body.
    if (!m_analytics)
        m_analytics = new VisualAnalyticsSection(buildComparisonData(data.cards), buildLiquidityData(data.cards),
                                                 m_shownSince);
    column->addWidget(m_analytics);
    if (sync.hasOperations())
        column->addWidget(syncNotice(sync.conflictCount()));
    // Only a finished probe can tell an older server; while it runs, or when it failed, nothing shows.
    if (probe.phase == ServerCapabilitiesState::Phase::value && probe.value && probe.value->isPartial)
        column->addWidget(olderServerNotice());
    column->addWidget(heading(QStringLiteral("وصول سريع"), QStringLiteral("اختصارات لأهم الوحدات الإضافية داخل النظام.")));
    column->addWidget(quickLinkGrid(m_compact));
    column->addWidget(heading(QStringLiteral("تفاصيل المؤشرات"), QStringLiteral("كل بطاقة تشرح الرقم ومعناه داخل النظام.")));
    column->addWidget(metricGrid(data, m_compact));
    column->addStretch(1);
    return body;
}

QWidget* DashboardPage::syncNotice(int conflicts)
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
    auto* card = new SectionCard(holder);
    card->setObjectName(QStringLiteral("syncNotice"));
    return card;
}

QWidget* DashboardPage::olderServerNotice()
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
    auto* card = new SectionCard(holder);
    card->setObjectName(QStringLiteral("olderServerNotice"));
    return card;
}

QWidget* DashboardPage::quickLinkGrid(bool compact)
{
    const auto& session = container().read(authControllerProvider).state();
    const AppUser* user = session.user ? &*session.user : nullptr;
    const OfflineSyncState& sync = container().read(syncControllerProvider).state();
    const ServerCapabilitiesState& probe = container().read(serverCapabilitiesProvider).state();
    // Until the probe answers, and when it failed, every module counts as present.
    const ServerCapabilities modules =
        probe.phase == ServerCapabilitiesState::Phase::value && probe.value ? *probe.value : ServerCapabilities::full();

    auto* grid = new QWidget;
    grid->setObjectName(QStringLiteral("quickLinks"));
    auto* layout = new ColumnGridLayout(linkColumns, grid, linkGap);
    for (const QuickLink& link : quickLinks(user, modules, static_cast<int>(sync.operations.size()), sync.conflictCount())) {
        auto* tile = new QuickLinkTile(link, compact);
        connect(tile, &QPushButton::clicked, this, [this, link] {
            const auto& now = container().read(authControllerProvider).state();
            navigator().push(quickLinkTarget(link, now.user ? &*now.user : nullptr));
        });
        layout->addWidget(tile);
    }
    return grid;
}

QWidget* DashboardPage::metricGrid(const DashboardData& data, bool compact)
{
    auto* grid = new QWidget;
    grid->setObjectName(QStringLiteral("metricGrid"));
    auto* layout = new ColumnGridLayout(metricColumns, grid, metricGap);
    for (const DashboardMetric& metric : buildMetrics(data.cards))
        layout->addWidget(new MetricCard(metric, compact));
    return grid;
}
