/*
 * Shows one detailed report with its filters, metric cards and tables. The filter options (m_meta)
 * and the report (m_detail) load separately, and both end in render, which redraws the body from
 * whatever state the two are in. m_filters survives the redraws: the controls write straight into
 * it, and reload builds the next query from it. A choice in a filter list redraws just the
 * summary, through m_summaryHost, until the user asks for an update.
 */
#include "features/reports/presentation/report_details_page.h"

#include "features/reports/presentation/report_view_model.h"
#include "features/reports/presentation/report_widgets.h"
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

#include <QComboBox>
#include <QDate>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace kavo;
using namespace kavo::reports;
using namespace Qt::StringLiterals;
namespace colors = kavo::theme::colors;

namespace {

// Tables with more rows than this keep the height of 14 and scroll inside.
constexpr int kVisibleTableRows = 14;

QWidget* metricCard(const ReportCard& card, QRgb color)
{
    QFrame* frame = outlinedCard(kavo::theme::color(color), 0.12);
    frame->setAccessibleName(card.title);
    auto* layout = makeCardColumn(frame, 6);
    layout->setContentsMargins(14, 12, 14, 12);
    layout->addWidget(makeLabel(card.title, theme::TextRole::labelMedium, 600, kavo::theme::color(colors::muted)));
    layout->addWidget(makeLabel(card.value, theme::TextRole::titleLarge, 800, kavo::theme::color(colors::ink)));
    // A trend of blanks counts as none, so the card gets no empty badge.
    if (!card.trend.trimmed().isEmpty()) {
        auto* badge = new QWidget;
        auto* flow = new FlowLayout(badge, 8);
        flow->addWidget(new SoftBadge(card.trend, kavo::theme::color(color)));
        layout->addWidget(badge);
    }
    return frame;
}

// A model/view table: its cost does not grow with rows out of sight. It scrolls sideways and
// keeps the reading direction of the page.
QTableView* reportTable(const ReportTable& table, QRgb color)
{
    auto* view = new QTableView;
    view->setObjectName(u"reportTable"_s);
    view->setAccessibleName(table.title);
    // setModel does not take ownership; the model is freed with the view because the view is its
    // parent.
    auto* model = new ReportTableModel(table, view);
    view->setModel(model);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab goes on to what follows the table; the arrows move from cell to cell inside it.
    view->setTabKeyNavigation(false);
    view->setSelectionMode(QAbstractItemView::NoSelection);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    view->verticalHeader()->hide();
    view->verticalHeader()->setDefaultSectionSize(38);
    // Columns take the width of their contents and the last one is not stretched, so a wide table
    // overflows and scrolls sideways instead of squeezing its cells.
    view->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    view->horizontalHeader()->setStretchLastSection(false);
    // AlignLeading follows the layout direction, so headings start at the right in a right-to-left
    // page.
    view->horizontalHeader()->setDefaultAlignment(Qt::AlignVCenter | Qt::AlignLeading);
    view->setWordWrap(false);
    // The arguments fill the placeholders in order: %1 the surface, %2 the hairline used for all
    // the lines, %3 the header tint made from the report's colour, %4 the header text.
    view->setStyleSheet(u"QTableView { background: %1; border: none; gridline-color: %2; }"
                        u"QHeaderView::section { background: %3; color: %4; font-weight: 700; border: none;"
                        u" border-bottom: 1px solid %2; padding: 8px 12px; }"
                        u"QTableView::item { padding: 0 12px; border-bottom: 1px solid %2; }"_s.arg(
                            theme::cssColor(kavo::theme::color(colors::surface)), theme::cssColor(kavo::theme::color(colors::hairline)),
                            theme::cssColor(theme::withOpacity(color, 0.08)), theme::cssColor(kavo::theme::color(colors::ink))));
    // The lines between rows come from the item border in the style sheet, so the view's own grid
    // would double them.
    view->setShowGrid(false);
    const int rows = std::min<int>(static_cast<int>(table.rows.size()), kVisibleTableRows);
    // The 38 must stay equal to the section size set above. Three rows give 40 + 114 + 16 = 170;
    // twenty rows are capped at 14 and give 40 + 532 + 16 = 588.
    view->setFixedHeight(40 + rows * 38 + 16);
    return view;
}

QWidget* reportSection(const ReportTable& table, QRgb color)
{
    auto* holder = new QWidget;
    auto* layout = makeCardColumn(holder);
    layout->addWidget(new SectionHeader(table.title, table.subtitle(), new SoftBadge(table.columnBadge(), kavo::theme::color(color))));
    // An empty table shows its own message, so reportTable is called with at least one row.
    if (table.rows.isEmpty())
        layout->addWidget(new EmptyView(table.emptyMessage));
    else
        layout->addWidget(reportTable(table, color));
    return new SectionCard(holder);
}

} // namespace

