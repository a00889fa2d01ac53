// Screen benchmark: in one run, opens each screen with its items over fake data and times it until
// the first painted picture of the ready screen, and until all it builds (below the view too) is
// built and painted once, against its floor: the same texts in plain QLabels, one frame per card.
// The form's keystroke row times the redraw after one keystroke against one label update per line.
// Then one synchronisation of 1,000 queued sales with the sales list open and with no screen open.
//
//   bench_screens [RUNS] [NAME]   each case RUNS times (default 7), cases alternating; medians.
//                                 With NAME, only the cases whose name contains it ("sync run": the runs)
//                                 KAVO_BENCH_SIDE=screen (or =floor) opens only the screens (or only the
//                                 floors), for a profiler
//
// Goals: each screen within 1.5 times its floor; the sync centre with 1,000 queued operations within
// 2 times the same screen with 100; the run with the sales list open within 1.2 times the run
// with no screen.
//
// Adding a screen: write `QWidget* openX(BenchClient&, int items)` that builds the screen over fake
// data (override the repository in `client.container`), the texts of its floor, and add a line to
// `cases()`.
#include "app/sync_features.h"
#include "features/cash/cash_repository.h"
#include "features/cash/presentation/cash_accounts_page.h"
#include "features/clients/clients_repository.h"
#include "features/clients/presentation/clients_page.h"
#include "features/dashboard/dashboard_repository.h"
#include "features/dashboard/presentation/dashboard_charts.h"
#include "features/dashboard/presentation/dashboard_metrics.h"
#include "features/dashboard/presentation/dashboard_page.h"
#include "features/dashboard/presentation/dashboard_summary.h"
#include "features/employees/employees_repository.h"
#include "features/employees/presentation/employees_logic.h"
#include "features/employees/presentation/employees_page.h"
#include "features/expenses/expenses_repository.h"
#include "features/expenses/presentation/expenses_page.h"
#include "features/invoices/presentation/invoice_list_logic.h"
#include "features/products/presentation/products_list_logic.h"
#include "features/products/presentation/products_page.h"
#include "features/products/products_repository.h"
#include "features/purchases/presentation/purchase_form_page.h"
#include "features/purchases/presentation/purchases_page.h"
#include "features/purchases/purchases_repository.h"
#include "features/reports/presentation/report_details_page.h"
#include "features/reports/reports_repository.h"
#include "features/invoices/presentation/invoice_line_editor.h"
#include "features/invoices/presentation/invoice_lines_panel.h"
#include "features/sales/presentation/sale_form_page.h"
#include "features/sales/presentation/sales_page.h"
#include "features/sales/sales_repository.h"
#include "features/suppliers/presentation/suppliers_page.h"
#include "features/suppliers/suppliers_repository.h"
#include "features/sync/presentation/sync_center_page.h"
#include "platform/connectivity.h"
#include "platform/documents_folder.h"
#include "platform/secure_store.h"
#include "platform/secure_store_provider.h"
#include "shared/di/provider_container.h"
#include "shared/navigation/null_navigator.h"
#include "shared/navigation/page_context.h"
#include "shared/network/http_client.h"
#include "shared/server/server_capabilities.h"
#include "shared/session/auth_controller.h"
#include "shared/storage/auth_storage.h"
#include "shared/sync/sync_controller.h"
#include "shared/theme/app_theme.h"
#include "shared/widgets/formatters.h"
#include "shared/widgets/long_list.h"
#include "shared/widgets/states/state_views.h"
#include "standin_queue.h"

#include <QApplication>
#include <QCoro/QCoroTimer>
#include <QElapsedTimer>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <vector>

