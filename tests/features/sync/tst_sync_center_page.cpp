/*
 * Drives a real sync centre page against a ScreenRig, which supplies the offline queue, the sync
 * controller, a fake HTTP server and a navigator that records routes. A test seeds operations,
 * refreshes the queue, opens the page, then clicks its buttons and compares what the page shows
 * with what the queue and the server hold. The helpers look cards up by their localId property and
 * buttons by object name, so those names are a contract with the page. Signed-out rigs serve the
 * tests of drawing and discarding; the tests that upload sign in and set the answer for sales
 * first.
 */
#include "features/sync/presentation/sync_center_page.h"
#include "shared/offline/offline_store.h"
#include "shared/sync/sync_controller.h"
#include "shared/widgets/long_list.h"
#include "shared/widgets/states/progress_insight_card.h"
#include "shared/widgets/states/section_card.h"
#include "support/screen_rig.h"
#include "support/widget_queries.h"

#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Seed and refresh the rig before calling this, as the tests here do, so that the first drawing
// already has the operations. The page is built on rig.context, so the rig must outlive it:
// declaring the rig first in a test gives that order, since locals are destroyed in reverse.
std::unique_ptr<SyncCenterPage> openPage(ScreenRig& rig, int width = 900)
{
    auto page = std::make_unique<SyncCenterPage>(rig.context);
    page->resize(width, 1400);
    page->show();
    // One turn of the event loop lets pending layout and show events run before a test looks for
    // cards.
    QTest::qWait(0);
    return page;
}

QList<QWidget*> cards(const QWidget* page) { return visibleWidgets(page, u"operationCard"_s); }

// Searches only the cards visible at this moment, so an operation scrolled out of a long list
// gives null just like one that is not queued. Look the card up again after a change of state
// instead of keeping the pointer, because the page may have replaced it.
QWidget* card(const QWidget* page, const QString& localId)
{
    for (QWidget* c : cards(page))
        if (c->property("localId").toString() == localId)
            return c;
    return nullptr;
}

QPushButton* button(const QWidget* w, const QString& name) { return visibleButton(w, name); }

// Sorted, so a comparison does not depend on the order the queue returns. Expected lists must
// therefore be written in ascending order.
QStringList ids(const QList<QueuedSyncOperation>& ops)
{
    QStringList out;
    for (const auto& o : ops)
        out << o.localId;
    out.sort();
    return out;
}

// Matches the end of the path, so a prefix before the route does not matter, while a GET of the
// same route is not counted. It counts requests sent, whatever their answer was.
int salePosts(const FakeHttpServer& server)
{
    int n = 0;
    for (const auto& r : server.requests())
        n += (r.method == "POST" && r.path().endsWith("/sales")) ? 1 : 0;
    return n;
}

// Clicks the card's discard button and gives the question up to three seconds to appear, returning
// null if it does not. The dialog is searched for among the page's children, so it has to be
// parented to the page; the page keeps ownership and the caller must not delete it.
QDialog* openDiscardDialog(QWidget* page, const QString& localId)
{
    QTest::mouseClick(button(card(page, localId), u"discardButton"_s), Qt::LeftButton);
    QDialog* dialog = nullptr;
    // The search is repeated on each poll because the dialog may not exist yet right after the
    // click.
    const bool shown = QTest::qWaitFor([&] {
        dialog = page->findChild<QDialog*>(u"discardDialog"_s);
        return dialog && dialog->isVisible();
    }, 3000);
    return shown ? dialog : nullptr;
}

} // namespace

