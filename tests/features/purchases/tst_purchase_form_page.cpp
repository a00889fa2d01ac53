/*
 * Drives the purchase form page against a fake HTTP server and checks its widgets, the request
 * bodies and the offline queue. Form sets the server's answers, signs a user in, then builds and
 * shows the page; since loading goes through the event loop, tests wait for loaded() before they
 * touch the lines. ScanNavigator takes the place of page navigation: it hands out prepared scan
 * codes and records how the form closed. A test sets further answers before the click that
 * requests them.
 */
#include "features/purchases/presentation/purchase_form_page.h"
#include "features/invoices/presentation/invoice_line_editor.h"
#include "features/invoices/presentation/invoice_lines_panel.h"
#include "shared/widgets/busy_button.h"
#include "shared/widgets/states/section_card.h"
#include "shared/widgets/suggesting_text_field.h"
#include "support/request_ids.h"
#include "support/screen_rig.h"
#include "support/snack_text.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Plays the user in front of the scanner: a pushed page ends at once with the next entry of codes,
// or with an empty result when none is left, as if the scan had been given up.
class ScanNavigator : public RecordingNavigator {
public:
    QCoro::Task<std::any> pushPage(QWidget* page) override
    {
        // The pushed page is owned here and is gone before the result is returned, so the caller
        // must not use its pointer after the push.
        delete page;
        if (codes.isEmpty())
            co_return std::any();
        // The any holds a QString, so the receiver has to cast to exactly that type.
        co_return std::any(codes.takeFirst());
    }
    // The pointer form of any_cast gives null for another type instead of throwing, so a close
    // without a bool is recorded as false.
    void close(QWidget*, std::any result) override { closed << (std::any_cast<bool>(&result) && std::any_cast<bool>(result)); }

    QStringList codes;
    QList<bool> closed;
};

Json product(std::int64_t id, const char* name, double price, std::optional<std::int64_t> warehouse,
             const char* warehouseName = "")
{
    // Without a warehouse the key is left out altogether, rather than sent as null.
    Json p{{"id", id}, {"name", name}, {"unit_price", price}};
    if (warehouse)
        p["warehouse"] = Json{{"id", *warehouse}, {"name", warehouseName}};
    return p;
}

QStringList entries(const QComboBox* box)
{
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemText(i);
    return out;
}

// Searches from the newest request backwards and compares just the end of the path, so a base path
// in front does not matter. Gives nullopt when nothing matches.
std::optional<Json> lastBody(const FakeHttpServer& server, const QByteArray& method, const QByteArray& pathEnd)
{
    for (auto it = server.requests().rbegin(); it != server.requests().rend(); ++it)
        if (it->method == method && it->path().endsWith(pathEnd))
            return it->json();
    return std::nullopt;
}

// The page is declared last and is therefore destroyed first, while the rig and the navigator it
// was built with still exist.
struct Form {
    ScreenRig rig;
    ScanNavigator navigator;
    std::unique_ptr<PurchaseFormPage> page;

    explicit Form(bool suppliersFail = false)
    {
        // The answers are set before signing in and before the page exists, so requests made by
        // either find them. Warehouse 3 appears under two names, and product 4 has no warehouse.
        rig.server.on("GET", "/products",
                      FakeResponse::envelope(Json{{"items", Json::array({product(1, "أرز", 20, 3, "الرئيسي"),
                                                                         product(2, "سكر", 15, 8, "الفرع"),
                                                                         product(3, "زيت", 40, 3, "اسم آخر"),
                                                                         product(4, "ملح", 2, std::nullopt)})}}));
        rig.server.on("GET", "/cash-accounts", FakeResponse::envelope(Json::array({Json{{"id", 6}, {"name", "الصندوق"}}})));
        if (suppliersFail)
            rig.server.on("GET", "/suppliers", FakeResponse::failure(404, u"المسار المطلوب غير موجود."_s));
        else
            rig.server.on("GET", "/suppliers",
                          FakeResponse::envelope(Json{{"items", Json::array({Json{{"id", 1}, {"name", "Nile Foods"}}})}}));
        rig.signIn(ScreenRig::user("user", {u"purchases.create"_s}));
        // No id is passed, so the page creates a new purchase.
        page = std::make_unique<PurchaseFormPage>(PageContext{rig.container, navigator}, std::nullopt);
        page->resize(900, 1600);
        page->show();
    }
    // The panel may not exist until loading is done, hence the null check. After its timeout
    // qWaitFor gives false, so callers wrap this in QVERIFY.
    bool loaded() { return QTest::qWaitFor([this] { return page->linesPanel() && page->linesPanel()->isVisible(); }); }
    InvoiceLineEditor* line(int i) { return page->linesPanel()->editor(i); }
    QComboBox* warehouses() { return page->findChild<QComboBox*>(u"warehouseSelector"_s); }
    // Qt emits activated for a choice made by the user but not for setCurrentIndex, so it is sent
    // by hand after the index has changed.
    void choose(QComboBox* box, int index)
    {
        box->setCurrentIndex(index);
        Q_EMIT box->activated(index);
    }
    // Sends one key event per character, so the field reacts as it does to typing; setText would
    // not emit textEdited. The character travels as the event's text, which lets Arabic letters
    // through without a key code.
    void type(QLineEdit* field, const QString& text)
    {
        for (const QChar c : text)
            QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
};

} // namespace

