/*
 * Shows the queue of local operations as rows: three head cards, then one card for each operation
 * or a single card for an empty queue. render() copies the controller's state into members and
 * derives the figures and the sorted operations from it; the row builders read those copies.
 * Buttons call the controller through run(), which reports a failure as a snack bar. Discarding
 * goes through confirmDiscard() instead, which asks first and then checks the controller's current
 * state, because the copies may be out of date by then.
 */
#include "features/sync/presentation/sync_center_page.h"

#include "shared/async/fire_and_forget.h"
#include "shared/errors/error_text.h"
#include "shared/sync/sync_controller.h"
#include "shared/theme/app_theme.h"
#include "shared/theme/icons.h"
#include "shared/widgets/card_parts.h"
#include "shared/widgets/confirm_dialog.h"
#include "shared/widgets/accessible_text.h"
#include "shared/widgets/controls.h"
#include "shared/widgets/formatters.h"
#include "shared/widgets/long_list.h"
#include "shared/widgets/states/page_intro_card.h"
#include "shared/widgets/states/progress_insight_card.h"
#include "shared/widgets/states/section_card.h"
#include "shared/widgets/states/state_views.h"
#include "shared/widgets/two_card_row.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace kavo;
using namespace kavo::syncview;

namespace {

// The three cards above the operations.
constexpr int kHeadRows = 3;

QString count(int n) { return formatCompactNumber(n); }
QColor tone(QRgb rgb) { return theme::color(rgb); }

// A button on the intro gradient: white, the brand colour as text.
QPushButton* introButton(const QString& text)
{
    // The style sheet below selects by this object name, for the normal and the disabled look;
    // renaming one without the other loses the colours.
    auto* b = makeFilledButton(text);
    b->setObjectName(QStringLiteral("syncNowButton"));
    b->setIcon(makeIcon(IconKind::refresh, tone(theme::colors::brand)));
    b->setStyleSheet(QStringLiteral("QPushButton#syncNowButton { background: %1; color: %2; }"
                                    "QPushButton#syncNowButton:disabled { background: %3; color: %4; }")
                         .arg(theme::cssColor(tone(theme::colors::onBrand)), theme::cssColor(tone(theme::colors::brand)),
                              theme::cssColor(theme::withOpacity(theme::colors::onBrand, 0.55)),
                              theme::cssColor(theme::withOpacity(theme::colors::brand, 0.6))));
    return b;
}

// The name serves both as object name and as style selector, so it must be a plain identifier
// without spaces. The border takes the same colour at 28 percent.
QPushButton* tintedButton(const QString& text, IconKind icon, QRgb color, const char* name)
{
    auto* b = makeOutlinedButton(text);
    b->setObjectName(QLatin1String(name));
    b->setIcon(makeIcon(icon, tone(color)));
    b->setStyleSheet(QStringLiteral("QPushButton#%1 { color: %2; border-color: %3; }")
                         .arg(QLatin1String(name), theme::cssColor(tone(color)),
                              theme::cssColor(theme::withOpacity(color, 0.28))));
    return b;
}

} // namespace

SyncCenterPage::SyncCenterPage(const PageContext& context, QWidget* parent)
    : Page(context, parent), m_sync(context.container.read(syncControllerProvider)),
      m_kinds(context.container.read(queueKindTableProvider)), m_list(new LongList)
{
    setObjectName(QStringLiteral("syncCenterPage"));
    m_list->setListMargins(QMargins(20, 20, 20, 24));
    m_list->setRowSpacing(16);
    // Unlike a page that loads first, the list is the body from the start: the state is held
    // locally, so there is no loading view.
    keepBody(m_list);
    setBody(m_list);
    watch(m_sync);
    // Draws the present state at once, without waiting for a change. Called from a constructor,
    // this reaches the render() of this class, not one overridden further down.
    render();
}

void SyncCenterPage::render()
{
    // A copy, because the list builds rows later, while scrolling. Every row then comes from one
    // state, even if the controller has moved on in the meantime.
    m_state = m_sync.state();
    m_figures = queueFigures(m_state);
    // Must be replaced before setRows(), since the row count and the row builder both depend on
    // it. An empty queue still gets one row after the head: 0 operations make 4 rows, 5 operations
    // make 8.
    m_operations = sortedOperations(m_state.operations);
    // Rebuilt from the new state; the list keeps the reader's place.
    const int rows = kHeadRows + std::max<int>(1, static_cast<int>(m_operations.size()));
    m_list->setRows(rows, [this](int row) { return buildRow(row); });
}

