/*
 * Draws one period's report figures from a single asynchronous fetch. The two date strings are the
 * shared state: the filter fields write them, and reload() passes them to the repository. Each
 * reload draws at once and again when the load ends, so render() chooses between loading, error
 * and content from the load's state alone. The overview model supplies the figures, texts, colours
 * and lists, and the code here turns them into widgets.
 */
#include "features/reports/presentation/reports_page.h"

#include "features/reports/presentation/report_filters.h"
#include "features/reports/presentation/report_widgets.h"
#include "features/reports/presentation/reports_overview_model.h"
#include "features/reports/reports_repository.h"
#include "shared/theme/app_theme.h"
#include "shared/theme/accent_colors.h"
#include "shared/widgets/column_grid_layout.h"
#include "shared/widgets/card_parts.h"
#include "shared/widgets/controls.h"
#include "shared/widgets/flow_layout.h"
#include "shared/widgets/formatters.h"
#include "shared/widgets/states/page_intro_card.h"
#include "shared/widgets/states/progress_insight_card.h"
#include "shared/widgets/states/section_card.h"
#include "shared/widgets/states/state_views.h"
#include "shared/widgets/two_card_row.h"

#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QVBoxLayout>

using namespace kavo;
using namespace kavo::reports;
using namespace Qt::StringLiterals;
namespace colors = kavo::theme::colors;

namespace {

// Several values share an icon: pointOfSale and receipt both give receipt, cart and shipping both
// give cart, and the two chart values give dashboard.
IconKind linkIcon(ReportLinkIcon icon)
{
    switch (icon) {
    case ReportLinkIcon::pointOfSale: return IconKind::receipt;
    case ReportLinkIcon::cart: return IconKind::cart;
    case ReportLinkIcon::receipt: return IconKind::receipt;
    case ReportLinkIcon::inventory: return IconKind::inventory;
    case ReportLinkIcon::groups: return IconKind::people;
    case ReportLinkIcon::shipping: return IconKind::cart;
    case ReportLinkIcon::trendingUp: return IconKind::dashboard;
    case ReportLinkIcon::lineChart: return IconKind::dashboard;
    }
    // Reached only by a value outside the enum. The switch has no default, so a compiler that
    // warns about unhandled enumerators can point out a newly added one.
    return IconKind::info;
}

// One tile of a grid: label in grey over the value in large bold type in the tile's colour.
QWidget* metricTile(const MetricTileData& data)
{
    QFrame* card = outlinedCard(kavo::theme::color(data.color), 0.14);
    card->setAccessibleName(data.label);
    auto* layout = makeCardColumn(card, 6);
    layout->setContentsMargins(14, 12, 14, 12);
    layout->addWidget(makeLabel(data.label, theme::TextRole::labelMedium, 600, kavo::theme::color(colors::muted)));
    layout->addWidget(makeLabel(data.value, theme::TextRole::titleLarge, 800, kavo::theme::color(data.color)));
    return card;
}

// The position is counted from 1. The same colour serves the number, its square at a tenth of the
// opacity, and the badges.
QWidget* rankRow(const ReportRankItem& item, int position, QRgb color)
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    QLabel* place = makeLabel(formatCompactNumber(position), theme::TextRole::titleSmall, 800, kavo::theme::color(color));
    place->setFixedSize(40, 40);
    place->setAlignment(Qt::AlignCenter);
    place->setStyleSheet(u"background: %1; border-radius: 12px;"_s.arg(theme::cssColor(theme::withOpacity(color, 0.1))));
    // Pinned to the top, so the square stays level with the name when the badges make the row
    // taller.
    layout->addWidget(place, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(6);
    texts->addWidget(makeLabel(item.name, theme::TextRole::titleSmall, 700));
    texts->addWidget(makeBadgeRow(rankBadges(item, color)));
    layout->addLayout(texts, 1);
    row->setAccessibleName(item.name);
    return row;
}

// An empty list still gets its card and header, with a notice in place of the rows.
QWidget* rankSection(const RankSectionData& section)
{
    auto* holder = new QWidget;
    auto* layout = makeCardColumn(holder);
    layout->addWidget(new SectionHeader(section.title, section.subtitle));
    if (section.items.isEmpty())
        layout->addWidget(new EmptyView(u"لا توجد بيانات كافية لهذه القائمة."_s));
    for (qsizetype i = 0; i < section.items.size(); ++i) {
        // The divider comes before each row but the first: three items get two dividers, and none
        // trails after the last.
        if (i > 0)
            layout->addWidget(makeDivider());
        layout->addWidget(rankRow(section.items[i], static_cast<int>(i + 1), section.color));
    }
    return new SectionCard(holder);
}

} // namespace