namespace {

using Cards = QList<QStringList>; // the floor: the texts of each card

// The synchronisation controller with a state the bench sets.
class BenchSync : public SyncController {
public:
    using SyncController::SyncController;
    void show(OfflineSyncState state) { setState(std::move(state)); }
};

class BenchSession : public AuthController {
public:
    using AuthController::AuthController;
    void signIn()
    {
        AppUser user;
        user.id = 1;
        user.username = QStringLiteral("bench");
        user.fullName = QStringLiteral("سارة محمود");
        user.role = QStringLiteral("admin");
        setState(AuthState{SessionStatus::authenticated, user, QStringLiteral("t"), std::nullopt});
    }
};

// --- fake data ---------------------------------------------------------------------------------

QList<ProductEntity> sampleProducts(int n)
{
    QList<ProductEntity> rows;
    for (int i = 0; i < n; ++i) {
        ProductEntity p;
        p.id = i + 1;
        p.name = QStringLiteral("منتج رقم %1").arg(i + 1);
        p.sku = i % 4 ? QStringLiteral("SKU-%1").arg(1000 + i) : QString();
        p.unitPrice = 25.0 + i % 17 * 3.5;
        p.quantity = i % 9 == 0 ? 0 : (i * 7) % 120;
        if (i % 3 == 0)
            p.lowStockThreshold = 10;
        p.categoryId = 1 + i % 4;
        p.categoryName = QStringLiteral("تصنيف %1").arg(1 + i % 4);
        p.warehouseId = 1;
        p.warehouseName = QStringLiteral("المخزن الرئيسي");
        rows << p;
    }
    return rows;
}

QList<ClientEntity> sampleClients(int n)
{
    QList<ClientEntity> rows;
    for (int i = 0; i < n; ++i) {
        ClientEntity c;
        c.id = i + 1;
        c.name = QStringLiteral("عميل رقم %1").arg(i + 1);
        c.phone = i % 3 ? QStringLiteral("0100%1").arg(1000000 + i) : QString();
        c.totalSales = 1000.0 + 37.5 * i;
        c.totalPaidSales = (i % 4) ? c.totalSales / 2 : c.totalSales;
        c.outstanding = c.totalSales - c.totalPaidSales;
        rows << c;
    }
    return rows;
}

QList<SupplierEntity> sampleSuppliers(int n)
{
    QList<SupplierEntity> rows;
    for (int i = 0; i < n; ++i) {
        SupplierEntity s;
        s.id = i + 1;
        s.name = QStringLiteral("مورد رقم %1").arg(i + 1);
        s.contactName = QStringLiteral("المسؤول %1").arg(i + 1);
        s.totalPurchases = 5000.0 + 12.25 * i;
        s.totalPaid = s.totalPurchases * 0.6;
        s.outstanding = s.totalPurchases - s.totalPaid;
        rows << s;
    }
    return rows;
}

QList<SaleEntity> sampleSales(int n)
{
    QList<SaleEntity> rows;
    for (int i = 0; i < n; ++i) {
        SaleEntity s;
        s.id = i + 1;
        s.clientId = 1 + i % 20;
        s.clientName = QStringLiteral("عميل رقم %1").arg(s.clientId);
        s.amount = 150.0 + 12.5 * i;
        s.amountPaid = i % 3 == 0 ? s.amount : i % 3 == 1 ? s.amount / 2 : 0;
        s.status = i % 3 == 0 ? QStringLiteral("paid") : i % 3 == 1 ? QStringLiteral("partial") : QStringLiteral("unpaid");
        s.saleDate = QStringLiteral("2026-01-%1").arg(1 + i % 28, 2, 10, QLatin1Char('0'));
        s.itemsCount = 1 + i % 5;
        rows << s;
    }
    return rows;
}

QList<PurchaseEntity> samplePurchases(int n)
{
    QList<PurchaseEntity> rows;
    for (int i = 0; i < n; ++i) {
        PurchaseEntity p;
        p.id = i + 1;
        p.orderNumber = QStringLiteral("PO-%1").arg(2000 + i);
        p.supplierName = QStringLiteral("مورد رقم %1").arg(1 + i % 15);
        p.warehouseId = 1;
        p.warehouseName = QStringLiteral("المخزن الرئيسي");
        p.totalAmount = 900.0 + 40.25 * i;
        p.amountPaid = i % 3 == 0 ? p.totalAmount : i % 3 == 1 ? p.totalAmount / 3 : 0;
        p.paymentStatus = i % 3 == 0 ? QStringLiteral("paid") : i % 3 == 1 ? QStringLiteral("partial") : QStringLiteral("unpaid");
        p.orderDate = QStringLiteral("2026-02-%1").arg(1 + i % 28, 2, 10, QLatin1Char('0'));
        rows << p;
    }
    return rows;
}

// The edited sale of the form: `n` lines over the first `n` products.
SaleEntity saleWithLines(int n)
{
    SaleEntity s = sampleSales(1).first();
    const QList<ProductEntity> products = sampleProducts(n);
    for (int i = 0; i < n; ++i) {
        InvoiceItemEntity item;
        item.productId = products[i].id;
        item.productName = products[i].name;
        item.quantity = 1 + i % 4;
        item.unitPrice = products[i].unitPrice;
        s.items << item;
    }
    s.itemsCount = n;
    return s;
}

// The edited purchase of the form: `n` lines over the first `n` products, all in one warehouse.
PurchaseEntity purchaseWithLines(int n)
{
    PurchaseEntity p = samplePurchases(1).first();
    p.warehouseId = 1;
    for (const InvoiceItemEntity& item : saleWithLines(n).items)
        p.items << item;
    return p;
}

Json reportMeta()
{
    return Json::parse(R"({"users": [{"id": 1, "label": "سارة"}], "clients": [{"id": 1, "label": "عميل رقم 1"}],
        "suppliers": [], "warehouses": [{"id": 1, "label": "المخزن الرئيسي"}], "accounts": [{"id": 1, "label": "الخزنة"}],
        "products": [], "priorities": []})");
}

// A sales report of `n` rows in one table, with the server's cards above it.
Json salesReport(int n)
{
    Json rows = Json::array();
    for (const SaleEntity& s : sampleSales(n))
        rows.push_back(Json{{"invoice", "#" + std::to_string(s.id)}, {"client", s.clientName.toStdString()},
                            {"date", s.saleDate.toStdString()}, {"amount", s.amount}, {"paid", s.amountPaid},
                            {"remaining", s.amount - s.amountPaid}});
    Json columns = Json::array();
    for (const auto& [key, label] : {std::pair{"invoice", "الفاتورة"}, {"client", "العميل"}, {"date", "التاريخ"},
                                     {"amount", "الإجمالي"}, {"paid", "المدفوع"}, {"remaining", "المتبقي"}})
        columns.push_back(Json{{"key", key}, {"label", label}});
    return Json{{"title", "تقرير المبيعات"},
                {"cards", Json::array({Json{{"title", "عدد الفواتير"}, {"value", std::to_string(n)}},
                                       Json{{"title", "الإجمالي"}, {"value", "125000.00"}}})},
                {"sections", Json::array({Json{{"title", "الفواتير"}, {"columns", columns}, {"rows", rows}}})}};
}

