#include "features/chat/chat_repository.h"
#include "features/chat/presentation/chat_page.h"
#include "shared/errors/error_text.h"
#include "shared/navigation/pending_result.h"
#include "shared/widgets/busy_button.h"
#include "shared/widgets/clamped_label.h"
#include "shared/widgets/states/progress_insight_card.h"
#include "shared/widgets/states/section_card.h"
#include "shared/widgets/states/state_views.h"
#include "support/screen_rig.h"
#include "support/snack_text.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <deque>

using namespace kavo;
using namespace Qt::StringLiterals;
using std::chrono::milliseconds;

namespace {

// A chat whose answers the test hands out one by one, in any order.
class GatedChat : public ChatRepository {
public:
    using ChatRepository::ChatRepository;

    QCoro::Task<ChatOverviewEntity> fetchMessages() override
    {
        auto gate = std::make_shared<nav::PendingResult>();
        fetches.push_back(gate);
        nav::PendingResultAwaiter awaiter{gate};
        std::any answer = co_await awaiter;
        if (const QString* failure = std::any_cast<QString>(&answer))
            throw UserFacingError(*failure);
        co_return std::any_cast<ChatOverviewEntity>(answer);
    }
    QCoro::Task<ChatMessageEntity> sendMessage(QString message) override
    {
        sent << message;
        auto gate = std::make_shared<nav::PendingResult>();
        sends.push_back(gate);
        nav::PendingResultAwaiter awaiter{gate};
        std::any answer = co_await awaiter;
        if (const QString* failure = std::any_cast<QString>(&answer))
            throw UserFacingError(*failure);
        co_return std::any_cast<ChatMessageEntity>(answer);
    }

    std::vector<std::shared_ptr<nav::PendingResult>> fetches;
    std::vector<std::shared_ptr<nav::PendingResult>> sends;
    QStringList sent;
};

ChatMessageEntity message(std::int64_t author, const QString& text, const QString& at = u"2024-05-01 10:00:00"_s)
{
    ChatMessageEntity m;
    m.userId = author;
    m.userName = author == 7 ? u"سارة محمود"_s : u"أحمد"_s;
    m.userUsername = author == 7 ? u"sara"_s : u"ahmed"_s;
    m.userRole = author == 7 ? u"user"_s : u"admin"_s;
    m.message = text;
    m.createdAt = at;
    return m;
}

ChatOverviewEntity overview(const QList<ChatMessageEntity>& items)
{
    ChatOverviewEntity o;
    o.currentUser.id = 7;
    o.currentUser.fullName = u"سارة محمود"_s;
    o.items = items;
    o.totalMessages = items.size();
    o.lastMessageAt = items.isEmpty() ? QString() : items.back().createdAt;
    return o;
}

struct ChatRig {
    explicit ChatRig(milliseconds interval = std::chrono::hours(1))
    {
        rig.container.overrideWith<ChatRepository>(chatRepositoryProvider, [this](ProviderContainer& c) {
            auto fake = std::make_unique<GatedChat>(c.read(apiClientProvider));
            chat = fake.get();
            return fake;
        });
        page = std::make_unique<ChatPage>(rig.context, nullptr, interval);
        page->setLayoutDirection(Qt::RightToLeft);
        page->resize(900, 900);
        page->show();
    }
    ~ChatRig()
    {
        page.reset();
        // Answer what is still waiting so no coroutine is left behind.
        for (auto& g : chat->fetches)
            g->complete(u"-"_s);
        for (auto& g : chat->sends)
            g->complete(u"-"_s);
        QTest::qWait(10);
    }
    void answer(size_t fetch, const std::any& value)
    {
        chat->fetches.at(fetch)->complete(value);
        settle();
    }
    void answerWaiting(const std::any& value)
    {
        for (auto& g : chat->fetches)
            g->complete(value);
        settle();
    }
    // The answer is taken in on a later turn and its drawing laid out on the one after; a slow
    // build can spend a short wait on a reload's drawing alone.
    static void settle()
    {
        QTest::qWait(5);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
    QStringList shownMessages() const
    {
        QStringList out;
        for (auto* b : bubbles())
            out << b->findChild<ClampedLabel*>(u"messageText"_s)->text();
        return out;
    }
    QList<QWidget*> bubbles() const
    {
        QList<QWidget*> out;
        for (QWidget* w : page->findChildren<QWidget*>(u"messageBubble"_s))
            if (w->isVisibleTo(page.get()))
                out << w;
        std::sort(out.begin(), out.end(), [this](QWidget* a, QWidget* b) {
            return a->mapTo(page.get(), QPoint()).y() < b->mapTo(page.get(), QPoint()).y();
        });
        return out;
    }
    QStringList labels() const
    {
        QStringList out;
        for (const QLabel* l : page->findChildren<QLabel*>())
            if (l->isVisibleTo(page.get()))
                out << l->text();
        return out;
    }
    void type(const QString& text)
    {
        page->messageField()->setPlainText(text);
    }

    ScreenRig rig;
    GatedChat* chat = nullptr;
    std::unique_ptr<ChatPage> page;
};

} // namespace

class TestChatPage : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void firstFailureThenSilentReloadShowsChat()
    {
        ChatRig rig(milliseconds(60));
        QVERIFY(qobject_cast<LoadingView*>(rig.page->body()));
        rig.answer(0, u"تعذر الاتصال بالخادم"_s);
        QVERIFY(qobject_cast<ErrorView*>(rig.page->body()));
        QVERIFY(rig.labels().contains(u"تعذر الاتصال بالخادم"_s));
        // The timer keeps trying behind the error view; its first success replaces it.
        QTRY_VERIFY(rig.chat->fetches.size() >= 2);
        // On a busy machine the timer may start further fetches meanwhile: answer all that wait.
        QTRY_VERIFY((rig.answerWaiting(overview({message(2, u"مرحبا"_s)})), rig.shownMessages() == QStringList{u"مرحبا"_s}));
        // A later failure keeps the messages and reports nothing.
        QTRY_VERIFY(rig.chat->fetches.size() >= 3);
        rig.answer(rig.chat->fetches.size() - 1, u"انقطع"_s);
        QCOMPARE(rig.shownMessages(), QStringList{u"مرحبا"_s});
        QVERIFY(shownSnackBarText(rig.page.get()).isEmpty());
    }

