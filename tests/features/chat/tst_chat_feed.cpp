/*
 * Checks the state behind the chat list without widgets or a network: the tests hand a ChatFeed
 * its answers in chosen orders and read back what it would show. startLoad() gives out a stamp
 * that finishLoad() or failLoad() has to bring back, and by it the feed tells late answers from
 * current ones. messageSent() adds a message between loads, and the tests fix when it stays and
 * when the server's list replaces it. The free functions for own messages, bubble sides and labels
 * are checked as well.
 */
#include "features/chat/presentation/chat_feed.h"

#include <QTest>

using namespace kavo::chat;
using namespace Qt::StringLiterals;

namespace {

// The author's names are the same for all messages, so only the user id tells own messages from
// those of others.
ChatMessageEntity message(std::int64_t userId, const QString& text, const QString& at)
{
    ChatMessageEntity m;
    m.userId = userId;
    m.userName = u"سارة"_s;
    m.userUsername = u"sara"_s;
    m.message = text;
    m.createdAt = at;
    return m;
}

// An answer of the server holding `texts` (by user 2), the current user being 1.
ChatOverviewEntity answer(const QStringList& texts, std::int64_t total = -1)
{
    ChatOverviewEntity o;
    o.currentUser.id = 1;
    for (const QString& t : texts)
        o.items.push_back(message(2, t, u"2024-05-01 10:00:00"_s));
    // A negative total, the default, stands for the number of texts. Items pushed onto the result
    // later are not counted, so a test that needs the right total sets it itself.
    o.totalMessages = total < 0 ? texts.size() : total;
    o.lastMessageAt = u"2024-05-01 10:00:00"_s;
    return o;
}

// The list is empty both before the first answer and after an empty one. A test that needs the
// difference asks overview() directly.
QStringList shown(const ChatFeed& feed)
{
    QStringList out;
    if (feed.overview())
        for (const auto& m : feed.overview()->items)
            out << m.message;
    return out;
}

} // namespace

