/*
 * Exercises the sale form by clicking and typing in real widgets, then checks both what the page
 * shows and what reaches a fake HTTP server or the offline queue. Form bundles the server rig, a
 * recording navigator and the page; the free helpers above it supply reference data, read back
 * requests and collect visible texts. A test registers its server answers, opens the page, waits
 * for loaded(), acts, and compares. Answers the page needs while loading must be registered before
 * it is opened, which is why edit tests open it a second time. Waits are used where a result
 * arrives through the event loop.
 */
#include "features/invoices/presentation/invoice_line_editor.h"
#include "features/invoices/presentation/invoice_lines_panel.h"
#include "features/sales/presentation/sale_form_page.h"
#include "shared/offline/offline_store.h"
#include "shared/sync/sync_controller.h"
#include "shared/widgets/busy_button.h"
#include "shared/widgets/formatters.h"
#include "shared/widgets/states/page_intro_card.h"
#include "shared/widgets/states/progress_insight_card.h"
#include "shared/widgets/states/section_card.h"
#include "shared/widgets/suggesting_text_field.h"
#include "support/request_ids.h"
#include "support/screen_rig.h"
#include "support/snack_text.h"

#include <QAccessible>
#include <QApplication>
#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Answers the scanner with the next code of its list (nothing once empty) and records closings.
class FormNavigator : public RecordingNavigator {
public:
    // Takes ownership of the page and deletes it without showing it, so the caller gets its answer
    // at once. An empty std::any means no code was read; otherwise the std::any holds a QString.
    QCoro::Task<std::any> pushPage(QWidget* page) override
    {
        delete page;
        if (codes.isEmpty())
            co_return std::any();
        co_return std::any(codes.takeFirst());
    }
    // The pointer form of any_cast yields null for another type instead of throwing, so an empty
    // or non-bool result is recorded as false. The page itself is only noted, not destroyed, so
    // tests can go on reading its widgets after it has asked to close.
    void close(QWidget*, std::any result) override { closed << (std::any_cast<bool>(&result) && std::any_cast<bool>(result)); }

    // Consumed from the front, one per pushed page, so the list order is the order of the scans.
    QStringList codes;
    QList<bool> closed;
};

// The sku is derived from the id: product 1 gets "SKU1".
Json product(std::int64_t id, const char* name, double price)
{
    return Json{{"id", id}, {"name", name}, {"sku", "SKU" + std::to_string(id)}, {"unit_price", price}, {"quantity", 10}};
}

// Tests pick entries by index, so the order here matters: product index 0 is قلم at 5 and index 1
// is دفتر at 12.5. Products and clients come under "items", while the cash accounts are a bare
// array.
void serveReferenceData(FakeHttpServer& server)
{
    server.on("GET", "/products",
              FakeResponse::envelope(Json{{"items", Json::array({product(1, "قلم", 5), product(2, "دفتر", 12.5)})}}));
    server.on("GET", "/clients",
              FakeResponse::envelope(Json{{"items", Json::array({Json{{"id", 4}, {"name", "Mona Ali"}},
                                                                 Json{{"id", 9}, {"name", "سعيد"}}})}}));
    server.on("GET", "/cash-accounts", FakeResponse::envelope(Json::array({Json{{"id", 3}, {"name", "الخزينة"}}})));
}

// Matches the end of the path, so any prefix before it does not matter, and "/sales" does not
// count a request to "/sales/5".
int requestsTo(const FakeHttpServer& server, const QByteArray& method, const QByteArray& pathEnd)
{
    int n = 0;
    for (const auto& r : server.requests())
        n += r.method == method && r.path().endsWith(pathEnd) ? 1 : 0;
    return n;
}

// Searches from the newest request backwards, so after several saves it returns the body of the
// latest one; nullopt means no request matched.
std::optional<Json> lastBody(const FakeHttpServer& server, const QByteArray& method, const QByteArray& pathEnd)
{
    for (auto it = server.requests().rbegin(); it != server.requests().rend(); ++it)
        if (it->method == method && it->path().endsWith(pathEnd))
            return it->json();
    return std::nullopt;
}

// Bodies are compared as text so that a failing QCOMPARE prints both sides. The text also tells 2
// from 2.0, so expected values must use the same number type as the page sends.
QString dumped(const Json& json) { return QString::fromStdString(json.dump()); }

// A stored sale of `n` lines: line i holds product 1 (قلم) or 2 (دفتر) in turn, quantity i + 1 and price 5.
Json longSale(int n)
{
    // The fixed price 5 differs from the 12.5 listed for product 2, so a total computed from list
    // prices would not match. With n = 30 the quantities run from 1 to 30 and the lines add up to
    // 5 x 465 = 2325.
    Json items = Json::array();
    for (int i = 0; i < n; ++i)
        items.push_back(Json{{"product_id", i % 2 == 0 ? 1 : 2}, {"quantity", i + 1}, {"unit_price", 5}});
    return Json{{"id", 5},
                {"client", Json{{"id", 9}, {"name", "سعيد"}}},
                {"amount_paid", 0},
                {"sale_date", "2026-01-05"},
                {"cash_account_id", 3},
                {"items", items}};
}

// The line whose editor holds `w`, or null.
InvoiceLineEditor* lineOf(QWidget* w)
{
    // Starts at w itself, so passing a line editor returns that editor. The loop ends only on a
    // match or on null, which is why the static_cast needs no further check.
    while (w && !qobject_cast<InvoiceLineEditor*>(w))
        w = w->parentWidget();
    return static_cast<InvoiceLineEditor*>(w);
}

