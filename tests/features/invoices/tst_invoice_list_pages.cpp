/*
 * Drives the sales and purchases list screens against a fake HTTP server and checks what they
 * show, what they send and where they navigate. A test that opens a page first builds a rig, signs
 * a user in, seeds the sync queue or sets the server's answers, and then waits on visible widgets,
 * because answers and redraws arrive through the event loop. Traffic is judged from the server's
 * recorded requests, often as a count taken before an action and compared after it, so that
 * baseline must follow the first load. The last test needs no rig and feeds a card list directly.
 */
#include "features/invoices/presentation/invoice_list_cards.h"
#include "shared/widgets/queued_cards.h"
#include "features/purchases/presentation/purchases_page.h"
#include "features/sales/presentation/sales_page.h"
#include "shared/sync/sync_controller.h"
#include "shared/widgets/states/search_field.h"
#include "shared/widgets/states/section_card.h"
#include "shared/widgets/states/state_views.h"
#include "support/screen_rig.h"
#include "support/widget_queries.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// Declare the result after the rig: locals are destroyed in reverse order, so the page then goes
// before the context it was built on.
template <class P>
std::unique_ptr<P> open(ScreenRig& rig)
{
    auto page = std::make_unique<P>(rig.context);
    page->resize(900, 1400);
    page->show();
    return page;
}

// Visibility is judged up to the window, so a widget inside a hidden parent is left out. Without a
// name the search takes children of any object name. The order is that of findChildren, not the
// position on screen.
template <class W>
QList<W*> visible(const QWidget* root, const QString& name = QString())
{
    QList<W*> out;
    for (W* w : root->findChildren<W*>(name))
        if (w->isVisibleTo(root->window()))
            out << w;
    return out;
}

// Waits until the list shows its content, an error or a forbidden view.
bool settled(QWidget* page)
{
    // False means the loading view was still there after five seconds. A page that has not yet
    // drawn its loading view passes at once, so after an action that starts a reload, wait for the
    // request first.
    return QTest::qWaitFor([page] { return visible<LoadingView>(page).isEmpty(); }, 5000);
}

// Each request to the path as its method, the path and the search parameter as sent.
QStringList requests(const FakeHttpServer& server, const QByteArray& pathEnd)
{
    QStringList out;
    for (const auto& r : server.requests()) {
        // Matching the end lets the server's base path stand in front. "/sales" therefore counts
        // lists and posts alike, but not "/sales/1".
        if (!r.path().endsWith(pathEnd))
            continue;
        QByteArray line = r.method + ' ' + pathEnd;
        // The other parameters are dropped and the value stays encoded: a GET with
        // "page=1&search=a+b" becomes "GET /sales?search=a+b".
        for (const QByteArray& part : r.query().split('&'))
            if (part.startsWith("search="))
                line += '?' + part;
        out << QString::fromUtf8(line);
    }
    return out;
}

// An answer the test can change while the screen runs.
std::shared_ptr<FakeResponse> answerOn(FakeHttpServer& server, const QByteArray& method, const QByteArray& path,
                                       FakeResponse first)
{
    // The handler shares this object and copies it at each request, so assigning through the
    // returned pointer changes the answers that follow. A caller may drop the pointer, as the
    // handler's own share keeps the answer alive.
    auto answer = std::make_shared<FakeResponse>(std::move(first));
    server.on(method, path, [answer](const RecordedRequest&) { return *answer; });
    return answer;
}

// Do not use a filter chip's pointer after clicking it: the redraw builds the head row anew, so
// look the chip up again.
void click(QAbstractButton* button)
{
    QTest::mouseClick(button, Qt::LeftButton);
    QTest::qWait(1); // widgets added to a shown layout appear after the current event
}

// The client and the date are fixed, so sales differ just in id, amounts and status. The status
// goes out exactly as given, stray spaces included.
Json saleJson(int id, double amount, double paid, const char* status)
{
    return Json{{"id", id}, {"amount", amount}, {"amount_paid", paid}, {"status", status},
                {"sale_date", "2024-05-01"}, {"client", {{"id", 1}, {"name", "شركة النور"}}}};
}

// The total is independent of the number of items, so a test can tell a count taken from the
// server from one made by counting cards.
Json page(Json items, int total)
{
    return Json{{"items", std::move(items)}, {"pagination", {{"page", 1}, {"last_page", 1}, {"total", total}}}};
}

