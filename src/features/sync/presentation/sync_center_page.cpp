#include "features/sync/presentation/sync_center_page.h"

#include "features/sync/presentation/sync_center_summary.h"
#include "shared/async/fire_and_forget.h"
#include "shared/errors/error_text.h"
#include "shared/sync/sync_controller.h"
#include "shared/theme/app_theme.h"
#include "shared/theme/screen_icons.h"
#include "shared/widgets/controls.h"
#include "shared/widgets/flow_layout.h"
#include "shared/widgets/form_dialog.h"
#include "shared/widgets/formatters.h"
#include "shared/widgets/states/page_intro_card.h"
#include "shared/widgets/states/progress_insight_card.h"
#include "shared/widgets/states/section_card.h"
#include "shared/widgets/states/state_views.h"
#include "shared/widgets/two_card_row.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

using namespace kavo;
using namespace kavo::syncview;

namespace {

constexpr QRgb kConflict = 0xFFB55D4C;
constexpr QRgb kSettled = 0xFF1B6D60;
constexpr QRgb kNeutral = 0xFF486581;
constexpr QRgb kNeutralSoft = 0xFF5A6F8C;

QString count(int n) { return formatCompactNumber(n); }

QWidget* badgeFlow(const std::vector<SoftBadge*>& badges)
{
    auto* holder = new QWidget;
    auto* flow = new FlowLayout(holder, 8);
    flow->setContentsMargins(0, 0, 0, 0);
    for (SoftBadge* b : badges)
        flow->addWidget(b);
    return holder;
}

QVBoxLayout* cardColumn(QWidget* holder)
{
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    return column;
}

// A button on the intro gradient: white, the brand colour as text.
QPushButton* introButton(const QString& text)
{
    auto* b = makeFilledButton(text);
    b->setObjectName(QStringLiteral("syncNowButton"));
    b->setIcon(makeScreenIcon(ScreenIcon::refresh, QColor::fromRgba(theme::colors::brand)));
    b->setStyleSheet(QStringLiteral(
        "QPushButton#syncNowButton { background: white; color: %1; }"
        "QPushButton#syncNowButton:disabled { background: rgba(255, 255, 255, 0.55); color: rgba(15, 95, 82, 0.6); }")
                         .arg(QColor::fromRgba(theme::colors::brand).name()));
    return b;
}

QPushButton* tintedButton(const QString& text, ScreenIcon icon, QRgb color, const char* name)
{
    auto* b = makeOutlinedButton(text);
    b->setObjectName(QLatin1String(name));
    b->setIcon(makeScreenIcon(icon, QColor::fromRgba(color)));
    b->setStyleSheet(QStringLiteral("QPushButton#%1 { color: %2; border-color: %3; }")
                         .arg(QLatin1String(name), QColor::fromRgba(color).name(),
                              theme::cssColor(theme::withOpacity(color, 0.28))));
    return b;
}

} // namespace

SyncCenterPage::SyncCenterPage(const PageContext& context, QWidget* parent)
    : Page(context, parent), m_sync(context.container.read(syncControllerProvider))
{
    setObjectName(QStringLiteral("syncCenterPage"));
    watch(m_sync);
    render();
}