ReportDetailsPage::ReportDetailsPage(const PageContext& context, QString key, QWidget* parent)
    : Page(context, parent), m_key(std::move(key)), m_filters(defaultFilterState(QDate::currentDate()))
{
    setObjectName(u"reportDetailsPage"_s);
    auto* refresh = new QShortcut(QKeySequence::Refresh, this);
    connect(refresh, &QShortcut::activated, this, [this] {
        // The shortcut does nothing until the options are in, as render could not show a report
        // before that.
        if (m_meta.isDone())
            reload();
    });
    // Both first loads run side by side; the report is drawn once the options are in.
    loadMeta();
    reload();
}

bool ReportDetailsPage::updateRoute(const kavo::nav::RouteMatch& match)
{
    const QString key = match.param(u"key"_s);
    // The same report again triggers no request, so what is on screen stays.
    if (key == m_key)
        return true;
    // The dates and every choice stay as they stand, also those the new report does not show.
    m_key = key;
    reload();
    return true;
}

void ReportDetailsPage::loadMeta()
{
    // The options do not depend on the report or the filters, so they are loaded at the start and
    // again just on a retry.
    m_meta.start(this, container().read(reportsRepositoryProvider).fetchMeta(), [this] { render(); });
    render();
}

void ReportDetailsPage::reload()
{
    auto& reports = container().read(reportsRepositoryProvider);
    // The query is built from the filters as they stand now. Edits made while the request runs
    // wait for the next reload.
    m_detail.start(this, reports.fetchDetailedReport(m_key, buildReportQuery(m_filters)), [this] { render(); });
    // Called at once as well as on completion, so the loading view replaces the old report while
    // the request runs.
    render();
}

void ReportDetailsPage::resetFilters()
{
    // The period is worked out from today's date at each reset, so a page left open over a month's
    // end gets the new month.
    const auto period = monthPeriod(QDate::currentDate());
    m_filters.dateFrom = period.first;
    m_filters.dateTo = period.second;
    m_filters.clearChoices();
    reload();
}

void ReportDetailsPage::render()
{
    // Cleared before the body is replaced. Without it, refreshSummary could reach into a host that
    // went away with the old body; buildContent sets it again.
    m_summaryHost = nullptr;
    if (m_meta.isRunning())
        return showLoading(u"جاري تحميل فلاتر التقارير..."_s);
    // The options are tested first, since the filter card cannot be built without them. A load
    // that ended without a value is treated like a failure, and the retry repeats this load alone.
    if (m_meta.hasFailed() || !m_meta.value())
        return showError(m_meta.error(), [this] { loadMeta(); });
    if (m_detail.isRunning())
        return showLoading(u"جاري تحميل التقرير..."_s);
    if (m_detail.hasFailed() || !m_detail.value())
        return showError(m_detail.error(), [this] { reload(); });
    // Both values are known to be present here, which makes the dereferences valid.
    setBody(makeScrollPage(buildContent(*m_meta.value(), *m_detail.value())));
}

