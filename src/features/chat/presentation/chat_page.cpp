/*
 * Draws the team chat and drives its reloads and sends. A reload takes a stamp from the feed,
 * awaits the repository in a detached coroutine and hands the answer or the error back under that
 * stamp. A send runs the same way without a stamp and appends the stored message to the feed.
 * Outcomes that change the screen end in render(), which reads them from the feed and m_sending.
 * The frame with the composer is built on the first render that has an overview, so the field,
 * button and scroll pointers are null until then.
 */
#include "features/chat/presentation/chat_page.h"
#include "shared/theme/accent_colors.h"

#include "features/chat/chat_repository.h"
#include "shared/async/fire_and_forget.h"
#include "shared/errors/error_text.h"
#include "shared/theme/app_theme.h"
#include "shared/theme/icons.h"
#include "shared/widgets/busy_button.h"
#include "shared/widgets/clamped_label.h"
#include "shared/widgets/controls.h"
#include "shared/widgets/flow_layout.h"
#include "shared/widgets/formatters.h"
#include "shared/widgets/states/page_intro_card.h"
#include "shared/widgets/states/progress_insight_card.h"
#include "shared/widgets/states/section_card.h"
#include "shared/widgets/states/state_views.h"
#include "shared/widgets/two_card_row.h"

#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QTextBlock>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

using namespace kavo;
using namespace kavo::chat;

namespace {

constexpr QRgb kBrand = kavo::theme::colors::brand;
constexpr QRgb kAmber = kavo::theme::colors::amber;
constexpr QRgb kGreen = kavo::theme::colors::settled;

QIcon sendIcon(const QColor& color) { return makeIcon(IconKind::send, color); }

// One message: at most 540 wide, own ones in the brand green with white text.
QWidget* bubble(const ChatMessageEntity& m, bool own)
{
    const QColor text = own ? theme::color(theme::colors::onBrand) : QColor::fromRgba(theme::colors::ink);
    auto* box = new QFrame;
    box->setObjectName(QStringLiteral("messageBubble"));
    box->setProperty("own", own);
    box->setAccessibleName(m.userName);
    box->setAccessibleDescription(m.message);
    box->setMaximumWidth(540);
    // QLabel derives from QFrame, so a rule for plain QFrame would also give the labels inside the
    // bubble a background and a border; the object name limits it to the box.
    box->setStyleSheet(own ? QStringLiteral("QFrame#messageBubble { background: %1; border-radius: 20px; }")
                                 .arg(QColor::fromRgba(kBrand).name())
                           : QStringLiteral("QFrame#messageBubble { background: white; border: 1px solid %1; border-radius: 20px; }")
                                 .arg(theme::cssColor(theme::withOpacity(kBrand, 0.14))));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(16, 12, 16, 12);
    column->setSpacing(6);
    auto* head = new QHBoxLayout;
    head->setSpacing(8);
    head->addWidget(makeLabel(m.userName, theme::TextRole::titleSmall, 700, text));
    head->addWidget(new SoftBadge(roleBadgeText(m.userRole), own ? theme::color(theme::colors::onBrand) : QColor::fromRgba(kBrand)));
    head->addStretch(1);
    column->addLayout(head);
    auto* body = new ClampedLabel(m.message, theme::TextRole::bodyMedium, 400, text, 0, 1.5);
    body->setObjectName(QStringLiteral("messageText"));
    column->addWidget(body);
    auto* footer = makeLabel(messageFooter(m), theme::TextRole::labelSmall, 400,
                             own ? theme::color(theme::colors::onBrandMuted) : QColor::fromRgba(theme::colors::muted));
    footer->setObjectName(QStringLiteral("messageFooter"));
    column->addWidget(footer);
    return box;
}

} // namespace

ChatPage::ChatPage(const PageContext& context, QWidget* parent, std::chrono::milliseconds reloadInterval)
    : Page(context, parent), m_timer(new QTimer(this))
{
    setObjectName(QStringLiteral("chatPage"));
    // The desktop's form of the pull-down refresh.
    auto* refresh = new QShortcut(QKeySequence::Refresh, this);
    connect(refresh, &QShortcut::activated, this, [this] { load(false); });
    // The constructor's first load is not silent, so the loading view is up before the timer's
    // first tick.
    load(false);
    // The timer is the page's own child: it ends with the page.
    m_timer->setInterval(reloadInterval);
    connect(m_timer, &QTimer::timeout, this, [this] { load(true); });
    // Ticks do not wait for a running load, so a slow answer can overlap the next fetch; the
    // feed's stamps decide which answer counts.
    m_timer->start();
}