// The stand-in's own dashboard answer, read once through the real repository.
DashboardData& standinDashboard()
{
    static DashboardData data;
    return data;
}

// --- fake repositories -------------------------------------------------------------------------
// Each answers on a later turn of the event loop, as a server's answer arrives: a screen shows its
// loading view first, then draws what arrived.

QCoro::Task<void> later()
{
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
}

class BenchProducts : public ProductsRepository {
public:
    BenchProducts(ApiClient& api, OfflineStore& store, int items) : ProductsRepository(api, store), m_items(items) {}
    QCoro::Task<kavo::PaginatedList<ProductEntity>> fetchProducts(QString) override
    {
        co_await later();
        co_return kavo::PaginatedList<ProductEntity>::fromRows(sampleProducts(m_items));
    }

private:
    int m_items;
};

QList<CashAccountEntity> sampleAccounts(int n)
{
    QList<CashAccountEntity> rows;
    for (int i = 0; i < n; ++i) {
        CashAccountEntity a;
        a.id = i + 1;
        a.name = QStringLiteral("صندوق رقم %1").arg(i + 1);
        a.managerName = i % 3 ? QStringLiteral("أمين %1").arg(i + 1) : QString();
        a.openingBalance = 500.0 * (i % 4);
        a.transactionsTotal = i % 5 == 2 ? -120.5 * i : 80.25 * i;
        a.balance = a.openingBalance + a.transactionsTotal;
        rows << a;
    }
    return rows;
}

QList<ExpenseEntity> sampleExpenses(int n)
{
    static const char* const priorities[] = {"critical", "important", "optional"};
    QList<ExpenseEntity> rows;
    for (int i = 0; i < n; ++i) {
        ExpenseEntity e;
        e.id = i + 1;
        e.title = QStringLiteral("مصروف رقم %1").arg(i + 1);
        e.amount = 75.5 * (1 + i % 9);
        e.expenseDate = QStringLiteral("2026-12-%1").arg(1 + i % 28, 2, 10, QLatin1Char('0'));
        e.priority = QString::fromLatin1(priorities[i % 3]);
        e.cashAccountName = i % 4 ? QStringLiteral("الخزنة") : QString();
        e.userName = QStringLiteral("سارة محمود");
        rows << e;
    }
    return rows;
}

class BenchCash : public CashRepository {
public:
    BenchCash(ApiClient& api, OfflineStore& store, int items) : CashRepository(api, store), m_items(items) {}
    QCoro::Task<QList<CashAccountEntity>> fetchAccounts() override
    {
        co_await later();
        co_return sampleAccounts(m_items);
    }

private:
    int m_items;
};

class BenchExpenses : public ExpensesRepository {
public:
    BenchExpenses(ApiClient& api, int items) : ExpensesRepository(api), m_items(items) {}
    QCoro::Task<ExpensesListResult> fetchExpenses(QString, QString) override
    {
        co_await later();
        ExpensesListResult result;
        result.items = sampleExpenses(m_items);
        result.total = m_items;
        co_return result;
    }

private:
    int m_items;
};

class BenchClients : public ClientsRepository {
public:
    BenchClients(ApiClient& api, OfflineStore& store, int items) : ClientsRepository(api, store), m_items(items) {}
    QCoro::Task<kavo::PaginatedList<ClientEntity>> fetchClients(QString) override
    {
        co_await later();
        co_return kavo::PaginatedList<ClientEntity>::fromRows(sampleClients(m_items));
    }

private:
    int m_items;
};

class BenchSuppliers : public SuppliersRepository {
public:
    BenchSuppliers(ApiClient& api, int items) : SuppliersRepository(api), m_items(items) {}
    QCoro::Task<kavo::PaginatedList<SupplierEntity>> fetchSuppliers(QString) override
    {
        co_await later();
        co_return kavo::PaginatedList<SupplierEntity>::fromRows(sampleSuppliers(m_items));
    }

private:
    int m_items;
};

class BenchSales : public SalesRepository {
public:
    BenchSales(ApiClient& api, int items) : SalesRepository(api), m_items(items) {}
    QCoro::Task<kavo::PaginatedList<SaleEntity>> fetchSales(QString) override
    {
        co_await later();
        co_return kavo::PaginatedList<SaleEntity>::fromRows(sampleSales(m_items));
    }
    QCoro::Task<SaleEntity> fetchSale(std::int64_t) override
    {
        co_await later();
        co_return saleWithLines(m_items);
    }

private:
    int m_items;
};

class BenchPurchases : public PurchasesRepository {
public:
    BenchPurchases(ApiClient& api, int items) : PurchasesRepository(api), m_items(items) {}
    QCoro::Task<kavo::PaginatedList<PurchaseEntity>> fetchPurchases(QString) override
    {
        co_await later();
        co_return kavo::PaginatedList<PurchaseEntity>::fromRows(samplePurchases(m_items));
    }
    QCoro::Task<PurchaseEntity> fetchPurchase(std::int64_t) override
    {
        co_await later();
        co_return purchaseWithLines(m_items);
    }

private:
    int m_items;
};