// What a screen reader says of the focused control, after the line that holds it: its name, and
// for a drop-down its caption and value (some platforms name a drop-down by its value).
QString focusRead()
{
    // Outside any line the prefix is "-", and with no focused widget the result is "-: ". A
    // missing focus therefore shows up as a mismatch in the compared list instead of a crash.
    QWidget* focus = QApplication::focusWidget();
    InvoiceLineEditor* line = lineOf(focus);
    QAccessibleInterface* iface = focus ? QAccessible::queryAccessibleInterface(focus) : nullptr;
    const QString read = !iface           ? QString()
        : qobject_cast<QComboBox*>(focus) ? focus->accessibleName() + u" = "_s + iface->text(QAccessible::Value)
                                          : iface->text(QAccessible::Name);
    return (line ? line->objectName() : u"-"_s) + u": "_s + read;
}

// isHidden() looks at the label's own flag and not at its ancestors, so a label inside a hidden
// container is still listed. The order is that of findChildren, and callers that skip the first
// entries with mid(2) depend on it.
QStringList labelTexts(const QWidget* w)
{
    QStringList out;
    for (const QLabel* l : w->findChildren<QLabel*>())
        if (!l->isHidden())
            out << l->text();
    return out;
}

// Unlike labelTexts, this keeps hidden badges too.
QStringList badgeTexts(const QWidget* w)
{
    QStringList out;
    for (const SoftBadge* b : w->findChildren<SoftBadge*>())
        out << b->text();
    return out;
}

struct Form {
    ScreenRig rig;
    FormNavigator navigator;
    // Declared last so that it is destroyed first: the page is given the rig's container and the
    // navigator, and both must outlive it.
    std::unique_ptr<SaleFormPage> page;

    // Sign-in comes after the reference data is registered, and the request log is cleared after
    // it, so later counts cover only what the page sends. The page opens at once; a test that
    // needs its own answer for loading a sale passes no id, registers the answer, then calls
    // open(5).
    explicit Form(const QStringList& permissions, std::optional<std::int64_t> id = std::nullopt)
    {
        serveReferenceData(rig.server);
        rig.signIn(ScreenRig::user("user", permissions));
        rig.server.clearRequests();
        open(id);
    }
    // A stored sale of `n` lines (longSale), opened for an edit.
    void openLong(int n)
    {
        rig.server.on("GET", "/sales/5", FakeResponse::envelope(longSale(n)));
        open(5);
    }
    // Replaces the current page, so pointers to the old page's panel, lines or fields are dangling
    // afterwards and must be fetched again. The request log is not cleared here.
    void open(std::optional<std::int64_t> id)
    {
        page = std::make_unique<SaleFormPage>(PageContext{rig.container, navigator}, id);
        page->resize(900, 1600);
        page->show();
    }
    // Turns true once the lines panel is visible, which also happens when loading a sale failed,
    // so it does not prove that the sale arrived. It gives up and returns false after qWaitFor's
    // default timeout.
    bool loaded() { return QTest::qWaitFor([this] { return page->linesPanel() && page->linesPanel()->isVisible(); }); }
    InvoiceLineEditor* line(int i) { return page->linesPanel()->editor(i); }
    template <class W>
    W* child(const QString& name) { return page->findChild<W*>(name); }
    QLabel* errorBox() { return child<QLabel>(u"formError"_s); }
    // Replaces the whole content one character at a time, so the field reacts to each keystroke as
    // it would to a user. Each character travels as the event's text with Key_unknown, because
    // Arabic letters have no ASCII key that QTest could click.
    void type(QLineEdit* field, const QString& text)
    {
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Delete);
        for (const QChar c : text)
            QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
    // setCurrentIndex alone does not emit activated, which Qt reserves for a user's choice, so it
    // is emitted by hand. It goes out even if the index was already current.
    void choose(QComboBox* box, int index)
    {
        box->setCurrentIndex(index);
        Q_EMIT box->activated(index);
    }
    // Gives the smallest sale the tests save: 2 x 12.5 = 25. The client name matches neither
    // served client, so the payload carries client_id 0 and the typed name.
    void fillOneLine()
    {
        choose(line(0)->productSelector(), 1); // دفتر, 12.5
        type(line(0)->quantityField(), u"2"_s);
        type(page->clientField()->lineEdit(), u"عميل"_s);
    }
    void save() { QTest::mouseClick(page->saveButton(), Qt::LeftButton); }
};

} // namespace