void SyncCenterPage::render()
{
    const OfflineSyncState& state = m_sync.state();
    const QueueFigures figures = queueFigures(state);
    const bool syncing = state.syncing;

    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(20, 20, 20, 24);
    column->setSpacing(16);

    // 1. Intro with the sync-now button.
    auto* syncNow = introButton(syncing ? QStringLiteral("جاري الرفع") : QStringLiteral("مزامنة الآن"));
    syncNow->setEnabled(!syncing);
    connect(syncNow, &QPushButton::clicked, this, [this] { run(m_sync.syncNow()); });
    column->addWidget(new PageIntroCard(
        QStringLiteral("المزامنة"),
        QStringLiteral("متابعة العمليات المحلية المعلقة، معرفة التعارضات، وإعادة رفعها عند استقرار الاتصال."),
        IconKind::sync,
        {{QStringLiteral("معلقة"), count(figures.pending)},
         {QStringLiteral("متعارضة"), count(figures.conflicts)},
         {QStringLiteral("آخر مزامنة"), formatLastSync(state.lastSyncAt)}},
        syncNow, QColor::fromRgba(0xFF0F5F52), QColor::fromRgba(0xFF2F7D8C)));

    // 2. Readiness and status summary.
    auto* readiness = new ProgressInsightCard(
        QStringLiteral("جاهزية المزامنة"), count(figures.pending) + QStringLiteral(" عملية"), figures.readiness,
        syncing ? QStringLiteral("التطبيق يرفع البيانات الآن إلى الخادم.")
                : QStringLiteral("العمليات المعلقة ستُرفع تلقائيًا أو يدويًا عند الطلب."),
        IconKind::sync, QColor::fromRgba(figures.conflicts > 0 ? kConflict : kNeutral));
    readiness->setObjectName(QStringLiteral("readinessCard"));
    auto* statusBody = new QWidget;
    auto* statusColumn = cardColumn(statusBody);
    statusColumn->addWidget(new SectionHeader(
        QStringLiteral("ملخص الحالة"),
        QStringLiteral("عدد العمليات المعلقة والمتعارضة وما إذا كانت هناك مزامنة جارية الآن.")));
    statusColumn->addWidget(badgeFlow({
        new SoftBadge(QStringLiteral("الإجمالي ") + count(figures.total), QColor::fromRgba(kNeutral)),
        new SoftBadge(QStringLiteral("بانتظار ") + count(figures.pending), QColor::fromRgba(kNeutralSoft)),
        new SoftBadge(QStringLiteral("تعارضات ") + count(figures.conflicts),
                      QColor::fromRgba(figures.conflicts > 0 ? kConflict : kSettled)),
    }));
    statusColumn->addStretch(1);
    column->addWidget(new TwoCardRow(readiness, new SectionCard(statusBody)));

    // 3. Quick summary.
    auto* quickBody = new QWidget;
    auto* quickColumn = cardColumn(quickBody);
    quickColumn->addWidget(new SectionHeader(
        QStringLiteral("ملخص سريع"),
        QStringLiteral("آخر رسالة من النظام، إمكانية إعادة المزامنة، والوصول إلى شاشة الإدارة التفصيلية.")));
    std::vector<SoftBadge*> quickBadges{
        new SoftBadge(QStringLiteral("إجمالي العمليات ") + count(figures.total), QColor::fromRgba(kNeutral)),
        new SoftBadge(QStringLiteral("بانتظار الرفع ") + count(figures.pending), QColor::fromRgba(kNeutralSoft)),
    };
    if (figures.conflicts > 0)
        quickBadges.push_back(
            new SoftBadge(QStringLiteral("تحتاج مراجعة ") + count(figures.conflicts), QColor::fromRgba(kConflict)));
    quickColumn->addWidget(badgeFlow(quickBadges));
    if (state.lastMessage && !state.lastMessage->isEmpty()) {
        auto* message = makeLabel(*state.lastMessage, theme::TextRole::bodySmall, 500,
                                  QColor::fromRgba(theme::colors::muted));
        message->setObjectName(QStringLiteral("lastMessage"));
        quickColumn->addWidget(message);
    }
    if (figures.conflicts > 0) {
        auto* retry = tintedButton(QStringLiteral("إعادة محاولة التعارضات"), ScreenIcon::refresh, kConflict,
                                   "retryConflictsButton");
        retry->setEnabled(!syncing);
        connect(retry, &QPushButton::clicked, this, [this] { run(m_sync.retryConflicts()); });
        quickColumn->addWidget(retry, 0, Qt::AlignLeading);
    }
    column->addWidget(new SectionCard(quickBody));

    // 4. The operations, or the empty queue.
    const QList<QueuedSyncOperation> operations = sortedOperations(state.operations);
    if (operations.isEmpty()) {
        auto* empty = new SectionCard(new EmptyView(QStringLiteral("لا توجد عمليات محلية معلقة. كل البيانات مرفوعة على السيرفر.")));
        empty->setObjectName(QStringLiteral("emptyQueueCard"));
        column->addWidget(empty);
    }
    for (const QueuedSyncOperation& operation : operations)
        column->addWidget(operationCard(operation, syncing));
    column->addStretch(1);

    // The column is rebuilt on every change of the queue; keep the reader where they were.
    const int scrolled = m_scroll ? m_scroll->verticalScrollBar()->value() : 0;
    m_scroll = makeScrollPage(body);
    setBody(m_scroll);
    m_scroll->verticalScrollBar()->setValue(scrolled);
}

