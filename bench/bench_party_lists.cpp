// Clients and suppliers lists benchmark: in one run, opens each list with 100 items from a fake
// repository and times build + first paint, against the floor (a plain widget painting the same
// cards' texts in QLabels).
//
//   bench_party_lists [RUNS]      each case RUNS times (default 7), cases alternating; medians
//
// Goal: each list within 3 times the floor.
#include "features/auth/auth_controller.h"
#include "features/clients/clients_repository.h"
#include "features/clients/presentation/clients_page.h"
#include "features/suppliers/presentation/suppliers_page.h"
#include "features/suppliers/suppliers_repository.h"
#include "platform/connectivity.h"
#include "platform/documents_folder.h"
#include "platform/secure_store.h"
#include "platform/secure_store_provider.h"
#include "shared/di/provider_container.h"
#include "shared/navigation/navigator.h"
#include "shared/navigation/page_context.h"
#include "shared/theme/app_theme.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFrame>
#include <QLabel>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Stands in for real navigation, so a page under test can ask for another screen and nothing
// opens. Both push calls complete at once with an empty std::any, the answer a caller would take
// as "no result".
class NullNavigator : public Navigator {
public:
    void go(const QString&, std::any) override {}
    QCoro::Task<std::any> push(const QString&, std::any) override { co_return std::any(); }
    QCoro::Task<std::any> pushPage(QWidget* page) override
    {
        // The page is handed over by raw pointer and is never shown, so it is freed here;
        // otherwise it would leak.
        delete page;
        co_return std::any();
    }
    void close(QWidget*, std::any) override {}
    QString currentLocation() const override { return {}; }
};

// Derives from the real controller to reach setState, which lets the bench enter the authenticated
// state without a login request.
class BenchSession : public AuthController {
public:
    using AuthController::AuthController;
    void signIn()
    {
        AppUser user;
        user.id = 1;
        user.username = QStringLiteral("bench");
        user.role = QStringLiteral("admin");
        setState(AuthState{SessionStatus::authenticated, user, QStringLiteral("t"), std::nullopt});
    }
};

// Everything follows from the index, so the page and the floor show the same data in every run.
// Row 0 has no phone and is settled: 1000 sold, 1000 paid, 0 outstanding. Row 1 has phone
// 01001000001, 1037.5 sold and 518.75 both paid and outstanding.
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

// Each supplier is 60% paid, so all keep a balance: row 0 has 5000 purchased, 3000 paid and 2000
// outstanding.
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

class BenchClients : public ClientsRepository {
public:
    BenchClients(ApiClient& api, OfflineStore& store, int items) : ClientsRepository(api, store), m_items(items) {}
    QCoro::Task<kavo::PaginatedList<ClientEntity>> fetchClients(QString) override
    {
        // Nothing is awaited, so no simulated server delay enters the figure. The rows are made
        // inside the timed part, as they are in openFloor.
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
        co_return kavo::PaginatedList<SupplierEntity>::fromRows(sampleSuppliers(m_items));
    }

private:
    int m_items;
};

// A client process with in-memory platform services and an administrator signed in.
struct BenchClient {
    explicit BenchClient(int items)
    {
        container.overrideWith(secureStoreProvider, [](ProviderContainer&) -> std::unique_ptr<SecureStore> {
            return std::make_unique<MemorySecureStore>();
        });
        // Captures this for the folder's path, so a BenchClient must stay at its address while the
        // container may still call this factory.
        container.overrideWith(documentsFolderProvider, [this](ProviderContainer&) -> std::unique_ptr<DocumentsFolder> {
            return std::make_unique<FixedDocumentsFolder>(documents.path());
        });
        container.overrideWith(connectivityProvider, [](ProviderContainer&) -> std::unique_ptr<Connectivity> {
            return std::make_unique<ManualConnectivity>();
        });
        container.overrideWith(authControllerProvider, [](ProviderContainer& c) -> std::unique_ptr<AuthController> {
            return std::make_unique<BenchSession>(c);
        });
        // The count is captured by value because the factory can run after the constructor's
        // parameter is gone.
        container.overrideWith(clientsRepositoryProvider, [items](ProviderContainer& c) -> std::unique_ptr<ClientsRepository> {
            return std::make_unique<BenchClients>(c.read(apiClientProvider), c.read(offlineStoreProvider), items);
        });
        container.overrideWith(suppliersRepositoryProvider, [items](ProviderContainer& c) -> std::unique_ptr<SuppliersRepository> {
            return std::make_unique<BenchSuppliers>(c.read(apiClientProvider), items);
        });
        // The cast holds only because the override above builds a BenchSession for this provider.
        auto& session = static_cast<BenchSession&>(container.read(authControllerProvider));
        settle(200); // the restore finds nothing stored; then the bench signs in
        session.signIn();
        // Both repositories are requested here, before timeOpen starts its clock, to keep their
        // set-up out of the measured time.
        container.read(clientsRepositoryProvider);
        container.read(suppliersRepositoryProvider);
    }
    // Keeps handling events for the whole period, even when the queue is empty; it does not return
    // early.
    static void settle(int ms)
    {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }

    // Member order matters: the container is destroyed before the temporary folder its services
    // use, and the context is built from the two members above it.
    QTemporaryDir documents;
    ProviderContainer container;
    NullNavigator navigator;
    PageContext context{container, navigator};
};

// The floor: the texts of the same client cards, one QLabel each, in a plain scrolling column.
QWidget* openFloor(BenchClient&, int items)
{
    // The layouts and the scroll area take ownership of what is added, so deleting the returned
    // widget frees the whole tree. With 100 items that is 100 frames and 500 labels; an empty
    // phone still gets its label.
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    for (const ClientEntity& c : sampleClients(items)) {
        auto* card = new QFrame;
        auto* inner = new QVBoxLayout(card);
        for (const QString& text : {c.name, c.phone, QString::number(c.totalSales), QString::number(c.outstanding),
                                    QString::number(c.totalPaidSales)})
            inner->addWidget(new QLabel(text));
        column->addWidget(card);
    }
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setWidget(body);
    return scroll;
}

// The count is ignored here: the rows come from the repository that BenchClient set up with the
// same number.
QWidget* openClients(BenchClient& client, int) { return new ClientsPage(client.context); }
QWidget* openSuppliers(BenchClient& client, int) { return new SuppliersPage(client.context); }

// open returns a new widget without a parent, which timeOpen deletes.
struct Case {
    const char* name;
    int items;
    std::function<QWidget*(BenchClient&, int)> open;
};

// Each call gets a fresh client, built before the clock starts, so no run reuses data loaded by an
// earlier one.
double timeOpen(const Case& c)
{
    BenchClient client(c.items);
    QElapsedTimer t;
    t.start();
    QWidget* screen = c.open(client, c.items);
    screen->resize(900, 1400);
    screen->show();
    // Runs the pending layout and show events. The grab that follows forces a full paint into a
    // pixmap, so the result does not depend on when the window system exposes the window.
    QCoreApplication::processEvents();
    (void)screen->grab();
    const double ms = t.nsecsElapsed() / 1e6;
    // The screen goes before the client whose context it was given. Leftover events are then
    // handled outside the timed part, so they do not slow the next case.
    delete screen;
    QCoreApplication::processEvents();
    return ms;
}

// Takes a copy, so sorting leaves the caller's samples in order. An even count gives the upper
// middle value: 1, 2, 3, 4 gives 3.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setLayoutDirection(Qt::RightToLeft);
    kavo::theme::applyAppTheme(app);
    // atoi gives 0 for text that is not a number, so "abc", "0" and "-3" all mean one run.
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    // The floor must stay first: its times are read from index 0 below.
    const std::vector<Case> all{{"floor (labels)", 100, openFloor},
                                {"clients list", 100, openClients},
                                {"suppliers list", 100, openSuppliers}};
    std::vector<std::vector<double>> times(all.size());
    for (const Case& c : all) // one warm-up each: fonts, styles, first allocations
        (void)timeOpen(c);
    // The inner loop goes through the cases, so a slowdown of the machine during the bench touches
    // the floor and the lists alike.
    for (int r = 0; r < runs; ++r)
        for (size_t i = 0; i < all.size(); ++i)
            times[i].push_back(timeOpen(all[i]));
    const double floor = median(times[0]);
    std::printf("%-24s %7s %11s %9s\n", "screen", "items", "median ms", "x floor");
    for (size_t i = 0; i < all.size(); ++i) {
        const double m = median(times[i]);
        std::printf("%-24s %7d %11.1f %9.2f\n", all[i].name, all[i].items, m, floor > 0 ? m / floor : 0.0);
    }
    return 0;
}