QWidget* ReportDetailsPage::buildContent(const Json& meta, const Json& report)
{
    const ReportView view = readReportView(report);
    const QRgb color = reportColor(m_key);
    // Kept as a member because refreshSummary also runs later, from a filter choice, when the
    // report is no longer at hand.
    m_cardCount = static_cast<int>(view.cards.size());

    auto* body = new QWidget;
    auto* layout = makeCardColumn(body, 16);
    layout->setContentsMargins(20, 20, 20, 24);

    QToolButton* overview = makeIconButton(IconKind::dashboard, u"ملخص التقارير"_s, theme::color(theme::colors::onBrand));
    connect(overview, &QToolButton::clicked, this, [this] { navigator().go(u"/reports"_s); });
    layout->addWidget(new PageIntroCard(view.title, view.subtitle, IconKind::dashboard,
                                        {{u"من"_s, m_filters.dateFrom.trimmed()},
                                         {u"إلى"_s, m_filters.dateTo.trimmed()},
                                         {u"الأقسام"_s, formatCompactNumber(static_cast<std::int64_t>(view.sections.size()))}},
                                        overview, kavo::theme::color(colors::reportsNavy), kavo::theme::color(colors::slate)));
    layout->addWidget(buildChips());

    auto* summaryHost = new QWidget;
    auto* hostLayout = makeCardColumn(summaryHost, 0);
    Q_UNUSED(hostLayout);
    // The host needs its layout and must be stored before refreshSummary, which finds the layout
    // through this pointer.
    m_summaryHost = summaryHost;
    layout->addWidget(summaryHost);
    refreshSummary();

    layout->addWidget(buildFilterCard(meta));

    if (!view.cards.isEmpty()) {
        auto* cards = new QWidget;
        auto* grid = new ColumnGridLayout(metricCardsPerRow, cards);
        for (const ReportCard& card : view.cards)
            grid->addWidget(metricCard(card, color));
        layout->addWidget(cards);
    }
    if (!view.note.isEmpty()) {
        auto* note = new QWidget;
        auto* noteLayout = makeCardColumn(note);
        noteLayout->addWidget(new SectionHeader(u"ملاحظة تفسيرية"_s, u"توضيح إضافي من الخادم يشرح كيفية قراءة هذا التقرير."_s));
        noteLayout->addWidget(makeLabel(view.note, theme::TextRole::bodyMedium, 0, kavo::theme::color(colors::muted)));
        layout->addWidget(new SectionCard(note));
    }
    for (const ReportTable& table : view.sections)
        layout->addWidget(reportSection(table, color));
    // Takes up the spare height, so a short report stays at the top instead of spreading out.
    layout->addStretch(1);
    return body;
}

QWidget* ReportDetailsPage::buildChips()
{
    auto* holder = new QWidget;
    auto* flow = new FlowLayout(holder, 10);
    for (const QString& key : reportKeys()) {
        QPushButton* chip = makeChip(reportLabel(key));
        chip->setObjectName(u"reportChip"_s);
        // Set before the signal is connected, so marking the current report does not run the
        // handler.
        chip->setChecked(key == m_key);
        // Toggled, not clicked: a screen reader's action on a checkable button only toggles it.
        connect(chip, &QPushButton::toggled, this, [this, chip, key](bool checked) {
            // Switching off the current report's chip is undone, so one chip stays marked. The
            // blocker keeps that correction from sending toggled a second time.
            if (key == m_key) {
                if (!checked) {
                    const QSignalBlocker block(chip);
                    chip->setChecked(true);
                }
                return;
            }
            // Nothing is loaded here: the route change leads to the new key, and the chips are
            // rebuilt when the report is drawn again. The chip being switched off needs no action.
            if (checked)
                navigator().go(u"/reports/"_s + key);
        });
        flow->addWidget(chip);
    }
    return holder;
}

void ReportDetailsPage::refreshSummary()
{
    if (!m_summaryHost)
        return;
    auto* hostLayout = m_summaryHost->layout();
    // takeAt gives up the layout item but leaves its widget alive, so each is freed on its own;
    // deleteLater puts the widget's end off until control is back in the event loop.
    while (QLayoutItem* item = hostLayout->takeAt(0)) {
        if (QWidget* w = item->widget())
            w->deleteLater();
        delete item;
    }
    const QStringList labels = activeFilterLabels(m_filters);
    const int n = static_cast<int>(labels.size());
    const QRgb color = reportColor(m_key);
    // The bar is full at 8 active filters: 4 labels give 0.5, and 10 would give 1.25 but are held
    // at 1.0. The figure beside it still shows the real count.
    auto* insight = new ProgressInsightCard(
        u"الفلاتر المطبقة"_s, formatCompactNumber(n), std::clamp(n / 8.0, 0.0, 1.0),
        u"تقرير "_s + reportLabel(m_key) + u" يعتمد على "_s + formatCompactNumber(m_cardCount) + u" مؤشر رئيسي."_s,
        IconKind::search, kavo::theme::color(color));
    insight->setObjectName(u"filtersInsight"_s);

    auto* summary = new QWidget;
    auto* summaryLayout = makeCardColumn(summary);
    summaryLayout->addWidget(new SectionHeader(u"ملخص القراءة"_s, u"الفترة المختارة والفلاتر النشطة المؤثرة على الأرقام الحالية."_s));
    auto* badges = new QWidget;
    badges->setObjectName(u"activeFilters"_s);
    auto* flow = new FlowLayout(badges, 10);
    // Further labels are counted, not shown.
    for (qsizetype i = 0; i < std::min<qsizetype>(labels.size(), 5); ++i)
        flow->addWidget(new SoftBadge(labels[i], kavo::theme::color(colors::slate)));
    summaryLayout->addWidget(badges);
    summaryLayout->addStretch(1);
    hostLayout->addWidget(new TwoCardRow(insight, new SectionCard(summary)));
}

