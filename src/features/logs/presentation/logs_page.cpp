/*
 * Shows the activity log and lets the user narrow it. m_selection holds what is chosen or typed,
 * and it is the one state that outlives a render: the controls write to it, reload() builds the
 * query from it, and render() builds new controls that are filled from it again. Search, the
 * drop-downs, Enter in a date field, the refresh key and the error view's retry all lead to
 * reload(), which shows the waiting state until m_load calls render() with the answer or the
 * failure.
 */
#include "features/logs/presentation/logs_page.h"

#include "shared/theme/app_theme.h"
#include "shared/theme/accent_colors.h"
#include "shared/widgets/accessible_text.h"
#include "shared/widgets/card_parts.h"
#include "shared/widgets/controls.h"
#include "shared/widgets/floating_label.h"
#include "shared/widgets/flow_layout.h"
#include "shared/widgets/formatters.h"
#include "shared/widgets/icon_tile.h"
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
#include <QScrollArea>
#include <QShortcut>
#include <QVBoxLayout>

using namespace kavo;
using namespace kavo::logs;
using namespace Qt::StringLiterals;
namespace colors = kavo::theme::colors;

namespace {

// The switch has no default label, so a compiler that checks enum switches can point at an icon
// added later without a case. Edited entries fall through to the pencil-type icon returned at the
// end.
IconKind iconFor(LogActionIcon icon)
{
    switch (icon) {
    case LogActionIcon::deletion: return IconKind::close;
    case LogActionIcon::added: return IconKind::add;
    case LogActionIcon::signIn: return IconKind::account;
    case LogActionIcon::edited: break;
    }
    return IconKind::edit;
}

// One entry: a white card bordered in the action's colour; its title is its accessible name.
QWidget* logCard(const AuditLogEntity& entry)
{
    const QColor color = kavo::theme::color(actionColor(entry.action));
    auto* card = new QFrame;
    // The name has to match the selector in the style sheet below. The selector keeps background
    // and border on this frame; without it they would spread to the labels and boxes inside the
    // card.
    card->setObjectName(u"logCard"_s);
    card->setStyleSheet(u"QFrame#logCard { background: %1; border: 1px solid %2; border-radius: 18px; }"_s.arg(
        theme::cssColor(kavo::theme::color(colors::surface)), theme::cssColor(theme::withOpacity(actionColor(entry.action), 0.35))));
    card->setAccessibleName(entryTitle(entry));
    auto* layout = makeCardColumn(card, 10);
    layout->setContentsMargins(16, 14, 16, 14);

    auto* head = new QHBoxLayout;
    head->setSpacing(12);
    head->addWidget(new IconTile(iconFor(actionIcon(entry.action)), color, theme::withOpacity(actionColor(entry.action), 0.1), 40));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    texts->addWidget(makeLabel(entryTitle(entry), theme::TextRole::titleSmall, 700));
    texts->addWidget(makeLabel(entrySubtitle(entry), theme::TextRole::bodySmall, 0, kavo::theme::color(colors::muted)));
    head->addLayout(texts, 1);
    head->addWidget(new SoftBadge(entry.userName, color), 0, Qt::AlignTop);
    layout->addLayout(head);

    // One tinted box per detail line; an entry without details ends at its head row. The action's
    // colour is used at falling strength: 0.35 for the border, 0.1 behind the icon, 0.06 here.
    for (const QString& line : entryDetailLines(entry)) {
        auto* box = new QFrame;
        box->setObjectName(u"logDetail"_s);
        box->setStyleSheet(u"QFrame#logDetail { background: %1; border-radius: 12px; }"_s.arg(
            theme::cssColor(theme::withOpacity(actionColor(entry.action), 0.06))));
        auto* boxLayout = makeCardColumn(box);
        boxLayout->setContentsMargins(12, 8, 12, 8);
        boxLayout->addWidget(makeLabel(line, theme::TextRole::bodySmall));
        layout->addWidget(box);
    }
    describeByContent(card);
    return card;
}

// A caption above a control of fixed width; the caption names the control.
QWidget* labelledControl(const QString& label, QWidget* control, int width)
{
    // The fixed width is set on the holder, so caption and control share it and the flow layout
    // wraps them as one piece.
    auto* holder = new QWidget;
    holder->setFixedWidth(width);
    auto* layout = makeCardColumn(holder, 6);
    QLabel* caption = makeLabel(label, theme::TextRole::labelMedium, 600, kavo::theme::color(colors::muted));
    addCaptionedField(layout, caption, control);
    return holder;
}

} // namespace

