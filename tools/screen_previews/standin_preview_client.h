/*
 * Runs preview screens against a server living in the same process and saves them as pictures.
 * runPreviews makes a new client for each shot, signs it in, lets the shot create its widget, and
 * has shoot wait for loading to end before grabbing it. Server and client share one thread's event
 * loop here, so waiting is done by processing events; a blocking wait would stop the replies being
 * waited for.
 */
#pragma once

// A client process signed in to the stand-in server as its administrator, for previews of screens
// over the demo company. Screens made with `context` navigate nowhere.

#include "app/sync_features.h"
#include "shared/session/auth_controller.h"
#include "platform/app_info.h"
#include "platform/connectivity.h"
#include "platform/documents_folder.h"
#include "platform/secure_store.h"
#include "platform/secure_store_provider.h"
#include "shared/navigation/null_navigator.h"
#include "shared/network/http_client.h"
#include "shared/session/auth_controller.h"
#include "shared/storage/auth_storage.h"
#include "shared/sync/sync_controller.h"
#include "shared/theme/app_theme.h"
#include "shared/widgets/states/state_views.h"
#include "standin_server.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QMap>
#include <QTemporaryDir>
#include <QTextStream>
#include <QWidget>

#include <functional>

// Keeps the event loop turning for about ms milliseconds, for work that has no condition to test.
inline void spin(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// The condition is tested before any event is processed, so one that already holds returns at
// once. It runs repeatedly, and once more at the end, so it should be cheap and free of side
// effects.
inline bool waitFor(const std::function<bool()>& done, int ms = 10000)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

struct StandinPreviewClient {
    // Member order matters: context needs container and navigator to exist, and destruction runs
    // in reverse, so the container goes away while the server and the temporary folder are still
    // there.
    kavo::standin::StandinServer server;
    QTemporaryDir documents;
    ProviderContainer container;
    NullNavigator navigator;
    PageContext context{container, navigator};

    explicit StandinPreviewClient(kavo::standin::DemoLogins logins) : server(logins)
    {
        server.listen(0);
        container.overrideWith(secureStoreProvider, [](ProviderContainer&) -> std::unique_ptr<SecureStore> {
            return std::make_unique<MemorySecureStore>();
        });
        // The lambda keeps this and may run later, so the object must stay at the same address.
        container.overrideWith(documentsFolderProvider, [this](ProviderContainer&) -> std::unique_ptr<DocumentsFolder> {
            return std::make_unique<FixedDocumentsFolder>(documents.path());
        });
        container.overrideWith(connectivityProvider, [](ProviderContainer&) -> std::unique_ptr<Connectivity> {
            return std::make_unique<ManualConnectivity>();
        });
        // Read after listen, since the address may depend on the port obtained there, and captured
        // by value below.
        const QString base = server.baseUrl();
        container.overrideWith(httpClientProvider, [base](ProviderContainer& c) {
            HttpClient::Options options;
            options.baseAddress = base;
            return std::make_unique<HttpClient>(c.read(authStorageProvider), c.read(appInfoProvider), options);
        });
        kavo::registerSyncFeatures(container);
    }

    bool signIn()
    {
        auto& auth = container.read(authControllerProvider);
        // Read before the login so that the controller exists when the session starts; the last
        // wait relies on its state.
        container.read(syncControllerProvider);
        waitFor([&] { return auth.state().status == SessionStatus::unauthenticated; });
        bool done = false;
        // The lambda captures nothing and takes references as parameters, because captures would
        // be lost with the temporary lambda while the coroutine is still suspended.
        [](AuthController& a, bool& d) -> QCoro::Task<void> {
            co_await a.login(QStringLiteral("100"), QStringLiteral("admin"), QStringLiteral("admin123"));
            d = true;
        }(auth, done);
        waitFor([&] { return done; });
        // Let the session's own follow-up (reference refresh, first replay) end.
        waitFor([&] { return container.read(syncControllerProvider).state().lastSyncAt.has_value(); });
        // The waits' own results are not used, so this status decides. With three waits of up to
        // 10 seconds, a failing sign-in can take about 30 seconds.
        return auth.state().status == SessionStatus::authenticated;
    }
};

// Shows `w` at `size`, waits until its loading view is gone and saves its picture.
inline void shoot(QWidget* w, QSize size, const QString& file)
{
    w->setAttribute(Qt::WA_StyledBackground);
    w->setAutoFillBackground(true);
    w->resize(size);
    w->show();
    // A page with no loading view passes at once. After the 10-second limit the picture is taken
    // anyway.
    waitFor([w] {
        const auto loading = w->findChildren<LoadingView*>();
        return loading.isEmpty() || !loading.first()->isVisible();
    });
    spin(300);
    w->grab().save(file);
}

// make returns a widget that runPreviews deletes, so it must not be owned elsewhere.
struct PreviewShot {
    std::function<QWidget*(StandinPreviewClient&)> make;
    QSize size;
};

// The whole preview tool: `TOOL OUTPUT_DIR [NAME...]`; each named shot (all when none is named)
// in a fresh client signed in to a fresh stand-in.
inline int runPreviews(int argc, char** argv, const char* tool, const QMap<QString, PreviewShot>& shots)
{
    QApplication app(argc, argv);
    QApplication::setLayoutDirection(Qt::RightToLeft);
    kavo::theme::applyAppTheme(app);
    const QStringList args = app.arguments().mid(1);
    if (args.isEmpty()) {
        QTextStream(stderr) << "usage: " << tool << " OUTPUT_DIR [NAME...]\n";
        return 2;
    }
    QDir out(args.first());
    out.mkpath(QStringLiteral("."));
    // QMap returns its keys in ascending order, so a full run follows the names alphabetically.
    const QStringList names = args.size() > 1 ? args.mid(1) : shots.keys();
    kavo::standin::DemoLogins logins;
    logins.companyCode = QStringLiteral("100");
    for (const QString& name : names) {
        // Names are checked one by one, so shots listed before an unknown name are already saved
        // when the tool stops with 2.
        if (!shots.contains(name)) {
            QTextStream(stderr) << "unknown screen: " << name << "\n";
            return 2;
        }
        StandinPreviewClient client(logins);
        if (!client.signIn()) {
            QTextStream(stderr) << "could not sign in to the stand-in\n";
            return 1;
        }
        QWidget* w = shots.value(name).make(client);
        shoot(w, shots.value(name).size, out.filePath(name + QStringLiteral(".png")));
        // The page goes before its client, whose container and navigator it was given; the short
        // spin then lets remaining events run while the client still exists.
        delete w;
        spin(100);
    }
    return 0;
}