class BenchDashboard : public DashboardRepository {
public:
    using DashboardRepository::DashboardRepository;
    QCoro::Task<DashboardData> fetchDashboard() override
    {
        co_await later();
        DashboardData copy = standinDashboard();
        co_return copy;
    }
};

class BenchReports : public ReportsRepository {
public:
    BenchReports(ApiClient& api, int items) : ReportsRepository(api), m_items(items) {}
    QCoro::Task<Json> fetchMeta() override
    {
        co_await later();
        co_return reportMeta();
    }
    QCoro::Task<Json> fetchDetailedReport(QString, QueryParams) override
    {
        co_await later();
        co_return salesReport(m_items);
    }

private:
    int m_items;
};

QList<EmployeeEntity> sampleEmployees(int n)
{
    QList<EmployeeEntity> out;
    for (int i = 0; i < n; ++i) {
        EmployeeEntity e;
        e.id = i + 1;
        e.name = QStringLiteral("موظف رقم %1").arg(i + 1);
        e.jobTitle = QStringLiteral("كاشير");
        e.phone = QStringLiteral("0101%1").arg(i, 7, 10, QLatin1Char('0'));
        e.status = i % 5 == 4 ? QStringLiteral("inactive") : QStringLiteral("active");
        e.salary = 4000 + 125.5 * i;
        e.paidMonth = 1000 + 10 * i;
        e.balance = i % 3 == 0 ? -250 : 1500.75;
        e.balanceState = i % 3 == 0 ? QStringLiteral("advance") : QStringLiteral("due");
        e.balanceLabel = i % 3 == 0 ? QStringLiteral("سلفة على الموظف") : QStringLiteral("مستحق للموظف");
        e.nextPayDate = QStringLiteral("2026-12-%1").arg(1 + i % 28, 2, 10, QLatin1Char('0'));
        out << e;
    }
    return out;
}

class BenchEmployees : public EmployeesRepository {
public:
    BenchEmployees(ApiClient& api, int items) : EmployeesRepository(api), m_items(items) {}
    QCoro::Task<EmployeesListResult> fetchEmployees(QString, QString, bool) override
    {
        co_await later();
        EmployeesListResult r;
        r.items = sampleEmployees(m_items);
        r.summary.employeesCount = m_items;
        for (const EmployeeEntity& e : r.items)
            r.summary.totalSalaries += e.salary;
        co_return r;
    }

private:
    int m_items;
};

// A client process with in-memory platform services, fake repositories of `items` records and an
// administrator signed in. Anything that still reaches the network goes to a closed local port.
struct BenchClient {
    explicit BenchClient(int items)
    {
        container.overrideWith(secureStoreProvider, [](ProviderContainer&) -> std::unique_ptr<SecureStore> {
            return std::make_unique<MemorySecureStore>();
        });
        container.overrideWith(documentsFolderProvider, [this](ProviderContainer&) -> std::unique_ptr<DocumentsFolder> {
            return std::make_unique<FixedDocumentsFolder>(documents.path());
        });
        container.overrideWith(connectivityProvider, [](ProviderContainer&) -> std::unique_ptr<Connectivity> {
            return std::make_unique<ManualConnectivity>();
        });
        container.overrideWith(httpClientProvider, [](ProviderContainer& c) {
            HttpClient::Options options;
            options.baseAddress = QStringLiteral("http://127.0.0.1:9/mobile-api/index.php");
            return std::make_unique<HttpClient>(c.read(authStorageProvider), c.read(appInfoProvider), options);
        });
        container.overrideWith(authControllerProvider, [](ProviderContainer& c) -> std::unique_ptr<AuthController> {
            return std::make_unique<BenchSession>(c);
        });
        container.overrideWith(syncControllerProvider, [](ProviderContainer& c) -> std::unique_ptr<SyncController> {
            return std::make_unique<BenchSync>(c);
        });
        kavo::registerSyncFeatures(container);
        container.overrideWith(productsRepositoryProvider, [items](ProviderContainer& c) -> std::unique_ptr<ProductsRepository> {
            return std::make_unique<BenchProducts>(c.read(apiClientProvider), c.read(offlineStoreProvider), items);
        });
        container.overrideWith(cashRepositoryProvider, [items](ProviderContainer& c) -> std::unique_ptr<CashRepository> {
            return std::make_unique<BenchCash>(c.read(apiClientProvider), c.read(offlineStoreProvider), items);
        });
        container.overrideWith(expensesRepositoryProvider, [items](ProviderContainer& c) -> std::unique_ptr<ExpensesRepository> {
            return std::make_unique<BenchExpenses>(c.read(apiClientProvider), items);
        });
        container.overrideWith(clientsRepositoryProvider, [items](ProviderContainer& c) -> std::unique_ptr<ClientsRepository> {
            return std::make_unique<BenchClients>(c.read(apiClientProvider), c.read(offlineStoreProvider), items);
        });
        container.overrideWith(suppliersRepositoryProvider, [items](ProviderContainer& c) -> std::unique_ptr<SuppliersRepository> {
            return std::make_unique<BenchSuppliers>(c.read(apiClientProvider), items);
        });
        container.overrideWith(salesRepositoryProvider, [items](ProviderContainer& c) -> std::unique_ptr<SalesRepository> {
            return std::make_unique<BenchSales>(c.read(apiClientProvider), items);
        });
        container.overrideWith(purchasesRepositoryProvider, [items](ProviderContainer& c) -> std::unique_ptr<PurchasesRepository> {
            return std::make_unique<BenchPurchases>(c.read(apiClientProvider), items);
        });
        container.overrideWith(dashboardRepositoryProvider, [](ProviderContainer& c) -> std::unique_ptr<DashboardRepository> {
            return std::make_unique<BenchDashboard>(c.read(apiClientProvider), c.read(offlineStoreProvider));
        });
        container.overrideWith(reportsRepositoryProvider, [items](ProviderContainer& c) -> std::unique_ptr<ReportsRepository> {
            return std::make_unique<BenchReports>(c.read(apiClientProvider), items);
        });
        container.overrideWith(employeesRepositoryProvider, [items](ProviderContainer& c) -> std::unique_ptr<EmployeesRepository> {
            return std::make_unique<BenchEmployees>(c.read(apiClientProvider), items);
        });
        auto& session = static_cast<BenchSession&>(container.read(authControllerProvider));
        sync();
        settle(150); // the restore finds nothing stored
        session.signIn();
        // The session's probe of the server's modules starts with the first screen that asks for
        // it, once a session: it belongs to the start-up jobs, not to one screen's opening.
        (void)container.read(serverCapabilitiesProvider);
        settle(250); // the start-up jobs cache the reference data, read the empty queue and probe the server
    }
    BenchSync& sync() { return static_cast<BenchSync&>(container.read(syncControllerProvider)); }
    static void settle(int ms)
    {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }

