// The long lists over answers far longer than the 100 rows they ask for. A 10,000-row answer (from
// the server, or from the offline store on a start without a connection) shows its first cards
// with about a screenful built; the keyboard steps from card to card in list order, each under its
// own name; a card keeps its place and height when the reader scrolls to the end and back.
#include "features/cash/cash_repository.h"
#include "features/cash/presentation/cash_accounts_page.h"
#include "features/clients/clients_repository.h"
#include "features/clients/presentation/clients_page.h"
#include "features/employees/presentation/employees_page.h"
#include "features/products/presentation/products_page.h"
#include "features/products/products_repository.h"
#include "features/purchases/presentation/purchases_page.h"
#include "features/sales/presentation/sales_page.h"
#include "shared/widgets/long_list.h"
#include "support/screen_rig.h"
#include "support/task_runner.h"

#include <QAccessible>
#include <QApplication>
#include <QTest>

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

enum class Screen { products, productsFromStore, clientsFromStore, cashAccountsFromStore, sales, purchases, employees };

constexpr int kRows = 10000;

// Every record is named after its place in the answer, in digits that sort as the answer does (the
// products list sorts by name); a card's accessible name starts with it.
QString recordName(int i) { return u"سجل "_s + u"%1"_s.arg(i + 1, 5, 10, QLatin1Char('0')); }

Json record(Screen screen, int i)
{
    const std::string name = recordName(i).toStdString();
    switch (screen) {
    case Screen::products:
    case Screen::productsFromStore:
        return Json{{"id", i + 1}, {"name", name}, {"sku", "SKU-" + std::to_string(i)}, {"unit_price", 10},
                    {"quantity", i % 50}, {"warehouse", Json{{"id", 1}, {"name", "المخزن الرئيسي"}}}};
    case Screen::clientsFromStore:
        return Json{{"id", i + 1}, {"name", name}, {"phone", "0100"}, {"total_sales", 100}, {"total_paid_sales", 60},
                    {"outstanding", 40}};
    case Screen::cashAccountsFromStore:
        return Json{{"id", i + 1}, {"name", name}, {"manager_name", ""}, {"opening_balance", 0}, {"balance", 10 * i},
                    {"transactions_total", 0}};
    case Screen::sales:
        return Json{{"id", i + 1}, {"amount", 100}, {"amount_paid", i % 2 ? 100 : 40}, {"status", i % 2 ? "paid" : "partial"},
                    {"sale_date", "2024-05-01"}, {"client", Json{{"id", 1}, {"name", name}}}};
    case Screen::purchases:
        return Json{{"id", i + 1}, {"order_number", "PO-" + std::to_string(i + 1)}, {"total_amount", 100},
                    {"amount_paid", 0}, {"payment_status", "unpaid"}, {"order_date", "2024-05-01"},
                    {"supplier", Json{{"id", 1}, {"name", name}}}, {"warehouse", Json{{"id", 1}, {"name", "المخزن"}}}};
    case Screen::employees:
        return Json{{"id", i + 1}, {"name", name}, {"phone", "0100"}, {"job_title", "كاشير"}, {"salary", 3000},
                    {"status", "active"}, {"balance", 0}, {"next_pay_date", "2026-12-25"}};
    }
    return {};
}

Json answer(Screen screen, int rows)
{
    Json items = Json::array();
    for (int i = 0; i < rows; ++i)
        items.push_back(record(screen, i));
    if (screen == Screen::cashAccountsFromStore)
        return items;
    Json out{{"items", std::move(items)}, {"pagination", Json{{"page", 1}, {"last_page", 100}, {"total", rows}}}};
    if (screen == Screen::employees)
        out["summary"] = Json{{"employees_count", rows}, {"total_salaries", 3000.0 * rows}, {"total_outstanding", 0}};
    return out;
}

QByteArray route(Screen screen)
{
    switch (screen) {
    case Screen::products:
    case Screen::productsFromStore: return "/products";
    case Screen::clientsFromStore: return "/clients";
    case Screen::cashAccountsFromStore: return "/cash-accounts";
    case Screen::sales: return "/sales";
    case Screen::purchases: return "/purchases";
    case Screen::employees: return "/employees";
    }
    return {};
}

std::unique_ptr<QWidget> openScreen(Screen screen, const PageContext& context)
{
    switch (screen) {
    case Screen::products:
    case Screen::productsFromStore: return std::make_unique<ProductsPage>(context);
    case Screen::clientsFromStore: return std::make_unique<ClientsPage>(context);
    case Screen::cashAccountsFromStore: return std::make_unique<CashAccountsPage>(context);
    case Screen::sales: return std::make_unique<SalesPage>(context);
    case Screen::purchases: return std::make_unique<PurchasesPage>(context);
    case Screen::employees: return std::make_unique<EmployeesPage>(context);
    }
    return {};
}

// For the screens whose answer the offline store keeps: a connected visit that stores it.
bool storeAnswer(Screen screen, ProviderContainer& container)
{
    switch (screen) {
    case Screen::productsFromStore: return runTask(container.read(productsRepositoryProvider).fetchProducts()).succeeded();
    case Screen::clientsFromStore: return runTask(container.read(clientsRepositoryProvider).fetchClients()).succeeded();
    case Screen::cashAccountsFromStore: return runTask(container.read(cashRepositoryProvider).fetchAccounts()).succeeded();
    default: return false;
    }
}