class TestSyncCenterPage : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // With nothing seeded the page must explain the empty state in words, show a zero count and
    // offer no retry of conflicts.
    void emptyQueue()
    {
        ScreenRig rig;
        rig.signedOut();
        auto page = openPage(rig);
        QVERIFY(cards(page.get()).isEmpty());
        QVERIFY(labelTexts(page.get()).contains(u"لا توجد عمليات محلية معلقة. كل البيانات مرفوعة على السيرفر."_s));
        const QStringList labels = labelTexts(page.get());
        QVERIFY(labels.contains(u"0 عملية"_s));
        QVERIFY(labels.contains(u"—"_s)); // no finished run yet
        // The badges are joined so the words are found inside a longer badge too, such as the one
        // that adds a count after them.
        QVERIFY(!badgeTexts(page.get()).join(u'|').contains(u"تحتاج مراجعة"_s));
        QVERIFY(!button(page.get(), u"retryConflictsButton"_s));
        // A total of zero must give a fraction of 0, not the result of dividing by zero.
        QCOMPARE(page->findChild<ProgressBar*>()->fraction(), 0.0);
    }

    // Six operations cover five known kinds, one unknown kind and the three statuses. They are
    // seeded out of display order, so the expected order can only come from the page's sorting.
    void listsEveryKindAndStatusInOrder()
    {
        ScreenRig rig;
        rig.signedOut();
        rig.seed(makeOperation(u"sale"_s, u"s1"_s, u"queued"_s, u"2024-05-01T10:00:00"_s));
        rig.seed(makeOperation(u"purchase"_s, u"p1"_s, u"conflict"_s, u"2024-05-01T09:00:00"_s, 2, u"المورد غير موجود"_s));
        rig.seed(makeOperation(u"expense"_s, u"e1"_s, u"syncing"_s, u"2024-05-01T08:00:00"_s, 1));
        rig.seed(makeOperation(u"cash_transaction"_s, u"t1"_s, u"queued"_s, u"2024-05-02T08:00:00"_s));
        rig.seed(makeOperation(u"cash_transfer"_s, u"t2"_s, u"conflict"_s, u"2024-05-01T11:00:00"_s, 3, u"الرصيد لا يكفي"_s));
        // No label exists for this kind, so its card must fall back to the general word for an
        // operation instead of being dropped.
        rig.seed(makeOperation(u"refund"_s, u"x1"_s, u"queued"_s, u"2024-04-01T00:00:00"_s));
        rig.refreshQueue();
        auto page = openPage(rig);

        QStringList order;
        for (QWidget* c : cards(page.get()))
            order << c->property("localId").toString();
        // Conflicts come first, then the one being sent, then the queued ones, newest first within
        // a group. So t2 (11:00) precedes p1 (09:00), e1 follows although it is older than s1, and
        // t1 of 2 May leads the queued ones.
        QCOMPARE(order, (QStringList{u"t2"_s, u"p1"_s, u"e1"_s, u"t1"_s, u"s1"_s, u"x1"_s}));

        struct Expect {
            QString id, kind, status, attempts;
            QString error;
        };
        const QList<Expect> expected{
            {u"t2"_s, u"تحويل نقدي"_s, u"تحتاج مراجعة"_s, u"محاولات 3"_s, u"الرصيد لا يكفي"_s},
            {u"p1"_s, u"شراء"_s, u"تحتاج مراجعة"_s, u"محاولات 2"_s, u"المورد غير موجود"_s},
            {u"e1"_s, u"مصروف"_s, u"جاري الرفع"_s, u"محاولات 1"_s, QString()},
            {u"t1"_s, u"حركة نقدية"_s, u"بانتظار المزامنة"_s, u"محاولات 0"_s, QString()},
            {u"s1"_s, u"بيع"_s, u"بانتظار المزامنة"_s, u"محاولات 0"_s, QString()},
            {u"x1"_s, u"عملية"_s, u"بانتظار المزامنة"_s, u"محاولات 0"_s, QString()},
        };
        for (const Expect& e : expected) {
            QWidget* c = card(page.get(), e.id);
            QVERIFY2(c, qPrintable(e.id));
            const QStringList badges = badgeTexts(c);
            QVERIFY2(badges.contains(e.kind), qPrintable(e.id));
            QVERIFY2(badges.contains(e.status), qPrintable(e.id));
            QVERIFY2(badges.contains(e.attempts), qPrintable(e.id));
            QVERIFY2(badges.contains(u"عدد البنود 1"_s), qPrintable(e.id));
            // The amount has a right-to-left mark before the digits and a no-break space before
            // the currency; text with an ordinary space would not match.
            QVERIFY2(badges.contains(u"الإجمالي \u200F150.50\u00A0ج.م"_s), qPrintable(badges.join(u'|')));
            const auto* error = c->findChild<QLabel*>(u"operationError"_s);
            // The error label must be absent, not merely empty, when the operation has no error.
            QCOMPARE(error != nullptr, !e.error.isEmpty());
            if (error)
                QCOMPARE(error->text(), e.error);
            // An operation left marked as being sent cannot be sent again from its card.
            QCOMPARE(button(c, u"sendButton"_s)->isEnabled(), e.id != u"e1"_s);
            // The same button carries two texts: a conflict is tried again, while the other
            // statuses are sent.
            QCOMPARE(button(c, u"sendButton"_s)->text(),
                     e.status == u"تحتاج مراجعة"_s ? u"إعادة المحاولة"_s : u"رفع الآن"_s);
            QVERIFY(button(c, u"discardButton"_s)->isEnabled());
        }

        // Two conflicts, three queued (the syncing one counts in the total only).
        const QStringList all = badgeTexts(page.get());
        QVERIFY(all.contains(u"الإجمالي 6"_s));
        QVERIFY(all.contains(u"بانتظار 3"_s));
        QVERIFY(all.contains(u"تعارضات 2"_s));
        QVERIFY(all.contains(u"تحتاج مراجعة 2"_s));
        // Three queued out of six operations give 3 / 6 = 0.5; conflicts and the syncing one lower
        // the share.
        QCOMPARE(page->findChild<ProgressBar*>()->fraction(), 0.5);
        QVERIFY(button(page.get(), u"retryConflictsButton"_s));
    }

    // Thousands may wait: only the cards near the view exist, and the last one is reached by scrolling.
    void aLongQueueBuildsTheCardsInViewOnly()
    {
        ScreenRig rig;
        rig.signedOut();
        const int n = 300;
        // The ids run from s000 to s299 and the times advance one second per operation, so s299
        // gets 10:04:59. Distinct times leave no ties, which makes the last row predictable.
        for (int i = 0; i < n; ++i)
            rig.seed(makeOperation(u"sale"_s, u"s"_s + QString::number(i).rightJustified(3, u'0'), u"queued"_s,
                                   u"2024-05-01T10:%1:%2"_s.arg(i / 60, 2, 10, QChar(u'0')).arg(i % 60, 2, 10, QChar(u'0'))));
        rig.refreshQueue();
        auto page = openPage(rig);
        QVERIFY(!cards(page.get()).isEmpty());
        // The bound of 40 is loose on purpose of fonts and card heights: it only has to lie far
        // below 300 to show that cards are not built for the whole queue.
        QVERIFY(cards(page.get()).size() < 40);
        LongList* list = page->list();
        // Scrolls to the row and returns its widget, which may not have existed before the call.
        QWidget* last = list->showRow(list->rowCount() - 1);
        QVERIFY(last);
        QCOMPARE(last->accessibleName(), u"عملية s000"_s); // the oldest change comes last
        QVERIFY(visibleButton(last, u"sendButton"_s)->isEnabled());
        // Checked again after the jump, so cards built for the top of the list must not pile up
        // beside those at the end.
        QVERIFY(cards(page.get()).size() < 40);
    }

    // A kind with its own section opens that section, and an unknown kind falls back to the
    // dashboard. The navigator keeps the routes in click order, so x1's route comes first.
    void opensTheSectionOfTheKind()
    {
        ScreenRig rig;
        rig.signedOut();
        rig.seed(makeOperation(u"refund"_s, u"x1"_s, u"queued"_s, u"2024-04-01T00:00:00"_s));
        rig.seed(makeOperation(u"purchase"_s, u"p1"_s, u"queued"_s, u"2024-04-02T00:00:00"_s));
        rig.refreshQueue();
        auto page = openPage(rig);
        QTest::mouseClick(button(card(page.get(), u"x1"_s), u"openSectionButton"_s), Qt::LeftButton);
        QTest::mouseClick(button(card(page.get(), u"p1"_s), u"openSectionButton"_s), Qt::LeftButton);
        QCOMPARE(rig.navigator.pushed, (QStringList{u"/dashboard"_s, u"/purchases"_s}));
    }

    void syncNowRunsAndDisablesTheActions()
    {
        ScreenRig rig;
        rig.signIn(ScreenRig::user("admin", {}));
        // The delay keeps the run open for 600 ms, long enough to look at the page while it is
        // syncing.
        rig.server.on("POST", "/sales", FakeResponse::envelope(Json{{"id", 1}}).withDelay(600));
        // One conflict and one queued operation show which of them a general run picks up.
        rig.seed(makeOperation(u"sale"_s, u"s1"_s, u"conflict"_s, u"2024-05-01T10:00:00"_s, 1, u"تعارض"_s));
        rig.seed(makeOperation(u"sale"_s, u"s2"_s, u"queued"_s, u"2024-05-01T09:00:00"_s));
        rig.refreshQueue();
        auto page = openPage(rig);

        QPushButton* syncNow = button(page.get(), u"syncNowButton"_s);
        QCOMPARE(syncNow->text(), u"مزامنة الآن"_s);
        QTest::mouseClick(syncNow, Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return rig.sync().state().syncing; }, 3000));
        // The page was drawn again from the state: every sending and discarding action waits.
        QTRY_COMPARE(button(page.get(), u"syncNowButton"_s)->text(), u"جاري الرفع"_s);
        // Fetched again because the redraw may have replaced the button seen before the click.
        syncNow = button(page.get(), u"syncNowButton"_s);
        QVERIFY(!syncNow->isEnabled());
        QVERIFY(!button(page.get(), u"retryConflictsButton"_s)->isEnabled());
        for (QWidget* c : cards(page.get())) {
            QVERIFY(!button(c, u"sendButton"_s)->isEnabled());
            QVERIFY(!button(c, u"discardButton"_s)->isEnabled());
            // Opening a section only navigates, so it stays available during a run.
            QVERIFY(button(c, u"openSectionButton"_s)->isEnabled());
        }
        QVERIFY(labelTexts(page.get()).contains(u"التطبيق يرفع البيانات الآن إلى الخادم."_s));
        QVERIFY(rig.idle());
        QCOMPARE(salePosts(rig.server), 1); // the queued one; a conflict waits for its retry
        // The accepted s2 has left the queue, while s1 is untouched.
        QCOMPARE(ids(rig.queue()), QStringList{u"s1"_s});
        QTRY_VERIFY(button(page.get(), u"syncNowButton"_s)->isEnabled());
    }

    // Retries one conflict from its card, then the remaining two with the shared button. One
    // request plus two gives the three posts counted at the end.
    void retriesConflictsAndOneOperation()
    {
        ScreenRig rig;
        rig.signIn(ScreenRig::user("admin", {}));
        rig.server.on("POST", "/sales", FakeResponse::envelope(Json{{"id", 1}}));
        rig.seed(makeOperation(u"sale"_s, u"c1"_s, u"conflict"_s, u"2024-05-01T10:00:00"_s, 1, u"تعارض"_s));
        rig.seed(makeOperation(u"sale"_s, u"c2"_s, u"conflict"_s, u"2024-05-01T09:00:00"_s, 1, u"تعارض"_s));
        rig.seed(makeOperation(u"sale"_s, u"c3"_s, u"conflict"_s, u"2024-05-01T08:00:00"_s, 1, u"تعارض"_s));
        rig.refreshQueue();
        auto page = openPage(rig);

        QTest::mouseClick(button(card(page.get(), u"c2"_s), u"sendButton"_s), Qt::LeftButton);
        // Both conditions are needed: an operation can leave the queue before the run has
        // finished, and the next click needs an enabled button.
        QVERIFY(QTest::qWaitFor([&] { return rig.queue().size() == 2 && !rig.sync().state().syncing; }, 5000));
        QCOMPARE(ids(rig.queue()), (QStringList{u"c1"_s, u"c3"_s}));

        // Drawn again once the run ended: the conflicts' button is enabled again.
        QTRY_VERIFY(button(page.get(), u"retryConflictsButton"_s) && button(page.get(), u"retryConflictsButton"_s)->isEnabled());
        QTest::mouseClick(button(page.get(), u"retryConflictsButton"_s), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return rig.queue().isEmpty() && !rig.sync().state().syncing; }, 5000));
        QCOMPARE(salePosts(rig.server), 3);
        // The page is redrawn after the queue changes, so the cards get their own wait.
        QVERIFY(QTest::qWaitFor([&] { return cards(page.get()).isEmpty(); }, 2000));
    }

    void discardAsksFirst_data()
    {
        QTest::addColumn<QString>("answer"); // the dialog button pressed, or "close"
        QTest::addColumn<bool>("discarded");
        QTest::newRow("confirmed") << u"confirmButton"_s << true;
        QTest::newRow("cancelled") << u"cancelButton"_s << false;
        QTest::newRow("closed") << u"close"_s << false;
    }
    // Runs once for each way of answering. Only the confirmation may remove the operation, and the
    // queue and the page must agree on the result.
    void discardAsksFirst()
    {
        QFETCH(QString, answer);
        QFETCH(bool, discarded);
        ScreenRig rig;
        rig.signedOut();
        rig.seed(makeOperation(u"sale"_s, u"s1"_s, u"queued"_s, u"2024-05-01T10:00:00"_s));
        rig.refreshQueue();
        auto page = openPage(rig);
        QDialog* dialog = openDiscardDialog(page.get(), u"s1"_s);
        QVERIFY(dialog);
        QVERIFY(labelTexts(dialog).contains(
            u"سيتم حذف \"عملية s1\" من قائمة المزامنة ولن تُرفع إلى السيرفر. هل تريد المتابعة؟"_s));
        QCOMPARE(rig.queue().size(), 1); // nothing happens before the answer
        // The word "close" is not an object name: it stands for closing the window without
        // pressing a button. Other answers are used directly as the name of the button to click.
        if (answer == u"close")
            dialog->close();
        else
            QTest::mouseClick(dialog->findChild<QPushButton*>(answer), Qt::LeftButton);
        // A refused discard gives no signal to wait for, so a fixed pause leaves time for an
        // unwanted removal to show.
        QTest::qWait(100);
        QCOMPARE(rig.queue().isEmpty(), discarded);
        QCOMPARE(cards(page.get()).isEmpty(), discarded);
    }

    void discardQuestionOutlivedByNothing()
    {
        ScreenRig rig;
        rig.signedOut();
        rig.seed(makeOperation(u"sale"_s, u"s1"_s, u"queued"_s, u"2024-05-01T10:00:00"_s));
        rig.refreshQueue();
        auto page = openPage(rig);
        // A QPointer turns null when its object is destroyed, which lets the test see the dialog's
        // end without touching freed memory.
        QPointer<QDialog> dialog = openDiscardDialog(page.get(), u"s1"_s);
        QVERIFY(dialog);
        // The page goes (the user navigated away) while its question is open: the question goes
        // with it, counts as unanswered and touches nothing.
        page.reset();
        QTest::qWait(100);
        QVERIFY(!dialog);
        QCOMPARE(ids(rig.queue()), QStringList{u"s1"_s});
    }

    // The discard button was enabled when the question opened, so that check alone is not enough:
    // the state must count again at the moment of the answer. A confirmation given during a run
    // leaves the operation in the queue.
    void discardConfirmedDuringARunDoesNothing()
    {
        ScreenRig rig;
        rig.signIn(ScreenRig::user("admin", {}));
        // The run keeps the operation: the server refuses it as a conflict.
        rig.server.on("POST", "/sales", FakeResponse::failure(409, u"رقم الفاتورة مستخدم"_s).withDelay(500));
        rig.seed(makeOperation(u"sale"_s, u"s1"_s, u"queued"_s, u"2024-05-01T10:00:00"_s));
        rig.refreshQueue();
        auto page = openPage(rig);
        QDialog* dialog = openDiscardDialog(page.get(), u"s1"_s);
        QVERIFY(dialog);
        // A run starts while the question is still open (the connection came back, say).
        auto run = rig.sync().syncNow();
        QVERIFY(QTest::qWaitFor([&] { return rig.sync().state().syncing; }, 3000));
        QTest::mouseClick(dialog->findChild<QPushButton*>(u"confirmButton"_s), Qt::LeftButton);
        QVERIFY(rig.idle());
        QTest::qWait(50);
        const auto left = rig.queue();
        QCOMPARE(ids(left), QStringList{u"s1"_s});
        // The conflict status shows that the run finished its work on the operation and could
        // still record the server's answer.
        QCOMPARE(left.first().status, QueueStatus::conflict);
    }
};

// The page is a widget, so the test needs the full QApplication that this macro creates.
QTEST_MAIN(TestSyncCenterPage)
#include "tst_sync_center_page.moc"