    QTemporaryDir documents;
    ProviderContainer container;
    NullNavigator navigator;
    PageContext context{container, navigator};
};

QList<QueuedSyncOperation> queuedSales(int n)
{
    QList<QueuedSyncOperation> out;
    for (int i = 0; i < n; ++i) {
        const QString stamp = QStringLiteral("2026-01-%1T10:%2:00").arg(1 + i % 28, 2, 10, QLatin1Char('0')).arg(i % 60, 2, 10, QLatin1Char('0'));
        Json line{{"product_id", 1 + i % 9}, {"quantity", 1 + i % 3}, {"unit_price", 12.5}, {"line_total", 12.5 * (1 + i % 3)}};
        Json payload{{"client_name", QStringLiteral("عميل رقم %1").arg(i + 1).toStdString()},
                     {"sale_date", stamp.left(10).toStdString()}, {"items", Json::array({line})}};
        QueuedSyncOperation op = QueuedSyncOperation::sale(stamp, QStringLiteral("op-%1").arg(i), payload);
        if (i % 7 == 3)
            op = op.copyWith(QueueStatus::conflict, stamp, {.attempts = 1, .lastError = QStringLiteral("الكمية غير متاحة.")});
        out << op;
    }
    return out;
}

// --- the floors' texts -------------------------------------------------------------------------

Cards syncTexts(int items)
{
    Cards out;
    for (const QueuedSyncOperation& op : queuedSales(items))
        out << QStringList{op.title, op.operationDate, kavo::storedText(op.kind), kavo::storedText(op.status),
                           QString::number(op.totalAmount), QString::number(op.itemCount), QString::number(op.attempts)};
    return out;
}

Cards productTexts(int items)
{
    using namespace kavo::products;
    const QList<ProductEntity> products = sampleProducts(items);
    const double largest = largestQuantity(products);
    Cards out;
    for (const ProductEntity& p : products)
        out << QStringList{p.name, listStatusWord(listStockStatus(p)), skuLine(p), p.warehouseName, p.categoryName,
                           QStringLiteral("السعر ") + kavo::formatCurrency(p.unitPrice),
                           QStringLiteral("الكمية ") + kavo::formatCompactNumber(p.quantity), QStringLiteral("مستوى المخزون"),
                           gaugeText(gaugeRatio(p.quantity, largest))};
    return out;
}

Cards clientTexts(int items)
{
    Cards out;
    for (const ClientEntity& c : sampleClients(items))
        out << QStringList{c.name, c.phone, QString::number(c.totalSales), QString::number(c.outstanding),
                           QString::number(c.totalPaidSales)};
    return out;
}

Cards accountTexts(int items)
{
    Cards out;
    for (const CashAccountEntity& a : sampleAccounts(items))
        out << QStringList{a.name, a.managerName, QString::number(a.balance), QString::number(a.openingBalance),
                           QString::number(a.transactionsTotal)};
    return out;
}

Cards expenseTexts(int items)
{
    Cards out;
    for (const ExpenseEntity& e : sampleExpenses(items))
        out << QStringList{e.title, e.priority, e.expenseDate + e.cashAccountName, QString::number(e.amount), e.userName};
    return out;
}

Cards supplierTexts(int items)
{
    Cards out;
    for (const SupplierEntity& s : sampleSuppliers(items))
        out << QStringList{s.name, s.contactName, QString::number(s.totalPurchases), QString::number(s.outstanding),
                           QString::number(s.totalPaid)};
    return out;
}

