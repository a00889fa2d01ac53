/*
 * Drives the cash account list, the account details page and their dialogs with clicks, keys and
 * resizes against a fake HTTP server, then checks what the widgets show and which requests went
 * out. Answers are registered on the rig's server before the page or dialog that asks for them is
 * opened, so the first request already finds its answer. Loads, dialogs and saves finish through
 * the event loop, so results are polled with QTRY macros or qWaitFor, and some checks that nothing
 * happened follow a short fixed wait. ListScreen bundles the rig with the list page, while the
 * details tests build their page directly on a rig.
 */
#include "features/cash/presentation/cash_account_details_page.h"
#include "features/cash/presentation/cash_accounts_page.h"
#include "features/cash/presentation/cash_dialogs.h"
#include "features/cash/presentation/cash_widgets.h"
#include "shared/sync/sync_controller.h"
#include "shared/widgets/busy_button.h"
#include "shared/widgets/confirm_dialog.h"
#include "shared/widgets/long_list.h"
#include "shared/widgets/states/section_card.h"
#include "shared/widgets/tap_card.h"
#include "shared/widgets/two_card_row.h"
#include "support/request_ids.h"
#include "support/screen_rig.h"
#include "support/snack_text.h"
#include "support/widget_queries.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// Balance and net are independent inputs: account(3, ..., 900, 100) reports a balance of 900 and
// movements of 100 with an opening balance of 0, and nothing here makes the figures add up.
Json account(std::int64_t id, const char* name, double balance, double net = 0)
{
    return Json{{"id", id}, {"name", name}, {"manager_name", ""}, {"opening_balance", 0},
                {"balance", balance}, {"transactions_total", net}};
}

// The ids and the order both matter to the tests: 3 comes first and is the transfer's preselected
// source, 4 comes second and is its target as well as the account that gets deleted.
Json twoAccounts() { return Json::array({account(3, "الخزنة", 900, 100), account(4, "صندوق المبيعات", 250, -50)}); }

// Names count from 1 while rows count from 0, so boxName(0) ends in 1, the same number
// manyAccounts() uses as that account's id.
QString boxName(int i) { return u"صندوق "_s + QString::number(i + 1); }

Json manyAccounts(int n)
{
    // Starting from an explicit array keeps the result a list even for n = 0, where a default Json
    // would be null. Account i gets id i + 1 and balance 100 * i, so forty accounts run from id 1
    // with 0 to id 40 with 3900.
    Json out = Json::array();
    for (int i = 0; i < n; ++i)
        out.push_back(account(i + 1, boxName(i).toStdString().c_str(), 100.0 * i));
    return out;
}

// The height a row's own layout needs at its width.
int layoutHeight(QWidget* row)
{
    // The row must have a layout. Where text wraps, the needed height depends on the width, so
    // such a layout is asked at the row's current width; otherwise its size hint is enough.
    QLayout* l = row->layout();
    return l->hasHeightForWidth() ? l->totalHeightForWidth(row->width()) : l->totalSizeHint().height();
}

// Searches from the newest request back, so after a second load it gives that load's query and not
// the first one's. Only the end of the path is compared, and without a matching GET the result is
// empty.
QByteArray lastQuery(const FakeHttpServer& server, const QByteArray& pathEnd)
{
    for (auto it = server.requests().rbegin(); it != server.requests().rend(); ++it)
        if (it->method == "GET" && it->path().endsWith(pathEnd))
            return it->query();
    return {};
}

// Sends the text as key events, so it passes through the field's own key handling, unlike
// setText(). A line edit is cleared first and its content replaced; a QPlainTextEdit is not, and
// takes the text at its cursor.
void type(QWidget* field, const QString& text)
{
    if (auto* line = qobject_cast<QLineEdit*>(field))
        line->clear();
    // The character travels as the event's text with an unknown key code, because Arabic letters
    // have no ASCII key that QTest could map. The field inserts the text and needs no key code for
    // it.
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// Polls for up to 3 seconds, as the dialog need not be there when the click returns. It must be a
// descendant of the page to be found. A dialog that exists but stays hidden also ends in nullptr,
// so callers check the result before using it.
template <class D>
D* openDialog(QWidget* page)
{
    D* dialog = nullptr;
    const bool opened = QTest::qWaitFor([&] {
        dialog = page->findChild<D*>();
        return dialog && dialog->isVisible();
    }, 3000);
    return opened ? dialog : nullptr;
}

// The rig is declared before the page and therefore destroyed after it, so the context and the
// server outlive the page that uses them.
struct ListScreen {
    ScreenRig rig;
    std::unique_ptr<CashAccountsPage> page;

    explicit ListScreen(const QStringList& permissions, const Json& accounts = twoAccounts(), const char* role = "user")
    {
        rig.server.on("GET", "/cash-accounts", FakeResponse::envelope(accounts));
        rig.signIn(ScreenRig::user(role, permissions));
        // Drops whatever signing in has sent, so request counts in the tests start with the page's
        // own traffic.
        rig.server.clearRequests();
    }
    // Kept apart from the constructor so that a test can register more routes on the server, such
    // as a POST or DELETE, before the page exists.
    void open(int width = 900)
    {
        page = std::make_unique<CashAccountsPage>(rig.context);
        page->resize(width, 1600);
        page->show();
    }
    // A visible totals row is the sign that the first answer has been shown. It appears for an
    // empty account list as well, so this also works with no accounts. On a timeout the result is
    // false, which the callers turn into a test failure.
    bool loaded()
    {
        return QTest::qWaitFor([this] { return page->findChild<CashTotalsRow*>() && page->findChild<CashTotalsRow*>()->isVisible(); });
    }
    // Gives nullptr when no visible button has this name, which the tests on rights use to tell a
    // missing action from one that is present but disabled.
    QPushButton* button(const QString& name) { return visibleButton(page.get(), name); }
};

} // namespace

