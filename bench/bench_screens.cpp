// Screen benchmark: in one run, opens each screen with its items and times build + first paint,
// against the floor (a plain widget painting the same cards' texts in QLabels).
//
//   bench_screens [RUNS]        each case RUNS times (default 7), cases alternating; medians
//
// Goals: each list within 3 times the floor of its item count; the sync centre with 1,000 queued
// operations within 2 times the same screen with 100.
//
// Adding a screen: write `QWidget* openX(BenchClient&, int items)` that builds the screen over fake
// data (override the repository in `client.container`), and add a line to `cases()`.
#include "features/sync/presentation/sync_center_page.h"
#include "platform/connectivity.h"
#include "platform/documents_folder.h"
#include "platform/secure_store.h"
#include "platform/secure_store_provider.h"
#include "shared/di/provider_container.h"
#include "shared/navigation/null_navigator.h"
#include "shared/navigation/page_context.h"
#include "shared/sync/sync_controller.h"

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
#include <map>
#include <vector>

namespace {

// The synchronisation controller with a state the bench sets.
class BenchSync : public SyncController {
public:
    using SyncController::SyncController;
    void show(OfflineSyncState state) { setState(std::move(state)); }
};

// A client process with in-memory platform services and nobody signed in.
struct BenchClient {
    BenchClient()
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
        container.overrideWith(syncControllerProvider, [](ProviderContainer& c) -> std::unique_ptr<SyncController> {
            return std::make_unique<BenchSync>(c);
        });
        sync();
        settle(300); // the start-up jobs read the empty store before the bench sets a state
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

// The floor: the texts of the same cards, one QLabel each, in a plain scrolling column.
QWidget* openFloor(BenchClient&, int items)
{
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    for (const QueuedSyncOperation& op : queuedSales(items)) {
        auto* card = new QFrame;
        auto* inner = new QVBoxLayout(card);
        for (const QString& text : {op.title, op.operationDate, kavo::storedText(op.kind), kavo::storedText(op.status), QString::number(op.totalAmount),
                                    QString::number(op.itemCount), QString::number(op.attempts)})
            inner->addWidget(new QLabel(text));
        column->addWidget(card);
    }
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setWidget(body);
    return scroll;
}

QWidget* openSyncCentre(BenchClient& client, int items)
{
    OfflineSyncState state;
    state.operations = queuedSales(items);
    client.sync().show(state);
    return new SyncCenterPage(client.context);
}

struct Case {
    const char* name;
    int items;
    std::function<QWidget*(BenchClient&, int)> open;
};

std::vector<Case> cases()
{
    return {
        {"floor (labels)", 100, openFloor},
        {"floor (labels)", 1000, openFloor},
        {"sync centre", 100, openSyncCentre},
        {"sync centre", 1000, openSyncCentre},
    };
}

// Build, show and paint once; the milliseconds until the first painted picture.
double timeOpen(const Case& c)
{
    BenchClient client;
    QElapsedTimer t;
    t.start();
    QWidget* screen = c.open(client, c.items);
    screen->resize(900, 1400);
    screen->show();
    QCoreApplication::processEvents();
    (void)screen->grab();
    const double ms = t.nsecsElapsed() / 1e6;
    delete screen;
    QCoreApplication::processEvents();
    return ms;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    const std::vector<Case> all = cases();
    std::vector<std::vector<double>> times(all.size());
    for (const Case& c : all) // one warm-up each: fonts, styles, first allocations
        (void)timeOpen(c);
    for (int r = 0; r < runs; ++r)
        for (size_t i = 0; i < all.size(); ++i)
            times[i].push_back(timeOpen(all[i]));

    std::map<int, double> floor;
    std::map<std::string, std::map<int, double>> byName;
    for (size_t i = 0; i < all.size(); ++i) {
        const double m = median(times[i]);
        byName[all[i].name][all[i].items] = m;
        if (std::string(all[i].name).rfind("floor", 0) == 0)
            floor[all[i].items] = m;
    }
    std::printf("%-24s %7s %11s %9s\n", "screen", "items", "median ms", "x floor");
    for (size_t i = 0; i < all.size(); ++i) {
        const double m = median(times[i]);
        const double f = floor.count(all[i].items) ? floor[all[i].items] : 0;
        std::printf("%-24s %7d %11.1f %9.2f\n", all[i].name, all[i].items, m, f > 0 ? m / f : 0.0);
    }
    const auto& sync = byName["sync centre"];
    if (sync.count(100) && sync.count(1000) && sync.at(100) > 0)
        std::printf("\nsync centre 1000 / 100: %.2f (goal <= 2)\n", sync.at(1000) / sync.at(100));
    return 0;
}
