// A hostile answer with a 2 MB text on each screen that shows server texts (the four cached ones
// among them): every label shows at most a card's worth of it, cut with "…", so laying the screen
// out cannot hold the window; what the offline store keeps is the answer as it came.
#include "features/cash/presentation/cash_accounts_page.h"
#include "features/chat/presentation/chat_page.h"
#include "features/clients/presentation/clients_page.h"
#include "features/dashboard/presentation/dashboard_page.h"
#include "features/employees/presentation/employees_page.h"
#include "features/products/presentation/products_page.h"
#include "features/purchases/presentation/purchase_details_page.h"
#include "shared/offline/offline_store.h"
#include "shared/widgets/clamped_label.h"
#include "shared/widgets/controls.h"
#include "shared/widgets/states/section_card.h"
#include "shared/widgets/states/state_views.h"
#include "support/screen_rig.h"
#include "support/task_runner.h"

#include <QLabel>
#include <QTest>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// 2 MB of UTF-8: a name of a million Arabic letters (two bytes each), spaces now and then.
const QString& hugeName()
{
    // Built once and then shared, since several callers ask for it. The phrase has 14 characters,
    // so 71,429 repeats reach 1,000,006 and the final cut brings it to exactly 1,000,000.
    static const QString name = [] {
        QString s;
        s.reserve(1'000'000);
        while (s.size() < 1'000'000)
            s += u"مورد كبير جدا "_s;
        return s.left(1'000'000);
    }();
    return name;
}

// Converts the whole text on each call, so the test calls it once and reuses the result for every
// field.
std::string hugeUtf8() { return hugeName().toStdString(); }

struct Shown {
    QStringList texts; // every visible label, badge and clamped text
};

// Collects from three widget classes, since a page can show server text in any of them. Visibility
// is judged relative to the window, so widgets that a page has hidden are skipped, while those
// merely scrolled out of view still count.
Shown shownTexts(const QWidget* page)
{
    Shown out;
    const QWidget* window = page->window();
    for (const QLabel* l : page->findChildren<QLabel*>())
        if (l->isVisibleTo(window))
            out.texts << l->text();
    for (const SoftBadge* b : page->findChildren<SoftBadge*>())
        if (b->isVisibleTo(window))
            out.texts << b->text();
    for (const ClampedLabel* c : page->findChildren<ClampedLabel*>())
        if (c->isVisibleTo(window))
            out.texts << c->text();
    return out;
}

// The visible texts that come from the huge name: its start, cut.
QStringList cutTexts(const Shown& shown)
{
    // The first 40 characters are enough to recognise the name after cutting. Searching inside the
    // text also finds labels that put a caption in front of it.
    QStringList out;
    for (const QString& t : shown.texts)
        if (t.contains(hugeName().left(40)))
            out << t;
    return out;
}

// Wraps one item as the only page of a list, so the screen has no further page to ask for.
Json envelopeList(Json items) { return Json{{"items", std::move(items)}, {"pagination", {{"page", 1}, {"last_page", 1}, {"total", 1}}}}; }

} // namespace