QWidget* ReportDetailsPage::buildFilterCard(const Json& meta)
{
    auto* holder = new QWidget;
    auto* layout = makeCardColumn(holder);
    layout->addWidget(new SectionHeader(u"فلاتر التقرير"_s, u"عدّل الفترة الزمنية أو نطاق البيانات ثم حدّث المؤشرات والجداول."_s));

    auto* dates = new QWidget;
    auto* datesLayout = new ColumnGridLayout([](int width) { return width >= 620 ? 2 : 1; }, dates);
    // The pointer to member lets one lambda serve both dates. The text is set before the
    // connection, so filling the field does not write back into m_filters.
    auto dateField = [this](QString ReportFilterState::*text, const QString& caption) {
        QLineEdit* edit = makeLineEdit();
        edit->setText(m_filters.*text);
        // Typing changes nothing else on screen until the next redraw; every change of the text
        // counts, also one made by a screen reader or a paste.
        connect(edit, &QLineEdit::textChanged, this, [this, text](const QString& value) { m_filters.*text = value; });
        return captionedField(caption, edit, u"YYYY-MM-DD"_s);
    };
    datesLayout->addWidget(dateField(&ReportFilterState::dateFrom, u"من تاريخ"_s));
    datesLayout->addWidget(dateField(&ReportFilterState::dateTo, u"إلى تاريخ"_s));
    layout->addWidget(dates);

    for (ReportFilter filter : filterOrder()) {
        if (!showsFilter(m_key, filter))
            continue;
        auto* combo = new QComboBox;
        combo->setObjectName(QString::fromLatin1(filterInfo(filter).listKey));
        // Stays -1 when the stored value is not among the options; the list then shows no choice,
        // while m_filters keeps its value.
        int current = -1;
        for (const FilterOption& option : optionsFor(meta, filter)) {
            // The count is read before the item is added, so it is the index the item is about to
            // get: with options a, b, c and b stored, it is 1. Of duplicate values the first one
            // wins.
            if (current < 0 && option.value == m_filters.value(filter))
                current = combo->count();
            combo->addItem(option.label, option.value);
        }
        // Needed for -1 too, because a combo box selects its first entry by itself when items are
        // added to an empty one.
        combo->setCurrentIndex(current);
        // activated reports a user's choice and not the setCurrentIndex above, so drawing the card
        // does not change the filters.
        connect(combo, &QComboBox::activated, this, [this, combo, filter](int index) {
            if (index < 0)
                return;
            m_filters.value(filter) = combo->itemData(index).toString();
            refreshSummary(); // a choice loads nothing until the update
        });
        layout->addWidget(captionedField(filterInfo(filter).label, combo));
    }

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    QPushButton* update = makeFilledButton(u"تحديث التقرير"_s);
    update->setIcon(makeIcon(IconKind::search, theme::color(theme::colors::onBrand)));
    // Sends the dates and choices made since the last load; until this click they live in
    // m_filters alone.
    connect(update, &QPushButton::clicked, this, [this] { reload(); });
    QPushButton* reset = makeOutlinedButton(u"إعادة الضبط"_s);
    reset->setIcon(makeIcon(IconKind::sync, kavo::theme::color(colors::brand)));
    connect(reset, &QPushButton::clicked, this, [this] { resetFilters(); });
    buttons->addWidget(update, 1);
    buttons->addWidget(reset, 1);
    layout->addLayout(buttons);
    return new SectionCard(holder);
}