bool isCardOf(const QWidget* w, int i) { return w->accessibleName().startsWith(recordName(i)); }

// The record cards that exist anywhere under the page, shown or not (released ones are gone).
int cardsBuilt(const QWidget* page)
{
    int n = 0;
    for (const QWidget* w : page->findChildren<QWidget*>())
        if (w->accessibleName().startsWith(u"سجل "_s) && !w->isHidden())
            ++n;
    return n;
}

// The row of the first record's card, or -1 while it is not built.
int firstCardRow(const LongList* list)
{
    for (int row = 0; row < std::min(list->rowCount(), 5); ++row)
        if (list->rowWidget(row) && isCardOf(list->rowWidget(row), 0))
            return row;
    return -1;
}

// The list row that holds `w`, or -1.
int rowOf(const LongList* list, const QWidget* w)
{
    for (int row = 0; row < list->rowCount(); ++row) {
        const QWidget* r = list->rowWidget(row);
        if (r && (r == w || r->isAncestorOf(w)))
            return row;
    }
    return -1;
}

} // namespace

Q_DECLARE_METATYPE(Screen)

class TestLongListScreens : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void tenThousandRowsBuildOnlyTheCardsNearTheView_data()
    {
        QTest::addColumn<Screen>("screen");
        QTest::newRow("products") << Screen::products;
        QTest::newRow("products from the offline store") << Screen::productsFromStore;
        QTest::newRow("clients from the offline store") << Screen::clientsFromStore;
        QTest::newRow("cash accounts from the offline store") << Screen::cashAccountsFromStore;
        QTest::newRow("sales") << Screen::sales;
        QTest::newRow("purchases") << Screen::purchases;
        QTest::newRow("employees") << Screen::employees;
    }
    void tenThousandRowsBuildOnlyTheCardsNearTheView()
    {
        QFETCH(Screen, screen);
        ScreenRig rig;
        rig.server.on("GET", route(screen), FakeResponse::envelope(answer(screen, kRows)));
        rig.signIn(ScreenRig::user("admin", {}));
        const bool fromStore
            = screen == Screen::productsFromStore || screen == Screen::clientsFromStore || screen == Screen::cashAccountsFromStore;
        if (fromStore) {
            // A connected visit stored the answer; this start has no server.
            QVERIFY(storeAnswer(screen, rig.container));
            rig.server.close();
        }
        std::unique_ptr<QWidget> page = openScreen(screen, rig.context);
        page->resize(900, 900);
        page->show();
        QApplication::setActiveWindow(page.get());
        QVERIFY(QTest::qWaitForWindowActive(page.get()));

        // The head's rows (figures, search, filters), then one row per record.
        LongList* list = nullptr;
        int head = -1;
        QTRY_VERIFY_WITH_TIMEOUT((list = page->findChild<LongList*>()) && (head = firstCardRow(list)) > 0, 20000);
        QCOMPARE(list->rowCount(), head + kRows);
        QWidget* first = list->rowWidget(head);
        QVERIFY(first->isVisible());
        // About a screenful and the rows just beyond it: nothing further is built.
        QVERIFY2(cardsBuilt(page.get()) < 30, qPrintable(QString::number(cardsBuilt(page.get()))));
        QVERIFY(cardsBuilt(page.get()) <= list->builtRowCount());
        const QRect firstPlace = first->geometry();

        // Tab goes from card to card (through a card's own buttons) in list order; a screen reader
        // reads each card under its record's name.
        first->setFocus(Qt::TabFocusReason);
        int row = head;
        for (int presses = 0; row < head + 40 && presses < 120; ++presses) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QWidget* focused = QApplication::focusWidget();
            QVERIFY(focused);
            const int now = rowOf(list, focused);
            QVERIFY2(now == row || now == row + 1, qPrintable(u"row %1 after row %2"_s.arg(now).arg(row)));
            if (now == row)
                continue; // a button of the same card
            row = now;
            QWidget* card = list->rowWidget(row);
            QCOMPARE(focused, card);
            QAccessibleInterface* a11y = QAccessible::queryAccessibleInterface(card);
            QVERIFY(a11y);
            QVERIFY2(isCardOf(card, row - head) && a11y->text(QAccessible::Name) == card->accessibleName(),
                     qPrintable(a11y->text(QAccessible::Name)));
        }
        QCOMPARE(row, head + 40);
        QVERIFY2(cardsBuilt(page.get()) < 80, qPrintable(QString::number(cardsBuilt(page.get()))));

        // To the end and back: the last record shows, the first ones are let go, and the first card
        // comes back where it was, as tall as it was.
        list->setFocus(); // a focused card stays built wherever the view goes
        QWidget* last = list->showRow(list->rowCount() - 1);
        QVERIFY(last);
        QVERIFY2(isCardOf(last, kRows - 1), qPrintable(last->accessibleName()));
        QTRY_VERIFY(!list->rowWidget(head));
        QVERIFY2(cardsBuilt(page.get()) < 80, qPrintable(QString::number(cardsBuilt(page.get()))));
        QWidget* again = list->showRow(head);
        QVERIFY(again && isCardOf(again, 0));
        QCOMPARE(again->geometry(), firstPlace);
    }
};

QTEST_MAIN(TestLongListScreens)
#include "tst_long_list_screens.moc"
