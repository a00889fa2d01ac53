// The clients and suppliers lists and details over a fake server.
#include "features/clients/presentation/client_details_page.h"
#include "features/clients/presentation/clients_page.h"
#include "features/suppliers/presentation/supplier_details_page.h"
#include "features/suppliers/presentation/suppliers_page.h"
#include "features/parties/party_rig.h"
#include "shared/widgets/states/page_intro_card.h"
#include "shared/widgets/states/progress_insight_card.h"
#include "support/icon_queries.h"
#include "shared/widgets/states/search_field.h"
#include "shared/widgets/states/state_views.h"
#include "shared/widgets/tap_card.h"

#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;

// Lets a table column hold "no total" as a value distinct from a total of 0.
Q_DECLARE_METATYPE(std::optional<int>)

namespace {

// The right-to-left mark the pages put in front of an amount. It is invisible but part of the
// text, so an expected string without it would not match.
const QString kRlm = QString(QChar(0x200F));
// Builds the exact label text: mark, digits, no-break space, currency. The digits come in already
// formatted, such as "1,250.50", so the page's own grouping and decimals are tested and not
// repeated here.
QString money(const char* digits) { return kRlm + QString::fromLatin1(digits) + QChar(0x00A0) + u"ج.م"_s; }

// One client as the server sends it. There is no "sales" key; the details test adds it where it
// needs invoices.
Json clientRow(int id, const char* name, double sales, double paid, double outstanding, const char* phone = "",
               const char* email = "")
{
    return Json{{"id", id},          {"name", name},   {"phone", phone}, {"email", email},
                {"total_sales", sales}, {"total_paid_sales", paid}, {"outstanding", outstanding}};
}

// Without a total the "pagination" object is left out altogether, which is how the tests make a
// page fall back on the number of loaded rows.
Json page(Json items, std::optional<int> total)
{
    Json p{{"items", std::move(items)}};
    if (total)
        p["pagination"] = Json{{"page", 1}, {"last_page", 3}, {"total", *total}};
    return p;
}

// Lists the shown cards by accessible name in the order the search finds them; the sorting checks
// compare this order.
QStringList cardNames(const QWidget* w)
{
    QStringList out;
    for (TapCard* c : shown<TapCard>(w, u"tapCard"_s))
        out << c->accessibleName();
    return out;
}

// The name must match in full. Gives null when no shown card has it.
TapCard* cardNamed(const QWidget* w, const QString& name)
{
    for (TapCard* c : shown<TapCard>(w, u"tapCard"_s))
        if (c->accessibleName() == name)
            return c;
    return nullptr;
}

// Matches the whole caption, including a count such as "(2)", so finding the arrears chip already
// checks its number. Tests look a chip up again after a click, because the page may have rebuilt
// its widgets.
QPushButton* chip(const QWidget* w, const QString& text)
{
    for (QPushButton* b : shown<QPushButton>(w))
        if (b->text() == text)
            return b;
    return nullptr;
}

// Waits for the content (the intro card's title) of a page.
bool waitForText(const QWidget* w, const QString& text) { return QTest::qWaitFor([&] { return shownLabels(w).contains(text); }, 5000); }

} // namespace