// QTest runs each private slot as a test, and a slot ending in _data supplies the rows for the
// slot it is named after. The tests build their own rigs and widgets, so none depends on what
// another left behind.
class TestCashPages : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void forbiddenWithoutRequest()
    {
        // The user is signed in and holds a right, only not one for cash, so the refusal has to
        // come from the page's own check of permissions.
        ListScreen s({u"expenses.view"_s});
        s.open();
        QTRY_VERIFY(visibleTexts(s.page.get()).contains(u"صلاحياتك لا تسمح بعرض الصناديق النقدية."_s));
        // The text could appear while a request is still on its way, so the event loop runs a
        // little longer before the count of zero means anything.
        QTest::qWait(50);
        QCOMPARE(s.rig.server.requestsTo("GET", "/cash-accounts").size(), 0);
    }

    // The admin row has no permissions at all and still expects all three actions, so the role
    // alone must grant them. The other two rows differ only in cash.transfer, which has to bring
    // the transfer button without the create or delete buttons.
    void actionsFollowRights_data()
    {
        QTest::addColumn<QStringList>("permissions");
        QTest::addColumn<QString>("role");
        QTest::addColumn<bool>("create");
        QTest::addColumn<bool>("transfer");
        QTest::addColumn<bool>("remove");
        QTest::newRow("admin") << QStringList{} << u"admin"_s << true << true << true;
        QTest::newRow("transfer") << QStringList{u"cash.view"_s, u"cash.transfer"_s} << u"user"_s << false << true << false;
        QTest::newRow("view only") << QStringList{u"cash.view"_s} << u"user"_s << false << false << false;
    }
    void actionsFollowRights()
    {
        QFETCH(QStringList, permissions);
        QFETCH(QString, role);
        QFETCH(bool, create);
        QFETCH(bool, transfer);
        QFETCH(bool, remove);
        ListScreen s(permissions, twoAccounts(), role.toUtf8().constData());
        s.open();
        QVERIFY(s.loaded());
        QCOMPARE(s.button(u"createAccountButton"_s) != nullptr, create);
        QCOMPARE(s.button(u"transferButton"_s) != nullptr, transfer);
        QCOMPARE(!visibleWidgets(s.page.get(), u"deleteAccountButton"_s).isEmpty(), remove);
        // The block of quick actions must disappear when it would hold neither button, as for the
        // view-only user. The delete right plays no part in it.
        QCOMPARE(!visibleWidgets(s.page.get(), u"quickActions"_s).isEmpty(), create || transfer);
        // The account itself is listed in each row of the data: rights take away actions, not
        // records.
        QVERIFY(cardNamed(s.page.get(), u"صندوق المبيعات"_s));
    }

    // The right makes the transfer button visible, the number of accounts enables it. A transfer
    // needs two different accounts, so with one or none the button must be there but disabled,
    // which is why it is fetched and asked rather than expected to be null.
    void oneAccountDisablesTransferAndEmptyListShowsDash()
    {
        ListScreen one({u"cash.view"_s, u"cash.transfer"_s}, Json::array({account(3, "الخزنة", -5)}));
        one.open();
        QVERIFY(one.loaded());
        QVERIFY(!one.button(u"transferButton"_s)->isEnabled());
        ListScreen none({u"cash.view"_s, u"cash.transfer"_s}, Json::array());
        none.open();
        QVERIFY(none.loaded());
        QVERIFY(!none.button(u"transferButton"_s)->isEnabled());
        const QStringList texts = visibleTexts(none.page.get());
        QVERIFY(texts.contains(u"—"_s));
        QVERIFY(texts.contains(u"لا توجد صناديق نقدية متاحة حاليًا."_s));
    }

    void totalsRowBreaksAt720()
    {
        // One shown row is resized across the limit, so the change has to happen on a resize and
        // not just at construction. 720 itself already counts as wide, and 719 is the last narrow
        // width.
        CashTotalsRow row({new QWidget, new QWidget}, new QWidget);
        row.resize(719, 300);
        row.show();
        QTRY_VERIFY(!row.isWide());
        row.resize(720, 300);
        QTRY_VERIFY(row.isWide());
    }

    // On both sides of 720, and back, every built row of the list has the height its content
    // needs and the rows stand 12 apart: nothing overlaps, nothing is cut.
    void rowsFitAcrossTheBreakpoint()
    {
        ListScreen s({}, manyAccounts(40), "admin");
        s.open();
        QVERIFY(s.loaded());
        auto* list = s.page->findChild<LongList*>();
        auto* totals = s.page->findChild<CashTotalsRow*>();
        QVERIFY(list && totals);
        // The steps cross the limit down, up and down again, the last time by a larger jump, so a
        // height left over from the previous arrangement would be noticed.
        for (const int inner : {720, 719, 720, 600}) {
            // The rows take the list's width less its margins and scroll bar.
            for (int tries = 0; tries < 5 && totals->width() != inner; ++tries) {
                // Shifts the page by the amount the totals row is off, which needs no knowledge of
                // the margins: if the page is 900 wide and the row 860, a target of 720 gives 900
                // + 720 - 860 = 760. A scroll bar that comes or goes can change the difference,
                // hence the repeated tries.
                s.page->resize(s.page->width() + inner - totals->width(), 1600);
                QTest::qWait(20);
            }
            QCOMPARE(totals->width(), inner);
            QTRY_COMPARE(totals->isWide(), inner >= 720);
            // Polled, since the row's height may settle later than its width. The list rows below
            // are then compared without waiting, so this has to come first.
            QTRY_COMPARE(layoutHeight(totals), totals->height());
            QWidget* previous = nullptr;
            for (int row = 0; row < list->rowCount(); ++row) {
                // A row without a widget ends the loop, so the checks cover the unbroken run of
                // built rows from the top.
                QWidget* w = list->rowWidget(row);
                if (!w)
                    break;
                QCOMPARE(w->height(), layoutHeight(w));
                // QRect::bottom() is the last pixel inside the row, so one more is taken off. A
                // row at top 0 with height 100 has bottom 99; with the next at 112 the gap is 112
                // - 99 - 1 = 12.
                if (previous)
                    QCOMPARE(w->geometry().top() - previous->geometry().bottom() - 1, 12);
                previous = w;
            }
        }
    }

    // The keyboard reaches every account in list order, each card then its delete button.
    void tabWalksTheAccountsInOrder()
    {
        // Forty accounts make 79 Tab presses: 40 from a card to its delete button and 39 from
        // there to the next card.
        constexpr int count = 40;
        ListScreen s({}, manyAccounts(count), "admin");
        s.open();
        QVERIFY(s.loaded());
        // Keyboard focus belongs to the active window. Without this step focusWidget() could be
        // null and the key clicks would have no target.
        QApplication::setActiveWindow(s.page.get());
        QVERIFY(QTest::qWaitForWindowActive(s.page.get()));
        QWidget* card = cardNamed(s.page.get(), boxName(0));
        QVERIFY(card);
        card->setFocus(Qt::TabFocusReason);
        for (int i = 0; i < count; ++i) {
            // The key goes to whatever really has the focus, not to the expected card, so a focus
            // that went astray in the step before shows up in the checks below.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QWidget* remove = QApplication::focusWidget();
            QVERIFY(remove);
            QCOMPARE(remove->objectName(), u"deleteAccountButton"_s);
            // The delete buttons share one object name, so the name alone would also accept the
            // button of another account. Lying inside the current card proves it is the right one.
            QVERIFY2(card->isAncestorOf(remove), qPrintable(boxName(i)));
            if (i + 1 == count)
                break;
            QTest::keyClick(remove, Qt::Key_Tab);
            card = QApplication::focusWidget();
            QVERIFY(qobject_cast<TapCard*>(card));
            QCOMPARE(card->accessibleName(), boxName(i + 1));
        }
    }

    void syncCardFollowsTheQueueWithoutReload()
    {
        ListScreen s({u"cash.view"_s});
        s.open();
        QVERIFY(s.loaded());
        QVERIFY(visibleWidgets(s.page.get(), u"cashSyncCard"_s).isEmpty());
        // The count is taken here and compared at the end, so the test shows that the sync card
        // came from the queue alone and not from another load of the list.
        const int loads = s.rig.server.requestsTo("GET", "/cash-accounts").size();
        // The seeds separate the two badges: one queued transfer gives 1 waiting, while the
        // conflicts add up across both kinds, m1 and t2, to 2. The transfer t2 must not be counted
        // as waiting as well.
        s.rig.seed(makeOperation(u"cash_transfer"_s, u"t1"_s, u"queued"_s, u"2024-05-01T10:00:00"_s));
        s.rig.seed(makeOperation(u"cash_transaction"_s, u"m1"_s, u"conflict"_s, u"2024-05-01T10:00:00"_s));
        s.rig.seed(makeOperation(u"cash_transfer"_s, u"t2"_s, u"conflict"_s, u"2024-05-01T10:00:00"_s));
        s.rig.refreshQueue();
        QTRY_COMPARE(visibleWidgets(s.page.get(), u"cashSyncCard"_s).size(), 1);
        // The card's row grew with it, the totals moved down.
        QWidget* intro = s.page->findChild<LongList*>()->rowWidget(0);
        QTRY_COMPARE(intro->height(), layoutHeight(intro));
        const QStringList badges = visibleTextsOf<SoftBadge>(visibleWidgets(s.page.get(), u"cashSyncCard"_s).first());
        QCOMPARE(badges, (QStringList{u"تحويلات بانتظار الرفع 1"_s, u"تعارضات 2"_s}));
        QCOMPARE(s.rig.server.requestsTo("GET", "/cash-accounts").size(), loads);
    }

    // Offline, the transfer waits in the queue with the id its first post carried.
    void offlineTransferIsQueuedWithItsId()
    {
        ListScreen s({u"cash.view"_s, u"cash.transfer"_s});
        // The connection closes without an answer, and this is the case that must end in the
        // queue. Error answers such as 502 or 422 are expected to leave the queue empty in the
        // tests further down.
        s.rig.server.on("POST", "/cash-transfers", FakeResponse::closeConnection());
        s.open();
        QVERIFY(s.loaded());
        QTest::mouseClick(s.button(u"transferButton"_s), Qt::LeftButton);
        auto* dialog = openDialog<TransferFundsDialog>(s.page.get());
        QVERIFY(dialog);
        QCOMPARE(dialog->fromSelector()->currentText(), u"الخزنة"_s);
        QCOMPARE(dialog->toSelector()->currentText(), u"صندوق المبيعات"_s);
        // Zero has to be refused in the dialog before a request is made. The dialog stays open and
        // the same one is then used for the valid amount.
        type(dialog->amountField(), u"0"_s);
        QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
        QTRY_VERIFY(visibleTexts(dialog).contains(u"أدخل مبلغًا صحيحًا"_s));
        QCOMPARE(s.rig.server.requestsTo("POST", "/cash-transfers").size(), 0);

        type(dialog->amountField(), u" 75.5 "_s);
        type(dialog->descriptionField(), u"  "_s);
        QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
        // The dialog must be gone from the page's object tree and not merely hidden, so the
        // pointer is not to be used after this line.
        QTRY_VERIFY(!s.page->findChild<TransferFundsDialog*>());
        QTRY_COMPARE(shownSnackBarText(s.page.get()), u"تم حفظ التحويل."_s);
        const auto posted = s.rig.server.lastBody("POST", "/cash-transfers");
        QVERIFY(posted);
        // The two spaces typed as description are posted as an empty string. The key has to be
        // present and hold a string, since get<std::string>() throws on null.
        QCOMPARE(QString::fromStdString((*posted)["description"].get<std::string>()), QString());
        const auto queue = s.rig.queue();
        QCOMPARE(queue.size(), 1);
        QCOMPARE(queue.first().kind, QueueKind::cashTransfer);
        QVERIFY(!queue.first().payload.value("client_generated_id", std::string()).empty());
        // Comparing the whole dumps covers the id along with the other fields, so what waits in
        // the queue is exactly the movement the server may already have received.
        QCOMPARE(QString::fromStdString(queue.first().payload.dump()), QString::fromStdString(posted->dump()));
        QTRY_COMPARE(visibleWidgets(s.page.get(), u"cashSyncCard"_s).size(), 1);
    }

    // A server error may come after the movement was stored: the same transfer, deposit or
    // withdrawal saved again carries the same id; a changed one gets a new id.
    void retryKeepsItsIdUntilTheMovementChanges_data()
    {
        QTest::addColumn<QString>("kind"); // the movement's type; empty: a transfer
        QTest::addColumn<QByteArray>("route");
        QTest::newRow("transfer") << QString() << QByteArray("/cash-transfers");
        QTest::newRow("deposit") << u"deposit"_s << QByteArray("/cash-transactions");
        QTest::newRow("withdrawal") << u"withdraw"_s << QByteArray("/cash-transactions");
    }
    void retryKeepsItsIdUntilTheMovementChanges()
    {
        QFETCH(QString, kind);
        QFETCH(QByteArray, route);
        ScreenRig rig;
        rig.signIn(ScreenRig::user("admin", {}));
        // Here the server does answer, so the movement must stay in the dialog for the user to
        // retry and must not go to the queue, as the last check confirms.
        rig.server.on("POST", route, FakeResponse::failure(502, u"تعذر الوصول إلى الخادم الرئيسي"_s));
        // Declared after the rig, so it is destroyed first and takes the dialog, its child, with
        // it while the rig still exists.
        QWidget parent;
        parent.show();
        FormDialog* dialog = nullptr;
        QLineEdit* amount = nullptr;
        QPlainTextEdit* description = nullptr;
        // The fields are reached through the concrete dialog types, and the common pointers then
        // let the same steps run for all three kinds of movement.
        if (kind.isEmpty()) {
            auto* transfer = new TransferFundsDialog(rig.container,
                                                     {CashAccountEntity::fromJson(account(3, "الخزنة", 900)),
                                                      CashAccountEntity::fromJson(account(4, "الفرع", 50))},
                                                     &parent);
            dialog = transfer;
            amount = transfer->amountField();
            description = transfer->descriptionField();
        } else {
            auto* movement = new CashTransactionDialog(rig.container, 3, kind, &parent);
            dialog = movement;
            amount = movement->amountField();
            description = movement->descriptionField();
        }
        dialog->open();
        type(amount, u"20"_s);
        // The number is the total of posts so far, not of this click. Waiting for the post alone
        // is not enough: the server can have recorded it while the dialog is still busy with the
        // answer, and the next click would then come too early.
        const auto saveAndWait = [&](int posts) {
            QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
            return QTest::qWaitFor(
                [&] { return generatedIds(rig.server, "POST", route).size() == posts && !dialog->isBusy(); });
        };
        QVERIFY(saveAndWait(1));
        QVERIFY(visibleTexts(dialog).contains(u"تعذر الوصول إلى الخادم الرئيسي"_s));
        QVERIFY(saveAndWait(2));
        // Account and amount stay as they were, so the description alone has to be enough to make
        // this a different movement. The three posts thus carry ids of the pattern A, A, B.
        type(description, u"دفعة"_s);
        QVERIFY(saveAndWait(3));
        const QStringList ids = generatedIds(rig.server, "POST", route);
        QVERIFY(!ids[0].isEmpty());
        QCOMPARE(ids[1], ids[0]);
        QVERIFY(ids[2] != ids[1]);
        QVERIFY(dialog->isVisible());
        QVERIFY(rig.queue().isEmpty());
    }

    // The queue cannot be written: the dialog stays with the error and the input, nothing is claimed.
    void queueFailureKeepsTheDialog()
    {
        ListScreen s({u"cash.view"_s, u"cash.transfer"_s});
        s.rig.server.on("POST", "/cash-transfers", FakeResponse::closeConnection());
        s.open();
        QVERIFY(s.loaded());
        QTest::mouseClick(s.button(u"transferButton"_s), Qt::LeftButton);
        auto* dialog = openDialog<TransferFundsDialog>(s.page.get());
        QVERIFY(dialog);
        type(dialog->amountField(), u"20"_s);
        // The store is broken only now, with the dialog open and filled in, so signing in and
        // loading still had a working one.
        s.rig.breakStore();
        // A check that fails inside breakStore() returns from that function only, so the test has
        // to ask for the failure and stop here itself.
        if (QTest::currentTestFailed())
            return;
        QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
        // Not being busy also holds before the save has begun, so a recorded post is required too.
        // The short wait that follows gives a wrong closing or a wrong success message time to
        // appear.
        QTRY_VERIFY(!dialog->isBusy() && s.rig.server.requestsTo("POST", "/cash-transfers").size() > 0);
        QTest::qWait(50);
        QVERIFY(dialog->isVisible());
        QVERIFY(dialog->saveButton()->isEnabled());
        QCOMPARE(dialog->amountField()->text(), u"20"_s);
        QVERIFY(shownSnackBarText(s.page.get()).isEmpty());
    }

    // A refusal that carries no text is still a failure: the dialog stays, nothing is claimed.
    void refusalWithoutTextKeepsTheDialog()
    {
        ListScreen s({u"cash.view"_s, u"cash.transfer"_s});
        s.rig.server.on("POST", "/cash-transfers", FakeResponse::failure(422, QString()));
        s.open();
        QVERIFY(s.loaded());
        QTest::mouseClick(s.button(u"transferButton"_s), Qt::LeftButton);
        auto* dialog = openDialog<TransferFundsDialog>(s.page.get());
        QVERIFY(dialog);
        type(dialog->amountField(), u"20"_s);
        QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
        // Finding this general text also means the answer has arrived, so the checks after it can
        // look at the dialog, the snack bar and the queue at once.
        QTRY_VERIFY(visibleTexts(dialog).contains(u"حدث خطأ غير متوقع."_s));
        QVERIFY(dialog->isVisible());
        QVERIFY(shownSnackBarText(s.page.get()).isEmpty());
        QVERIFY(s.rig.queue().isEmpty());
    }

    void savingDialogCannotBeDismissed()
    {
        ListScreen s({}, twoAccounts(), "admin");
        // The delay keeps the save running while Escape and close() are tried. With an immediate
        // answer the dialog could already have closed by itself.
        s.rig.server.on("POST", "/cash-accounts", FakeResponse::envelope(account(9, "جديد", 0)).withDelay(600));
        s.open();
        QVERIFY(s.loaded());
        QTest::mouseClick(s.button(u"createAccountButton"_s), Qt::LeftButton);
        auto* dialog = openDialog<CreateAccountDialog>(s.page.get());
        QVERIFY(dialog);
        QCOMPARE(dialog->openingBalanceField()->text(), u"0"_s);
        type(dialog->nameField(), u"  صندوق الفرع "_s);
        // The field starts with 0, and type() clears it first, so the value becomes -20 and not
        // 0-20. A negative opening balance is accepted.
        type(dialog->openingBalanceField(), u"-20"_s);
        QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
        QTRY_VERIFY(dialog->isBusy());
        QTest::keyClick(dialog, Qt::Key_Escape);
        dialog->close();
        QVERIFY(dialog->isVisible());
        QVERIFY(!dialog->cancelButton()->isEnabled());
        QTRY_COMPARE(shownSnackBarText(s.page.get()), u"تم تحديث قائمة الصناديق."_s);
        const auto posted = s.rig.server.lastBody("POST", "/cash-accounts");
        // The exact text shows that the name was trimmed, that the amount went out as a number
        // with its sign, and that nothing else was sent.
        QCOMPARE(QString::fromStdString(posted->dump()), uR"({"name":"صندوق الفرع","opening_balance":-20.0})"_s);
        QCOMPARE(s.rig.server.requestsTo("POST", "/cash-accounts").size(), 1);
    }

    void deleteAsksThenDeletes_data()
    {
        QTest::addColumn<FakeResponse>("answer");
        QTest::addColumn<QString>("snack");
        // Counts the page's first load as well: 2 is that load plus the reload after a deletion, 1
        // is the first load alone.
        QTest::addColumn<int>("listLoads");
        QTest::newRow("deleted: the list reloads") << FakeResponse::envelope() << u"تم حذف الصندوق صندوق المبيعات."_s << 2;
        // A refusal that carries no text is still a failure: nothing reports the deletion.
        QTest::newRow("refused without a text") << FakeResponse::failure(422, QString()) << u"حدث خطأ غير متوقع."_s << 1;
    }

    void deleteAsksThenDeletes()
    {
        QFETCH(FakeResponse, answer);
        QFETCH(QString, snack);
        QFETCH(int, listLoads);
        ListScreen s({}, twoAccounts(), "admin");
        s.rig.server.on("DELETE", "/cash-accounts/4", answer);
        s.open();
        QVERIFY(s.loaded());
        auto* card = cardNamed(s.page.get(), u"صندوق المبيعات"_s);
        QVERIFY(card);
        // Looked up inside the card, because the delete buttons of all cards have the same object
        // name.
        QTest::mouseClick(card->findChild<QToolButton*>(u"deleteAccountButton"_s), Qt::LeftButton);
        auto* ask = openDialog<ConfirmDialog>(s.page.get());
        QVERIFY(ask);
        QVERIFY(visibleTexts(ask).contains(u"سيتم حذف الصندوق \"صندوق المبيعات\" مع جميع حركاته. هل تريد المتابعة؟"_s));
        QTest::mouseClick(ask->confirmButton(), Qt::LeftButton);
        QTRY_COMPARE(shownSnackBarText(s.page.get()), snack);
        QCOMPARE(s.rig.server.requestsTo("DELETE", "/cash-accounts/4").size(), 1);
        QTRY_COMPARE(s.rig.server.requestsTo("GET", "/cash-accounts").size(), listLoads);
        // The delete button sits inside a card that opens the details when clicked, so its click
        // must not reach the card too.
        QVERIFY(s.rig.navigator.pushed.isEmpty());
    }

    // Confirmed again while the first deletion runs: the question is still asked, no second DELETE.
    void secondDeleteWaitsForTheFirst()
    {
        ListScreen s({}, twoAccounts(), "admin");
        s.rig.server.on("DELETE", "/cash-accounts/4", FakeResponse::envelope().withDelay(500));
        s.open();
        QVERIFY(s.loaded());
        // Goes from the card to the confirmed question and reports false if the card or the dialog
        // is missing. It waits until the dialog is destroyed, or a second run could find the old
        // one instead of a new question.
        const auto confirmDelete = [&] {
            auto* card = cardNamed(s.page.get(), u"صندوق المبيعات"_s);
            if (!card)
                return false;
            QTest::mouseClick(card->findChild<QToolButton*>(u"deleteAccountButton"_s), Qt::LeftButton);
            auto* ask = openDialog<ConfirmDialog>(s.page.get());
            if (!ask)
                return false;
            QTest::mouseClick(ask->confirmButton(), Qt::LeftButton);
            return QTest::qWaitFor([&] { return !s.page->findChild<ConfirmDialog*>(); }, 2000);
        };
        QVERIFY(confirmDelete());
        // The first DELETE must have arrived before the second confirmation starts. Its answer is
        // held back for 500 ms, which leaves the deletion running meanwhile.
        QTRY_COMPARE(s.rig.server.requestsTo("DELETE", "/cash-accounts/4").size(), 1);
        QVERIFY(confirmDelete());
        QTRY_COMPARE(shownSnackBarText(s.page.get()), u"تم حذف الصندوق صندوق المبيعات."_s);
        QTest::qWait(50);
        QCOMPARE(s.rig.server.requestsTo("DELETE", "/cash-accounts/4").size(), 1);
    }

    void cardOpensDetailsWithTheRecord()
    {
        ListScreen s({u"cash.view"_s});
        s.open();
        QVERIFY(s.loaded());
        QTest::mouseClick(cardNamed(s.page.get(), u"الخزنة"_s), Qt::LeftButton);
        QCOMPARE(s.rig.navigator.pushed, (QStringList{u"/cash/3"_s}));
    }

    // A server without the details route: the record's summary, the banner, filters off, movements on.
    void detailsWithoutTheRoute()
    {
        ScreenRig rig;
        rig.signIn(ScreenRig::user("user", {u"cash.view"_s}));
        rig.server.on("GET", "/cash-accounts/3", FakeResponse::failure(404, u"المسار المطلوب غير موجود."_s));
        // The net of -250 is what the summary has to go by, as no movements are available: a
        // negative net reads as mostly outgoing.
        CashAccountEntity record = CashAccountEntity::fromJson(account(3, "الخزنة", 100, -250));
        CashAccountDetailsPage page(rig.context, 3, record);
        page.resize(900, 2400);
        page.show();
        QTRY_VERIFY(!visibleWidgets(&page, u"summaryOnlyBanner"_s).isEmpty());
        const QStringList texts = visibleTexts(&page);
        QVERIFY(texts.contains(u"الغالب خروج"_s));
        QVERIFY(texts.contains(u"لا توجد حركات مطابقة للفلاتر الحالية."_s));
        // Filtering needs the details route, so its buttons are off. Deposits and withdrawals post
        // to a route of their own and stay possible.
        QVERIFY(!visibleButton(&page, u"applyFiltersButton"_s)->isEnabled());
        QVERIFY(!visibleButton(&page, u"clearFiltersButton"_s)->isEnabled());
        QVERIFY(visibleButton(&page, u"depositButton"_s)->isEnabled());
        QVERIFY(visibleButton(&page, u"withdrawButton"_s)->isEnabled());

        // Without the record the same answer is an error.
        CashAccountDetailsPage bare(rig.context, 3, std::nullopt);
        bare.resize(900, 1200);
        bare.show();
        QTRY_VERIFY(visibleTexts(&bare).contains(
            u"هذه الميزة غير مفعلة على الخادم الحالي. حدّث مجلد mobile-api على السيرفر ليطابق نسخة التطبيق."_s));
        QVERIFY(visibleWidgets(&bare, u"summaryOnlyBanner"_s).isEmpty());
    }

    void filtersWaitForApplyAndClearResetsAll()
    {
        ScreenRig rig;
        rig.signIn(ScreenRig::user("user", {u"cash.view"_s}));
        // In and out are equal, and a net of 0 must still read as mostly incoming. The second
        // movement has an empty direction and gets its card all the same, hence two cards.
        const Json details{{"account", account(3, "الخزنة", 100)},
                           {"summary", Json{{"transactions_count", 2}, {"total_in", 50}, {"total_out", 50}, {"net_transactions", 0}}},
                           {"transactions", Json::array({Json{{"amount", 50}, {"direction", "in"}, {"category_label", "إيداع"}},
                                                         Json{{"amount", 50}, {"direction", ""}, {"category_label", "سحب"}}})}};
        rig.server.on("GET", "/cash-accounts/3", FakeResponse::envelope(details));
        rig.server.clearRequests();
        CashAccountDetailsPage page(rig.context, 3, std::nullopt);
        page.resize(900, 2400);
        page.show();
        QTRY_VERIFY(visibleButton(&page, u"applyFiltersButton"_s));
        QCOMPARE(visibleWidgets(&page, u"movementCard"_s).size(), 2);
        QVERIFY(visibleTexts(&page).contains(u"الغالب دخول"_s));
        // Each date field hints its format once its caption floats above it.
        page.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&page));
        for (const QString& name : {u"dateFromField"_s, u"dateToField"_s}) {
            auto* date = page.findChild<QLineEdit*>(name);
            QTRY_VERIFY(date->placeholderText().isEmpty()); // the resting caption stands in its place
            date->setFocus();
            QTRY_COMPARE(date->placeholderText(), u"YYYY-MM-DD"_s);
        }
        auto* category = page.findChild<QComboBox*>(u"categorySelector"_s);
        // Chosen by its label, so the test does not depend on the position in the list; the
        // request must carry the key expenses instead.
        category->setCurrentIndex(category->findText(u"مصروفات"_s));
        type(page.findChild<QLineEdit*>(u"dateFromField"_s), u"2024-05-01"_s);
        // Gives a load wrongly started by the edits time to arrive. The count of 1 is the page's
        // first load.
        QTest::qWait(50);
        QCOMPARE(rig.server.requestsTo("GET", "/cash-accounts/3").size(), 1);
        QTest::mouseClick(visibleButton(&page, u"applyFiltersButton"_s), Qt::LeftButton);
        QTRY_COMPARE(rig.server.requestsTo("GET", "/cash-accounts/3").size(), 2);
        // Filters left empty are sent with an empty value rather than left out, and the comparison
        // also fixes the order of the parameters.
        QCOMPARE(lastQuery(rig.server, "/cash-accounts/3"),
                 QByteArray("date_from=2024-05-01&date_to=&search=&category=expenses&limit=100"));
        QTRY_VERIFY(visibleButton(&page, u"clearFiltersButton"_s));
        QTest::mouseClick(visibleButton(&page, u"clearFiltersButton"_s), Qt::LeftButton);
        QTRY_COMPARE(rig.server.requestsTo("GET", "/cash-accounts/3").size(), 3);
        QCOMPARE(lastQuery(rig.server, "/cash-accounts/3"), QByteArray("date_from=&date_to=&search=&category=&limit=100"));
        QTRY_VERIFY(visibleButton(&page, u"applyFiltersButton"_s));
        // Looked up again instead of using the earlier pointer, which need not have survived the
        // reloads. Index 0 is the entry that sends an empty category.
        QCOMPARE(page.findChild<QComboBox*>(u"categorySelector"_s)->currentIndex(), 0);
    }

    void withdrawalSavedReloadsAndConfirms()
    {
        ScreenRig rig;
        rig.signIn(ScreenRig::user("user", {u"cash.view"_s}));
        // The answer holds the account only, so the page also has to cope without a summary and
        // without movements.
        rig.server.on("GET", "/cash-accounts/3", FakeResponse::envelope(Json{{"account", account(3, "الخزنة", 100)}}));
        rig.server.on("POST", "/cash-transactions", FakeResponse::envelope(Json{{"amount", 20}, {"direction", "out"}}));
        CashAccountDetailsPage page(rig.context, 3, std::nullopt);
        page.resize(900, 2400);
        page.show();
        QTRY_VERIFY(visibleButton(&page, u"withdrawButton"_s));
        // Forgets the first load, so that the single GET counted at the end can only be the reload
        // after the save.
        rig.server.clearRequests();
        QTest::mouseClick(visibleButton(&page, u"withdrawButton"_s), Qt::LeftButton);
        auto* dialog = openDialog<CashTransactionDialog>(&page);
        QVERIFY(dialog);
        QCOMPARE(dialog->windowTitle(), u"تسجيل سحب"_s);
        type(dialog->amountField(), u"1500"_s);
        type(dialog->descriptionField(), u" نثريات "_s);
        QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
        QTRY_COMPARE(shownSnackBarText(&page), u"تم حفظ عملية السحب."_s);
        const auto posted = rig.server.lastBody("POST", "/cash-transactions");
        QVERIFY(posted);
        // The generated id is not known beforehand, so the text is cut in front of it. This is
        // also why the expected text has no closing brace.
        QCOMPARE(QString::fromStdString(posted->dump()).section(u",\"client_generated_id\""_s, 0, 0),
                 uR"({"account_id":3,"type":"withdraw","amount":1500.0,"description":"نثريات")"_s);
        QTRY_COMPARE(rig.server.requestsTo("GET", "/cash-accounts/3").size(), 1);
        QVERIFY(rig.queue().isEmpty());
    }

    void directionCardsSideBySideFrom760()
    {
        ScreenRig rig;
        rig.signIn(ScreenRig::user("user", {u"cash.view"_s}));
        rig.server.on("GET", "/cash-accounts/3", FakeResponse::envelope(Json{{"account", account(3, "الخزنة", 100)}}));
        CashAccountDetailsPage page(rig.context, 3, std::nullopt);
        page.resize(900, 2400);
        page.show();
        QTRY_VERIFY(page.findChild<TwoCardRow*>());
        auto* row = page.findChild<TwoCardRow*>();
        // The row is resized itself rather than through the page, so margins do not shift the
        // limit: 759 still stacks the cards and 760 is the first width with both in one line.
        row->resize(759, 300);
        QTRY_VERIFY(!row->sideBySide());
        row->resize(760, 300);
        QTRY_VERIFY(row->sideBySide());
    }
};

// Creates the QApplication that widgets need. The moc include after it is required because the
// Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestCashPages)
#include "tst_cash_pages.moc"