// The first request starts here, so the page opens in its waiting state. The empty selection of a
// new page asks for every user, with empty texts for the other filters.
LogsPage::LogsPage(const PageContext& context, QWidget* parent) : Page(context, parent)
{
    setObjectName(u"logsPage"_s);
    // The desktop's stand-in for the pull-down gesture.
    auto* refresh = new QShortcut(QKeySequence::Refresh, this);
    connect(refresh, &QShortcut::activated, this, [this] { reload(); });
    reload();
}

// The query is a copy of the selection at this moment: what is typed while the request runs stays
// in m_selection but counts only from the next reload(). The render() at the end puts up the
// waiting state; the one in the callback shows the outcome.
void LogsPage::reload()
{
    auto& logs = container().read(logsRepositoryProvider);
    m_load.start(this, logs.fetchLogs(buildLogsQuery(m_selection)), [this] { render(); });
    render();
}

void LogsPage::render()
{
    // Tested first, so that a retry after a failure shows the waiting view and not the old error.
    if (m_load.isRunning())
        return showLoading(u"جاري تحميل السجل..."_s);
    // A missing value is treated as a failure too, because it is dereferenced below.
    if (m_load.hasFailed() || !m_load.value())
        return showError(m_load.error(), [this] { reload(); });
    setBody(makeScrollPage(buildContent(*m_load.value())));
}

// Builds the whole page anew from one answer. The counters, the filter options and the entries
// come from that answer, the chosen values from m_selection.
QWidget* LogsPage::buildContent(const LogsListResult& result)
{
    const LogsSummaryEntity& s = result.summary;
    auto* body = new QWidget;
    auto* layout = makeCardColumn(body, 16);
    layout->setContentsMargins(20, 20, 20, 24);

    layout->addWidget(new PageIntroCard(u"سجل النشاط"_s, u"مراجعة عمليات الإنشاء والتعديل والحذف ودخول المستخدمين داخل النظام."_s,
                                        IconKind::info,
                                        {{u"إجمالي السجلات"_s, formatCompactNumber(s.totalLogs)},
                                         {u"إنشاء"_s, formatCompactNumber(s.createCount)},
                                         {u"تحديث"_s, formatCompactNumber(s.updateCount)}},
                                        nullptr, kavo::theme::color(colors::dusk), kavo::theme::color(colors::duskLight)));
    layout->addWidget(buildSummary(s));

    // This handler stores the text before it reloads, since reload() reads m_selection and not the
    // field.
    auto* search = new SearchField(u"ابحث في التفاصيل أو المستخدم"_s, [this](const QString& text) {
        m_selection.search = text;
        reload();
    });
    // Puts the stored text back into the new field; it comes before the connection below, so that
    // handler does not run for it.
    search->setText(m_selection.search);
    search->setAccessibleName(u"ابحث في التفاصيل أو المستخدم"_s);
    // Follows every change of the text, not only typed ones: a screen reader or a paste sets it too.
    connect(search, &QLineEdit::textChanged, this, [this](const QString& text) { m_selection.search = text; });
    layout->addWidget(search);

    layout->addWidget(buildFilters(result.filters));

    // An empty answer replaces only the cards: search and filters stay above, so the user can
    // widen the selection again.
    if (result.items.isEmpty()) {
        layout->addWidget(new SectionCard(new EmptyView(u"لا توجد سجلات مطابقة لخيارات التصفية الحالية."_s)));
    } else {
        for (const AuditLogEntity& entry : result.items)
            layout->addWidget(logCard(entry));
    }
    layout->addStretch(1);
    return body;
}

// Sets the share of updates beside the counts of deletions, creations and updates. The bar takes a
// fraction, so 30 updates among 120 entries fill it to 0.25.
QWidget* LogsPage::buildSummary(const LogsSummaryEntity& s)
{
    auto* insight = new ProgressInsightCard(
        u"حجم التحديثات"_s, formatCompactNumber(s.updateCount) + u" سجل"_s, updateShare(s),
        u"من إجمالي "_s + formatCompactNumber(s.totalLogs) + u" عملية مرصودة"_s, IconKind::sync, kavo::theme::color(colors::slate));
    insight->setObjectName(u"updatesInsight"_s);

    auto* summary = new QWidget;
    auto* summaryLayout = makeCardColumn(summary);
    summaryLayout->addWidget(new SectionHeader(u"ملخص السجل"_s,
                                               u"نظرة سريعة على أكثر أنواع العمليات تسجيلًا في الفترة الحالية."_s));
    auto* badges = new QWidget;
    auto* flow = new FlowLayout(badges, 10);
    flow->addWidget(new SoftBadge(u"حذف "_s + formatCompactNumber(s.deleteCount), kavo::theme::color(colors::danger)));
    flow->addWidget(new SoftBadge(u"إنشاء "_s + formatCompactNumber(s.createCount), kavo::theme::color(colors::settled)));
    flow->addWidget(new SoftBadge(u"تحديث "_s + formatCompactNumber(s.updateCount), kavo::theme::color(colors::slate)));
    summaryLayout->addWidget(badges);
    // Takes up spare height, so that header and badges stay at the top when the card is stretched.
    summaryLayout->addStretch(1);
    return new TwoCardRow(insight, new SectionCard(summary));
}