class TestChatFeed : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void ownMessagesAndShare_data()
    {
        QTest::addColumn<qint64>("currentId");
        QTest::addColumn<QList<qint64>>("authors");
        QTest::addColumn<int>("own");
        QTest::addColumn<double>("share");
        // Without messages the share must be 0 and not the result of dividing by zero. In the next
        // row one of four authors is the current user, which gives 1 / 4 = 0.25.
        QTest::newRow("none") << qint64(1) << QList<qint64>{} << 0 << 0.0;
        QTest::newRow("one of four") << qint64(1) << QList<qint64>{1, 2, 3, 2} << 1 << 0.25;
        QTest::newRow("all own") << qint64(7) << QList<qint64>{7, 7} << 2 << 1.0;
        // A chat answer without current_user and messages without user both read as id 0.
        QTest::newRow("missing ids match") << qint64(0) << QList<qint64>{0, 5} << 1 << 0.5;
    }
    void ownMessagesAndShare()
    {
        QFETCH(qint64, currentId);
        QFETCH(QList<qint64>, authors);
        ChatOverviewEntity o;
        o.currentUser.id = currentId;
        for (qint64 a : authors)
            o.items.push_back(message(a, u"x"_s, u"t"_s));
        QTEST(ownCount(o), "own");
        QTEST(ownShare(o), "share");
    }

    void bubblesStandAtPhysicalSides()
    {
        // Absolute alignment: a right-to-left layout does not swap the sides.
        QCOMPARE(bubbleAlignment(true), Qt::AlignRight | Qt::AlignAbsolute);
        QCOMPARE(bubbleAlignment(false), Qt::AlignLeft | Qt::AlignAbsolute);
        QCOMPARE(roleBadgeText(u"admin"_s), u"مسؤول"_s);
        // The role is compared with its case: only the lowercase form gets the admin label, and
        // this one falls back to the label of a plain user.
        QCOMPARE(roleBadgeText(u"Admin"_s), u"مستخدم"_s);
        QCOMPARE(messageFooter(message(1, u"x"_s, u"2024-05-01 10:00:00"_s)), u"2024-05-01 10:00:00 • sara"_s);
    }

    void loadingAndErrors()
    {
        ChatFeed feed;
        // A new feed counts as loading even before startLoad() is called, so there is no moment at
        // which it looks finished but empty.
        QVERIFY(feed.isLoading());
        const quint64 first = feed.startLoad(false);
        feed.failLoad(first, u"تعذر الاتصال"_s);
        QVERIFY(!feed.isLoading());
        QCOMPARE(feed.error(), std::optional<QString>(u"تعذر الاتصال"_s));
        // A silent retry that succeeds replaces the error without a tap.
        QVERIFY(feed.finishLoad(feed.startLoad(true), answer({u"a"_s})));
        QVERIFY(!feed.error());
        // A later failure keeps the list.
        feed.failLoad(feed.startLoad(true), u"انقطع"_s);
        QCOMPARE(shown(feed), QStringList{u"a"_s});
    }

    // Answers arrive in any order; only the newest fetch shown counts.
    void reorderedAnswers_data()
    {
        QTest::addColumn<QList<int>>("order"); // which of three fetches answers when
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("in order") << QList<int>{0, 1, 2} << QStringList{u"c"_s};
        QTest::newRow("newest first") << QList<int>{2, 0, 1} << QStringList{u"c"_s};
        QTest::newRow("middle last") << QList<int>{0, 2, 1} << QStringList{u"c"_s};
        QTest::newRow("oldest last") << QList<int>{1, 2, 0} << QStringList{u"c"_s};
    }
    void reorderedAnswers()
    {
        QFETCH(QList<int>, order);
        QFETCH(QStringList, expected);
        ChatFeed feed;
        const QStringList texts{u"a"_s, u"b"_s, u"c"_s};
        QList<quint64> stamps;
        for (int i = 0; i < 3; ++i)
            stamps << feed.startLoad(i == 0 ? false : true);
        // Fetch i answers with texts[i], so c belongs to the newest. With the order {0, 2, 1} the
        // feed takes a, then c, and ignores b, which is older than what it shows.
        for (int i : order)
            feed.finishLoad(stamps[i], answer({texts[i]}));
        QCOMPARE(shown(feed), expected);
    }

    void staleFailureChangesNothing()
    {
        ChatFeed feed;
        // This load starts before the one that gets shown, so both of its possible endings come
        // too late: the failure must not set an error, and the success is refused with false.
        const quint64 old = feed.startLoad(false);
        QVERIFY(feed.finishLoad(feed.startLoad(true), answer({u"new"_s})));
        feed.failLoad(old, u"x"_s);
        QVERIFY(!feed.error());
        QVERIFY(!feed.finishLoad(old, answer({u"old"_s})));
        QCOMPARE(shown(feed), QStringList{u"new"_s});
    }

    // A sent message stays until a reload started after the server stored it is shown.
    void sentMessageNeverVanishes_data()
    {
        QTest::addColumn<bool>("reloadStartedBeforeSend");
        QTest::addColumn<bool>("answerHasIt");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<qint64>("total");
        QTest::newRow("older answer without it") << true << false << QStringList{u"a"_s, u"mine"_s} << qint64(2);
        QTest::newRow("older answer with it") << true << true << QStringList{u"a"_s, u"mine"_s} << qint64(2);
        QTest::newRow("newer answer has it") << false << true << QStringList{u"a"_s, u"mine"_s} << qint64(2);
        // Started after the store: the server's list is the truth (e.g. the message scrolled out).
        QTest::newRow("newer answer without it") << false << false << QStringList{u"a"_s} << qint64(1);
    }
    void sentMessageNeverVanishes()
    {
        QFETCH(bool, reloadStartedBeforeSend);
        QFETCH(bool, answerHasIt);
        ChatFeed feed;
        QVERIFY(feed.finishLoad(feed.startLoad(false), answer({u"a"_s})));
        // The 0 is only a placeholder, replaced by a real stamp after the send in the rows where
        // the reload starts later.
        quint64 reload = reloadStartedBeforeSend ? feed.startLoad(true) : 0;
        const ChatMessageEntity mine = message(1, u"mine"_s, u"2024-05-01 10:05:00"_s);
        feed.messageSent(mine);
        QCOMPARE(shown(feed), (QStringList{u"a"_s, u"mine"_s}));
        // The sent message counts at once, 1 + 1 = 2, and its time becomes the last message time
        // without waiting for a reload.
        QCOMPARE(static_cast<qint64>(feed.overview()->totalMessages), qint64(2));
        QCOMPARE(feed.overview()->lastMessageAt, u"2024-05-01 10:05:00"_s);
        if (!reloadStartedBeforeSend)
            reload = feed.startLoad(true);
        ChatOverviewEntity a = answer({u"a"_s});
        // When the older answer already holds the message, it must be recognised as the sent one.
        // Otherwise it would be listed twice and counted as 3.
        if (answerHasIt) {
            a.items.push_back(mine);
            a.totalMessages = 2;
        }
        QVERIFY(feed.finishLoad(reload, a));
        QTEST(shown(feed), "expected");
        QTEST(static_cast<qint64>(feed.overview()->totalMessages), "total");
        // Once a reload that started after the send is shown, the server's list alone counts.
        ChatOverviewEntity later = answer({u"a"_s});
        later.items.push_back(mine);
        QVERIFY(feed.finishLoad(feed.startLoad(true), later));
        QCOMPARE(shown(feed), (QStringList{u"a"_s, u"mine"_s}));
    }

    void twoEqualMessagesSentAreBothKept()
    {
        ChatFeed feed;
        QVERIFY(feed.finishLoad(feed.startLoad(false), answer({})));
        const quint64 reload = feed.startLoad(true);
        const ChatMessageEntity ok = message(1, u"تمام"_s, u"2024-05-01 10:05:00"_s);
        feed.messageSent(ok);
        feed.messageSent(ok);
        ChatOverviewEntity a = answer({});
        a.items.push_back(ok); // the answer caught the first one only
        // The answer accounts for one of the two sent copies, so the other must be kept. Matching
        // has to use up one sent message per received one; asking only whether an equal message
        // exists would lose the second.
        QVERIFY(feed.finishLoad(reload, a));
        QCOMPARE(shown(feed), (QStringList{u"تمام"_s, u"تمام"_s}));
    }

    void sendBeforeFirstAnswerShowsNothing()
    {
        ChatFeed feed;
        feed.startLoad(false);
        // There is no list yet to add to, and the message must not create one, or it would look
        // like the whole conversation.
        feed.messageSent(message(1, u"x"_s, u"t"_s));
        QVERIFY(!feed.overview());
    }
};

// The feed needs no widgets, so a QCoreApplication is enough and the test runs without a display.
QTEST_GUILESS_MAIN(TestChatFeed)
#include "tst_chat_feed.moc"