void ChatPage::load(bool silent)
{
    // Stamps are taken before the request goes out, so they follow the order of the starts and not
    // of the answers. With loads 1 and 2 running, showing answer 2 first makes finishLoad() refuse
    // answer 1.
    const quint64 stamp = m_feed.startLoad(silent);
    // A silent start changes nothing that can be seen, while any other start clears the error and
    // may bring the loading view back.
    if (!silent)
        render();
    fireAndForget(runLoad(stamp, silent));
}

QCoro::Task<void> ChatPage::runLoad(quint64 stamp, bool silent)
{
    // The page can be deleted while the request is out. The guard is then null, so it is checked
    // after the await before any member is used.
    QPointer<ChatPage> self(this);
    ChatRepository& chat = container().read(chatRepositoryProvider);
    std::optional<ChatOverviewEntity> answer;
    QString error;
    try {
        answer.emplace(co_await chat.fetchMessages());
    } catch (...) {
        error = errorText(std::current_exception());
    }
    if (!self)
        co_return;
    // With an overview on screen the error does not show: render() goes on drawing the messages
    // and the next tick tries again. Without one, render() shows the error once no visible load is
    // pending.
    if (!answer) {
        m_feed.failLoad(stamp, error);
        render();
        co_return;
    }
    // Read before the answer is moved into the feed. It counts the server's messages alone,
    // without sent ones the feed may add.
    const qsizetype count = answer->items.size();
    // A refused answer leaves the feed as it was, so there is nothing to draw.
    if (!m_feed.finishLoad(stamp, std::move(*answer)))
        co_return;
    render();
    // A silent answer with 4 or more messages does not scroll, so it does not pull the reader away
    // from older ones; one with 3 does, and so does every load that is not silent.
    if (!silent || count < 4)
        scrollToBottom();
}

void ChatPage::sendMessage()
{
    // The trimmed text is what gets sent, and text of spaces or line breaks alone counts as empty.
    // One send runs at a time.
    const QString text = m_field->toPlainText().trimmed();
    if (text.isEmpty() || m_sending)
        return;
    // Set before render(), so the summary's badge turns amber, and before the coroutine starts, so
    // a second click meets the check above.
    m_sending = true;
    m_send->setBusy(true); // the spinner takes the icon's place; the label stays
    render();
    fireAndForget(runSend(text));
}

// The text is a by-value parameter: the coroutine keeps its own copy after sendMessage() and its
// local have ended.
QCoro::Task<void> ChatPage::runSend(QString text)
{
    QPointer<ChatPage> self(this);
    ChatRepository& chat = container().read(chatRepositoryProvider);
    std::optional<ChatMessageEntity> stored;
    QString error;
    try {
        stored.emplace(co_await chat.sendMessage(text));
    } catch (...) {
        error = errorText(std::current_exception());
    }
    if (!self)
        co_return;
    // Reset for both outcomes and ahead of render(), because the badge is built from this flag and
    // the button is not rebuilt by it.
    m_sending = false;
    m_send->setBusy(false);
    if (!stored) {
        render();
        showSnackBar(error); // the typed text stays in the field
        co_return;
    }
    m_field->clear();
    // The message appears at once, without waiting for a reload, and the count and share in the
    // summary are worked out again with it.
    m_feed.messageSent(*stored);
    render();
    scrollToBottom();
}

void ChatPage::scrollToBottom()
{
    // Runs on the next turn of the event loop, when the new bubbles can have been laid out; read
    // at once, the scroll bar's maximum could still be that of the old list. Passing the page as
    // context drops the call if the page is gone.
    QTimer::singleShot(0, this, [this] {
        if (!m_scroll || !m_scroll->isVisible())
            return;
        QScrollBar* bar = m_scroll->verticalScrollBar();
        if (!m_scrolling) {
            m_scrolling = new QVariantAnimation(this);
            m_scrolling->setDuration(250);
            m_scrolling->setEasingCurve(QEasingCurve::OutCubic);
            m_scrolling->setStartValue(0.0);
            m_scrolling->setEndValue(1.0);
        }
        // The animation object is reused, so the earlier connection has to go first. Otherwise
        // each scroll would leave one more slot behind, and slots with different start positions
        // would fight over the bar.
        m_scrolling->stop();
        m_scrolling->disconnect(this);
        const int from = bar->value();
        // The end is read on every step: the list may still grow while the animation runs.
        connect(m_scrolling, &QVariantAnimation::valueChanged, this, [this, from](const QVariant& v) {
            QScrollBar* b = m_scroll->verticalScrollBar();
            // From 200 with a maximum of 600, the halfway step sets 400; if the list has grown to
            // 800 by then, the same step sets 500, and the last step still lands on the end.
            b->setValue(from + qRound((b->maximum() - from) * v.toDouble()));
        });
        m_scrolling->start();
    });
}

