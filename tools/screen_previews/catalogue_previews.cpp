// Usage: kavo_catalogue_previews OUTPUT_DIR [NAME...]
// Renders the product screens over the stand-in server's demo catalogue, signed in as its
// administrator, to OUTPUT_DIR/NAME.png (names: products, product-details, product-serials).
#include "features/auth/auth_controller.h"
#include "features/products/presentation/product_details_page.h"
#include "features/products/presentation/product_serials_page.h"
#include "features/products/presentation/products_page.h"
#include "platform/app_info.h"
#include "platform/connectivity.h"
#include "platform/documents_folder.h"
#include "platform/secure_store.h"
#include "platform/secure_store_provider.h"
#include "shared/network/http_client.h"
#include "shared/storage/auth_storage.h"
#include "shared/sync/sync_controller.h"
#include "shared/theme/app_theme.h"
#include "shared/widgets/states/state_views.h"
#include "standin_server.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QMap>
#include <QTemporaryDir>
#include <QTextStream>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

class StillNavigator : public Navigator {
public:
    void go(const QString&, std::any) override {}
    QCoro::Task<std::any> push(const QString&, std::any) override { co_return std::any(); }
    QCoro::Task<std::any> pushPage(QWidget* page) override
    {
        delete page;
        co_return std::any();
    }
    void close(QWidget*, std::any) override {}
    QString currentLocation() const override { return {}; }
};

void spin(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

bool waitFor(const std::function<bool()>& done, int ms = 10000)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

// A client signed in to the stand-in as its administrator.
struct Client {
    kavo::standin::StandinServer server;
    QTemporaryDir documents;
    ProviderContainer container;
    StillNavigator navigator;
    PageContext context{container, navigator};

    explicit Client(kavo::standin::DemoLogins logins) : server(logins)
    {
        server.listen(0);
        container.overrideWith(secureStoreProvider, [](ProviderContainer&) -> std::unique_ptr<SecureStore> {
            return std::make_unique<MemorySecureStore>();
        });
        container.overrideWith(documentsFolderProvider, [this](ProviderContainer&) -> std::unique_ptr<DocumentsFolder> {
            return std::make_unique<FixedDocumentsFolder>(documents.path());
        });
        container.overrideWith(connectivityProvider, [](ProviderContainer&) -> std::unique_ptr<Connectivity> {
            return std::make_unique<ManualConnectivity>();
        });
        const QString base = server.baseUrl();
        container.overrideWith(httpClientProvider, [base](ProviderContainer& c) {
            HttpClient::Options options;
            options.baseAddress = base;
            return std::make_unique<HttpClient>(c.read(authStorageProvider), c.read(appInfoProvider), options);
        });
    }

    bool signIn()
    {
        auto& auth = container.read(authControllerProvider);
        container.read(syncControllerProvider);
        waitFor([&] { return auth.state().status == SessionStatus::unauthenticated; });
        bool done = false;
        [](AuthController& a, bool& d) -> QCoro::Task<void> {
            co_await a.login(u"100"_s, u"admin"_s, u"admin123"_s);
            d = true;
        }(auth, done);
        waitFor([&] { return done; });
        // Let the session's own follow-up (reference refresh, first replay) end.
        waitFor([&] { return container.read(syncControllerProvider).state().lastSyncAt.has_value(); });
        return auth.state().status == SessionStatus::authenticated;
    }

    std::int64_t productId(const char* sku)
    {
        for (const auto& [id, p] : server.data().products)
            if (p.sku == sku)
                return id;
        return 0;
    }
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setLayoutDirection(Qt::RightToLeft);
    kavo::theme::applyAppTheme(app);
    const QStringList args = app.arguments().mid(1);
    if (args.isEmpty()) {
        QTextStream(stderr) << "usage: kavo_catalogue_previews OUTPUT_DIR [NAME...]\n";
        return 2;
    }
    struct Shot {
        std::function<QWidget*(Client&)> make;
        QSize size;
    };
    const QMap<QString, Shot> shots{
        {u"products"_s, {[](Client& c) { return new ProductsPage(c.context); }, {900, 1900}}},
        {u"product-details"_s,
         {[](Client& c) { return new ProductDetailsPage(c.context, c.productId("PH-SAM-A54")); }, {1000, 1750}}},
        {u"product-serials"_s,
         {[](Client& c) { return new ProductSerialsPage(c.context, c.productId("PH-SAM-A54")); }, {900, 1500}}},
    };
    QDir out(args.first());
    out.mkpath(u"."_s);
    const QStringList names = args.size() > 1 ? args.mid(1) : shots.keys();
    kavo::standin::DemoLogins logins;
    logins.companyCode = u"100"_s;
    for (const QString& name : names) {
        if (!shots.contains(name)) {
            QTextStream(stderr) << "unknown screen: " << name << "\n";
            return 2;
        }
        Client client(logins);
        if (!client.signIn()) {
            QTextStream(stderr) << "could not sign in to the stand-in\n";
            return 1;
        }
        QWidget* w = shots.value(name).make(client);
        w->setAttribute(Qt::WA_StyledBackground);
        w->setAutoFillBackground(true);
        w->resize(shots.value(name).size);
        w->show();
        waitFor([w] { return w->findChildren<LoadingView*>().isEmpty() || !w->findChildren<LoadingView*>().first()->isVisible(); });
        spin(300);
        w->grab().save(out.filePath(name + u".png"_s));
        delete w;
        spin(100);
    }
    return 0;
}
