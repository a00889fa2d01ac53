// The serial numbers offscreen over the fake server: search and status sent to the server, the
// cards, and the add, edit and delete dialogs sending nothing for a blank or unchanged code.
#include "features/products/presentation/product_serials_page.h"
#include "shared/widgets/busy_button.h"
#include "shared/widgets/form_dialog.h"
#include "shared/widgets/states/search_field.h"
#include "shared/widgets/states/state_views.h"
#include "shared/widgets/states/page_intro_card.h"
#include "support/icon_queries.h"
#include "support/snack_text.h"

#include "features/products/catalogue_screen_support.h"

#include <QClipboard>
#include <QDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Drives a ProductSerialsPage for product 5 against a scripted server and judges it by what it
// shows and by the requests the server recorded. serial() and serialsAnswer() build the JSON,
// serve() registers the routes, and Screen opens the page and finds its cards and dialogs. A test
// signs in before opening the page and clears the request log where counting should begin, so
// loads() includes the first load only when the log was cleared before open(). The scripted
// answers do not react to writes, so a reload is proved by a request count, not by new cards.
const Json kUser = ScreenRig::user("user", {u"inventory.manage"_s});

// Fields in extra are written last, so they add to the base object or replace a base field of the
// same name. The sold serial gets its sale_id, sold_at and sale_date this way; a plain one lacks
// those keys altogether.
Json serial(std::int64_t id, const char* code, const char* status, Json extra = Json::object())
{
    Json s{{"id", id}, {"product_id", 5}, {"code", code}, {"status", status}, {"warehouse", Json{{"id", 1}, {"name", "الرئيسي"}}}};
    for (auto& [k, v] : extra.items())
        s[k] = v;
    return s;
}

// The summary is fixed at 2, 1 and 1 whatever items holds, while pagination.total follows the item
// count. An empty array therefore gives 2 in the summary and 0 in the pagination, and the page is
// still expected to show its empty text.
Json serialsAnswer(Json items)
{
    return Json{{"product", productJson(5, "شاشة", 4)},
                {"summary", Json{{"total", 2}, {"in_stock", 1}, {"sold", 1}}},
                {"pagination", Json{{"page", 1}, {"last_page", 1}, {"total", items.size()}}},
                {"items", items}};
}

// Covers one success per verb. A test that needs another answer registers the same route again, as
// the delete test does with its 422.
void serve(ScreenRig& rig)
{
    rig.server.on("GET", "/products/5/serials",
                  FakeResponse::envelope(serialsAnswer(Json::array(
                      {serial(11, "SN-001", "in_stock", Json{{"created_at", "2024-05-01"}}),
                       serial(12, "SN-002", "sold", Json{{"sale_id", 40}, {"sold_at", "2024-06-02"}, {"sale_date", "2024-06-01"}})}))));
    rig.server.on("POST", "/products/5/serials", FakeResponse::envelope(serial(13, "SN-003", "in_stock")));
    rig.server.on("PUT", "/products/5/serials/11", FakeResponse::envelope(serial(11, "SN-009", "in_stock")));
    rig.server.on("DELETE", "/products/5/serials/12", FakeResponse::envelope(Json::object()));
}

// Declare it after the rig it opens on: locals are destroyed in reverse order, so the page goes
// before the context and server it was built with.
struct Screen {
    std::unique_ptr<ProductSerialsPage> page;
    ScreenRig* rig = nullptr;
    bool open(ScreenRig& r)
    {
        rig = &r;
        page = std::make_unique<ProductSerialsPage>(r.context, 5);
        page->resize(900, 1800);
        page->show();
        return settled();
    }
    // Only the absence of a loading view counts, so an empty list or a refused user settles too,
    // and the test must still check what is shown.
    bool settled() const
    {
        return QTest::qWaitFor([&] { return shown<LoadingView>(page.get()).isEmpty(); }, 5000);
    }
    // Matches the accessible name exactly and gives null when no shown card has that code.
    QWidget* card(const QString& code) const
    {
        for (QWidget* c : shown<QWidget>(page.get(), u"serialCard"_s))
            if (c->accessibleName() == code)
                return c;
        return nullptr;
    }
    int loads() const { return rig->server.requestsTo("GET", "/products/5/serials").size(); }
    // Waits for the dialog of the page, fills it and presses `button`.
    template <class D = QDialog>
    D* dialog(const QString& name) const
    {
        // Stays null when no child of type D with that name turns up within 3 seconds. Visibility
        // is part of the condition because a dialog can exist before it is shown, and the clicks
        // that follow need it on screen.
        D* d = nullptr;
        (void)QTest::qWaitFor([&] {
            d = page->findChild<D*>(name);
            return d && d->isVisible();
        }, 3000);
        return d;
    }
};

} // namespace