QueuedSyncOperation queuedSale(const QString& id, const QString& status, std::optional<QString> error = {})
{
    return makeOperation(u"sale"_s, id, status, u"2024-05-01T10:00:00"_s, 0, std::move(error));
}

// The text must match exactly. The result is null when no visible chip carries it.
QAbstractButton* chip(QWidget* page, const QString& text)
{
    for (auto* b : visible<QAbstractButton>(page, u"filterChip"_s))
        if (b->text() == text)
            return b;
    return nullptr;
}

} // namespace

class TestInvoiceListPages : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // One waiting and one conflicting sale are in the queue when the page opens without a server.
    // The page must fall back to the queue and zero figures instead of an error or an empty card.
    void offlineShowsZeroTotalsAndTheQueuedSales()
    {
        ScreenRig rig;
        rig.signIn(ScreenRig::user("admin", {}));
        rig.seed(queuedSale(u"s1"_s, u"queued"_s));
        rig.seed(queuedSale(u"s2"_s, u"conflict"_s, u"الكمية غير متوفرة"_s));
        rig.refreshQueue();
        // Closed after the queue is refreshed and before the page opens, so the page's very first
        // load already fails to reach the server.
        rig.server.close();
        auto p = open<SalesPage>(rig);
        QVERIFY(settled(p.get()));

        // The end of loading does not prove that the queue has been drawn, so the two cards get a
        // wait of their own.
        QVERIFY(QTest::qWaitFor([&] { return visible<QueuedCard>(p.get()).size() == 2; }, 3000));
        const QStringList labels = labelTexts(p.get());
        // The expected text has a right-to-left mark in front and a no-break space before the
        // currency; with a plain space the count would be 0.
        QCOMPARE(labels.count(u"\u200F0.00\u00A0ج.م"_s), 2); // both money totals
        QVERIFY(labels.contains(u"0"_s));                     // the invoice count
        QVERIFY(labels.contains(u"فواتير محلية بانتظار المزامنة"_s));
        QVERIFY(labels.contains(u"الكمية غير متوفرة"_s));
        QVERIFY(visible<QWidget>(p.get(), u"emptyCard"_s).isEmpty());
        QVERIFY(visible<QWidget>(p.get(), u"metricRow"_s).isEmpty());
        auto panels = visible<SyncPanel>(p.get());
        QCOMPARE(panels.size(), 1);
        // Two operations are seeded but one is in conflict, so the badge says 1.
        QCOMPARE(panels.first()->model().conflictBadge, u"تعارضات 1"_s);
        QCOMPARE(p->filter(), kavo::invoices::SalesFilter::all);
        QVERIFY(chip(p.get(), u"الكل"_s)->isChecked());
    }

    // A refresh first sends the queue and then reloads the list, so that the list already contains
    // what was just posted. The order is read from the recorded requests: the POST, a pause while
    // its answer is held back, then the GET.
    void refreshWaitsForTheRunBeforeItFetches()
    {
        ScreenRig rig;
        rig.server.on("GET", "/sales", FakeResponse::envelope(page(Json::array({saleJson(1, 100, 0, "pending")}), 1)));
        rig.signIn(ScreenRig::user("admin", {}));
        // The delay opens a window in which the post is recorded but unanswered; a list request
        // sent too early would show up in it.
        rig.server.on("POST", "/sales", FakeResponse::envelope(saleJson(2, 50, 50, "paid")).withDelay(500));
        rig.seed(queuedSale(u"s1"_s, u"queued"_s));
        rig.refreshQueue();
        auto p = open<SalesPage>(rig);
        QVERIFY(settled(p.get()));
        p->searchField()->setText(u"  نور "_s);
        // Both methods on this path are counted. The text set just above must not send anything by
        // itself, or the counts below would be off by one.
        const int before = requests(rig.server, "/sales").size();

        // value(0) gives null for an empty list where first() would assert, so a missing button
        // ends in a plain test failure.
        auto* refresh = visible<QToolButton>(p.get(), u"refreshButton"_s).value(0);
        QVERIFY(refresh);
        QCOMPARE(refresh->accessibleName(), u"تحديث"_s);
        // Qt matches window shortcuts only in an active window, so F5 has to wait for the
        // activation.
        p->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(p.get()));
        QTest::keyClick(p.get(), Qt::Key_F5);
        QVERIFY(QTest::qWaitFor([&] { return rig.sync().state().syncing; }, 3000));
        // The post reaches the server at its own pace (slow under Wine on a loaded machine); its
        // answer takes 500 ms, and while it is under way the list asks for nothing.
        QVERIFY(QTest::qWaitFor([&] { return requests(rig.server, "/sales").size() > before; }, 5000));
        // 200 ms is well inside the 500 ms the answer takes, so the count must still be one above
        // the baseline here.
        QTest::qWait(200);
        QCOMPARE(requests(rig.server, "/sales").size(), before + 1);
        QVERIFY(QTest::qWaitFor([&] { return requests(rig.server, "/sales").size() == before + 2; }, 5000));
        // Cutting off the first `before` entries leaves the two requests of this refresh, in the
        // order they reached the server.
        const QStringList after = requests(rig.server, "/sales").mid(before);
        QCOMPARE(after.at(0), u"POST /sales"_s);
        // Three letters of two UTF-8 bytes each give six escapes; untrimmed spaces would show as
        // plus signs around them.
        QCOMPARE(after.at(1), u"GET /sales?search=%D9%86%D9%88%D8%B1"_s); // the trimmed text
        QVERIFY(settled(p.get()));
        // The accepted post leaves the queue, and its card goes with it.
        QVERIFY(QTest::qWaitFor([&] { return visible<QueuedCard>(p.get()).isEmpty(); }, 3000));
    }

    // One page is taken through filtering, opening, editing, searching and retrying, so the steps
    // depend on each other: the filter must be back on "all" before a card is taken, and the
    // search text set for the edit is reused by the later steps.
    void filtersSearchEditAndRetry()
    {
        ScreenRig rig;
        // The three sales are settled, partly paid and overpaid. The second status has a capital
        // and a trailing space, which the filter must see through, and the total of 240 is far
        // above the three items sent.
        auto sales = answerOn(rig.server, "GET", "/sales",
                              FakeResponse::envelope(page(Json::array({saleJson(1, 100, 100, "paid"),
                                                                       saleJson(2, 100, 40, "Partial "),
                                                                       saleJson(3, 100, 150, "paid")}),
                                                          240)));
        rig.signIn(ScreenRig::user("user", {u"sales.view"_s, u"sales.edit"_s}));
        auto p = open<SalesPage>(rig);
        QVERIFY(settled(p.get()));
        QCOMPARE(visible<InvoiceSummaryCard>(p.get()).size(), 3);
        QVERIFY(labelTexts(p.get()).contains(u"240"_s));
        QVERIFY(visible<QPushButton>(p.get(), u"addButton"_s).isEmpty()); // no sales.create

        // Taken after the load and before the first chip click, so any request caused by filtering
        // would raise it.
        const int loads = requests(rig.server, "/sales").size();
        click(chip(p.get(), u"سداد جزئي"_s));
        QCOMPARE(visible<InvoiceSummaryCard>(p.get()).size(), 1);
        // Two cards, since the overpaid sale counts as paid as well.
        click(chip(p.get(), u"مدفوعة"_s));
        QCOMPARE(visible<InvoiceSummaryCard>(p.get()).size(), 2);
        // The remainders are 100 - 100 = 0 and 100 - 150 = -50. The sum is -50, so an overpayment
        // is not cut off at zero.
        QVERIFY(labelTexts(p.get()).contains(u"\u200F-50.00\u00A0ج.م"_s)); // the overpaid sale lowers the sum
        click(chip(p.get(), u"غير مدفوعة"_s));
        // None of the three sales is unpaid, so the filter itself leaves the list empty and the
        // empty card takes its place.
        QCOMPARE(visible<InvoiceSummaryCard>(p.get()).size(), 0);
        QCOMPARE(visible<QWidget>(p.get(), u"emptyCard"_s).size(), 1);
        QCOMPARE(requests(rig.server, "/sales").size(), loads); // filtering asks for nothing
        click(chip(p.get(), u"الكل"_s));

        // A tap opens the details, through the screen reader's press action too.
        InvoiceSummaryCard* first = visible<InvoiceSummaryCard>(p.get()).first();
        QAccessibleInterface* a11y = QAccessible::queryAccessibleInterface(first);
        QVERIFY(a11y && a11y->actionInterface());
        // The action goes through the accessibility interface instead of a mouse event, so the
        // card stays usable without a pointer.
        a11y->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QVERIFY(QTest::qWaitFor([&] { return !rig.navigator.pushed.isEmpty(); }, 3000)); // an animated click
        QCOMPARE(rig.navigator.pushed.last(), u"/sales/1"_s);

        // The edit action reloads with the trimmed search once the form closes.
        p->searchField()->setText(u" a b "_s);
        // `first` was taken after the last chip click and nothing has redrawn the list since. This
        // click makes the list reload, so the pointer is not used again.
        QTest::mouseClick(first->editButton(), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return requests(rig.server, "/sales").size() == loads + 1; }, 3000));
        QCOMPARE(rig.navigator.pushed.last(), u"/sales/1/edit"_s);
        // The outer spaces are gone and the inner one is sent as a plus sign.
        QCOMPARE(requests(rig.server, "/sales").last(), u"GET /sales?search=a+b"_s);
        QVERIFY(settled(p.get()));
        QCOMPARE(p->filter(), kavo::invoices::SalesFilter::all);

        // A submitted search goes as typed; the sales list's retry asks for everything.
        *sales = FakeResponse::failure(500, u"تعذر تحميل المبيعات"_s);
        p->searchField()->setFocus();
        // Return sends " a b " untrimmed, so all three spaces arrive as plus signs, unlike the
        // reload after editing.
        QTest::keyClick(p->searchField(), Qt::Key_Return);
        QVERIFY(QTest::qWaitFor([&] { return !visible<ErrorView>(p.get()).isEmpty(); }, 3000));
        QCOMPARE(requests(rig.server, "/sales").last(), u"GET /sales?search=+a+b+"_s);
        QVERIFY(labelTexts(p.get()).contains(u"تعذر تحميل المبيعات"_s));
        QTest::mouseClick(visible<ErrorView>(p.get()).first()->retryButton(), Qt::LeftButton);
        // The parameter is still sent, with nothing after the equals sign. The field keeps its
        // text, so after this retry the list and the field no longer say the same.
        QVERIFY(QTest::qWaitFor([&] { return requests(rig.server, "/sales").last() == u"GET /sales?search="_s; }, 3000));
        QCOMPARE(p->searchField()->text(), u" a b "_s);
    }

    // The purchases list differs from the sales list on retry: it sends the trimmed search again.
    // The one queued operation is already being sent, which gives a card but no sync panel.
    void purchasesRetryKeepsTheSearchAndHidesThePanelWhileSending()
    {
        ScreenRig rig;
        auto purchases = answerOn(rig.server, "GET", "/purchases", FakeResponse::failure(500, u"خطأ"_s));
        rig.signIn(ScreenRig::user("user", {u"purchases.view"_s, u"purchases.create"_s}));
        rig.seed(makeOperation(u"purchase"_s, u"p1"_s, u"syncing"_s, u"2024-05-01T10:00:00"_s));
        rig.refreshQueue();
        auto p = open<PurchasesPage>(rig);
        QVERIFY(QTest::qWaitFor([&] { return !visible<ErrorView>(p.get()).isEmpty(); }, 3000));
        p->searchField()->setText(u" PO "_s);
        *purchases = FakeResponse::envelope(page(Json::array(), 0));
        // The new answer is in place before the press, so the retry meets an empty but successful
        // list.
        QTest::mouseClick(visible<ErrorView>(p.get()).first()->retryButton(), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return !visible<QueuedCard>(p.get()).isEmpty(); }, 3000));
        QCOMPARE(requests(rig.server, "/purchases").last(), u"GET /purchases?search=PO"_s);
        // Only an operation being sent: its card, no panel, no empty card.
        QVERIFY(visible<SyncPanel>(p.get()).isEmpty());
        // The server sent no purchases, yet the card of the operation being sent counts as content
        // and keeps the empty card away.
        QVERIFY(visible<QWidget>(p.get(), u"emptyCard"_s).isEmpty());
        // rgba() includes the alpha byte, so a change in opacity fails here as well as a change in
        // colour.
        QCOMPARE(visible<QueuedCard>(p.get()).first()->model().background.rgba(), QRgb(0xFFF6F2FB));
        QCOMPARE(visible<QPushButton>(p.get(), u"addButton"_s).first()->text(), u"إضافة فاتورة شراء"_s);
        QVERIFY(visible<InvoiceSummaryCard>(p.get()).isEmpty());
    }

    // What a screen reader meets: one named set of radio buttons for the filter, cards that say
    // their figures as shown, and edit buttons that say which invoice they edit.
    void filterSetCardsAndEditButtonsAsAScreenReaderHearsThem()
    {
        ScreenRig rig;
        answerOn(rig.server, "GET", "/sales",
                 FakeResponse::envelope(page(Json::array({saleJson(12, 100, 40, "مدفوعة جزئيًا"),
                                                          saleJson(13, 50, 50, "مدفوعة")}),
                                             2)));
        rig.signIn(ScreenRig::user("user", {u"sales.view"_s, u"sales.edit"_s}));
        auto p = open<SalesPage>(rig);
        QVERIFY(settled(p.get()));

        // A missing chip would give a null interface, which the check below catches before
        // anything is read from it.
        QAccessibleInterface* all = QAccessible::queryAccessibleInterface(chip(p.get(), u"الكل"_s));
        QAccessibleInterface* paid = QAccessible::queryAccessibleInterface(chip(p.get(), u"مدفوعة"_s));
        QVERIFY(all && paid);
        QCOMPARE(all->role(), QAccessible::RadioButton);
        QCOMPARE(paid->role(), QAccessible::RadioButton);
        QVERIFY(all->state().checkable && all->state().checked);
        QVERIFY(!paid->state().checked);
        QAccessibleInterface* group = all->parent();
        QVERIFY(group);
        QCOMPARE(group->role(), QAccessible::Grouping);
        QCOMPARE(group->text(QAccessible::Name), u"حالة السداد"_s);
        QCOMPARE(group->childCount(), 4);
        // The objects behind the interfaces are compared, which shows that both chips sit in the
        // same group.
        QCOMPARE(paid->parent()->object(), group->object());
        // Chosen through its action as through a click: the filter follows and the mark moves.
        paid->actionInterface()->doAction(paid->actionInterface()->actionNames().first());
        // Gives the event loop a turn, so the redraw caused by the action is done before the chips
        // are looked up.
        QTest::qWait(1);
        // Each drawing builds the head row anew, so the chips' interfaces are asked for again.
        paid = QAccessible::queryAccessibleInterface(chip(p.get(), u"مدفوعة"_s));
        all = QAccessible::queryAccessibleInterface(chip(p.get(), u"الكل"_s));
        QVERIFY(paid && all);
        QVERIFY(paid->state().checked);
        QVERIFY(!all->state().checked);
        QCOMPARE(p->filter(), kavo::invoices::SalesFilter::paid);
        // Sale 13 alone remains. The status of sale 12 begins with the same word, so matching by
        // prefix would show two cards.
        QCOMPARE(visible<InvoiceSummaryCard>(p.get()).size(), 1);
        // The arrows still move the choice, as in any radio group.
        p->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(p.get()));
        chip(p.get(), u"مدفوعة"_s)->setFocus();
        QTest::keyClick(chip(p.get(), u"مدفوعة"_s), Qt::Key_Left);
        QTest::qWait(1);
        // Which neighbour is chosen depends on the chip order and the layout direction, so the
        // test asks merely that the choice has left "paid".
        QVERIFY(p->filter() != kavo::invoices::SalesFilter::paid);
        paid = QAccessible::queryAccessibleInterface(chip(p.get(), u"مدفوعة"_s));
        QVERIFY(paid);
        QVERIFY(!paid->state().checked);
        // The loop below needs both cards, and the arrow key may have left a filter that hides one
        // or both.
        click(chip(p.get(), u"الكل"_s));

        for (InvoiceSummaryCard* card : visible<InvoiceSummaryCard>(p.get())) {
            const QString number = u"فاتورة #"_s + QString::number(card->model().id);
            QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(card);
            QVERIFY(iface->text(QAccessible::Name).contains(number));
            const QString description = iface->text(QAccessible::Description);
            // Every badge as shown (the status as the server sent it, the three amounts) and the ratio.
            QStringList shown;
            for (const SoftBadge* b : visible<SoftBadge>(card))
                shown << b->text();
            // One status and three amounts; the count also keeps the loop below from passing on a
            // card without badges.
            QCOMPARE(shown.size(), 4);
            // Direction marks shape how an amount is drawn; the description says the words.
            for (QString text : shown)
                QVERIFY2(description.contains(text.remove(QChar(0x200F)).remove(QChar(0x200E))),
                         qPrintable(description + u" / "_s + text));
            QVERIFY(description.contains(card->model().ratioText));
            QAccessibleInterface* edit = QAccessible::queryAccessibleInterface(card->editButton());
            // Both cards show the same word on the button, so the accessible name adds the invoice
            // number to tell them apart.
            QCOMPARE(edit->text(QAccessible::Name), u"تعديل — "_s + number);
            QCOMPARE(card->editButton()->text(), u"تعديل"_s);
        }
        // The first card is sale 12, with 40 paid of 100, hence the 40% expected below.
        const QString first = QAccessible::queryAccessibleInterface(visible<InvoiceSummaryCard>(p.get()).first())
                                  ->text(QAccessible::Description);
        QVERIFY(first.contains(u"مدفوعة جزئيًا"_s));
        QVERIFY(first.contains(u"40%"_s));
    }

    void withoutTheRightNothingIsAsked()
    {
        ScreenRig rig;
        rig.signIn(ScreenRig::user("user", {u"purchases.view"_s}));
        auto sales = open<SalesPage>(rig);
        // An absent request cannot be waited for, so a stray one gets 100 ms to arrive before the
        // record is checked.
        QTest::qWait(100);
        QVERIFY(labelTexts(sales.get()).contains(u"صلاحياتك لا تسمح بعرض المبيعات."_s));
        QVERIFY(requests(rig.server, "/sales").isEmpty());
    }

    // Redraws are put off to the event loop and merged, so a burst of queue signals costs one
    // redraw.
    void queueChangesRedrawOncePerTurn()
    {
        ScreenRig rig;
        rig.signIn(ScreenRig::user("admin", {}));
        rig.seed(queuedSale(u"s1"_s, u"queued"_s));
        rig.refreshQueue();
        rig.server.close();
        auto p = open<SalesPage>(rig);
        QVERIFY(settled(p.get()));
        QVERIFY(QTest::qWaitFor([&] { return visible<QueuedCard>(p.get()).size() == 1; }, 3000));
        // Taken once the queued card is shown, so the redraw that drew it is not counted.
        const int before = p->queueRedraws();
        for (int i = 0; i < 50; ++i)
            Q_EMIT rig.sync().changed();
        // The loop never returned to the event loop, so nothing may have been redrawn yet. A
        // redraw made directly from the signal would have raised the count by 50.
        QCOMPARE(p->queueRedraws(), before);
        QTest::qWait(0);
        QCOMPARE(p->queueRedraws(), before + 1);
    }

    // lastBuilt() tells how many cards the latest setCards() had to build; the rest were kept
    // because they draw the same.
    void queuedCardsAreKeptWhenTheyDrawTheSame()
    {
        QueuedCardList list;
        const auto card = [](const char* id, const char* status, std::optional<QString> error = {}) {
            return kavo::invoices::queuedSaleCard(queuedSale(QString::fromLatin1(id), QString::fromLatin1(status), error));
        };
        list.setCards({card("a", "queued"), card("b", "queued"), card("c", "queued")});
        QCOMPARE(list.lastBuilt(), 3);
        // Going from queued to syncing does not change how a sale's card is drawn, so nothing is
        // built.
        list.setCards({card("a", "syncing"), card("b", "queued"), card("c", "queued")});
        QCOMPARE(list.lastBuilt(), 0);
        // "a" is dropped, "b" is kept although it moved to the front, and "c" gets a new status
        // and an error text, so one card is built.
        list.setCards({card("b", "queued"), card("c", "conflict", u"مرفوض"_s)});
        QCOMPARE(list.lastBuilt(), 1);
        QCOMPARE(list.count(), 2);
        list.setCards({});
        QCOMPARE(list.count(), 0);
    }
};

// The class is declared in a .cpp file, so its moc output has to be included below, after the
// class.
QTEST_MAIN(TestInvoiceListPages)
#include "tst_invoice_list_pages.moc"