QWidget* SyncCenterPage::buildRow(int row)
{
    // The cases must stay in step with kHeadRows: a new head card needs both a case here and a
    // higher constant, or the operations below shift.
    switch (row) {
    case 0: return introCard();
    case 1: return statusRow();
    case 2: return quickSummaryCard();
    default: break;
    }
    // Reached with row 3 only, the one extra row that render() grants an empty queue.
    if (m_operations.isEmpty())
        return emptyQueueCard();
    // With three head rows, row 3 shows the operation at index 0 and row 7 the one at index 4.
    return operationCard(m_operations.at(row - kHeadRows));
}

// 1. Intro with the sync-now button.
QWidget* SyncCenterPage::introCard()
{
    auto* syncNow = introButton(m_state.syncing ? QStringLiteral("جاري الرفع") : QStringLiteral("مزامنة الآن"));
    // Disabled during a run, so a second one cannot be started from here. The next render() builds
    // a new button from the new state.
    syncNow->setEnabled(!m_state.syncing);
    connect(syncNow, &QPushButton::clicked, this, [this] { run(m_sync.syncNow()); });
    return new PageIntroCard(
        QStringLiteral("المزامنة"),
        QStringLiteral("متابعة العمليات المحلية المعلقة، معرفة التعارضات، وإعادة رفعها عند استقرار الاتصال."),
        IconKind::sync,
        {{QStringLiteral("معلقة"), count(m_figures.pending)},
         {QStringLiteral("متعارضة"), count(m_figures.conflicts)},
         {QStringLiteral("آخر مزامنة"), formatLastSync(m_state.lastSyncAt)}},
        syncNow, tone(theme::colors::brand), tone(theme::colors::teal));
}

// 2. Readiness and status summary.
QWidget* SyncCenterPage::statusRow()
{
    const QueueFigures& figures = m_figures;
    // The bar takes the fraction from queueFigures(), between 0 and 1. A single conflict is enough
    // to turn the card to the danger colour, whatever that fraction is.
    auto* readiness = new ProgressInsightCard(
        QStringLiteral("جاهزية المزامنة"), count(figures.pending) + QStringLiteral(" عملية"), figures.readiness,
        m_state.syncing ? QStringLiteral("التطبيق يرفع البيانات الآن إلى الخادم.")
                        : QStringLiteral("العمليات المعلقة ستُرفع تلقائيًا أو يدويًا عند الطلب."),
        IconKind::sync, tone(figures.conflicts > 0 ? theme::colors::danger : theme::colors::slate));
    readiness->setObjectName(QStringLiteral("readinessCard"));
    HeadedCard status = makeHeadedCard(
        QStringLiteral("ملخص الحالة"),
        QStringLiteral("عدد العمليات المعلقة والمتعارضة وما إذا كانت هناك مزامنة جارية الآن."));
    status.column->addWidget(makeBadgeRow({
        new SoftBadge(QStringLiteral("الإجمالي ") + count(figures.total), tone(theme::colors::slate)),
        new SoftBadge(QStringLiteral("بانتظار ") + count(figures.pending), tone(theme::colors::slateSoft)),
        new SoftBadge(QStringLiteral("تعارضات ") + count(figures.conflicts),
                      tone(figures.conflicts > 0 ? theme::colors::danger : theme::colors::settled)),
    }));
    status.column->addStretch(1);
    return new TwoCardRow(readiness, status.card);
}

// 3. Quick summary.
QWidget* SyncCenterPage::quickSummaryCard()
{
    const QueueFigures& figures = m_figures;
    HeadedCard quick = makeHeadedCard(
        QStringLiteral("ملخص سريع"),
        QStringLiteral("آخر رسالة من النظام، إمكانية إعادة المزامنة، والوصول إلى شاشة الإدارة التفصيلية."));
    std::vector<SoftBadge*> badges{
        new SoftBadge(QStringLiteral("إجمالي العمليات ") + count(figures.total), tone(theme::colors::slate)),
        new SoftBadge(QStringLiteral("بانتظار الرفع ") + count(figures.pending), tone(theme::colors::slateSoft)),
    };
    // The badge is left out at zero, whereas the status card above shows its conflict badge even
    // then, in the settled colour.
    if (figures.conflicts > 0)
        badges.push_back(new SoftBadge(QStringLiteral("تحتاج مراجعة ") + count(figures.conflicts), tone(theme::colors::danger)));
    quick.column->addWidget(makeBadgeRow(badges));
    // Both a missing and an empty message are skipped, so no blank line is left in the card.
    if (m_state.lastMessage && !m_state.lastMessage->isEmpty()) {
        auto* message = makeLabel(*m_state.lastMessage, theme::TextRole::bodySmall, 500, tone(theme::colors::muted));
        message->setObjectName(QStringLiteral("lastMessage"));
        quick.column->addWidget(message);
    }
    // The retry button exists only while there are conflicts, and like the sync button it is
    // disabled during a run.
    if (figures.conflicts > 0) {
        auto* retry = tintedButton(QStringLiteral("إعادة محاولة التعارضات"), IconKind::refresh, theme::colors::danger,
                                   "retryConflictsButton");
        retry->setEnabled(!m_state.syncing);
        connect(retry, &QPushButton::clicked, this, [this] { run(m_sync.retryConflicts()); });
        quick.column->addWidget(retry, 0, Qt::AlignLeading);
    }
    return quick.card;
}