class TestProductSerialsPage : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void withoutTheRightNothingIsAsked()
    {
        ScreenRig rig;
        // The user holds a permission, just not inventory.manage, so the page has to look for that
        // right and not merely for a signed-in user.
        rig.signIn(ScreenRig::user("user", {u"purchases.view"_s}));
        rig.server.clearRequests();
        Screen s;
        QVERIFY(s.open(rig));
        QVERIFY(labelTexts(s.page.get()).contains(u"صلاحياتك لا تسمح بإدارة سيريالات المنتجات."_s));
        QCOMPARE(s.loads(), 0);
    }

    void cardsShowStatusAndSale()
    {
        ScreenRig rig;
        rig.signIn(kUser);
        serve(rig);
        Screen s;
        QVERIFY(s.open(rig));
        QVERIFY(labelTexts(s.page.get()).contains(u"سيريالات شاشة"_s));
        QCOMPARE(tileIcon(shown<PageIntroCard>(s.page.get()).value(0)), kavo::IconKind::qrCode);
        QCOMPARE(introStat(s.page.get(), u"الإجمالي"_s), u"2"_s);
        QCOMPARE(introStat(s.page.get(), u"المباع"_s), u"1"_s);
        QWidget* available = s.card(u"SN-001"_s);
        QWidget* sold = s.card(u"SN-002"_s);
        QVERIFY(available && sold);
        QCOMPARE(badgeTexts(available), (QStringList{u"متاح"_s}));
        QVERIFY(labelTexts(available).contains(u"الرئيسي • أضيف 2024-05-01"_s));
        // The sold serial carries two different dates so that the badge shows which one is used:
        // sold_at (2024-06-02) is expected, not sale_date (2024-06-01). The invoice badge comes
        // from sale_id 40.
        QCOMPARE(badgeTexts(sold), (QStringList{u"مباع"_s, u"فاتورة #40"_s, u"بيع 2024-06-02"_s}));
        // Every card offers its three actions, sold or not.
        for (QWidget* c : {available, sold})
            for (const char* name : {"copyButton", "editButton", "deleteButton"})
                QVERIFY(shownChild<QPushButton>(c, QLatin1String(name)));
        QTest::mouseClick(shownChild<QPushButton>(sold, u"copyButton"_s), Qt::LeftButton);
        QCOMPARE(QGuiApplication::clipboard()->text(), u"SN-002"_s);
        QCOMPARE(shownSnackBarText(s.page.get()), u"تم نسخ الكود."_s);
    }

    void searchAndStatusGoToTheServer()
    {
        ScreenRig rig;
        rig.signIn(kUser);
        rig.server.on("GET", "/products/5/serials", FakeResponse::envelope(serialsAnswer(Json::array())));
        // Cleared before the page opens, so the opening load is request 1 and the steps below wait
        // for 2, 3, 4 and 5.
        rig.server.clearRequests();
        Screen s;
        QVERIFY(s.open(rig));
        QVERIFY(labelTexts(s.page.get()).contains(u"لا توجد أكواد مسجلة لهذا المنتج حتى الآن."_s));
        QVERIFY(shownChild<QPushButton>(s.page.get(), u"statusChip0"_s)->isChecked());

        QTest::mouseClick(shownChild<QPushButton>(s.page.get(), u"statusChip2"_s), Qt::LeftButton);
        // The count comes first and settled() second: right after the click the loading view may
        // not be up yet, and settled() alone could pass before the reload has begun.
        QVERIFY(QTest::qWaitFor([&] { return s.loads() == 2; }, 3000));
        QVERIFY(s.settled());
        QVERIFY(shownChild<QPushButton>(s.page.get(), u"statusChip2"_s)->isChecked());
        auto* search = shownChild<SearchField>(s.page.get(), u"serialSearch"_s);
        // The outer spaces should be trimmed and the inner one kept, which gives search=SN+7 in
        // the query. The status chosen before must travel along, so this request also says
        // status=sold.
        search->setText(u"  SN 7 "_s);
        QTest::keyClick(search, Qt::Key_Return);
        QVERIFY(QTest::qWaitFor([&] { return s.loads() == 3; }, 3000));
        QVERIFY(s.settled());
        // Tapping the chosen chip loads again; "الكل" sends an empty status.
        QTest::mouseClick(shownChild<QPushButton>(s.page.get(), u"statusChip0"_s), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return s.loads() == 4; }, 3000));
        QVERIFY(s.settled());
        // Looked up again because the reload may have replaced the field found earlier.
        search = shownChild<SearchField>(s.page.get(), u"serialSearch"_s);
        search->setText(u"   "_s);
        QTest::keyClick(search, Qt::Key_Return);
        QVERIFY(QTest::qWaitFor([&] { return s.loads() == 5; }, 3000));

        QStringList queries;
        for (const auto& r : rig.server.requestsTo("GET", "/products/5/serials"))
            queries << QString::fromUtf8(r.query());
        // The whole list is compared in order, so an extra, missing or swapped load fails as well.
        // Each filter keeps the other: request 4 drops the status but still searches SN 7, and
        // request 5 clears the search because three spaces trim to nothing.
        QCOMPARE(queries, (QStringList{u"search=&status=&page=1&per_page=100"_s, u"search=&status=sold&page=1&per_page=100"_s,
                                       u"search=SN+7&status=sold&page=1&per_page=100"_s,
                                       u"search=SN+7&status=&page=1&per_page=100"_s, u"search=&status=&page=1&per_page=100"_s}));
    }

    // method is filled in even for rows that send nothing, because the test then counts requests
    // of that method and expects none.
    void dialogsSendOnlyRealChanges_data()
    {
        QTest::addColumn<QString>("action");   // add, edit
        QTest::addColumn<QString>("typed");    // replaces the field's text
        QTest::addColumn<bool>("confirm");     // else cancel
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("sentCode"); // empty: nothing sent
        QTest::addColumn<QString>("snack");
        QTest::newRow("add trimmed") << u"add"_s << u"  SN-003 "_s << true << QByteArray("POST") << u"SN-003"_s
                                     << u"تمت إضافة السيريال بنجاح."_s;
        QTest::newRow("add blank") << u"add"_s << u"   "_s << true << QByteArray("POST") << QString() << QString();
        QTest::newRow("add cancelled") << u"add"_s << u"SN-003"_s << false << QByteArray("POST") << QString() << QString();
        QTest::newRow("edit changed") << u"edit"_s << u"SN-009"_s << true << QByteArray("PUT") << u"SN-009"_s
                                      << u"تم تحديث السيريال."_s;
        // The typed text differs from SN-001 only by outer spaces, so it equals the current code
        // once trimmed and must not cause a PUT.
        QTest::newRow("edit unchanged") << u"edit"_s << u" SN-001  "_s << true << QByteArray("PUT") << QString() << QString();
        QTest::newRow("edit emptied") << u"edit"_s << QString() << true << QByteArray("PUT") << QString() << QString();
    }
    void dialogsSendOnlyRealChanges()
    {
        QFETCH(QString, action);
        QFETCH(QString, typed);
        QFETCH(bool, confirm);
        QFETCH(QByteArray, method);
        QFETCH(QString, sentCode);
        QFETCH(QString, snack);
        ScreenRig rig;
        rig.signIn(kUser);
        serve(rig);
        Screen s;
        QVERIFY(s.open(rig));
        // Drops the opening load, so one GET after this point is the reload that follows a
        // successful change and zero means the list was left alone.
        rig.server.clearRequests();
        if (action == u"add"_s)
            QTest::mouseClick(shownChild<QPushButton>(s.page.get(), u"addSerialButton"_s), Qt::LeftButton);
        else
            QTest::mouseClick(shownChild<QPushButton>(s.card(u"SN-001"_s), u"editButton"_s), Qt::LeftButton);
        auto* dialog = s.dialog<FormDialog>(u"serialCodeDialog"_s);
        QVERIFY(dialog);
        auto* field = dialog->findChild<QLineEdit*>(u"serialCodeField"_s);
        QCOMPARE(field->accessibleName(), u"كود القطعة"_s);
        // Editing starts from the card's code and adding starts empty; setText() below replaces
        // that text whole, so the row's value is all the field holds.
        QCOMPARE(field->text(), action == u"edit"_s ? u"SN-001"_s : QString());
        QCOMPARE(dialog->saveButton()->text(), action == u"edit"_s ? u"حفظ"_s : u"إضافة"_s);
        field->setText(typed);
        if (!confirm)
            QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
        else if (action == u"add"_s)
            QTest::keyClick(field, Qt::Key_Return); // Enter confirms as the button does
        else
            QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
        if (!sentCode.isEmpty()) {
            // Adding posts to /serials and editing puts to /serials/11; summing both lets one wait
            // serve either action.
            QVERIFY(QTest::qWaitFor([&] { return rig.server.requestsTo(method, "/serials").size() + rig.server.requestsTo(method, "/serials/11").size() == 1; }, 5000));
            QVERIFY(QTest::qWaitFor([&] { return s.loads() == 1; }, 5000)); // reloaded after the change
        } else {
            // A request that should not happen gives nothing to wait for, so a stray one gets a
            // fixed 200 ms to arrive before the checks.
            QTest::qWait(200);
        }
        // Filtered by method alone, so a write to an unexpected path is counted too; the path is
        // compared separately below.
        QList<RecordedRequest> sent;
        for (const auto& r : rig.server.requests())
            if (r.method == method)
                sent << r;
        QCOMPARE(sent.size(), sentCode.isEmpty() ? 0 : 1);
        if (!sentCode.isEmpty()) {
            // The body must equal the object exactly: the trimmed code and no other field.
            QCOMPARE(sent[0].json(), std::optional<Json>(Json{{"code", sentCode.toStdString()}}));
            QCOMPARE(QString::fromLatin1(sent[0].path()),
                     action == u"add"_s ? u"/mobile-api/index.php/products/5/serials"_s
                                        : u"/mobile-api/index.php/products/5/serials/11"_s);
        } else {
            QCOMPARE(s.loads(), 0);
        }
        QCOMPARE(shownSnackBarText(s.page.get()), snack);
    }

    void deleteAsksFirstAndAFailureKeepsTheList()
    {
        ScreenRig rig;
        rig.signIn(kUser);
        serve(rig);
        Screen s;
        QVERIFY(s.open(rig));
        rig.server.clearRequests();
        QTest::mouseClick(shownChild<QPushButton>(s.card(u"SN-002"_s), u"deleteButton"_s), Qt::LeftButton);
        QDialog* ask = s.dialog(u"deleteSerialDialog"_s);
        QVERIFY(ask);
        QVERIFY(labelTexts(ask).contains(u"سيتم حذف الكود SN-002 نهائيًا."_s));
        QTest::mouseClick(ask->findChild<QPushButton*>(u"cancelButton"_s), Qt::LeftButton);
        // The DELETE route still answers with success here, so a cancel that deleted anyway would
        // show up in the count.
        QTest::qWait(100);
        QCOMPARE(rig.server.requestsTo("DELETE", "/serials/12").size(), 0);

        // Replaces the success answer from serve() before the second attempt, which is confirmed
        // this time.
        rig.server.on("DELETE", "/products/5/serials/12", FakeResponse::failure(422, u"لا يمكن حذف كود مباع."_s));
        QTest::mouseClick(shownChild<QPushButton>(s.card(u"SN-002"_s), u"deleteButton"_s), Qt::LeftButton);
        ask = s.dialog(u"deleteSerialDialog"_s);
        QVERIFY(ask);
        QTest::mouseClick(ask->findChild<QPushButton*>(u"confirmButton"_s), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return shownSnackBarText(s.page.get()) == u"لا يمكن حذف كود مباع."_s; }, 5000));
        QCOMPARE(rig.server.requestsTo("DELETE", "/serials/12").size(), 1);
        // A refused delete must not reload, and the card checked next must still be there.
        QCOMPARE(s.loads(), 0);
        QVERIFY(s.card(u"SN-002"_s));
    }
};

// The slots are found through the class's meta-object. Since the Q_OBJECT class is defined in a
// .cpp, the .moc include below has to stay.
QTEST_MAIN(TestProductSerialsPage)
#include "tst_product_serials_page.moc"