    void reloadStopsWithThePage()
    {
        ChatRig rig(milliseconds(40));
        QTRY_VERIFY(rig.chat->fetches.size() >= 3);
        rig.page.reset();
        const size_t count = rig.chat->fetches.size();
        QTest::qWait(200);
        QCOMPARE(rig.chat->fetches.size(), count);
    }

    void ownMessagesStandRightInRightToLeft()
    {
        ChatRig rig;
        rig.answer(0, overview({message(7, u"رسالتي"_s), message(2, u"رسالة زميل"_s)}));
        const QList<QWidget*> bubbles = rig.bubbles();
        QCOMPARE(bubbles.size(), 2);
        QWidget* column = bubbles[0]->parentWidget();
        const QRect own = bubbles[0]->geometry();
        const QRect other = bubbles[1]->geometry();
        QVERIFY(own.width() < column->width());
        QCOMPARE(own.right(), column->rect().right());
        QCOMPARE(other.left(), 0);
        QVERIFY(bubbles[0]->property("own").toBool());
        QVERIFY(!bubbles[1]->property("own").toBool());
        // The share counts the shown messages.
        QCOMPARE(rig.page->findChild<ProgressBar*>()->fraction(), 0.5);
        QVERIFY(rig.labels().contains(u"1 رسالة"_s));
        QVERIFY(rig.labels().contains(u"من إجمالي 2 رسالة في هذه القناة."_s));
    }

    void serverTextsStayPlain()
    {
        ChatRig rig;
        ChatMessageEntity m = message(2, u"<b>عاجل</b>"_s);
        m.userName = u"<i>أحمد</i>"_s;
        rig.answer(0, overview({m}));
        QCOMPARE(rig.shownMessages(), QStringList{u"<b>عاجل</b>"_s});
        for (const QLabel* l : rig.bubbles()[0]->findChildren<QLabel*>())
            QCOMPARE(l->textFormat(), Qt::PlainText);
        QVERIFY(rig.labels().contains(u"<i>أحمد</i>"_s));
    }

    void emptyChat()
    {
        ChatRig rig;
        rig.answer(0, overview({}));
        QVERIFY(rig.page->findChild<SectionCard*>(u"emptyChatCard"_s));
        QCOMPARE(rig.page->findChild<ProgressBar*>()->fraction(), 0.0);
        QVERIFY(rig.labels().contains(u"—"_s));
        QVERIFY(rig.labels().contains(u"0 رسالة"_s));
    }