// 4. The empty queue.
QWidget* SyncCenterPage::emptyQueueCard()
{
    auto* empty = new SectionCard(new EmptyView(QStringLiteral("لا توجد عمليات محلية معلقة. كل البيانات مرفوعة على السيرفر.")));
    empty->setObjectName(QStringLiteral("emptyQueueCard"));
    return empty;
}

// 5. One card per operation.
QWidget* SyncCenterPage::operationCard(const QueuedSyncOperation& operation)
{
    // The look comes from the table of kinds; a kind without an entry still gets a general label,
    // a colour and a route, so the card needs no special case.
    const KindLook look = kindLook(m_kinds, operation.kind);
    const QColor& kindColor = look.colour;
    const bool conflict = operation.isConflict();
    const bool syncing = m_state.syncing;
    auto* card = new QFrame;
    card->setObjectName(QStringLiteral("operationCard"));
    // Ties the widget to its operation by the same id that the retry and discard calls use.
    card->setProperty("localId", operation.localId);
    card->setAccessibleName(operation.title);
    // Only the background marks a conflict, with a 6 percent danger tint in place of the surface
    // colour. The border stays in the colour of the kind at 56/255, about 22 percent.
    card->setStyleSheet(QStringLiteral("QFrame#operationCard { background: %1; border: 1px solid %2; border-radius: 24px; }")
                            .arg(theme::cssColor(conflict ? theme::withOpacity(theme::colors::danger, 0.06)
                                                          : theme::color(theme::colors::surface)),
                                 theme::cssColor(theme::withOpacity(kindColor.rgba(), 56 / 255.0))));
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(18, 18, 18, 18);
    column->setSpacing(12);

    // Heading with the kind and status badges at the trailing side.
    auto* heading = new QHBoxLayout;
    heading->setSpacing(10);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(4);
    titles->addWidget(makeLabel(operation.title, theme::TextRole::titleMedium, 700));
    // The date is isolated as left-to-right, or a right-to-left line shows 2024-05-01 as 01-05-2024.
    QString subtitle = operationSubtitle(look.label, operation);
    // Relies on operationSubtitle() ending with the date. For 2024-05-01 the last 10 characters
    // are replaced by the same date between U+2066, which opens a left-to-right isolate, and
    // U+2069, which closes it. Without a date the subtitle ends in words and stays as it is.
    if (!operation.operationDate.isEmpty())
        subtitle.replace(subtitle.size() - operation.operationDate.size(), operation.operationDate.size(),
                         QChar(0x2066) + operation.operationDate + QChar(0x2069));
    titles->addWidget(makeLabel(subtitle, theme::TextRole::bodyMedium, 400, theme::color(theme::colors::muted)));
    heading->addLayout(titles, 1);
    heading->addWidget(new SoftBadge(look.label, kindColor), 0, Qt::AlignTop);
    heading->addWidget(new SoftBadge(statusBadgeText(operation.status), statusColor(operation.status)), 0, Qt::AlignTop);
    column->addLayout(heading);

    column->addWidget(makeBadgeRow({
        new SoftBadge(QStringLiteral("الإجمالي ") + formatCurrency(operation.totalAmount), QColor::fromRgba(theme::colors::slate)),
        new SoftBadge(QStringLiteral("عدد البنود ") + formatCompactNumber(operation.itemCount), QColor::fromRgba(theme::colors::slate)),
        new SoftBadge(QStringLiteral("محاولات ") + formatCompactNumber(operation.attempts), QColor::fromRgba(theme::colors::slateSoft)),
    }));

    // The error text of the operation is shown whatever its status is, as long as there is one.
    if (operation.lastError && !operation.lastError->isEmpty()) {
        auto* error = makeLabel(*operation.lastError, theme::TextRole::bodyMedium, 500, QColor::fromRgba(theme::colors::danger));
        error->setObjectName(QStringLiteral("operationError"));
        error->setStyleSheet(QStringLiteral("QLabel#operationError { background: %1; border-radius: 14px; padding: 10px 12px; }")
                                 .arg(theme::cssColor(theme::withOpacity(theme::colors::danger, 0.10))));
        column->addWidget(error);
    }

    auto* actions = new QHBoxLayout;
    actions->setSpacing(10);
    auto* send = makeFilledButton(sendButtonText(operation));
    send->setObjectName(QStringLiteral("sendButton"));
    send->setIcon(makeIcon(IconKind::refresh, theme::color(theme::colors::onBrand)));
    // Blocked by a run of the whole queue and also by this operation's own syncing status, which
    // can be set in the copied state separately from the run.
    send->setEnabled(!syncing && !operation.isSyncing());
    // The handlers hold copies of the id, the route and the operation: the parameter refers into
    // m_operations, which the next render() replaces.
    const QString localId = operation.localId;
    connect(send, &QPushButton::clicked, this, [this, localId] { run(m_sync.retryOperation(localId)); });
    auto* open = makeOutlinedButton(QStringLiteral("فتح القسم"));
    open->setObjectName(QStringLiteral("openSectionButton"));
    open->setIcon(makeIcon(IconKind::openInNew, theme::color(theme::colors::brand)));
    const QString route = look.routePath;
    connect(open, &QPushButton::clicked, this, [this, route] { navigator().push(route); });
    auto* discard = tintedButton(QStringLiteral("حذف المحلي"), IconKind::trash, theme::colors::danger, "discardButton");
    discard->setEnabled(!syncing);
    // The whole operation is copied, since the question in the dialog needs its title as well as
    // its id.
    connect(discard, &QPushButton::clicked, this, [this, operation] { confirmDiscard(operation); });
    // Every operation's card has the three: its title tells them apart.
    const QString record = operation.title.trimmed().isEmpty() ? look.label : operation.title;
    // A screen reader would otherwise meet the same three button names on every card. An operation
    // with a blank title lends them the label of its kind.
    for (QPushButton* b : {send, open, discard})
        nameForRecord(b, record);
    actions->addWidget(send);
    actions->addWidget(open);
    actions->addWidget(discard);
    actions->addStretch(1);
    column->addLayout(actions);
    describeByContent(card);
    return card;
}