QStringList invoiceCardTexts(const kavo::invoices::InvoiceCardModel& c)
{
    return {c.title, c.statusBadge, c.subtitle, c.totalBadge, c.paidBadge, c.remainingBadge, c.ratioLabel, c.ratioText};
}

Cards saleTexts(int items)
{
    Cards out;
    for (const SaleEntity& s : sampleSales(items))
        out << invoiceCardTexts(kavo::invoices::saleCard(s));
    return out;
}

Cards purchaseTexts(int items)
{
    Cards out;
    for (const PurchaseEntity& p : samplePurchases(items))
        out << invoiceCardTexts(kavo::invoices::purchaseCard(p));
    return out;
}

Cards dashboardTexts(int)
{
    using namespace kavo::dashboard;
    const DashboardData& data = standinDashboard();
    Cards out;
    QStringList hero{data.companyName, rolePillText(data.role)};
    for (const Highlight& h : buildHighlights(data.cards))
        hero << h.label << h.value;
    out << hero;
    QStringList charts;
    for (const ChartDatum& d : buildComparisonData(data.cards))
        charts << d.label;
    for (const ChartDatum& d : buildLiquidityData(data.cards))
        charts << d.label;
    out << charts;
    AppUser admin;
    admin.role = QStringLiteral("admin");
    for (const kavo::QuickLink& link : quickLinks(&admin, ServerCapabilities::full(), 0, 0))
        out << QStringList{link.title, link.subtitle};
    for (const DashboardMetric& m : buildMetrics(data.cards))
        out << QStringList{m.title, m.description, m.hint, m.value};
    return out;
}

Cards reportTexts(int items)
{
    const Json report = salesReport(items);
    Cards out;
    for (const Json& row : report["sections"][0]["rows"]) {
        QStringList cells;
        for (const auto& [key, value] : row.items())
            cells << (value.is_string() ? QString::fromStdString(value.get<std::string>()) : kavo::formatCurrency(value.get<double>()));
        out << cells;
    }
    return out;
}

Cards employeeTexts(int items)
{
    Cards out;
    for (const EmployeeEntity& e : sampleEmployees(items)) {
        QStringList texts{e.name, kavo::employees::statusLabel(e.status), kavo::employees::contactLine(e)};
        for (const kavo::Badge& b : kavo::employees::cardBadges(e))
            texts << b.text;
        out << texts;
    }
    return out;
}

// One line of the form: product, quantity, price and total.
Cards formLineTexts(int items)
{
    Cards out;
    for (const InvoiceItemEntity& item : saleWithLines(items).items)
        out << QStringList{item.productName, QString::number(item.quantity), QString::number(item.unitPrice),
                           kavo::formatCurrency(item.quantity * item.unitPrice)};
    return out;
}

// The floor of a keystroke: one label per line.
Cards keystrokeTexts(int items) { return Cards(items, QStringList{QStringLiteral("0.00")}); }

// The floor widget: each card a frame of one QLabel per text, in a plain scrolling column.
QWidget* labelColumn(const Cards& cards)
{
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    for (const QStringList& texts : cards) {
        auto* card = new QFrame;
        auto* inner = new QVBoxLayout(card);
        for (const QString& text : texts)
            inner->addWidget(new QLabel(text));
        column->addWidget(card);
    }
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setWidget(body);
    return scroll;
}

// --- the screens -------------------------------------------------------------------------------

QWidget* openSyncCentre(BenchClient& client, int items)
{
    OfflineSyncState state;
    state.operations = queuedSales(items);
    client.sync().show(state);
    return new SyncCenterPage(client.context);
}

QWidget* openProducts(BenchClient& client, int) { return new ProductsPage(client.context); }
QWidget* openClients(BenchClient& client, int) { return new ClientsPage(client.context); }
QWidget* openSuppliers(BenchClient& client, int) { return new SuppliersPage(client.context); }
QWidget* openSales(BenchClient& client, int) { return new SalesPage(client.context); }
QWidget* openCashAccounts(BenchClient& client, int) { return new CashAccountsPage(client.context); }
QWidget* openExpenses(BenchClient& client, int) { return new ExpensesPage(client.context); }
QWidget* openPurchases(BenchClient& client, int) { return new PurchasesPage(client.context); }
QWidget* openDashboard(BenchClient& client, int) { return new DashboardPage(client.context); }
QWidget* openReport(BenchClient& client, int) { return new ReportDetailsPage(client.context, QStringLiteral("sales")); }
QWidget* openSaleForm(BenchClient& client, int) { return new SaleFormPage(client.context, 1); }
QWidget* openPurchaseForm(BenchClient& client, int) { return new PurchaseFormPage(client.context, 1); }
QWidget* openEmployees(BenchClient& client, int) { return new EmployeesPage(client.context); }

// The middle line scrolled into view, as a reader who types there has it.
void showMiddleLine(QWidget* screen)
{
    InvoiceLinesPanel* panel = static_cast<InvoiceFormPage*>(screen)->linesPanel();
    (void)panel->showEditor(panel->lineCount() / 2);
}