    void sendTrimsAndAppends()
    {
        ChatRig rig;
        rig.answer(0, overview({message(2, u"أ"_s)}));
        rig.type(u"   "_s);
        QTest::mouseClick(rig.page->sendButton(), Qt::LeftButton);
        QVERIFY(rig.chat->sent.isEmpty()); // blanks send nothing

        rig.type(u"  تم التسليم  "_s);
        // Pressed as a screen reader would.
        QAccessibleInterface* button = QAccessible::queryAccessibleInterface(rig.page->sendButton());
        button->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QTRY_COMPARE(rig.chat->sent, QStringList{u"تم التسليم"_s});
        QVERIFY(rig.page->sendButton()->isBusy());
        // The label stays; an 18-pixel ring takes the icon's place.
        QCOMPARE(rig.page->sendButton()->text(), u"إرسال"_s);
        QCOMPARE(rig.page->sendButton()->iconSize(), QSize(18, 18));
        QCOMPARE(rig.page->findChild<SoftBadge*>(u"sendingBadge"_s)->text(), u"جارٍ الإرسال"_s);
        QTest::mouseClick(rig.page->sendButton(), Qt::LeftButton);
        QCOMPARE(rig.chat->sent.size(), 1); // one send at a time

        rig.chat->sends.at(0)->complete(message(7, u"تم التسليم"_s, u"2024-05-01 11:30:00"_s));
        QTRY_COMPARE(rig.shownMessages(), (QStringList{u"أ"_s, u"تم التسليم"_s}));
        QVERIFY(rig.page->messageField()->toPlainText().isEmpty());
        QVERIFY(!rig.page->sendButton()->isBusy());
        QCOMPARE(rig.page->sendButton()->text(), u"إرسال"_s);
        QVERIFY(!rig.page->sendButton()->icon().isNull());
        QCOMPARE(rig.page->findChild<SoftBadge*>(u"sendingBadge"_s)->text(), u"جاهز للإرسال"_s);
        QVERIFY(rig.labels().contains(u"2024-05-01 11:30:00"_s)); // the stored message's time
        QVERIFY(rig.labels().contains(u"2"_s));                   // the count rose by one
    }

    void failedSendKeepsText()
    {
        ChatRig rig;
        rig.answer(0, overview({}));
        rig.type(u"تنبيه"_s);
        QTest::mouseClick(rig.page->sendButton(), Qt::LeftButton);
        rig.chat->sends.at(0)->complete(u"الرسالة أطول من 2000 حرف."_s);
        QTRY_COMPARE(shownSnackBarText(rig.page.get()), u"الرسالة أطول من 2000 حرف."_s);
        QCOMPARE(rig.page->messageField()->toPlainText(), u"تنبيه"_s);
        QVERIFY(!rig.page->sendButton()->isBusy());
        QVERIFY(rig.shownMessages().isEmpty());
    }

    // Reloads and sends overlap: an older answer never replaces a newer one, and a message just
    // sent does not vanish because a reload that started before it answered afterwards.
    void overlappingReloadsAndSend()
    {
        ChatRig rig(milliseconds(30));
        rig.answer(0, overview({message(2, u"أ"_s)}));
        QTRY_VERIFY(rig.chat->fetches.size() >= 3); // two silent reloads waiting
        rig.page->messageField()->setPlainText(u"جديدة"_s);
        QTest::mouseClick(rig.page->sendButton(), Qt::LeftButton);
        const ChatMessageEntity stored = message(7, u"جديدة"_s, u"2024-05-01 11:00:00"_s);
        rig.chat->sends.at(0)->complete(stored);
        QTRY_COMPARE(rig.shownMessages(), (QStringList{u"أ"_s, u"جديدة"_s}));
        // The second reload started before the send and answers without it.
        rig.answer(2, overview({message(2, u"أ"_s)}));
        QCOMPARE(rig.shownMessages(), (QStringList{u"أ"_s, u"جديدة"_s}));
        // The first reload, older still, answers last: dropped.
        rig.answer(1, overview({}));
        QCOMPARE(rig.shownMessages(), (QStringList{u"أ"_s, u"جديدة"_s}));
        // A reload that started after the send holds the stored message: shown once.
        const size_t later = rig.chat->fetches.size();
        QTRY_VERIFY(rig.chat->fetches.size() > later);
        rig.answer(later, overview({message(2, u"أ"_s), stored, message(2, u"ب"_s)}));
        // Waited for: on a slow machine the drawing can come after the answer's first turn.
        QTRY_COMPARE(rig.shownMessages(), (QStringList{u"أ"_s, u"جديدة"_s, u"ب"_s}));
    }

    void silentReloadScrollsOnlyWithFewMessages()
    {
        ChatRig rig(milliseconds(250));
        rig.page->resize(900, 500);
        QList<ChatMessageEntity> many;
        for (int i = 0; i < 12; ++i)
            many << message(i % 2 ? 7 : 2, u"رسالة رقم "_s + QString::number(i));
        rig.answer(0, overview(many));
        QScrollBar* bar = rig.page->scrollArea()->verticalScrollBar();
        QVERIFY(bar->maximum() > 0);
        QTRY_COMPARE(bar->value(), bar->maximum()); // a load that is not silent scrolls to the end
        QTest::qWait(300);                          // the scrolling has ended
        bar->setValue(0);
        QTRY_VERIFY(rig.chat->fetches.size() >= 2); // a tick
        rig.answer(1, overview(many));
        QTest::qWait(300);
        QCOMPARE(bar->value(), 0); // four or more: left alone
    }
};

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setLayoutDirection(Qt::RightToLeft);
    TestChatPage test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_chat_page.moc"