// Asks before an operation is thrown away. The answer can come much later, so everything seen
// before the dialog is checked again after it: that the page still exists, that no run is going on
// and that the operation is still queued.
void SyncCenterPage::confirmDiscard(const QueuedSyncOperation& operation)
{
    auto* dialog = new ConfirmDialog(QStringLiteral("حذف العملية المحلية"), discardQuestion(operation),
                                     QStringLiteral("حذف"), this);
    dialog->setObjectName(QStringLiteral("discardDialog"));

    // A QPointer turns null when the page is destroyed, which a plain this could not tell the
    // coroutine.
    QPointer<SyncCenterPage> self(this);
    const QString localId = operation.localId;
    // The lambda captures nothing and takes its data as parameters. Parameters are copied into the
    // coroutine frame and live as long as it does, while captures would stay in the temporary
    // lambda and be gone after the first suspension.
    fireAndForget([](QPointer<SyncCenterPage> page, ConfirmDialog* dialog, QString localId) -> QCoro::Task<void> {
        const bool confirmed = co_await askToConfirm(dialog);
        // Declining and a page closed in the meantime both end here, before page is dereferenced.
        if (!confirmed || !page)
            co_return;
        // Read from the controller and not from m_state, which holds only what was drawn last. The
        // reference is used up to the next suspension and not after it.
        const OfflineSyncState& now = page->m_sync.state();
        // The dialog may have been opened before a run started: a run in progress keeps the queue.
        if (now.syncing)
            co_return;
        // Matched by local id: the operation may have been sent or removed while the question was
        // open, and then there is nothing left to discard.
        const bool stillListed = std::any_of(now.operations.begin(), now.operations.end(),
                                             [&](const QueuedSyncOperation& o) { return o.localId == localId; });
        if (!stillListed)
            co_return;
        try {
            co_await page->m_sync.discardOperation(localId);
        } catch (...) {
            // Tested again, because the page can also be destroyed while the discard is awaited.
            if (page)
                page->showSnackBar(errorText(std::current_exception()));
        }
    }(self, dialog, localId));
}

void SyncCenterPage::run(QCoro::Task<void> task)
{
    // The task may end after the page is gone; the handler then drops the error, having nowhere to
    // show it.
    QPointer<SyncCenterPage> self(this);
    fireAndForget(std::move(task), [self](std::exception_ptr error) {
        if (self)
            self->showSnackBar(errorText(error));
    });
}