// The drop-downs reload as soon as an option is picked; the date fields only store their text
// until Enter is pressed or another control reloads.
QWidget* LogsPage::buildFilters(const LogsFiltersEntity& filters)
{
    auto* holder = new QWidget;
    auto* layout = makeCardColumn(holder);
    layout->addWidget(new SectionHeader(u"فلاتر السجل"_s,
                                        u"حدد المستخدم أو نوع العملية أو التاريخ للوصول السريع إلى السجلات المطلوبة."_s));
    auto* fields = new QWidget;
    auto* flow = new FlowLayout(fields, 12);

    // The user: "الكل" (0) first; a chosen user missing from this answer shows no selection.
    auto* user = new QComboBox;
    int userIndex = -1;
    for (const auto& [id, name] : userOptions(filters)) {
        // count() is read before the item is added, so it is the index the item is about to get:
        // with two options in the list, a matching third one gives 2.
        if (id == m_selection.userId)
            userIndex = user->count();
        // Stored as qlonglong whatever type std::int64_t stands for, to match the toLongLong()
        // that reads it back.
        user->addItem(name, QVariant::fromValue<qlonglong>(id));
    }
    // Needed even for -1: a QComboBox selects its first item by itself when it is filled, which
    // would show a filter that is not the one in force.
    user->setCurrentIndex(userIndex);
    // activated fires for a choice by the user, not for setCurrentIndex(); with
    // currentIndexChanged, filling the box could start a reload, whose render would fill it again.
    // Picking the current option once more also reloads.
    connect(user, &QComboBox::activated, this, [this, user](int index) {
        m_selection.userId = index < 0 ? 0 : user->itemData(index).toLongLong();
        reload();
    });
    flow->addWidget(labelledControl(u"المستخدم"_s, user, 220));

    // The action and entity offer exactly the server's options; a key none of them has stays the
    // filter but shows no selection.
    auto keyCombo = [this](const QList<SimpleOptionEntity>& options, QString LogsSelection::*field) {
        // One builder serves both key filters; the member pointer says which text of m_selection
        // it reads and writes. The handler captures that pointer by value, so it still holds after
        // this function has returned.
        auto* combo = new QComboBox;
        int current = -1;
        for (const LogsOption& option : keyOptions(options)) {
            if (option.value == m_selection.*field)
                current = combo->count();
            combo->addItem(option.label, option.value);
        }
        combo->setCurrentIndex(current);
        connect(combo, &QComboBox::activated, this, [this, combo, field](int index) {
            m_selection.*field = index < 0 ? QString() : combo->itemData(index).toString();
            reload();
        });
        return combo;
    };
    flow->addWidget(labelledControl(u"الإجراء"_s, keyCombo(filters.actions, &LogsSelection::action), 220));
    flow->addWidget(labelledControl(u"الكيان"_s, keyCombo(filters.entities, &LogsSelection::entity), 220));

    auto dateField = [this](QString LogsSelection::*field) {
        QLineEdit* edit = makeLineEdit();
        edit->setText(m_selection.*field);
        // Only stored, so that a half-typed date sends no request. A date typed without Enter
        // still goes out with the next reload: picking an action afterwards sends both.
        connect(edit, &QLineEdit::textChanged, this, [this, field](const QString& text) { m_selection.*field = text; });
        connect(edit, &QLineEdit::returnPressed, this, [this] { reload(); });
        return edit;
    };
    flow->addWidget(labelledControl(u"من تاريخ"_s, dateField(&LogsSelection::dateFrom), 180));
    flow->addWidget(labelledControl(u"إلى تاريخ"_s, dateField(&LogsSelection::dateTo), 180));
    layout->addWidget(fields);
    return new SectionCard(holder);
}