QWidget* SyncCenterPage::operationCard(const QueuedSyncOperation& operation, bool syncing)
{
    const QColor kindColor = moduleColor(operation.kind);
    const bool conflict = operation.isConflict();
    auto* card = new QFrame;
    card->setObjectName(QStringLiteral("operationCard"));
    card->setProperty("localId", operation.localId);
    card->setStyleSheet(QStringLiteral("QFrame#operationCard { background: %1; border: 1px solid %2; border-radius: 24px; }")
                            .arg(conflict ? theme::cssColor(theme::withOpacity(kConflict, 0.06)) : QStringLiteral("white"),
                                 theme::cssColor(QColor(kindColor.red(), kindColor.green(), kindColor.blue(), 56))));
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
    QString subtitle = operationSubtitle(operation);
    if (!operation.operationDate.isEmpty())
        subtitle.replace(subtitle.size() - operation.operationDate.size(), operation.operationDate.size(),
                         QChar(0x2066) + operation.operationDate + QChar(0x2069));
    titles->addWidget(makeLabel(subtitle, theme::TextRole::bodyMedium, 400, QColor::fromRgba(theme::colors::muted)));
    heading->addLayout(titles, 1);
    heading->addWidget(new SoftBadge(operation.kindLabel(), kindColor), 0, Qt::AlignTop);
    heading->addWidget(new SoftBadge(statusBadgeText(operation.status), statusColor(operation.status)), 0, Qt::AlignTop);
    column->addLayout(heading);

    column->addWidget(badgeFlow({
        new SoftBadge(QStringLiteral("الإجمالي ") + formatCurrency(operation.totalAmount), QColor::fromRgba(kNeutral)),
        new SoftBadge(QStringLiteral("عدد البنود ") + formatCompactNumber(operation.itemCount), QColor::fromRgba(kNeutral)),
        new SoftBadge(QStringLiteral("محاولات ") + formatCompactNumber(operation.attempts), QColor::fromRgba(kNeutralSoft)),
    }));

    if (operation.lastError && !operation.lastError->isEmpty()) {
        auto* error = makeLabel(*operation.lastError, theme::TextRole::bodyMedium, 500, QColor::fromRgba(kConflict));
        error->setObjectName(QStringLiteral("operationError"));
        error->setStyleSheet(QStringLiteral("QLabel#operationError { background: %1; border-radius: 14px; padding: 10px 12px; }")
                                 .arg(theme::cssColor(theme::withOpacity(kConflict, 0.10))));
        column->addWidget(error);
    }

    auto* actions = new QHBoxLayout;
    actions->setSpacing(10);
    auto* send = makeFilledButton(sendButtonText(operation));
    send->setObjectName(QStringLiteral("sendButton"));
    send->setIcon(makeScreenIcon(ScreenIcon::refresh, Qt::white));
    send->setEnabled(!syncing && !operation.isSyncing());
    const QString localId = operation.localId;
    connect(send, &QPushButton::clicked, this, [this, localId] { run(m_sync.retryOperation(localId)); });
    auto* open = makeOutlinedButton(QStringLiteral("فتح القسم"));
    open->setObjectName(QStringLiteral("openSectionButton"));
    open->setIcon(makeScreenIcon(ScreenIcon::openInNew, QColor::fromRgba(theme::colors::brand)));
    const QString route = operation.routePath();
    connect(open, &QPushButton::clicked, this, [this, route] { navigator().push(route); });
    auto* discard = tintedButton(QStringLiteral("حذف المحلي"), ScreenIcon::trash, kConflict, "discardButton");
    discard->setEnabled(!syncing);
    connect(discard, &QPushButton::clicked, this, [this, operation] { confirmDiscard(operation); });
    actions->addWidget(send);
    actions->addWidget(open);
    actions->addWidget(discard);
    actions->addStretch(1);
    column->addLayout(actions);
    return card;
}

void SyncCenterPage::confirmDiscard(const QueuedSyncOperation& operation)
{
    auto* dialog = new QDialog(this);
    dialog->setObjectName(QStringLiteral("discardDialog"));
    dialog->setWindowTitle(QStringLiteral("حذف العملية المحلية"));
    auto* column = new QVBoxLayout(dialog);
    column->setContentsMargins(24, 22, 24, 18);
    column->setSpacing(16);
    column->addWidget(makeLabel(QStringLiteral("حذف العملية المحلية"), theme::TextRole::titleLarge, 800));
    column->addWidget(makeLabel(discardQuestion(operation), theme::TextRole::bodyMedium));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* cancel = makeOutlinedButton(QStringLiteral("إلغاء"), dialog);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    auto* confirm = makeFilledButton(QStringLiteral("حذف"), dialog);
    confirm->setObjectName(QStringLiteral("confirmButton"));
    confirm->setStyleSheet(QStringLiteral("QPushButton#confirmButton { background: %1; }").arg(QColor::fromRgba(kConflict).name()));
    buttons->addWidget(cancel);
    buttons->addWidget(confirm);
    column->addLayout(buttons);
    connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    connect(confirm, &QPushButton::clicked, dialog, &QDialog::accept);
    dialog->setMinimumWidth(420);

    QPointer<SyncCenterPage> self(this);
    const QString localId = operation.localId;
    fireAndForget([](QPointer<SyncCenterPage> page, QDialog* dialog, QString localId) -> QCoro::Task<void> {
        const int answer = co_await showDialog(dialog);
        if (answer != QDialog::Accepted || !page)
            co_return;
        const OfflineSyncState& now = page->m_sync.state();
        // The dialog may have been opened before a run started: a run in progress keeps the queue.
        if (now.syncing)
            co_return;
        const bool stillListed = std::any_of(now.operations.begin(), now.operations.end(),
                                             [&](const QueuedSyncOperation& o) { return o.localId == localId; });
        if (!stillListed)
            co_return;
        try {
            co_await page->m_sync.discardOperation(localId);
        } catch (...) {
            if (page)
                page->showSnackBar(errorText(std::current_exception()));
        }
    }(self, dialog, localId));
}

void SyncCenterPage::run(QCoro::Task<void> task)
{
    QPointer<SyncCenterPage> self(this);
    fireAndForget(std::move(task), [self](std::exception_ptr error) {
        if (self)
            self->showSnackBar(errorText(error));
    });
}