class TestPurchaseFormPage : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The user may create purchases but not manage them, so opening purchase 5 has to show the
    // refusal and load nothing.
    void editNeedsTheManageRight()
    {
        ScreenRig rig;
        rig.signIn(ScreenRig::user("user", {u"purchases.create"_s}));
        // Drops whatever signing in has sent, so the check at the end sees the page's own
        // requests.
        rig.server.clearRequests();
        PurchaseFormPage page(rig.context, 5);
        page.show();
        // There is no signal for a request that does not happen; the fixed wait gives an unwanted
        // one time to reach the server.
        QTest::qWait(100);
        bool shown = false;
        for (const QLabel* l : page.findChildren<QLabel*>())
            shown = shown || (l->isVisibleTo(&page) && l->text() == u"صلاحياتك لا تسمح بتعديل فواتير الشراء."_s);
        QVERIFY(shown);
        QVERIFY(rig.server.requests().isEmpty());
    }

    // Each line offers the chosen warehouse's products; another warehouse leaves the lines alone.
    void warehousesChooseWhatLinesOffer()
    {
        Form f;
        QVERIFY(f.loaded());
        QCOMPARE(entries(f.warehouses()), (QStringList{u"الرئيسي"_s, u"الفرع"_s}));
        QCOMPARE(f.warehouses()->currentText(), u"الرئيسي"_s);
        QCOMPARE(entries(f.line(0)->productSelector()), (QStringList{u"أرز"_s, u"زيت"_s}));
        // Index 1 counts within the offered products أرز and زيت, so this picks product 3 with its
        // price of 40.
        f.choose(f.line(0)->productSelector(), 1);
        QCOMPARE(f.line(0)->priceField()->text(), u"40.0"_s);
        f.choose(f.warehouses(), 1);
        QCOMPARE(entries(f.line(0)->productSelector()), QStringList{u"سكر"_s});
        // Product 3 is not among the products of warehouse 8, so the box shows no choice, but the
        // line still holds the product and its total.
        QCOMPARE(f.line(0)->productSelector()->currentIndex(), -1);
        // The amount is preceded by a right-to-left mark and joined to the currency by a no-break
        // space; an ordinary space would not compare equal.
        QCOMPARE(f.line(0)->totalBadge()->text(), u"الإجمالي \u200F40.00\u00A0ج.م"_s);

        // The line keeps its product of the other warehouse and is sent with it.
        f.type(f.page->supplierField()->lineEdit(), u"nile foods"_s);
        // The stored spelling replaces the typed one during typing, without the field losing
        // focus.
        QCOMPARE(f.page->supplierField()->lineEdit()->text(), u"Nile Foods"_s);
        f.rig.server.on("POST", "/purchases", FakeResponse::envelope(Json{{"id", 9}}));
        QTest::mouseClick(f.page->saveButton(), Qt::LeftButton);
        // The answer arrives through the event loop, so the check is repeated until the form has
        // closed with true.
        QTRY_COMPARE(f.navigator.closed, QList<bool>{true});
        const auto body = lastBody(f.rig.server, "POST", "/purchases");
        QVERIFY(body);
        QStringList keys;
        for (auto it = body->begin(); it != body->end(); ++it)
            keys << QString::fromStdString(it.key());
        // The order counts as well: client_generated_id comes after the eight keys of the purchase
        // itself.
        QCOMPARE(keys, (QStringList{u"supplier_name"_s, u"warehouse_id"_s, u"order_date"_s, u"due_date"_s, u"amount_paid"_s,
                                    u"cash_account_id"_s, u"notes"_s, u"items"_s, u"client_generated_id"_s}));
        // Product 3 comes from warehouse 3 but is sent with the purchase for warehouse 8, checked
        // below. The untouched quantity counts as 1.0, so the line total is 40.0.
        QCOMPARE(QString::fromStdString((*body)["items"].dump()),
                 u"[{\"product_id\":3,\"quantity\":1.0,\"unit_cost\":40.0,\"line_total\":40.0}]"_s);
        QCOMPARE((*body)["warehouse_id"].get<std::int64_t>(), std::int64_t(8));
        QCOMPARE((*body)["supplier_name"].get<std::string>(), std::string("Nile Foods"));
        QCOMPARE((*body)["due_date"].get<std::string>(), std::string());
    }

    // The readiness card follows the supplier's name, the lines and the warehouse, in place.
    void readinessCardFollowsTheForm()
    {
        Form f;
        QVERIFY(f.loaded());
        // A QPointer turns null when its widget is deleted, so a card that was rebuilt instead of
        // updated would fail the comparison at the end.
        QPointer<QWidget> card = f.page->findChild<QWidget*>(u"readinessCard"_s);
        QVERIFY(card);
        const QList<SoftBadge*> badges = card->findChildren<SoftBadge*>();
        // Reads the badges found at the start rather than looking them up again, so it depends on
        // the card keeping these very widgets.
        const auto texts = [&] {
            QStringList out;
            for (const SoftBadge* b : badges)
                out << b->text();
            return out;
        };
        // The warehouse already counts as chosen because the form starts with the first option,
        // while the blank line does not count as valid.
        QCOMPARE(texts(), (QStringList{u"مورد غير محدد"_s, u"0 بند صالح"_s, u"مخزن محدد"_s, u"وضع إنشاء"_s}));
        QCOMPARE(badges[0]->color(), QColor(0xFFB7791F));
        f.type(f.page->supplierField()->lineEdit(), u"مورد"_s);
        // Choosing a product is enough to make the line valid, because its quantity and price are
        // filled without typing.
        f.choose(f.line(0)->productSelector(), 0);
        QCOMPARE(texts(), (QStringList{u"مورد محدد"_s, u"1 بند صالح"_s, u"مخزن محدد"_s, u"وضع إنشاء"_s}));
        QCOMPARE(badges[0]->color(), QColor(0xFF1B6D60));
        QCOMPARE(badges[1]->color(), QColor(0xFF486581));
        QCOMPARE(badges[2]->color(), QColor(0xFF0F5F52));
        QCOMPARE(badges[3]->color(), QColor(0xFF2F7D6B));
        QCOMPARE(f.page->findChild<QWidget*>(u"readinessCard"_s), card.data());
        QCOMPARE(card->findChildren<SoftBadge*>(), badges);
    }

    void failedSuppliersStillLoadAndOfflineQueues()
    {
        Form f(true);
        QVERIFY(f.loaded());
        // The failed supplier request shows no error: the field just has no suggestions, and a
        // name can still be typed freely.
        QVERIFY(f.page->findChild<QLabel*>(u"formError"_s)->isHidden());
        QVERIFY(!f.page->supplierField()->hasOptions());
        f.type(f.page->supplierField()->lineEdit(), u"مورد جديد"_s);
        // The connection closes without an answer, which the page treats as being offline: the
        // purchase goes into the queue and the form closes as after a normal save.
        f.rig.server.on("POST", "/purchases", FakeResponse::closeConnection());
        QTest::mouseClick(f.page->saveButton(), Qt::LeftButton);
        QTRY_COMPARE(f.navigator.closed, QList<bool>{true});
        QCOMPARE(shownSnackBarText(f.page.get()), u"تم حفظ فاتورة الشراء محليًا وسيتم رفعها تلقائيًا عند عودة الاتصال."_s);
        const auto queue = f.rig.queue();
        QCOMPARE(queue.size(), 1);
        // The queued payload has to equal the body already sent, including its
        // client_generated_id, so that a later upload carries the same id as the first attempt.
        QCOMPARE(QString::fromStdString(queue.first().payload.dump()),
                 QString::fromStdString(lastBody(f.rig.server, "POST", "/purchases")->dump()));
    }

    // A retry after an answer that could not be read sends the same purchase with the same id; a
    // changed purchase gets a new one.
    void retryKeepsItsIdUntilThePurchaseChanges()
    {
        Form f;
        QVERIFY(f.loaded());
        f.type(f.page->supplierField()->lineEdit(), u"مورد"_s);
        f.choose(f.line(0)->productSelector(), 0);
        // Accepted, but the answer holds no purchase that can be read.
        f.rig.server.on("POST", "/purchases", FakeResponse::envelope(Json("not a purchase")));
        // The count is the total since the form opened, because earlier requests are not cleared.
        // Waiting for the button as well makes sure that the previous save has ended before the
        // next click.
        const auto saveAndWait = [&](int posts) {
            QTest::mouseClick(f.page->saveButton(), Qt::LeftButton);
            return QTest::qWaitFor([&] {
                return generatedIds(f.rig.server, "POST", "/purchases").size() == posts
                    && !f.page->saveButton()->isBusy();
            });
        };
        QVERIFY(saveAndWait(1));
        QVERIFY(!f.page->findChild<QLabel*>(u"formError"_s)->isHidden());
        QVERIFY(saveAndWait(2));
        // The amount itself does not matter here; any change to the purchase has to lead to a new
        // id for the third save.
        f.type(f.page->findChild<QLineEdit*>(u"amountPaidField"_s), u"5"_s);
        QVERIFY(saveAndWait(3));
        const QStringList ids = generatedIds(f.rig.server, "POST", "/purchases");
        QVERIFY(!ids[0].isEmpty());
        QCOMPARE(ids[1], ids[0]);
        QVERIFY(ids[2] != ids[1]);
        // The server did answer, so this is not the offline case: the form stays open for another
        // try and nothing is queued.
        QVERIFY(f.navigator.closed.isEmpty());
        QVERIFY(f.rig.queue().isEmpty());
    }

    void scanChoosesTheProductsWarehouse()
    {
        Form f;
        // Form has already built a page with the usual products. The answer is replaced and a
        // second page is built, whose one product has no warehouse, so there is nothing to
        // preselect.
        f.rig.server.on("GET", "/products", FakeResponse::envelope(Json{{"items", Json::array({product(4, "ملح", 2, std::nullopt)})}}));
        f.page = std::make_unique<PurchaseFormPage>(PageContext{f.rig.container, f.navigator}, std::nullopt);
        f.page->show();
        QVERIFY(f.loaded());
        QVERIFY(!f.page->warehouseId());
        f.rig.server.on("GET", "/barcode-lookup", FakeResponse::envelope(Json{{"product", product(7, "شاي", 30, 8, "الفرع")}}));
        // The code the navigator returns when the scan button pushes its page; the lookup answer
        // above then supplies product 7.
        f.navigator.codes = {u"7"_s};
        QTest::mouseClick(f.page->linesPanel()->scanButton(), Qt::LeftButton);
        // The push and the lookup both run asynchronously, so the warehouse is set some time after
        // the click.
        QTRY_COMPARE(f.page->warehouseId(), std::optional<std::int64_t>(8));
        // Warehouse 8 was not among the options before the scan; the scanned product brings it
        // into the selector.
        QCOMPARE(f.warehouses()->currentText(), u"الفرع"_s);
        QCOMPARE(f.line(0)->productSelector()->currentText(), u"شاي"_s);
        QCOMPARE(f.line(0)->priceField()->text(), u"30.0"_s);
    }
};

// The page consists of widgets, so this test needs the full QApplication.
QTEST_MAIN(TestPurchaseFormPage)
#include "tst_purchase_form_page.moc"
