// The dashboard and the team chat through the real client, against the stand-in server.

#include "e2e/e2e_client.h"
#include "e2e/e2e_helpers.h"

#include "features/chat/presentation/chat_page.h"
#include "features/dashboard/presentation/dashboard_page.h"
#include "shared/widgets/busy_button.h"
#include "shared/widgets/clamped_label.h"
#include "standin_server.h"

#include <QLabel>
#include <QPointer>
#include <QPlainTextEdit>
#include <QtTest>

using namespace Qt::StringLiterals;
using kavo::standin::StandinServer;

namespace {

// Ceiling in milliseconds for the polling waits, long enough for a sign-in or a restart and used
// up only on failure.
constexpr int kWaitMs = 15000;


// The texts of the visible labels named `name`, in page order.
QStringList texts(QWidget* page, const QString& name)
{
    QList<QLabel*> labels;
    // Visibility is asked relative to the page itself, so what lies above the page in the window
    // does not matter.
    for (QLabel* l : page->findChildren<QLabel*>(name))
        if (l->isVisibleTo(page))
            labels << l;
    // findChildren gives tree order, so the labels are sorted by their place on the page: top to
    // bottom, and right to left within a row. Labels at (300,10), (100,10) and (200,50) come out
    // in just that order. Equal positions keep their tree order.
    std::stable_sort(labels.begin(), labels.end(), [page](QLabel* a, QLabel* b) {
        const QPoint pa = a->mapTo(page, QPoint()), pb = b->mapTo(page, QPoint());
        return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() > pb.x();
    });
    QStringList out;
    for (QLabel* l : labels)
        out << l->text();
    return out;
}

// Gives an empty list while the dashboard is not there, so waits can poll it from the first
// moment.
QStringList metricTexts(E2eClient& client)
{
    DashboardPage* page = client.page<DashboardPage>();
    return page ? texts(page, u"metricValue"_s) : QStringList();
}

// Needs a live page. The texts come in tree order, unsorted, and the test takes the last one as
// the newest message.
QStringList messages(ChatPage* page)
{
    QStringList out;
    for (ClampedLabel* l : page->findChildren<ClampedLabel*>(u"messageText"_s))
        if (l->isVisibleTo(page))
            out << l->text();
    return out;
}

} // namespace

// Each test starts its own server and signs in afresh. The first compares the dashboard with and
// without the server, the second sends a chat message and reads it back on a new page.
class E2eDashboardChatTest : public QObject {
    Q_OBJECT

private:
    void startAsAdmin(E2eClient& client)
    {
        client.start();
        signInThroughForm(client, u"100"_s, u"admin"_s, u"admin123"_s);
    }

private Q_SLOTS:
    void dashboardAfterSignInThenOfflineFromCache()
    {
        StandinServer server(e2e::demoLogins());
        QVERIFY(server.listen(0));
        E2eClient client(server.baseUrl());
        startAsAdmin(client);
        if (QTest::currentTestFailed())
            return;

        // Waits until at least nine values are on screen, then keeps them as the reference for the
        // offline start. None may read "not available", or the later comparison would prove
        // little.
        QTRY_VERIFY_WITH_TIMEOUT(metricTexts(client).size() >= 9, kWaitMs);
        const QStringList online = metricTexts(client);
        QVERIFY(!online.contains(u"غير متاح"_s));
        const QStringList greeting = texts(client.page<DashboardPage>(), u"greeting"_s);
        QCOMPARE(greeting.size(), 1);
        QVERIFY(greeting[0].startsWith(u"أهلاً "_s));

        // The server goes down; the next start is an offline session, and the dashboard answers
        // from the cached copy.
        server.close();
        client.restart();
        QTRY_COMPARE_WITH_TIMEOUT(client.location(), u"/dashboard"_s, kWaitMs);
        QCOMPARE(client.status(), SessionStatus::authenticated);
        // The values must equal the online ones in the same order. They are polled because the
        // page exists before the cached copy has filled it.
        QTRY_COMPARE_WITH_TIMEOUT(metricTexts(client), online, kWaitMs);
        QCOMPARE(texts(client.page<DashboardPage>(), u"greeting"_s), greeting);
    }

    void chatMessageSentAndShown()
    {
        StandinServer server(e2e::demoLogins());
        QVERIFY(server.listen(0));
        E2eClient client(server.baseUrl());
        startAsAdmin(client);
        if (QTest::currentTestFailed())
            return;

        client.router().go(u"/chat"_s);
        QTRY_VERIFY_WITH_TIMEOUT(client.page<ChatPage>() && !messages(client.page<ChatPage>()).isEmpty(), kWaitMs);
        ChatPage* page = client.page<ChatPage>();
        // Counted only once history is on screen. Taken earlier, messages that load late would be
        // mistaken for the one sent here.
        const qsizetype before = messages(page).size();

        page->messageField()->setFocus();
        // Sent with two spaces on each side. The bubble must show the text without them, and the
        // field must be empty afterwards.
        typeInto(page->messageField(), u"  الشحنة وصلت المخزن  "_s);
        QTest::mouseClick(page->sendButton(), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(messages(page).size(), before + 1, kWaitMs);
        QCOMPARE(messages(page).last(), u"الشحنة وصلت المخزن"_s);
        QVERIFY(page->messageField()->toPlainText().isEmpty());

        // A fresh visit reads it back from the server, as the signed-in user's own message.
        QPointer<ChatPage> first(page);
        client.router().go(u"/dashboard"_s);
        // QPointer turns null when the page is destroyed. Without this wait the next lookup could
        // still find the old page, and its messages would say nothing about the server.
        QTRY_VERIFY_WITH_TIMEOUT(first.isNull(), kWaitMs);
        client.router().go(u"/chat"_s);
        QTRY_VERIFY_WITH_TIMEOUT(client.page<ChatPage>() && messages(client.page<ChatPage>()).size() == before + 1,
                                 kWaitMs);
        page = client.page<ChatPage>();
        QCOMPARE(messages(page).last(), u"الشحنة وصلت المخزن"_s);
        QList<QWidget*> bubbles;
        for (QWidget* b : page->findChildren<QWidget*>(u"messageBubble"_s))
            if (b->isVisibleTo(page) && b->findChild<ClampedLabel*>()->text() == u"الشحنة وصلت المخزن"_s)
                bubbles << b;
        QCOMPARE(bubbles.size(), 1);
        // A missing property also reads as false here, so the check passes only if the bubble is
        // really marked as the user's own.
        QVERIFY(bubbles[0]->property("own").toBool());
    }
};

QTEST_MAIN(E2eDashboardChatTest)
#include "tst_e2e_dashboard_chat.moc"