// Each test builds its own rig and page, so no server answer, queue entry or request count carries
// over from one test to the next.
class TestSaleFormPage : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The right comes first; without it nothing is requested.
    void access_data()
    {
        QTest::addColumn<QStringList>("permissions");
        QTest::addColumn<bool>("editing");
        // An empty text marks a row whose user may open the page; access() chooses its branch by
        // it.
        QTest::addColumn<QString>("forbidden");
        QTest::newRow("edit right cannot create") << QStringList{u"sales.edit"_s} << false
                                                  << u"صلاحياتك لا تسمح بإنشاء فواتير البيع."_s;
        QTest::newRow("create right cannot edit") << QStringList{u"sales.create"_s} << true
                                                  << u"صلاحياتك لا تسمح بتعديل فواتير البيع."_s;
        QTest::newRow("create") << QStringList{u"sales.create"_s} << false << QString();
        QTest::newRow("manage edits") << QStringList{u"sales.manage"_s} << true << QString();
    }
    // Builds the page directly instead of through Form, because with a refused right the lines
    // panel may not be waited for and the request log must be checked from the very start.
    void access()
    {
        QFETCH(QStringList, permissions);
        QFETCH(bool, editing);
        QFETCH(QString, forbidden);
        ScreenRig rig;
        serveReferenceData(rig.server);
        rig.server.on("GET", "/sales/5", FakeResponse::envelope(Json{{"id", 5}}));
        rig.signIn(ScreenRig::user("user", permissions));
        rig.server.clearRequests();
        SaleFormPage page(rig.context, editing ? std::optional<std::int64_t>(5) : std::nullopt);
        page.show();
        // Gives a request that should not be sent the time to reach the server; checking at once
        // could pass before it was recorded.
        QTest::qWait(150);
        QStringList labels;
        for (const QLabel* l : page.findChildren<QLabel*>())
            if (l->isVisibleTo(&page))
                labels << l->text();
        if (forbidden.isEmpty()) {
            QTRY_VERIFY(page.linesPanel() && page.linesPanel()->isVisible());
            QCOMPARE(requestsTo(rig.server, "GET", "/products"), 1);
            QCOMPARE(requestsTo(rig.server, "GET", "/sales/5"), editing ? 1 : 0);
        } else {
            QVERIFY2(labels.contains(forbidden), qPrintable(labels.join(u'|')));
            QVERIFY(rig.server.requests().isEmpty());
        }
    }

    // Checks the defaults of a new sale, then follows one line from the choice of a product to the
    // exact request body.
    void newSaleStartsBlankAndSavesOnline()
    {
        Form f({u"sales.create"_s});
        f.rig.server.on("POST", "/sales", FakeResponse::envelope(Json{{"id", 77}}));
        QVERIFY(f.loaded());
        QCOMPARE(f.page->linesPanel()->lineCount(), 1);
        // A fresh line shows "1" and "0", while values that come from a product or a stored sale
        // are shown with a decimal, such as "12.5" or "2.0".
        QCOMPARE(f.line(0)->quantityField()->text(), u"1"_s);
        QCOMPARE(f.line(0)->priceField()->text(), u"0"_s);
        QCOMPARE(f.line(0)->productSelector()->currentIndex(), -1);
        QCOMPARE(f.child<QLineEdit>(u"amountPaidField"_s)->text(), u"0.0"_s);
        QCOMPARE(f.child<QLineEdit>(u"saleDateField"_s)->text(), QDate::currentDate().toString(Qt::ISODate));
        // The only line offers no removal, so a user cannot bring the sale down to zero lines.
        QVERIFY(!f.line(0)->removeButton()->isVisible());
        QCOMPARE(f.child<QComboBox>(u"cashAccountSelector"_s)->currentIndex(), -1);

        f.fillOneLine();
        // Choosing the product filled in its price; nothing was typed into the price field.
        QCOMPARE(f.line(0)->priceField()->text(), u"12.5"_s);
        // 2 x 12.5 = 25.00. The expected text includes a right-to-left mark before the number and
        // a no-break space before the currency, and both must match exactly.
        QCOMPARE(f.line(0)->totalBadge()->text(), u"الإجمالي \u200F25.00\u00A0ج.م"_s);
        QCOMPARE(f.child<SoftBadge>(u"linesTotal"_s)->text(), u"الإجمالي \u200F25.00\u00A0ج.م"_s);
        f.choose(f.child<QComboBox>(u"cashAccountSelector"_s), 0);
        f.save();
        QTRY_COMPARE(f.navigator.closed, QList<bool>{true});
        const auto body = lastBody(f.rig.server, "POST", "/sales");
        QVERIFY(body);
        // The id differs from run to run, so it is taken from the body and put into the expected
        // value; that lets the rest of the payload be compared as a whole.
        const std::string id = body->value("client_generated_id", std::string());
        QVERIFY(!id.empty());
        Json expected = Json::object();
        expected["client_id"] = 0;
        expected["client_name"] = "عميل";
        expected["amount_paid"] = 0.0;
        expected["sale_date"] = QDate::currentDate().toString(Qt::ISODate).toStdString();
        expected["cash_account_id"] = 3;
        expected["notes"] = "";
        Json item = Json::object();
        // Index 1 in the drop-down is the product with id 2: the payload carries the id, not the
        // position.
        item["product_id"] = 2;
        item["quantity"] = 2.0;
        item["unit_price"] = 12.5;
        item["line_total"] = 25.0;
        expected["items"] = Json::array({item});
        expected["client_generated_id"] = id;
        QCOMPARE(dumped(*body), dumped(expected));
        QCOMPARE(requestsTo(f.rig.server, "POST", "/sales"), 1);
        // A sale the server accepted must not also wait in the queue, or it would be sent twice.
        QVERIFY(f.rig.queue().isEmpty());
    }

    void blankNameIsRefusedWithoutARequest()
    {
        Form f({u"sales.create"_s});
        QVERIFY(f.loaded());
        f.save();
        // Leaves time for a wrongly sent request to arrive before the count is taken. Only POSTs
        // are counted, since loading the form has already made GET requests.
        QTest::qWait(100);
        QCOMPARE(requestsTo(f.rig.server, "POST", "/sales"), 0);
        QStringList labels;
        for (const QLabel* l : f.page->clientField()->findChildren<QLabel*>())
            labels << l->text();
        QVERIFY(labels.contains(u"اسم العميل مطلوب"_s));
    }

    // A new sale the server cannot take waits in the queue with the same payload and id.
    void offlineCreateIsQueuedWithTheSameId()
    {
        Form f({u"sales.create"_s});
        // Dropping the connection without an answer plays the part of being offline: the page does
        // try the POST first and queues only when that fails.
        f.rig.server.on("POST", "/sales", FakeResponse::closeConnection());
        QVERIFY(f.loaded());
        f.fillOneLine();
        f.save();
        // Queueing counts as a successful save, so the page closes with true just as it does
        // online.
        QTRY_COMPARE(f.navigator.closed, QList<bool>{true});
        QCOMPARE(shownSnackBarText(f.page.get()), u"تم حفظ الفاتورة محليًا وسيتم رفعها تلقائيًا عند عودة الاتصال."_s);
        const auto queue = f.rig.queue();
        QCOMPARE(queue.size(), 1);
        const auto posted = lastBody(f.rig.server, "POST", "/sales");
        QVERIFY(posted);
        // Comparing the full dumps covers the generated id too. If the first attempt did reach the
        // server, the queued one can be recognised as the same sale.
        QCOMPARE(dumped(queue.first().payload), dumped(*posted));
    }

    // A server error may come after the sale was stored: saving the same sale again carries the
    // same id, so the server can tell; a changed sale is another record with a new id.
    void retryKeepsItsIdUntilTheSaleChanges()
    {
        Form f({u"sales.create"_s});
        f.rig.server.on("POST", "/sales", FakeResponse::failure(500, u"خطأ في الخادم"_s));
        QVERIFY(f.loaded());
        f.fillOneLine();
        // posts is the total number of POSTs so far, not the number for this save. Waiting until
        // the button is no longer busy matters as well, because the next save has to start from an
        // idle form.
        const auto saveAndWait = [&](int posts) {
            f.save();
            return QTest::qWaitFor([&] {
                return generatedIds(f.rig.server, "POST", "/sales").size() == posts && !f.page->saveButton()->isBusy();
            });
        };
        QVERIFY(saveAndWait(1));
        QCOMPARE(f.errorBox()->text(), u"خطأ في الخادم"_s);
        QVERIFY(saveAndWait(2));
        // Changing the quantity from 2 to 3 makes this a different sale, so the third POST must
        // carry a new id.
        f.type(f.line(0)->quantityField(), u"3"_s);
        QVERIFY(saveAndWait(3));
        // Registering the route again replaces the 500 answer, so the fourth save of the unchanged
        // sale succeeds.
        f.rig.server.on("POST", "/sales", FakeResponse::envelope(Json{{"id", 8}}));
        QVERIFY(saveAndWait(4));
        QTRY_COMPARE(f.navigator.closed, QList<bool>{true});
        const QStringList ids = generatedIds(f.rig.server, "POST", "/sales");
        QVERIFY(!ids[0].isEmpty());
        // The four ids follow the pattern a, a, b, b: retries of the same content share an id, and
        // the edit between the second and third save starts a new one.
        QCOMPARE(ids[1], ids[0]);
        QVERIFY(ids[2] != ids[0]);
        QCOMPARE(ids[3], ids[2]);
    }

    void offlineEditIsRefusedAndNothingQueued()
    {
        Form f({u"sales.manage"_s}, std::nullopt);
        // Registered before open(5), since the page asks for the sale while loading. The first
        // page, opened for a new sale by the constructor, is thrown away.
        f.rig.server.on("GET", "/sales/5",
                        FakeResponse::envelope(Json{{"id", 5}, {"client", Json{{"id", 9}, {"name", "سعيد"}}},
                                                    {"amount_paid", 10}, {"sale_date", "2026-01-05"}, {"cash_account_id", 3},
                                                    {"items", Json::array({Json{{"product_id", 1}, {"quantity", 2},
                                                                                {"unit_price", 150}}})}}));
        f.rig.server.on("PUT", "/sales/5", FakeResponse::closeConnection());
        f.open(5);
        QVERIFY(f.loaded());
        QCOMPARE(f.line(0)->quantityField()->text(), u"2.0"_s);
        QCOMPARE(f.line(0)->priceField()->text(), u"150.0"_s);
        // The client and the cash account are restored from the stored ids 9 and 3, the latter
        // matched against the served accounts to show its name.
        QCOMPARE(f.page->selectedClientId(), std::optional<std::int64_t>(9));
        QCOMPARE(f.child<QComboBox>(u"cashAccountSelector"_s)->currentText(), u"الخزينة"_s);
        f.save();
        QTRY_COMPARE(f.errorBox()->text(), u"يتطلب تعديل الفاتورة اتصالًا بالإنترنت."_s);
        QVERIFY(f.errorBox()->isVisible());
        // The form stays open with save enabled, so the user can try again once the connection is
        // back.
        QVERIFY(f.navigator.closed.isEmpty());
        QVERIFY(f.page->saveButton()->isEnabled());
        QVERIFY(f.rig.queue().isEmpty());
        // A failed edit must not fall back to creating a new sale.
        QCOMPARE(requestsTo(f.rig.server, "POST", "/sales"), 0);
    }

    // Queueing itself fails: the error is shown, nothing is claimed, the input stays.
    void queueFailureKeepsTheForm()
    {
        Form f({u"sales.create"_s});
        f.rig.server.on("POST", "/sales", FakeResponse::closeConnection());
        QVERIFY(f.loaded());
        f.fillOneLine();
        // Broken only after the form has loaded and just before saving, so that the failure
        // strikes the queueing step and not the loading.
        f.rig.breakStore();
        f.save();
        QTRY_VERIFY(f.errorBox()->isVisible());
        // Only requires some text, as the wording of a storage error is not fixed here.
        QVERIFY(!f.errorBox()->text().trimmed().isEmpty());
        QVERIFY(f.navigator.closed.isEmpty());
        QVERIFY(shownSnackBarText(f.page.get()).isEmpty());
        QVERIFY(f.page->saveButton()->isEnabled());
        QCOMPARE(f.page->clientField()->lineEdit()->text(), u"عميل"_s);
        QCOMPARE(f.line(0)->quantityField()->text(), u"2"_s);
    }

    // An edit whose sale did not load can never replace it with a blank one.
    void failedEditLoadKeepsSaveDisabled()
    {
        Form f({u"sales.manage"_s}, std::nullopt);
        f.rig.server.on("GET", "/sales/5", FakeResponse::failure(404, u"الفاتورة غير موجودة"_s));
        f.open(5);
        // The form is shown even though the sale was not found; the error box and the disabled
        // button are what tell the two cases apart.
        QVERIFY(f.loaded());
        QCOMPARE(f.errorBox()->text(), u"الفاتورة غير موجودة"_s);
        QVERIFY(!f.page->saveButton()->isEnabled());
        f.type(f.page->clientField()->lineEdit(), u"عميل"_s);
        // Calls the click() slot directly, which Qt ignores on a disabled button. Typing a client
        // name first shows that filling in the form does not enable saving again.
        QMetaObject::invokeMethod(f.page->saveButton(), "click");
        QTest::qWait(100);
        QCOMPARE(requestsTo(f.rig.server, "PUT", "/sales/5"), 0);
    }

    void clientLinkFollowsTyping()
    {
        Form f({u"sales.create"_s});
        QVERIFY(f.loaded());
        auto* badge = f.child<SoftBadge>(u"clientLinkBadge"_s);
        // Matches "Mona Ali" despite the lower case and the surrounding spaces.
        f.type(f.page->clientField()->lineEdit(), u" mona ali "_s);
        QCOMPARE(f.page->selectedClientId(), std::optional<std::int64_t>(4));
        QVERIFY(badge->isVisible());
        QCOMPARE(badge->text(), u"سيتم الربط مع عميل موجود #4"_s);
        // Sent directly because type() would clear the field first. The text becomes " mona ali
        // x", which matches no client, so both the id and the badge must go.
        QTest::sendKeyEvent(QTest::Click, f.page->clientField()->lineEdit(), Qt::Key_unknown, u"x"_s, Qt::NoModifier);
        QVERIFY(!f.page->selectedClientId());
        QVERIFY(!badge->isVisible());
    }

    // A keystroke changes the figures of the same cards; nothing is made again.
    void typingUpdatesTheSummaryInPlace()
    {
        Form f({u"sales.create"_s});
        QVERIFY(f.loaded());
        // A QPointer turns null when its widget is destroyed, so the check at the end would expose
        // a card that had been deleted and rebuilt.
        QPointer<QWidget> intro = f.child<PageIntroCard>(u"introCard"_s);
        QPointer<QWidget> payment = f.child<ProgressInsightCard>(u"paymentCard"_s);
        QPointer<QWidget> readiness = f.child<QWidget>(u"readinessCard"_s);
        QVERIFY(intro && payment && readiness);
        const QList<QLabel*> labels = f.page->findChildren<QLabel*>();
        // The untouched first line has no product and a price of 0, so it does not count as a
        // valid line yet.
        QCOMPARE(badgeTexts(readiness), (QStringList{u"اسم يدوي"_s, u"0 بند صالح"_s, u"بدون صندوق"_s, u"وضع إنشاء"_s}));

        f.choose(f.line(0)->productSelector(), 1); // دفتر, 12.5
        f.type(f.line(0)->quantityField(), u"4"_s);
        f.type(f.child<QLineEdit>(u"amountPaidField"_s), u"20"_s);
        // The first two labels of the card are skipped. One line of 4 x 12.5 gives 50.
        QCOMPARE(labelTexts(intro).mid(2), (QStringList{u"عدد البنود"_s, u"1"_s, u"إجمالي الفاتورة"_s, u"\u200F50.00\u00A0ج.م"_s}));
        // 20 paid out of 50 leaves 30 and makes 20 / 50 = 40%.
        QCOMPARE(labelTexts(payment), (QStringList{u"ملخص السداد"_s, u"\u200F20.00\u00A0ج.م"_s,
                                                   u"المتبقي \u200F30.00\u00A0ج.م من إجمالي \u200F50.00\u00A0ج.م"_s,
                                                   u"نسبة الإنجاز 40٪"_s}));
        QCOMPARE(payment->findChild<ProgressBar*>()->color(), QColor(0xFFB7791F)); // owing
        f.type(f.page->clientField()->lineEdit(), u"سعيد"_s);
        f.choose(f.child<QComboBox>(u"cashAccountSelector"_s), 0);
        const QList<SoftBadge*> badges = readiness->findChildren<SoftBadge*>();
        QCOMPARE(badgeTexts(readiness), (QStringList{u"عميل مرتبط"_s, u"1 بند صالح"_s, u"صندوق محدد"_s, u"وضع إنشاء"_s}));
        QCOMPARE(badges[0]->color(), QColor(0xFF1B6D60));
        QCOMPARE(badges[2]->color(), QColor(0xFF0F5F52));
        // Paying the full 50 leaves nothing owing, which switches the bar's colour.
        f.type(f.child<QLineEdit>(u"amountPaidField"_s), u"50"_s);
        QCOMPARE(payment->findChild<ProgressBar*>()->color(), QColor(0xFF1B6D60)); // settled

        QVERIFY(intro && payment && readiness);
        QCOMPARE(f.child<PageIntroCard>(u"introCard"_s), intro.data());
        // Compares the label pointers in order, so a label that was recreated or added would fail
        // even with the same text.
        QCOMPARE(f.page->findChildren<QLabel*>(), labels);
    }

    // The line's drop-down makes its list when first opened, by keyboard, mouse or a screen
    // reader's action, and a choice made there reaches the line.
    void productSelectorOpensItsList_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("keyboard") << u"keyboard"_s;
        QTest::newRow("mouse") << u"mouse"_s;
        QTest::newRow("accessible action") << u"accessible"_s;
    }
    void productSelectorOpensItsList()
    {
        QFETCH(QString, how);
        Form f({u"sales.create"_s});
        QVERIFY(f.loaded());
        QComboBox* box = f.line(0)->productSelector();
        // Key events need the box to have the focus, and it is set for all three ways so that they
        // start alike.
        box->setFocus();
        if (how == u"keyboard") {
            QTest::keyClick(box, Qt::Key_Down, Qt::AltModifier);
        } else if (how == u"mouse") {
            QTest::mouseClick(box, Qt::LeftButton);
        } else {
            QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(box);
            // The action must be reachable through the accessibility interface itself, since a
            // screen reader sends no key or mouse event.
            QVERIFY(iface && iface->actionInterface());
            QCOMPARE(iface->text(QAccessible::Name), u"المنتج"_s);
            QVERIFY(iface->actionInterface()->actionNames().contains(QAccessibleActionInterface::showMenuAction()));
            iface->actionInterface()->doAction(QAccessibleActionInterface::showMenuAction());
        }
        QTRY_VERIFY(box->view()->isVisible());
        QCOMPARE(box->view()->model()->rowCount(), 2);
        // Fetched once the list is open, because the list is made on first opening.
        QAbstractItemView* list = box->view();
        // Row 1 is دفتر. Pressing Return in the list commits the row as a user would, so the line
        // hears of the choice without the help of choose().
        list->setCurrentIndex(list->model()->index(1, 0));
        QTest::keyClick(list, Qt::Key_Return);
        QTRY_VERIFY(!list->isVisible());
        QCOMPARE(box->currentText(), u"دفتر"_s);
        QCOMPARE(f.line(0)->priceField()->text(), u"12.5"_s);
        // The quantity is still the default 1, so the total equals the price.
        QCOMPARE(f.line(0)->totalBadge()->text(), u"الإجمالي \u200F12.50\u00A0ج.م"_s);
        // Arrow keys on the closed drop-down step through the products too.
        QTest::keyClick(box, Qt::Key_Up);
        // Up moves from index 1 to index 0, and the price follows to that product's 5.
        QCOMPARE(box->currentText(), u"قلم"_s);
        QCOMPARE(f.line(0)->priceField()->text(), u"5.0"_s);
    }

    // One-line fields float their captions inside them; drop-downs and the notes keep theirs above.
    void fieldsCarryTheirCaptions()
    {
        Form f({u"sales.create"_s});
        QVERIFY(f.loaded());
        // Finds a caption through its buddy link, the same link that ties a label to its field for
        // keyboard and accessibility use; null means no label points at the field.
        const auto caption = [&](QWidget* field) -> QLabel* {
            for (QLabel* l : f.page->findChildren<QLabel*>())
                if (l->buddy() == field)
                    return l;
            return nullptr;
        };
        const QList<std::pair<QWidget*, QString>> floating = {
            {f.line(0)->quantityField(), u"الكمية"_s},
            {f.line(0)->priceField(), u"سعر الوحدة"_s},
            {f.child<QLineEdit>(u"amountPaidField"_s), u"المبلغ المدفوع"_s},
            {f.child<QLineEdit>(u"saleDateField"_s), u"تاريخ الفاتورة"_s}};
        for (const auto& [field, text] : floating) {
            QLabel* label = caption(field);
            QVERIFY2(label, qPrintable(text));
            QCOMPARE(label->text(), text);
            QCOMPARE(field->accessibleName(), text);
            QCOMPARE(label->parentWidget(), field);
            QVERIFY(label->isVisible());
            // A label's geometry is in its parent's coordinates, so this comparison holds only
            // because the parent was just checked to be the field itself.
            QVERIFY(field->rect().contains(label->geometry()));
        }
        const QList<std::pair<QWidget*, QString>> above = {
            {f.line(0)->productSelector(), u"المنتج"_s},
            {f.child<QComboBox>(u"cashAccountSelector"_s), u"الصندوق المستلم"_s},
            {f.child<QWidget>(u"notesField"_s), u"ملاحظات"_s}};
        for (const auto& [field, text] : above) {
            QLabel* label = caption(field);
            QVERIFY2(label, qPrintable(text));
            QCOMPARE(field->accessibleName(), text);
            QVERIFY(label->parentWidget() != field);
            QVERIFY(label->isVisible());
        }
    }

    void linesFollowTheirPositions()
    {
        Form f({u"sales.create"_s});
        QVERIFY(f.loaded());
        QTest::mouseClick(f.page->linesPanel()->addButton(), Qt::LeftButton);
        QTest::mouseClick(f.page->linesPanel()->addButton(), Qt::LeftButton);
        QCOMPARE(f.page->linesPanel()->lineCount(), 3);
        // The object name carries the zero-based position, so the third line is sale_item_2.
        QCOMPARE(f.line(2)->objectName(), u"sale_item_2"_s);
        QVERIFY(f.line(0)->removeButton()->isVisible());
        f.choose(f.line(0)->productSelector(), 0);
        f.choose(f.line(2)->productSelector(), 1);
        f.type(f.line(2)->quantityField(), u"4"_s);
        QTest::mouseClick(f.line(1)->removeButton(), Qt::LeftButton);
        QTRY_COMPARE(f.page->linesPanel()->lineCount(), 2);
        QCOMPARE(f.line(1)->productSelector()->currentText(), u"دفتر"_s);
        QCOMPARE(f.line(1)->quantityField()->text(), u"4"_s);
        QTest::mouseClick(f.line(0)->removeButton(), Qt::LeftButton);
        QTRY_COMPARE(f.page->linesPanel()->lineCount(), 1);
        QCOMPARE(f.line(0)->productSelector()->currentText(), u"دفتر"_s);
        // Back to a single line, the remove button disappears again.
        QVERIFY(!f.line(0)->removeButton()->isVisible());
    }

    // Lines far below the view have no editor yet: the totals count them, a removal above moves
    // them up, and a save sends every one of them.
    void linesOutOfViewAreTotalledAndSaved()
    {
        Form f({u"sales.manage"_s}, std::nullopt);
        f.rig.server.on("PUT", "/sales/5", FakeResponse::envelope(Json{{"id", 5}}));
        f.openLong(30);
        QVERIFY(f.loaded());
        InvoiceLinesPanel* panel = f.page->linesPanel();
        QTRY_VERIFY(f.line(0));
        QCOMPARE(panel->lineCount(), 30);
        // Fewer editors than lines shows that they are built on demand; the message prints the
        // actual count.
        QVERIFY2(panel->builtEditorCount() < 30, qPrintable(QString::number(panel->builtEditorCount())));
        QVERIFY(!f.line(29));
        // 5 x (1 + 2 + ... + 30)
        QCOMPARE(f.child<SoftBadge>(u"linesTotal"_s)->text(), u"الإجمالي "_s + kavo::formatCurrency(2325.0));
        QCOMPARE(labelTexts(f.child<PageIntroCard>(u"introCard"_s)).mid(2, 2), (QStringList{u"عدد البنود"_s, u"30"_s}));

        QTest::mouseClick(f.line(0)->removeButton(), Qt::LeftButton);
        QCOMPARE(panel->lineCount(), 29);
        QCOMPARE(f.line(0)->quantityField()->text(), u"2.0"_s);
        // The removed line was worth 1 x 5, so 2325 falls to 2320.
        QCOMPARE(f.child<SoftBadge>(u"linesTotal"_s)->text(), u"الإجمالي "_s + kavo::formatCurrency(2320.0));
        // The last line has no editor even now, just before saving, so its values in the payload
        // cannot come from a widget.
        QVERIFY(!f.line(28));
        f.save();
        QTRY_COMPARE(f.navigator.closed, QList<bool>{true});
        const auto body = lastBody(f.rig.server, "PUT", "/sales/5");
        QVERIFY(body);
        Json expected = Json::array();
        for (int i = 1; i < 30; ++i)
            expected.push_back(Json{{"product_id", i % 2 == 0 ? 1 : 2},
                                    {"quantity", double(i + 1)},
                                    {"unit_price", 5.0},
                                    {"line_total", 5.0 * (i + 1)}});
        QCOMPARE(dumped(body->at("items")), dumped(expected));
    }

    // Tab goes through every line in order, beyond the first screen, each control read by its
    // name, the view following; Shift+Tab from the add button comes back through the last lines.
    void keyboardReachesEveryLine()
    {
        Form f({u"sales.manage"_s}, std::nullopt);
        f.openLong(30);
        QVERIFY(f.loaded());
        f.page->activateWindow();
        // Without an active window QApplication::focusWidget() may be null, and the walk below
        // sends its keys to that widget.
        QVERIFY(QTest::qWaitForWindowActive(f.page.get()));
        InvoiceLinesPanel* panel = f.page->linesPanel();
        QTRY_VERIFY(f.line(0));
        QVERIFY(!f.line(29));

        QStringList expected;
        // Four stops per line make 120 in all: product, quantity, price and the remove button,
        // whose name includes the product so that the buttons can be told apart.
        for (int i = 0; i < 30; ++i) {
            const QString line = u"sale_item_"_s + QString::number(i) + u": "_s;
            const QString product = i % 2 == 0 ? u"قلم"_s : u"دفتر"_s;
            expected << line + u"المنتج = "_s + product << line + u"الكمية"_s << line + u"سعر الوحدة"_s
                     << line + u"حذف البند — "_s + product;
        }
        f.line(0)->productSelector()->setFocus(Qt::TabFocusReason);
        QStringList read;
        // Normally ends when the add button gets the focus; the limit of 122 steps stops the loop
        // if the focus gets stuck or goes round in circles.
        for (int step = 0; step < expected.size() + 2 && QApplication::focusWidget() != panel->addButton(); ++step) {
            read << focusRead();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        QCOMPARE(read, expected);
        QCOMPARE(QApplication::focusWidget(), panel->addButton());
        // The last line really is on screen, so the view scrolled along with the focus.
        QVERIFY(!f.line(29)->visibleRegion().isEmpty());

        // A new form: the add button takes the focus while the last lines were never built.
        f.openLong(30);
        QVERIFY(f.loaded());
        f.page->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f.page.get()));
        // The earlier panel went away with the page that openLong replaced.
        panel = f.page->linesPanel();
        QTRY_VERIFY(f.line(0));
        QVERIFY(!f.line(29));
        panel->addButton()->setFocus(Qt::TabFocusReason);
        read.clear();
        for (int step = 0; step < 5; ++step) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
            read << focusRead();
        }
        QCOMPARE(read,
                 (QStringList{u"sale_item_29: حذف البند — دفتر"_s, u"sale_item_29: سعر الوحدة"_s, u"sale_item_29: الكمية"_s,
                              u"sale_item_29: المنتج = دفتر"_s, u"sale_item_28: حذف البند — قلم"_s}));
    }

    // Lines built out of order (the reader jumped down, then back up) still reach a screen reader
    // in line order, each at its own place below the previous.
    void screenReaderMeetsLinesInOrder()
    {
        Form f({u"sales.manage"_s}, std::nullopt);
        f.openLong(60);
        QVERIFY(f.loaded());
        InvoiceLinesPanel* panel = f.page->linesPanel();
        QTRY_VERIFY(f.line(0));
        QVERIFY(panel->showEditor(50));
        // The jump to 50 left the lines between unbuilt, so building 20 next really happens out of
        // order.
        QVERIFY(!f.line(25));
        QVERIFY(panel->showEditor(20));
        QVERIFY(f.line(25) || f.line(30));
        // The editors share this parent, and the order of its accessible children is the order in
        // which a screen reader meets them.
        QWidget* column = f.line(0)->parentWidget();
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(column);
        QVERIFY(iface);
        QList<int> positions;
        // Below any real position, so a first line at y = 0 still passes.
        int lastTop = -1;
        for (int i = 0; i < iface->childCount(); ++i) {
            auto* line = qobject_cast<InvoiceLineEditor*>(iface->child(i)->object());
            QVERIFY(line);
            positions << line->objectName().mid(u"sale_item_"_s.size()).toInt();
            QVERIFY(line->y() > lastTop);
            lastTop = line->y();
        }
        // No built editor may be missing from the accessible children, nor appear there twice.
        QCOMPARE(positions.size(), panel->builtEditorCount());
        QVERIFY(std::is_sorted(positions.begin(), positions.end()));
        QVERIFY(positions.contains(20) && positions.contains(50));
    }

    // The desktop scanner answers nothing; an injected one shows the merge.
    void scanMergesIntoTheLines()
    {
        Form f({u"sales.create"_s});
        // Product 50 is not among the two served ones, so a successful scan must also add it to
        // the page's products, making three.
        f.rig.server.on("GET", "/barcode-lookup",
                        FakeResponse::envelope(Json{{"product", product(50, "ممحاة", 3)}}));
        QVERIFY(f.loaded());
        // One code per click: blanks that must be ignored, a code with spaces to be trimmed, then
        // the same code again.
        f.navigator.codes = {u"   "_s, u" 6221 "_s, u"6221"_s};
        QTest::mouseClick(f.page->linesPanel()->scanButton(), Qt::LeftButton);
        QTest::qWait(100);
        QCOMPARE(requestsTo(f.rig.server, "GET", "/barcode-lookup"), 0); // blanks only: nothing
        QTest::mouseClick(f.page->linesPanel()->scanButton(), Qt::LeftButton);
        // The blank first line is filled instead of a new one being added, and its quantity stays
        // 1.
        QTRY_COMPARE(f.line(0)->quantityField()->text(), u"1"_s);
        QTRY_COMPARE(f.line(0)->productSelector()->currentText(), u"ممحاة"_s);
        QCOMPARE(f.line(0)->priceField()->text(), u"3.0"_s);
        QCOMPARE(f.page->products().size(), 3);
        QCOMPARE(shownSnackBarText(f.page.get()), u"تمت إضافة ممحاة من خلال الباركود."_s);
        QVERIFY(f.rig.server.requests().last().target.endsWith("code=6221"));
        QTest::mouseClick(f.page->linesPanel()->scanButton(), Qt::LeftButton);
        // The same product raises the quantity from 1 to 2, and neither a second line nor a second
        // copy of the product appears.
        QTRY_COMPARE(f.line(0)->quantityField()->text(), u"2"_s);
        QCOMPARE(f.page->linesPanel()->lineCount(), 1);
        QCOMPARE(f.page->products().size(), 3);
    }

    void failedLookupShowsItsMessage()
    {
        Form f({u"sales.create"_s});
        f.rig.server.on("GET", "/barcode-lookup", FakeResponse::failure(404, u"لا يوجد منتج بهذا الكود"_s));
        QVERIFY(f.loaded());
        f.navigator.codes = {u"999"_s};
        QTest::mouseClick(f.page->linesPanel()->scanButton(), Qt::LeftButton);
        // The server's own message is shown, and the line stays without a product.
        QTRY_COMPARE(shownSnackBarText(f.page.get()), u"لا يوجد منتج بهذا الكود"_s);
        QCOMPARE(f.line(0)->productSelector()->currentIndex(), -1);
    }
};

// Supplies main() with a QApplication, which widgets need. The moc output is included below
// because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(TestSaleFormPage)
#include "tst_sale_form_page.moc"