// One digit typed at the end of the middle line's quantity.
void typeInForm(QWidget* screen)
{
    InvoiceLinesPanel* panel = static_cast<InvoiceFormPage*>(screen)->linesPanel();
    QLineEdit* quantity = panel->editor(panel->lineCount() / 2)->quantityField();
    quantity->end(false);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_5, Qt::NoModifier, QStringLiteral("5"));
    QCoreApplication::sendEvent(quantity, &press);
}

// The floor of a keystroke: every label of the floor shows a new text.
void relabel(QWidget* floor)
{
    for (QLabel* label : floor->findChildren<QLabel*>())
        label->setText(label->text() + QLatin1Char('5'));
}

struct Case {
    const char* name;
    int items;
    std::function<QWidget*(BenchClient&, int)> open;
    std::function<Cards(int)> floorTexts;
    // When set, the time is that of this action on the painted screen and of its redraw, against
    // one label update per floor card.
    std::function<void(QWidget*)> act = {};
    // Before the action, untimed: brings the screen to where the action happens.
    std::function<void(QWidget*)> prepare = {};
};

std::vector<Case> cases()
{
    return {
        {"products list", 100, openProducts, productTexts},
        {"clients list", 100, openClients, clientTexts},
        {"suppliers list", 100, openSuppliers, supplierTexts},
        {"sales list", 100, openSales, saleTexts},
        {"purchases list", 100, openPurchases, purchaseTexts},
        {"employees list", 100, openEmployees, employeeTexts},
        {"cash accounts list", 100, openCashAccounts, accountTexts},
        {"expenses list", 100, openExpenses, expenseTexts},
        {"dashboard", 0, openDashboard, dashboardTexts},
        {"report (table)", 1000, openReport, reportTexts},
        {"sale form", 200, openSaleForm, formLineTexts},
        {"sale form keystroke", 200, openSaleForm, keystrokeTexts, typeInForm, showMiddleLine},
        {"purchase form", 200, openPurchaseForm, formLineTexts},
        {"purchase form keystroke", 200, openPurchaseForm, keystrokeTexts, typeInForm, showMiddleLine},
        {"sync centre", 100, openSyncCentre, syncTexts},
        {"sync centre", 1000, openSyncCentre, syncTexts},
    };
}

// A screen is ready once it shows a body that is not its loading view, and its long lists have
// built their first rows.
bool ready(QWidget* screen)
{
    auto* page = qobject_cast<Page*>(screen);
    if (!page)
        return true;
    if (!page->body())
        return false;
    for (LoadingView* v : page->findChildren<LoadingView*>())
        if (v->isVisibleTo(page))
            return false;
    for (LongList* list : page->findChildren<LongList*>())
        if (list->isVisibleTo(page) && list->rowCount() > 0 && list->builtRowCount() == 0)
            return false;
    return true;
}

// The end of the first paint pass that draws the screen ready: the picture the reader sees first.
// The pass (the window's update request or exposure) is delivered from inside the filter, so its
// end is taken as it returns, before anything queued behind it runs.
class FirstReadyPaint : public QObject {
public:
    FirstReadyPaint(QWidget* screen, const QElapsedTimer& clock) : m_screen(screen), m_clock(clock)
    {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~FirstReadyPaint() override { QCoreApplication::instance()->removeEventFilter(this); }
    double ms = -1;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (ms >= 0)
            return false;
        const QEvent::Type type = event->type();
        if (type == QEvent::Paint && m_inPass && watched->isWidgetType()
            && static_cast<QWidget*>(watched)->window() == m_screen) {
            m_painted = true;
            return false;
        }
        if (m_inPass || (type != QEvent::UpdateRequest && type != QEvent::Expose)
            || (watched != m_screen && watched != static_cast<QObject*>(m_screen->windowHandle())))
            return false;
        // Readiness is read once, as the pass starts.
        if (!ready(m_screen))
            return false;
        m_inPass = true;
        m_painted = false;
        QCoreApplication::sendEvent(watched, event);
        m_inPass = false;
        if (m_painted)
            ms = m_clock.nsecsElapsed() / 1e6;
        return true;
    }

private:
    QWidget* m_screen;
    const QElapsedTimer& m_clock;
    bool m_inPass = false;
    bool m_painted = false;
};