class TestHugeTexts : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The row name is also the key that selects the branch in the test. The last branch has no
    // condition, so a new screen added here without its own branch would run the dashboard case.
    void aHugeTextIsShownCut_data()
    {
        QTest::addColumn<QString>("screen");
        for (const char* s : {"employees", "chat", "purchase details", "products", "clients", "cash accounts", "dashboard"})
            QTest::newRow(s) << QString::fromLatin1(s);
    }
    // Each branch sets the server's answer and a way to build the page; the steps after the
    // branches are shared. The page must show the name, keep every visible text within the limit,
    // end the cut ones with an ellipsis and, for cached screens, leave the stored name uncut.
    void aHugeTextIsShownCut()
    {
        QFETCH(QString, screen);
        const std::string name = hugeUtf8();
        ScreenRig rig;
        rig.signIn(ScreenRig::user("admin", {}));
        // Only a recipe for the page is stored, so the page is built after the route has its
        // answer. The returned raw pointer passes to the unique_ptr below.
        std::function<QWidget*()> make;
        if (screen == u"employees"_s) {
            rig.server.on("GET", "/employees", FakeResponse::envelope(Json{
                {"items", Json::array({Json{{"id", 7}, {"name", name}, {"phone", name}, {"job_title", name}, {"salary", 10}}})},
                {"summary", {{"employees_count", 1}}}}));
            make = [&] { return new EmployeesPage(rig.context); };
        } else if (screen == u"chat"_s) {
            // The two time fields also carry the huge text, which covers a label that shows a time
            // it could not parse.
            rig.server.on("GET", "/chat", FakeResponse::envelope(Json{
                {"current_user", {{"id", 7}, {"full_name", name}}},
                {"summary", {{"total_messages", 1}, {"last_message_at", name}}},
                {"items", Json::array({Json{{"id", 1}, {"message", name}, {"created_at", name},
                                            {"user", {{"id", 3}, {"name", name}, {"role", name}}}}})}}));
            make = [&] { return new ChatPage(rig.context); };
        } else if (screen == u"purchase details"_s) {
            // The id in the route must equal the one given to the page, here 4, or the answer
            // would not be used.
            rig.server.on("GET", "/purchases/4", FakeResponse::envelope(Json{
                {"id", 4}, {"order_number", "PO-4"}, {"total_amount", 10}, {"notes", name},
                {"supplier", {{"id", 2}, {"name", name}}}, {"supplier_name", name},
                {"items", Json::array({Json{{"product_name", name}, {"quantity", 1}, {"unit_price", 10}, {"line_total", 10}}})}}));
            make = [&] { return new PurchaseDetailsPage(rig.context, 4); };
        } else if (screen == u"products"_s) {
            rig.server.on("GET", "/products", FakeResponse::envelope(envelopeList(Json::array({Json{
                {"id", 5}, {"name", name}, {"sku", name}, {"unit_price", 10}, {"quantity", 3},
                {"category", {{"id", 2}, {"name", name}}}, {"warehouse", {{"id", 1}, {"name", name}}}}}))));
            make = [&] { return new ProductsPage(rig.context); };
        } else if (screen == u"clients"_s) {
            rig.server.on("GET", "/clients", FakeResponse::envelope(envelopeList(Json::array({Json{
                {"id", 3}, {"name", name}, {"phone", name}, {"email", name}, {"total_sales", 10}}}))));
            make = [&] { return new ClientsPage(rig.context); };
        } else if (screen == u"cash accounts"_s) {
            // This answer is a bare array in the envelope, without the items and pagination that
            // products and clients have.
            rig.server.on("GET", "/cash-accounts", FakeResponse::envelope(Json::array({Json{
                {"id", 3}, {"name", name}, {"manager_name", name}, {"balance", 10}}})));
            make = [&] { return new CashAccountsPage(rig.context); };
        } else {
            // The huge text stands in a money field too, while the other card keeps an ordinary
            // number.
            rig.server.on("GET", "/dashboard", FakeResponse::envelope(Json{
                {"role", name}, {"company_name", name},
                {"cards", {{"total_cash", name}, {"outstanding_receivables", 5}}}}));
            make = [&] { return new DashboardPage(rig.context); };
        }
        std::unique_ptr<QWidget> page(make());
        page->resize(1000, 1600);
        page->show();
        // The answer arrives later through the event loop, so the test waits for the first text
        // holding the name. Without this the checks below could pass on a page that is still
        // empty.
        QVERIFY(QTest::qWaitFor([&] { return !cutTexts(shownTexts(page.get())).isEmpty(); }, 15000));
        // Laid out and painted once more with the cut texts.
        QTest::qWait(0);
        // repaint() paints at once instead of queuing an update, so the cost of drawing falls
        // inside the test.
        page->repaint();

        const Shown shown = shownTexts(page.get());
        // The limit applies to every visible text, not only those from the huge name. A failure
        // reports the length, not the text itself.
        for (const QString& t : shown.texts)
            QVERIFY2(t.size() <= kavo::displayTextLimit, qPrintable(u"a text of %1 characters"_s.arg(t.size())));
        // Text from the name is far longer than the limit, so each label showing it must have been
        // cut and must say so.
        for (const QString& t : cutTexts(shown))
            QVERIFY2(t.endsWith(QChar(0x2026)), qPrintable(t.right(20)));

        // The cached screens keep the answer whole.
        OfflineStore& store = rig.store();
        // Four of the seven screens have a cached copy to check; the others end with the display
        // checks.
        if (screen == u"products"_s) {
            auto cached = runTask(store.readProducts());
            QVERIFY(cached.succeeded() && cached.value->size() == 1);
            // Comparing lengths is enough to detect a cut, and a failure prints two numbers
            // instead of a million letters.
            QCOMPARE(cached.value->first().name.size(), hugeName().size());
        } else if (screen == u"clients"_s) {
            auto cached = runTask(store.readClients());
            QVERIFY(cached.succeeded() && cached.value->size() == 1);
            QCOMPARE(cached.value->first().name.size(), hugeName().size());
        } else if (screen == u"cash accounts"_s) {
            auto cached = runTask(store.readCashAccounts());
            QVERIFY(cached.succeeded() && cached.value->size() == 1);
            QCOMPARE(cached.value->first().name.size(), hugeName().size());
        } else if (screen == u"dashboard"_s) {
            auto cached = runTask(store.readDashboard());
            // Two things are checked: that the read succeeded, and that it found a stored
            // dashboard, since a successful read can also hold no value.
            QVERIFY(cached.succeeded() && cached.value->has_value());
            QCOMPARE((*cached.value)->companyName.size(), hugeName().size());
        }
    }

    // The cut keeps a card's worth and never splits a character made of two code units.
    void displayTextCuts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        // Built from the constant, so the rows follow if the limit changes.
        const QString limit(kavo::displayTextLimit, u'a');
        QTest::newRow("short") << u"النور"_s << u"النور"_s;
        QTest::newRow("at the limit") << limit << limit;
        // The ellipsis counts towards the limit: limit - 1 characters are kept and the mark fills
        // the last place.
        QTest::newRow("one over") << limit + u"b"_s << limit.left(kavo::displayTextLimit - 1) + QChar(0x2026);
        const QString emoji = QString::fromUtf8("\xF0\x9F\x93\xA6"); // two code units
        // The text is limit + 2 code units long, and keeping limit - 1 of them would end on the
        // first half of the emoji. That half is dropped as well, so the result is limit - 2
        // letters plus the ellipsis, one unit under the limit.
        const QString split = QString(kavo::displayTextLimit - 2, u'a') + emoji + u"zz"_s;
        QTest::newRow("surrogate pair at the cut") << split << QString(kavo::displayTextLimit - 2, u'a') + QChar(0x2026);
    }
    void displayTextCuts()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QCOMPARE(kavo::displayText(text), shown);
        // Checked apart from the expected text, so a wrong row in the table cannot hide a result
        // that is too long.
        QVERIFY(kavo::displayText(text).size() <= kavo::displayTextLimit);
    }
};

// The screens are widgets and are painted, so the full QApplication is needed even though the text
// cutting test alone could do without it.
QTEST_MAIN(TestHugeTexts)
#include "tst_huge_texts.moc"