// Each test makes its own PartyRig, sets the rights and the canned answers, opens a page, waits
// for its content and then reads the visible texts or clicks. Answers have to be registered before
// the page opens, since opening it starts the load. Where a click should lead is read from the
// paths the rig's navigator recorded.
class TestPartyScreens : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void clientsWithoutTheRightAskNothing()
    {
        PartyRig rig;
        rig.session->signIn({u"sales.view"_s});
        auto list = rig.open<ClientsPage>();
        auto details = rig.open<ClientDetailsPage>(std::int64_t(3));
        // Leaves the event loop time to send a request, so the empty request list below means that
        // none was made.
        QTest::qWait(100);
        QVERIFY(shownLabels(list.get()).contains(u"صلاحياتك لا تسمح بعرض العملاء."_s));
        QVERIFY(shownLabels(details.get()).contains(u"صلاحياتك لا تسمح بعرض تفاصيل العميل."_s));
        // The missing right is noticed before loading: the pages show their refusal without
        // contacting the server.
        QVERIFY(rig.server.requests().isEmpty());
    }

    // The count on the page is the server's total when it sends one, here 1250 shown with a
    // thousands separator, and otherwise the number of rows received, 4.
    void clientsFiguresFilterAndSorts_data()
    {
        QTest::addColumn<std::optional<int>>("serverTotal");
        QTest::addColumn<QString>("count");
        QTest::newRow("server total above the loaded rows") << std::optional<int>(1250) << u"1,250"_s;
        QTest::newRow("no total: the loaded rows") << std::optional<int>() << u"4"_s;
    }
    void clientsFiguresFilterAndSorts()
    {
        QFETCH(std::optional<int>, serverTotal);
        QFETCH(QString, count);
        PartyRig rig;
        rig.session->signIn({u"clients.manage"_s});
        // The rows cover a plain debt, a one-cent remainder, a credit without sales and a small
        // debt. Sales come to 310, and the remainders to 50 + 0.01 - 30 + 10 = 30.01.
        rig.server.on("GET", "/clients",
                      FakeResponse::envelope(page(Json::array({clientRow(1, "beta", 100, 50, 50, "0100"),
                                                               clientRow(2, "Alpha", 200, 200, 0.01, "", "a@x.y"),
                                                               clientRow(3, "سامي", 0, 30, -30),
                                                               clientRow(4, "delta", 10, 0, 10)}),
                                                  serverTotal)));
        auto list = rig.open<ClientsPage>();
        QVERIFY(waitForText(list.get(), u"العملاء"_s));
        const QStringList labels = shownLabels(list.get());
        QVERIFY2(labels.contains(count), qPrintable(labels.join(u'|')));
        QVERIFY(labels.contains(money("310.00")));
        QVERIFY(labels.contains(money("30.01"))); // the credit lowers it
        QVERIFY(labels.contains(u"a@x.y"_s));
        QVERIFY(labels.contains(u"بدون بيانات تواصل"_s));
        // The first order is by name, ignoring case, with Latin before Arabic; the server sent
        // beta first.
        QCOMPARE(cardNames(list.get()), (QStringList{u"Alpha"_s, u"beta"_s, u"delta"_s, u"سامي"_s}));
        const QStringList alpha = shownBadges(cardNamed(list.get(), u"Alpha"_s));
        // The card still shows the one-cent remainder, although Alpha is not counted among the
        // clients in arrears.
        QVERIFY(alpha.contains(u"المتبقي "_s + money("0.01")));
        // 30 paid against no sales gives 0%, not a division by zero.
        QVERIFY(shownLabels(cardNamed(list.get(), u"سامي"_s)).contains(u"0%"_s));
        QVERIFY(shownLabels(cardNamed(list.get(), u"beta"_s)).contains(u"50%"_s));

        // Taken before the first chip is clicked, to show at the end that sorting and filtering
        // worked on the rows already loaded.
        const int asked = rig.server.requests().size();
        QTest::mouseClick(chip(list.get(), u"الترتيب: أعلى متبقي"_s), Qt::LeftButton);
        // Outstanding amounts of 50, 10, 0.01 and -30.
        QCOMPARE(cardNames(list.get()), (QStringList{u"beta"_s, u"delta"_s, u"Alpha"_s, u"سامي"_s}));
        QTest::mouseClick(chip(list.get(), u"الترتيب: أعلى متبقي"_s), Qt::LeftButton); // stays current
        QVERIFY(chip(list.get(), u"الترتيب: أعلى متبقي"_s)->isChecked());
        // The 2 counts beta and delta; Alpha's single cent is within the limit.
        QTest::mouseClick(chip(list.get(), u"عليهم متأخرات (2)"_s), Qt::LeftButton);
        QCOMPARE(cardNames(list.get()), (QStringList{u"beta"_s, u"delta"_s}));
        QTest::mouseClick(chip(list.get(), u"الترتيب: أعلى مبيعات"_s), Qt::LeftButton);
        // The filter survives a change of sorting. By sales alone Alpha would lead with 200, but
        // it stays hidden.
        QCOMPARE(cardNames(list.get()), (QStringList{u"beta"_s, u"delta"_s}));
        // The figures stay those of the whole load.
        QVERIFY(shownLabels(list.get()).contains(money("310.00")));
        QCOMPARE(rig.server.requests().size(), asked); // chips never reload

        QTest::mouseClick(cardNamed(list.get(), u"delta"_s), Qt::LeftButton);
        QTest::mouseClick(shownNamed(list.get(), u"addClientButton"_s), Qt::LeftButton);
        // The card leads to the id of its own client, 4 for delta, whatever its position after
        // sorting.
        QCOMPARE(rig.navigator.pushed, (QStringList{u"/clients/4"_s, u"/clients/new"_s}));
    }

    // A long list filtered from its own chip by the keyboard: the list is rebuilt under the
    // focused chip, which keeps the focus; no card of the old list is left behind.
    void clientsFilteredFromTheKeyboardInALongList()
    {
        PartyRig rig;
        rig.session->signIn({u"clients.manage"_s});
        Json items = Json::array();
        // Client 7 is the one with a debt, so the arrears chip reads (1) and the filter has to
        // leave a single card.
        for (int i = 1; i <= 30; ++i)
            items.push_back(clientRow(i, ("client " + std::to_string(i)).c_str(), 100, 100, i == 7 ? 40 : 0));
        rig.server.on("GET", "/clients", FakeResponse::envelope(page(items, 30)));
        ClientsPage list(rig.context);
        list.resize(900, 600);
        list.show();
        // A widget has keyboard focus only in an active window, so the focus checks below need the
        // page shown and activated first.
        list.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&list));
        QVERIFY(waitForText(&list, u"العملاء"_s));
        QPushButton* arrears = chip(&list, u"عليهم متأخرات (1)"_s);
        QVERIFY(arrears);
        arrears->setFocus();
        QTRY_VERIFY(arrears->hasFocus());
        QTest::keyClick(arrears, Qt::Key_Space);
        // Widgets released with deleteLater normally go when control returns to the event loop.
        // Flushing those deletions by hand makes sure the counts below do not include cards or
        // fields that are about to disappear.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QTest::qWait(0);
        QCOMPARE(cardNames(&list), QStringList{u"client 7"_s});
        // A rebuild that added a second header beside the old one would show up here as two search
        // fields.
        QCOMPARE(shown<QWidget>(&list, u"clientsSearch"_s).size(), 1);
        // Looked up afresh, because the rebuild may have replaced the button that the earlier
        // pointer refers to.
        QPushButton* again = chip(&list, u"عليهم متأخرات (1)"_s);
        QVERIFY(again && again->isChecked());
        QVERIFY(again->hasFocus());
        // The keyboard takes it back: all 30 again.
        QTest::keyClick(again, Qt::Key_Space);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QTest::qWait(0);
        // The caption still says (1), since it counts the whole load and not the filtered list.
        QVERIFY(!chip(&list, u"عليهم متأخرات (1)"_s)->isChecked());
        QCOMPARE(shown<QWidget>(&list, u"clientsSearch"_s).size(), 1);
        // Client 1 owes nothing, so its card can be there only with the filter off.
        QVERIFY(cardNames(&list).contains(u"client 1"_s));
    }

    void clientsSearchRetryAndEmpty()
    {
        PartyRig rig;
        rig.session->signIn({u"clients.manage"_s});
        // Fails just the search for "a b", whose space arrives as a plus sign in the query. Every
        // other request gets an empty page with a total of 0.
        rig.server.on("GET", "/clients", [](const RecordedRequest& r) {
            if (r.query().contains("search=a+b"))
                return FakeResponse::text(502, "<html>bad gateway</html>");
            return FakeResponse::envelope(page(Json::array(), 0));
        });
        auto list = rig.open<ClientsPage>();
        // An empty result is a normal state with its own message, not an error.
        QVERIFY(waitForText(list.get(), u"لا يوجد عملاء مطابقون للفلاتر الحالية."_s));
        auto* search = shownNamed<SearchField>(list.get(), u"clientsSearch"_s);
        typeText(search, u"a b"_s);
        QTest::keyClick(search, Qt::Key_Return);
        // The view must exist and also be visible within the page, as findChild finds hidden
        // children too.
        QTRY_VERIFY(list->findChild<ErrorView*>() && list->findChild<ErrorView*>()->isVisibleTo(list.get()));
        QTest::mouseClick(list->findChild<ErrorView*>()->retryButton(), Qt::LeftButton);
        QVERIFY(waitForText(list.get(), u"العملاء"_s));
        QList<QByteArray> queries;
        for (const RecordedRequest& r : rig.requests("GET", "/clients"))
            queries << r.query();
        // Three requests in order: the first load, the failed search and the retry, which goes out
        // with an empty search. Each asks for page 1 with 100 rows, although the canned pagination
        // names three pages.
        QCOMPARE(queries, (QList<QByteArray>{"search=&page=1&per_page=100", "search=a+b&page=1&per_page=100",
                                             "search=&page=1&per_page=100"}));
        // The retry loads everything while the field keeps its text.
        QCOMPARE(shownNamed<SearchField>(list.get(), u"clientsSearch"_s)->text(), u"a b"_s);
        QVERIFY(shownLabels(list.get()).contains(u"0"_s));
    }

    // The right to view sales decides whether the invoices can be opened; the client's details are
    // shown in both rows.
    void clientDetails_data()
    {
        QTest::addColumn<QStringList>("rights");
        QTest::addColumn<bool>("opens");
        QTest::newRow("may view sales") << QStringList{u"clients.manage"_s, u"sales.view"_s} << true;
        QTest::newRow("clients only") << QStringList{u"clients.manage"_s} << false;
    }
    void clientDetails()
    {
        QFETCH(QStringList, rights);
        QFETCH(bool, opens);
        PartyRig rig;
        rig.session->signIn(rights);
        Json c = clientRow(3, "سامي", 300, 100, 200, "0100");
        // Spaces alone, to check that notes are judged after trimming.
        c["notes"] = "  ";
        // The first sale is overpaid and has an empty status. The second lacks date, item count
        // and user, so the page must cope with missing fields.
        c["sales"] = Json::array({Json{{"id", 11}, {"amount", 100}, {"amount_paid", 120}, {"status", ""},
                                       {"sale_date", "2024-05-01"}, {"items_count", 2}, {"user", Json{{"id", 1}, {"name", "منى"}}}},
                                  Json{{"id", 12}, {"amount", 200}, {"amount_paid", 0}, {"status", "آجل"}}});
        rig.server.on("GET", "/clients/3", FakeResponse::envelope(c));
        auto details = rig.open<ClientDetailsPage>(std::int64_t(3));
        QVERIFY(waitForText(details.get(), u"سامي"_s));
        const QStringList labels = shownLabels(details.get());
        // 100 of 300 is 33.3%, shown as 33 with the Arabic percent sign.
        QVERIFY(labels.contains(u"33٪"_s));
        QVERIFY(labels.contains(u"تم تحصيل "_s + money("100.00") + u" من أصل "_s + money("300.00")));
        QCOMPARE(tileIcon(details->findChild<QWidget*>(u"collectionCard"_s)), kavo::IconKind::wallet);
        QVERIFY(!labels.contains(u"ملاحظات العميل"_s)); // blank notes have no section
        QVERIFY(labels.contains(u"منى"_s));
        const QStringList badges = shownBadges(details.get());
        // 300 over two sales.
        QVERIFY(badges.contains(u"متوسط الفاتورة "_s + money("150.00")));
        QVERIFY(badges.contains(u"يوجد متبقي مستحق"_s));
        // The invoice count appears in two badges on the page.
        QCOMPARE(badges.count(u"2 فاتورة"_s), 2);
        // The empty status of sale 11 is replaced by the fixed "not specified" text.
        QVERIFY(badges.contains(u"غير محدد"_s));
        // 100 - 120: the overpayment is shown as a negative remainder and not cut to zero.
        QVERIFY(badges.contains(u"المتبقي "_s + kRlm + u"-20.00"_s + QChar(0x00A0) + u"ج.م"_s));

        // One hint for each of the two sales when they can be opened, none otherwise.
        QCOMPARE(shown<QLabel>(details.get(), u"openHint"_s).size(), opens ? 2 : 0);
        // Clicked in both rows. Without the right to view sales the click must lead nowhere, so
        // the edit path is then the single entry.
        QTest::mouseClick(cardNamed(details.get(), u"فاتورة #12"_s), Qt::LeftButton);
        QTest::mouseClick(shownNamed<QToolButton>(details.get(), u"editClientButton"_s), Qt::LeftButton);
        QStringList expected;
        if (opens)
            expected << u"/sales/12"_s;
        expected << u"/clients/3/edit"_s;
        QCOMPARE(rig.navigator.pushed, expected);
    }

    void clientDetailsFailureRetries()
    {
        PartyRig rig;
        // Signs in with "admin" alone, without the clients right the other tests use, and the page
        // still loads.
        rig.session->signIn({u"admin"_s}, u"admin"_s);
        int gets = 0;
        // The counter makes the first request fail with 404 and later ones succeed, so the retry
        // button has to send a new request to get past the error.
        rig.server.on("GET", "/clients/9", [&gets](const RecordedRequest&) {
            return ++gets == 1 ? FakeResponse::failure(404, u"العميل غير موجود."_s) : FakeResponse::envelope(clientRow(9, "ندى", 0, 0, 0));
        });
        auto details = rig.open<ClientDetailsPage>(std::int64_t(9));
        // The message sent by the server is shown as it is.
        QVERIFY(waitForText(details.get(), u"العميل غير موجود."_s));
        QTest::mouseClick(details->findChild<ErrorView*>()->retryButton(), Qt::LeftButton);
        QVERIFY(waitForText(details.get(), u"لا توجد فواتير مسجلة لهذا العميل حتى الآن."_s));
        // Accepts the "balanced" text as either a label or a badge, so the test does not depend on
        // which widget carries it.
        QVERIFY(shownLabels(details.get()).contains(u"الحساب متوازن"_s) || shownBadges(details.get()).contains(u"الحساب متوازن"_s));
        QVERIFY(shownLabels(details.get()).contains(u"0٪"_s));
    }

    void suppliersList()
    {
        PartyRig rig; // signed out: the supplier screens check no right themselves
        rig.server.on("GET", "/suppliers", [](const RecordedRequest& r) {
            // Only an empty search gets the two suppliers. Any other text gets an empty page, so
            // the same handler serves both the full and the empty list.
            if (!r.query().startsWith("search=&"))
                return FakeResponse::envelope(page(Json::array(), 0));
            // The first supplier has a contact name but no phone, the second has neither and needs
            // the fallback text. The total of 140 is far above the two rows, which shows where the
            // count comes from.
            return FakeResponse::envelope(page(
                Json::array({Json{{"id", 1}, {"name", "النور"}, {"contact_name", "سامي"}, {"total_purchases", 1000}, {"outstanding", 400}},
                             Json{{"id", 2}, {"name", "الأمل"}, {"total_purchases", 250.5}, {"total_paid", 350.5}, {"outstanding", -100}}}),
                140));
        });
        auto list = rig.open<SuppliersPage>();
        QVERIFY(waitForText(list.get(), u"الموردون"_s));
        const QStringList labels = shownLabels(list.get());
        QVERIFY(labels.contains(u"140"_s));
        // The money figures are summed over the loaded rows: 1000 + 250.50 here, and 400 - 100 =
        // 300 for the outstanding amount below.
        QVERIFY(labels.contains(money("1,250.50")));
        QVERIFY(labels.contains(money("300.00")));
        QVERIFY(labels.contains(u"سامي"_s));
        QVERIFY(labels.contains(u"بدون بيانات تواصل"_s));
        QCOMPARE(cardNames(list.get()), (QStringList{u"النور"_s, u"الأمل"_s})); // the server's order
        QVERIFY(shownBadges(cardNamed(list.get(), u"الأمل"_s)).contains(u"المتبقي "_s + kRlm + u"-100.00"_s + QChar(0x00A0) + u"ج.م"_s));
        QTest::mouseClick(cardNamed(list.get(), u"الأمل"_s), Qt::LeftButton);
        QTest::mouseClick(shownNamed(list.get(), u"addSupplierButton"_s), Qt::LeftButton);
        QCOMPARE(rig.navigator.pushed, (QStringList{u"/suppliers/2"_s, u"/suppliers/new"_s}));

        auto* search = shownNamed<SearchField>(list.get(), u"suppliersSearch"_s);
        typeText(search, u"لا شيء"_s);
        QTest::keyClick(search, Qt::Key_Return);
        QVERIFY(waitForText(list.get(), u"لا يوجد موردون لعرضهم حاليًا."_s));
        // The count follows the search result and drops from 140 to 0.
        QVERIFY(shownLabels(list.get()).contains(u"0"_s));

        // The desktop's pull-down: F5 loads again with the search trimmed.
        search = shownNamed<SearchField>(list.get(), u"suppliersSearch"_s);
        search->setText(u"  النور "_s);
        QTest::keyClick(search, Qt::Key_F5);
        // The first load, the typed search and now F5. The request leaves through the event loop,
        // so the count is polled.
        QTRY_COMPARE(rig.requests("GET", "/suppliers").size(), 3);
        QVERIFY(waitForText(list.get(), u"لا يوجد موردون لعرضهم حاليًا."_s));
        // The query holds the name as percent-encoded UTF-8 with the outer spaces gone, while the
        // field itself keeps them, as the last check shows.
        QCOMPARE(rig.requests("GET", "/suppliers").last().query(),
                 QByteArray("search=%D8%A7%D9%84%D9%86%D9%88%D8%B1&page=1&per_page=100"));
        QCOMPARE(shownNamed<SearchField>(list.get(), u"suppliersSearch"_s)->text(), u"  النور "_s);
    }

    void supplierDetails()
    {
        PartyRig rig;
        // The outstanding 777 agrees with neither the totals, 900 - 100 = 800, nor the orders, -30
        // + 50 = 20. Finding it on the page proves that the value is taken from the server and not
        // calculated.
        Json s{{"id", 4},        {"name", "النور"}, {"phone", "0100"}, {"total_purchases", 900},
               {"total_paid", 100}, {"outstanding", 777},
               {"orders", Json::array({Json{{"order_number", "PO-1"}, {"order_date", "2024-05-01"}, {"payment_status", ""},
                                            {"total_amount", 100}, {"amount_paid", 130}},
                                       Json{{"order_number", "PO-2"}, {"order_date", "2024-05-02"}, {"warehouse_name", "الرئيسي"},
                                            {"payment_status", "غير مدفوعة"}, {"total_amount", 50}, {"amount_paid", 0}}})}};
        rig.server.on("GET", "/suppliers/4", FakeResponse::envelope(s));
        auto details = rig.open<SupplierDetailsPage>(std::int64_t(4));
        QVERIFY(waitForText(details.get(), u"النور"_s));
        const QStringList labels = shownLabels(details.get());
        QVERIFY(labels.contains(money("777.00"))); // the server's outstanding, not the orders' sum
        QCOMPARE(tileIcon(details->findChild<PageIntroCard*>()), kavo::IconKind::truck);
        // The first order has no warehouse name and gets the fallback text; the second shows its
        // own.
        QVERIFY(labels.contains(u"2024-05-01 • بدون مخزن"_s));
        QVERIFY(labels.contains(u"2024-05-02 • الرئيسي"_s));
        QCOMPARE(labels.count(QString(QChar(0x2014))), 4); // empty contact fields show the dash
        // Order PO-1: 100 - 130. The remainder of an order is worked out from its two amounts,
        // unlike the supplier's own balance.
        QVERIFY(shownBadges(details.get()).contains(u"المتبقي "_s + kRlm + u"-30.00"_s + QChar(0x00A0) + u"ج.م"_s));
        QTest::mouseClick(shownNamed<QToolButton>(details.get(), u"editSupplierButton"_s), Qt::LeftButton);
        QCOMPARE(rig.navigator.pushed, (QStringList{u"/suppliers/4/edit"_s}));
    }

    void supplierDetailsWithoutOrdersAndFailure()
    {
        PartyRig rig;
        int gets = 0;
        // The first answer has status 200 but is not JSON. A page that looked at the status alone
        // would miss the failure. The second answer carries just an id and a name.
        rig.server.on("GET", "/suppliers/4", [&gets](const RecordedRequest&) {
            return ++gets == 1 ? FakeResponse::text(200, "<html>oops</html>")
                               : FakeResponse::envelope(Json{{"id", 4}, {"name", "الأمل"}});
        });
        auto details = rig.open<SupplierDetailsPage>(std::int64_t(4));
        // Polled until the error view is both created and visible, because the answer arrives
        // through the event loop.
        QTRY_VERIFY(details->findChild<ErrorView*>() && details->findChild<ErrorView*>()->isVisibleTo(details.get()));
        QTest::mouseClick(details->findChild<ErrorView*>()->retryButton(), Qt::LeftButton);
        QVERIFY(waitForText(details.get(), u"لا توجد فواتير شراء مرتبطة بهذا المورد."_s));
        // The purchase orders section keeps its heading when there are no orders, with the message
        // inside it.
        QVERIFY(shownLabels(details.get()).contains(u"فواتير الشراء"_s));
    }
};

// Starts a full widget application, which these tests need to show pages and send mouse and key
// events.
QTEST_MAIN(TestPartyScreens)
#include "tst_party_screens.moc"