ReportsPage::ReportsPage(const PageContext& context, QWidget* parent) : Page(context, parent)
{
    setObjectName(u"reportsPage"_s);
    // Both dates must be set before the reload() at the end, which sends them; an empty date would
    // be left out of the first query.
    const auto period = monthPeriod(QDate::currentDate());
    m_dateFrom = period.first;
    m_dateTo = period.second;
    // The desktop's stand-in for the pull-down gesture.
    auto* refresh = new QShortcut(QKeySequence::Refresh, this);
    connect(refresh, &QShortcut::activated, this, [this] { reload(); });
    reload();
}

// Only the copies sent are trimmed, so the fields keep their text as typed. A date of two spaces
// is trimmed to an empty string, which the repository leaves out of the query.
void ReportsPage::reload()
{
    auto& reports = container().read(reportsRepositoryProvider);
    m_load.start(this, reports.fetchOverview(m_dateFrom.trimmed(), m_dateTo.trimmed()), [this] { render(); });
    // Drawn here as well as from the callback, so that the page need not wait for the answer
    // before it changes.
    render();
}

void ReportsPage::render()
{
    // Tested first, so that during a reload neither an error nor a value left in the load is
    // drawn.
    if (m_load.isRunning())
        return showLoading(u"جاري تحميل التقارير..."_s);
    // A load that ended without a value is treated as failed too, so the dereference below has
    // something to read.
    if (m_load.hasFailed() || !m_load.value())
        return showError(m_load.error(), [this] { reload(); });
    // The content is built anew for each successful load. The typed dates survive this because
    // they live in the page's members, not in the fields.
    setBody(makeScrollPage(buildContent(*m_load.value())));
}

QWidget* ReportsPage::buildContent(const ReportsOverviewEntity& overview)
{
    // Computed once for both the insight and the period badges, so the two cannot disagree.
    const OverviewFigures figures = overviewFigures(overview);
    auto* body = new QWidget;
    auto* layout = makeCardColumn(body, 16);
    layout->setContentsMargins(20, 20, 20, 24);

    // The period the server reports, not the typed one.
    layout->addWidget(new PageIntroCard(u"التقارير"_s,
                                        u"مركز تحليلي موحّد يجمّع البيع والشراء والمصروفات والذمم في شاشة واحدة."_s,
                                        IconKind::dashboard,
                                        {{u"من"_s, overview.filters.dateFrom}, {u"إلى"_s, overview.filters.dateTo}},
                                        nullptr, kavo::theme::color(colors::reportsNavy), kavo::theme::color(colors::slate)));

    // The text, the progress and the colour all come from the same ratio: 0.756 reads as 76٪ and
    // fills the bar to 0.756.
    auto* insight = new ProgressInsightCard(u"قوة التحصيل"_s, collectionValueText(figures.collectionRatio),
                                            figures.collectionRatio, collectionCaption(figures), IconKind::receipt,
                                            kavo::theme::color(collectionColor(figures.collectionRatio)));
    insight->setObjectName(u"collectionInsight"_s);
    auto* summary = new QWidget;
    auto* summaryLayout = makeCardColumn(summary);
    summaryLayout->addWidget(new SectionHeader(u"ملخص الفترة"_s,
                                               u"نظرة سريعة على اتجاه الربحية والمصروفات خلال الفترة الحالية."_s));
    summaryLayout->addWidget(makeBadgeRow(periodBadges(figures), 10));
    // Takes up spare height, so the header and badges stay together at the top when the card is
    // taller than they need.
    summaryLayout->addStretch(1);
    layout->addWidget(new TwoCardRow(insight, new SectionCard(summary)));

    layout->addWidget(buildFilterCard());
    layout->addWidget(buildLinks());

    for (const MetricGrid& grid : metricGrids(overview)) {
        layout->addWidget(new SectionHeader(grid.title, grid.subtitle));
        auto* tiles = new QWidget;
        // The rule is passed as a function, not a number, so the column count can follow the
        // width: at 750 it gives 2, and four tiles stand in two rows.
        auto* tilesLayout = new ColumnGridLayout(gridTilesPerRow, tiles);
        for (const MetricTileData& tile : grid.tiles)
            tilesLayout->addWidget(metricTile(tile));
        layout->addWidget(tiles);
    }
    for (const RankSectionData& section : rankSections(overview))
        layout->addWidget(rankSection(section));
    layout->addStretch(1);
    return body;
}