void waitReady(QWidget* screen)
{
    QElapsedTimer t;
    t.start();
    QCoreApplication::processEvents();
    while (!ready(screen) && t.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

struct Times {
    double firstPaint; // until the first picture of the ready screen is painted
    double whole;      // until all the screen holds is built and painted once (a grab)
};

// Build and show: the milliseconds until the first painted picture of the ready screen, and until
// everything it builds, below the view too, is built and painted once. For a case with an action,
// both are the milliseconds of the action and the redraw it leads to, once the screen is painted.
Times timeOnce(const Case& c, bool floor)
{
    BenchClient client(c.items);
    QElapsedTimer t;
    t.start();
    QWidget* screen = floor ? labelColumn(c.floorTexts(c.items)) : c.open(client, c.items);
    FirstReadyPaint painted(screen, t);
    screen->resize(900, 1400);
    screen->show();
    waitReady(screen);
    while (painted.ms < 0 && t.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    // What a screen leaves for after its first picture runs now, then everything is painted.
    QCoreApplication::processEvents();
    (void)screen->grab();
    double ms = t.nsecsElapsed() / 1e6;
    const double first = painted.ms;
    if (c.act) {
        if (c.prepare && !floor) {
            c.prepare(screen);
            QCoreApplication::processEvents();
            (void)screen->grab();
        }
        client.settle(50);
        t.restart();
        if (floor)
            relabel(screen);
        else
            c.act(screen);
        // The layout requests, then the paint of what changed.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        ms = t.nsecsElapsed() / 1e6;
        delete screen;
        QCoreApplication::processEvents();
        return {ms, ms};
    }
    delete screen;
    QCoreApplication::processEvents();
    return {first, ms};
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// One synchronisation of `count` queued sales to the local stand-in server by a signed-in client,
// with the sales list open (shown, with the queued cards) or with no screen; its milliseconds.
double timeSyncRun(int count, bool withList)
{
    kavo::standin::DemoLogins logins;
    kavo::standin::StandinServer server(logins);
    if (!server.listen())
        return 0;
    standinqueue::SignedInClient client(server, logins);
    if (!client.signedIn)
        return 0;
    ProviderContainer& c = *client.container;
    SyncController& sync = c.read(syncControllerProvider);
    standinqueue::writeQueuedSales(server, client.secrets, client.documents.path(), logins.companyCode, count);
    QCoro::waitFor(sync.refreshQueue());
    NullNavigator navigator;
    std::unique_ptr<QWidget> list;
    if (withList) {
        list = std::make_unique<SalesPage>(PageContext{c, navigator});
        list->resize(900, 1400);
        list->show();
        waitReady(list.get());
        (void)list->grab();
    }
    const std::size_t before = server.data().sales.size();
    QElapsedTimer t;
    t.start();
    QCoro::waitFor(sync.syncNow());
    const double ms = t.nsecsElapsed() / 1e6;
    if (server.data().sales.size() - before != std::size_t(count))
        std::fprintf(stderr, "sync run: %zu of %d sent\n", server.data().sales.size() - before, count);
    return ms;
}

// The stand-in's dashboard for its administrator, as the client reads it.
DashboardData readStandinDashboard()
{
    kavo::standin::DemoLogins logins;
    kavo::standin::StandinServer server(logins);
    if (!server.listen())
        return {};
    standinqueue::SignedInClient client(server, logins);
    return QCoro::waitFor(client.container->read(dashboardRepositoryProvider).fetchDashboard());
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setLayoutDirection(Qt::RightToLeft);
    kavo::theme::applyAppTheme(app);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    standinDashboard() = readStandinDashboard();

    const std::string only = argc > 2 ? argv[2] : "";
    std::vector<Case> all = cases();
    std::erase_if(all, [&](const Case& c) { return std::string(c.name).find(only) == std::string::npos; });
    std::vector<std::vector<double>> times(all.size()), floors(all.size()), wholes(all.size()), wholeFloors(all.size());
    const QByteArray side = qgetenv("KAVO_BENCH_SIDE");
    const bool screens = side != "floor", labels = side != "screen";
    for (const Case& c : all) { // one warm-up each: fonts, styles, first allocations
        if (screens)
            (void)timeOnce(c, false);
        if (labels)
            (void)timeOnce(c, true);
    }
    for (int r = 0; r < runs; ++r) {
        for (size_t i = 0; i < all.size(); ++i) {
            if (screens) {
                const Times m = timeOnce(all[i], false);
                times[i].push_back(m.firstPaint);
                wholes[i].push_back(m.whole);
            }
            if (labels) {
                const Times m = timeOnce(all[i], true);
                floors[i].push_back(m.firstPaint);
                wholeFloors[i].push_back(m.whole);
            }
        }
    }

    std::map<int, double> syncCentre;
    // First: until the first picture; whole: until everything built is painted once (a grab).
    std::printf("%-24s %6s %9s %9s %8s %9s %9s %8s\n", "screen", "items", "first ms", "floor ms", "x floor",
                "whole ms", "floor ms", "x floor");
    for (size_t i = 0; i < all.size(); ++i) {
        const double m = median(times[i]), f = median(floors[i]);
        const double w = median(wholes[i]), wf = median(wholeFloors[i]);
        const int items = all[i].items ? all[i].items : static_cast<int>(all[i].floorTexts(0).size());
        std::printf("%-24s %6d %9.1f %9.1f %8.2f %9.1f %9.1f %8.2f\n", all[i].name, items, m, f, f > 0 ? m / f : 0.0,
                    w, wf, wf > 0 ? w / wf : 0.0);
        if (std::string(all[i].name) == "sync centre")
            syncCentre[all[i].items] = m;
    }
    if (syncCentre.count(100) && syncCentre.count(1000) && syncCentre.at(100) > 0)
        std::printf("\nsync centre 1000 / 100: %.2f (goal <= 2)\n", syncCentre.at(1000) / syncCentre.at(100));

    // The synchronisation runs are long (two store saves per sale): once each.
    if (std::string("sync run").find(only) == std::string::npos)
        return 0;
    constexpr int queued = 1000;
    const double alone = timeSyncRun(queued, false);
    const double withList = timeSyncRun(queued, true);
    std::printf("sync of %d queued sales: %.0f ms with no screen, %.0f ms with the sales list open: %.2f (goal <= 1.2)\n",
                queued, alone, withList, alone > 0 ? withList / alone : 0.0);
    return 0;
}
