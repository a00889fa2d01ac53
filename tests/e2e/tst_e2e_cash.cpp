// The cash and expense screens of the real client against the stand-in: a transfer whose first
// answer is lost moves both balances exactly once; a deposit and an expense arrive with their keys.

#include "e2e/e2e_client.h"
#include "e2e/e2e_helpers.h"

#include "features/cash/presentation/cash_account_details_page.h"
#include "features/cash/presentation/cash_accounts_page.h"
#include "features/cash/presentation/cash_dialogs.h"
#include "features/expenses/presentation/expense_form_page.h"
#include "shared/widgets/busy_button.h"
#include "standin_ledger.h"
#include "standin_server.h"
#include "support/task_runner.h"
#include "support/widget_queries.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

using namespace Qt::StringLiterals;
using kavo::standin::FaultKind;
using kavo::standin::RouteFault;
using kavo::standin::StandinServer;

namespace {

// Upper limit in milliseconds for a single wait; a wait ends as soon as its condition holds.
constexpr int kWaitMs = 15000;


// Searches from the newest request back, so a replay is found before the first attempt. Matching
// the end of the path leaves out whatever prefix comes before it. The result points into the
// server's own records: use it before more requests arrive. Null when nothing matches.
const kavo::standin::RequestRecord* lastPost(const StandinServer& server, const QString& pathEnd)
{
    const auto& all = server.requests();
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        if (it->method == u"POST" && it->path.endsWith(pathEnd))
            return &*it;
    return nullptr;
}

// 0 means the transfer never reached the ledger, 1 that it was stored once, 2 that a replay was
// booked again.
int transfersWith(StandinServer& server, const std::string& clientGeneratedId)
{
    int n = 0;
    for (const auto& [id, t] : server.data().transfers)
        n += t.clientGeneratedId == clientGeneratedId ? 1 : 0;
    return n;
}

// Searches again on every poll, so a dialog created after the click is still found. It must be a
// descendant of the page and visible; null after the timeout.
template <class D>
D* openedDialog(QWidget* page)
{
    D* dialog = nullptr;
    const bool opened = QTest::qWaitFor([&] {
        dialog = page->findChild<D*>();
        return dialog && dialog->isVisible();
    }, kWaitMs);
    return opened ? dialog : nullptr;
}

// A failed check inside the form helper returns from the helper alone, so the calling test has to
// look at currentTestFailed() before going on.
void signInAsAdmin(E2eClient& client) { signInThroughForm(client, u"100"_s, u"admin"_s, u"admin123"_s, kWaitMs); }

} // namespace