// Runs again with each content build, and seeds the fields from the members, so the last typed
// period reappears after a reload.
QWidget* ReportsPage::buildFilterCard()
{
    auto* holder = new QWidget;
    auto* layout = makeCardColumn(holder);
    layout->addWidget(new SectionHeader(u"فلاتر التقرير"_s, u"حدد الفترة الزمنية ثم حدّث المؤشرات والملخصات المعروضة."_s));
    // The pointer to member lets one lambda serve both dates: it names the string that fills the
    // field and that each change is written back to.
    auto field = [this](QString ReportsPage::*text) {
        QLineEdit* edit = makeLineEdit();
        // Set before the connection below, so that filling the field does not call the handler.
        edit->setText(this->*text);
        // Typing loads nothing; the button, F5 and the retry read the text as it stands, however it
        // was set (typed, pasted, or by a screen reader).
        connect(edit, &QLineEdit::textChanged, this, [this, text](const QString& value) { this->*text = value; });
        return edit;
    };
    layout->addWidget(captionedField(u"من تاريخ"_s, field(&ReportsPage::m_dateFrom)));
    layout->addWidget(captionedField(u"إلى تاريخ"_s, field(&ReportsPage::m_dateTo)));
    QPushButton* update = makeFilledButton(u"تحديث التقارير"_s);
    update->setIcon(makeIcon(IconKind::search, theme::color(theme::colors::onBrand)));
    // The click need not read the fields, since each change has already been stored in the
    // members.
    connect(update, &QPushButton::clicked, this, [this] { reload(); });
    layout->addWidget(update);
    return new SectionCard(holder);
}

QWidget* ReportsPage::buildLinks()
{
    auto* holder = new QWidget;
    auto* layout = makeCardColumn(holder);
    layout->addWidget(new SectionHeader(u"التقارير التفصيلية"_s,
                                        u"انتقل إلى تقرير متخصص لعرض الجداول التفصيلية والفرز والتحليل الكامل."_s));
    auto* cards = new QWidget;
    auto* grid = new ColumnGridLayout(linkCardsPerRow, cards);
    for (const ReportLink& link : reportLinks()) {
        auto* card = new LinkCard(link.label, linkIcon(link.icon), kavo::theme::color(link.color));
        // The click handler outlives this loop, so it keeps its own copy of the route instead of a
        // reference to the loop's item.
        const QString route = link.route;
        connect(card, &QPushButton::clicked, this, [this, route] { navigator().push(route); });
        grid->addWidget(card);
    }
    layout->addWidget(cards);
    return holder;
}