void ChatPage::render()
{
    // The feed does not drop an overview once it has one, so loading and error views can appear
    // only before the first answer; later reloads and failures leave the messages up.
    const auto& overview = m_feed.overview();
    if (!overview && m_feed.isLoading())
        return showLoading(QStringLiteral("جاري تحميل الدردشة..."));
    // The retry is a load that is not silent: it clears the error, and the loading view takes
    // over.
    if (!overview && m_feed.error())
        return showError(*m_feed.error(), [this] { load(false); });
    if (!overview)
        return showLoading(QStringLiteral("جاري تحميل الدردشة..."));
    if (!m_scroll)
        buildFrame();
    // Only the summary and the messages are made again; the composer keeps its text and focus.
    QWidget* summary = buildSummary(*overview);
    m_column->replaceWidget(m_summary, summary);
    delete m_summary;
    m_summary = summary;
    QWidget* messages = buildMessages(*overview);
    m_column->replaceWidget(m_messages, messages);
    delete m_messages;
    m_messages = messages;
    setBody(m_scroll);
}

// Runs once, since render() calls it only while m_scroll is null. That is what lets the composer
// outlive each redraw.
void ChatPage::buildFrame()
{
    auto* content = new QWidget;
    m_column = new QVBoxLayout(content);
    m_column->setContentsMargins(20, 20, 20, 24);
    m_column->setSpacing(16);
    m_summary = new QWidget;
    m_messages = new QWidget;
    m_column->addWidget(m_summary);
    m_column->addWidget(buildComposer());
    m_column->addWidget(m_messages);
    m_column->addStretch(1);
    m_scroll = makeScrollPage(content);
    keepBody(m_scroll);
}

QWidget* ChatPage::buildSummary(const ChatOverviewEntity& overview)
{
    auto* holder = new QWidget;
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    const QString total = formatCompactNumber(overview.totalMessages);
    column->addWidget(new PageIntroCard(
        QStringLiteral("الدردشة الداخلية"), QStringLiteral("مراسلة سريعة بين مستخدمي النظام لمتابعة العمليات اليومية."),
        IconKind::forum,
        {{QStringLiteral("الرسائل"), total},
         {QStringLiteral("آخر تحديث"), overview.lastMessageAt.isEmpty() ? QStringLiteral("—") : overview.lastMessageAt}},
        nullptr, QColor::fromRgba(kavo::theme::colors::brand), QColor::fromRgba(kavo::theme::colors::slate)));

    // ownShare() divides by the messages on screen: 15 own ones among 60 give 0.25, and an empty
    // chat gives 0.
    auto* share = new ProgressInsightCard(
        QStringLiteral("مساهمة حسابك"), formatCompactNumber(ownCount(overview)) + QStringLiteral(" رسالة"),
        ownShare(overview), QStringLiteral("من إجمالي ") + total + QStringLiteral(" رسالة في هذه القناة."),
        IconKind::account, QColor::fromRgba(kBrand));
    share->setObjectName(QStringLiteral("shareCard"));
    auto* state = new QWidget;
    auto* stateColumn = new QVBoxLayout(state);
    stateColumn->setContentsMargins(0, 0, 0, 0);
    stateColumn->setSpacing(12);
    stateColumn->addWidget(new SectionHeader(QStringLiteral("ملخص المحادثة"),
                                             QStringLiteral("القناة مشتركة بين جميع مستخدمي نفس قاعدة العميل وتُحدّث دوريًا.")));
    auto* badges = new QWidget;
    auto* flow = new FlowLayout(badges, 8);
    flow->setContentsMargins(0, 0, 0, 0);
    flow->addWidget(new SoftBadge(overview.currentUser.fullName, QColor::fromRgba(kBrand)));
    // The badge is a snapshot of m_sending, which is why both sendMessage() and runSend() redraw
    // after changing the flag.
    auto* sending = new SoftBadge(m_sending ? QStringLiteral("جارٍ الإرسال") : QStringLiteral("جاهز للإرسال"),
                                  QColor::fromRgba(m_sending ? kAmber : kGreen));
    sending->setObjectName(QStringLiteral("sendingBadge"));
    flow->addWidget(sending);
    stateColumn->addWidget(badges);
    stateColumn->addStretch(1);
    column->addWidget(new TwoCardRow(share, new SectionCard(state)));
    return holder;
}