class TestE2eCash : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Follows one transfer through both attempts: stored by the server while the client sees a
    // failure, queued, then replayed under the same id. Balances and counts are taken beforehand,
    // so the checks do not depend on the demo amounts.
    void lostTransferAnswerMovesMoneyOnce()
    {
        StandinServer server(e2e::demoLogins());
        QVERIFY(server.listen(0));
        E2eClient client(server.baseUrl());
        client.start();
        signInAsAdmin(client);
        if (QTest::currentTestFailed())
            return;
        const auto& accounts = server.data().cashAccounts;
        QVERIFY(accounts.size() >= 2);
        const auto first = accounts.begin()->first;
        const auto second = std::next(accounts.begin())->first;
        const double fromBefore = kavo::standin::accountBalance(server.data(), first);
        const double toBefore = kavo::standin::accountBalance(server.data(), second);
        const size_t transfersBefore = server.data().transfers.size();

        client.router().go(u"/cash"_s);
        QTRY_VERIFY_WITH_TIMEOUT(client.page<CashAccountsPage>()
                                     && visibleButton(client.page<CashAccountsPage>(), u"transferButton"_s),
                                 kWaitMs);
        CashAccountsPage* page = client.page<CashAccountsPage>();
        QTest::mouseClick(visibleButton(page, u"transferButton"_s), Qt::LeftButton);
        auto* dialog = openedDialog<TransferFundsDialog>(page);
        QVERIFY(dialog);
        // The test relies on the dialog's preselected accounts and picks none itself; the balance
        // checks at the end hold only for this direction.
        QCOMPARE(dialog->choice().from, std::optional<std::int64_t>(first));
        QCOMPARE(dialog->choice().to, std::optional<std::int64_t>(second));
        typeInto(dialog->amountField(), u"25.5"_s);
        typeInto(dialog->descriptionField(), u"تغذية الصندوق"_s);

        // The server takes the transfer, then the answer is lost on its way back.
        RouteFault lost;
        lost.method = u"POST"_s;
        lost.path = u"/cash-transfers"_s;
        lost.kind = FaultKind::LostAnswer;
        // Once is enough to lose the first answer and still let the replay through.
        lost.times = 1;
        server.addFault(lost);
        QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
        // The unanswered transfer has to end up in the queue as a single operation.
        QTRY_COMPARE_WITH_TIMEOUT(client.sync().state().operations.size(), 1, kWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(!page->findChild<TransferFundsDialog*>(), kWaitMs);
        // A copy, because the replay empties the queue and the payload is still compared
        // afterwards.
        const QueuedSyncOperation op = client.sync().state().operations.first();
        QCOMPARE(op.kind, QueueKind::cashTransfer);
        const std::string id = op.payload.value("client_generated_id", std::string());
        QVERIFY(!id.empty());
        // The list comparison is sensitive to order, so a moved key fails as well as a missing
        // one.
        QCOMPARE(e2e::keys(op.payload), (QStringList{u"from_account_id"_s, u"to_account_id"_s, u"amount"_s, u"description"_s,
                                                u"client_generated_id"_s}));
        // Already stored before the replay, which shows that the answer was lost and not the
        // request.
        QCOMPARE(transfersWith(server, id), 1);

        // The replay sends the same id: the server answers the stored transfer and moves nothing more.
        auto replay = runTask(client.sync().syncNow());
        QVERIFY(replay.succeeded());
        QVERIFY(client.sync().state().operations.isEmpty());
        QCOMPARE(transfersWith(server, id), 1);
        // Counting all transfers also catches a duplicate booked under a different id, which the
        // count by id would miss.
        QCOMPARE(server.data().transfers.size(), transfersBefore + 1);
        // With 1000 and 200 before, the balances must be 974.5 and 225.5; a second booking would
        // give 949 and 251.
        QCOMPARE(kavo::standin::accountBalance(server.data(), first), fromBefore - 25.5);
        QCOMPARE(kavo::standin::accountBalance(server.data(), second), toBefore + 25.5);
        // The newest POST is now the replay. Comparing the dumped text checks values and key order
        // together, so the queued body must have gone out unchanged.
        QCOMPARE(QString::fromStdString(lastPost(server, u"/cash-transfers"_s)->body.dump()),
                 QString::fromStdString(op.payload.dump()));
    }

    // Sends one deposit and one expense with no fault set, and checks the posted bodies as well as
    // their effect on the server's data.
    void depositAndExpenseArriveWithTheirKeys()
    {
        StandinServer server(e2e::demoLogins());
        QVERIFY(server.listen(0));
        E2eClient client(server.baseUrl());
        client.start();
        signInAsAdmin(client);
        if (QTest::currentTestFailed())
            return;
        const auto account = server.data().cashAccounts.begin()->first;
        const double before = kavo::standin::accountBalance(server.data(), account);

        client.router().go(u"/cash/"_s + QString::number(account));
        QTRY_VERIFY_WITH_TIMEOUT(client.page<CashAccountDetailsPage>()
                                     && visibleButton(client.page<CashAccountDetailsPage>(), u"depositButton"_s),
                                 kWaitMs);
        auto* details = client.page<CashAccountDetailsPage>();
        QTest::mouseClick(visibleButton(details, u"depositButton"_s), Qt::LeftButton);
        auto* dialog = openedDialog<CashTransactionDialog>(details);
        QVERIFY(dialog);
        typeInto(dialog->amountField(), u"100"_s);
        QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
        // The click returns before the server has booked anything, so the ledger is polled; once
        // the balance has moved, the request is there to be read.
        QTRY_COMPARE_WITH_TIMEOUT(kavo::standin::accountBalance(server.data(), account), before + 100, kWaitMs);
        const auto* deposit = lastPost(server, u"/cash-transactions"_s);
        QVERIFY(deposit);
        QCOMPARE(e2e::keys(deposit->body), (QStringList{u"account_id"_s, u"type"_s, u"amount"_s, u"description"_s,
                                                   u"client_generated_id"_s}));
        // The account id must travel as a JSON integer; the same digits in quotes would fail here.
        QVERIFY(deposit->body["account_id"].is_number_integer());
        QVERIFY(deposit->body["amount"].is_number());
        QVERIFY(deposit->body["type"] == Json("deposit"));

        const size_t expensesBefore = server.data().expenses.size();
        client.router().go(u"/expenses/new"_s);
        // The page can be on top before its selector has entries. Waiting for an account means the
        // form has one to send as cash_account_id.
        QTRY_VERIFY_WITH_TIMEOUT(client.page<ExpenseFormPage>()
                                     && client.page<ExpenseFormPage>()->accountSelector()->count() > 0,
                                 kWaitMs);
        auto* form = client.page<ExpenseFormPage>();
        typeInto(form->titleField(), u"صيانة المكيف"_s);
        typeInto(form->amountField(), u"80"_s);
        QTest::mouseClick(form->saveButton(), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(server.data().expenses.size(), expensesBefore + 1, kWaitMs);
        const auto* posted = lastPost(server, u"/expenses"_s);
        QVERIFY(posted);
        QCOMPARE(e2e::keys(posted->body), (QStringList{u"title"_s, u"description"_s, u"amount"_s, u"expense_date"_s,
                                                  u"priority"_s, u"cash_account_id"_s, u"client_generated_id"_s}));
        QVERIFY(posted->body["cash_account_id"].is_number_integer());
        // The test never touches the priority, so this pins the form's default.
        QVERIFY(posted->body["priority"] == Json("important"));
        // The expense can be in the server's data before the client has handled the answer and
        // left the form, hence another wait.
        QTRY_COMPARE_WITH_TIMEOUT(client.location(), u"/expenses"_s, kWaitMs);
    }
};

QTEST_MAIN(TestE2eCash)
#include "tst_e2e_cash.moc"