QWidget* ChatPage::buildMessages(const ChatOverviewEntity& overview)
{
    auto* holder = new QWidget;
    holder->setObjectName(QStringLiteral("messages"));
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    if (overview.items.isEmpty()) {
        auto* empty = new SectionCard(new EmptyView(QStringLiteral("لا توجد رسائل بعد. ابدأ أول رسالة للفريق.")));
        empty->setObjectName(QStringLiteral("emptyChatCard"));
        column->addWidget(empty);
    }
    // Drawn in the feed's order without sorting, so a sent message, which the feed appends, comes
    // out at the bottom.
    for (const ChatMessageEntity& m : overview.items) {
        const bool own = isOwnMessage(m, overview.currentUser);
        // With an alignment the layout sizes the bubble by its own hint instead of stretching it
        // over the column, which makes the left or right side visible.
        column->addWidget(bubble(m, own), 0, bubbleAlignment(own));
    }
    return holder;
}

QWidget* ChatPage::buildComposer()
{
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(new SectionHeader(QStringLiteral("اكتب رسالة جديدة"),
                                        QStringLiteral("شارك تحديثًا سريعًا أو تنبيهًا تشغيليًا مع الفريق.")));
    auto* label = makeLabel(QStringLiteral("الرسالة"), theme::TextRole::labelLarge, 600);
    column->addWidget(label);
    m_field = new QPlainTextEdit;
    m_field->setObjectName(QStringLiteral("messageField"));
    m_field->setPlaceholderText(QStringLiteral("شارك تحديثًا أو تنبيهًا سريعًا للفريق"));
    // Tab moves on to the next control instead of typing a tab character, so the keyboard can
    // leave the field.
    m_field->setTabChangesFocus(true);
    labelField(label, m_field);
    // Two to five lines high, growing with the text; Enter starts a new line.
    const int line = QFontMetrics(m_field->font()).lineSpacing();
    // The height around the text: document margin and frame, top and bottom, plus 12.
    const int frame = 2 * static_cast<int>(m_field->document()->documentMargin()) + 2 * m_field->frameWidth() + 12;
    // With a line height of 20 and 22 around the text, one line gives 2 * 20 + 22 = 62 and seven
    // lines give 5 * 20 + 22 = 122; beyond five lines the field scrolls.
    auto fit = [this, line, frame] {
        int lines = 0;
        // Counts lines as wrapped on screen, not paragraphs: a paragraph broken over three lines
        // adds 3. One with no layout yet, or with no lines in it, still adds 1.
        for (QTextBlock b = m_field->document()->begin(); b.isValid(); b = b.next())
            lines += std::max(1, b.layout() ? b.layout()->lineCount() : 1);
        m_field->setFixedHeight(std::clamp(lines, 2, 5) * line + frame);
    };
    connect(m_field, &QPlainTextEdit::textChanged, this, fit);
    // An empty field has sent no textChanged yet, so the first height is set by hand.
    fit();
    column->addWidget(m_field);
    column->addWidget(makeLabel(QStringLiteral("كل المستخدمين داخل نفس قاعدة العميل يرون الرسائل هنا."),
                                theme::TextRole::bodySmall, 400, QColor::fromRgba(theme::colors::muted)));
    m_send = new BusyButton(QStringLiteral("إرسال"), true, nullptr, 18);
    m_send->setObjectName(QStringLiteral("sendButton"));
    m_send->setIcon(sendIcon(theme::color(theme::colors::onBrand)));
    connect(m_send, &QPushButton::clicked, this, [this] { sendMessage(); });
    // Leading follows the reading direction, unlike the bubbles' absolute sides, and keeps the
    // button at its own width.
    column->addWidget(m_send, 0, Qt::AlignLeading);
    auto* card = new SectionCard(body);
    card->setObjectName(QStringLiteral("composer"));
    return card;
}
