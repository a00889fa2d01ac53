#pragma once

// The real client, offscreen, for end-to-end runs against the local stand-in server. Only the
// platform is replaced: the server address, the secure store (kept across restarts), the documents
// folder (a temporary one, kept across restarts) and a connectivity watcher the test drives.
//
//   kavo::standin::StandinServer server(logins);   // a three-digit company code, as the form takes
//   E2eClient client(server.baseUrl());
//   client.start();                       // KavoApp in a fresh container
//   client.restart();                     // a new process: new container, same secrets and files

#include "app/app_router_provider.h"
#include "app/kavo_app.h"
#include "features/auth/presentation/login_page.h"
#include "platform/app_info.h"
#include "platform/connectivity.h"
#include "platform/documents_folder.h"
#include "platform/secure_store.h"
#include "platform/secure_store_provider.h"
#include "shared/di/provider_container.h"
#include "shared/network/http_client.h"
#include "shared/session/auth_controller.h"
#include "shared/storage/auth_storage.h"
#include "shared/sync/sync_controller.h"
#include "shared/update/app_update_controller.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <memory>

// Hands every call to a store that outlives the container, as the platform's store outlives a process.
class SharedSecureStore : public SecureStore {
public:
    explicit SharedSecureStore(SecureStore& inner) : m_inner(inner) {}
    QCoro::Task<std::optional<QString>> read(QString key) override { return m_inner.read(std::move(key)); }
    QCoro::Task<void> write(QString key, QString value) override { return m_inner.write(std::move(key), std::move(value)); }
    QCoro::Task<void> remove(QString key) override { return m_inner.remove(std::move(key)); }

private:
    SecureStore& m_inner;
};

class E2eClient {
public:
    explicit E2eClient(QString baseAddress) : m_baseAddress(std::move(baseAddress)) {}
    ~E2eClient() { stop(); }

    void start()
    {
        m_container = std::make_unique<ProviderContainer>();
        ProviderContainer& c = *m_container;
        c.overrideWith(secureStoreProvider, [this](ProviderContainer&) -> std::unique_ptr<SecureStore> {
            return std::make_unique<SharedSecureStore>(secrets);
        });
        c.overrideWith(documentsFolderProvider, [this](ProviderContainer&) -> std::unique_ptr<DocumentsFolder> {
            return std::make_unique<FixedDocumentsFolder>(documents.path());
        });
        c.overrideWith(connectivityProvider, [](ProviderContainer&) -> std::unique_ptr<Connectivity> {
            return std::make_unique<ManualConnectivity>();
        });
        const QString base = m_baseAddress;
        c.overrideWith(httpClientProvider, [base](ProviderContainer& c) {
            HttpClient::Options options;
            options.baseAddress = base;
            return std::make_unique<HttpClient>(c.read(authStorageProvider), c.read(appInfoProvider), options);
        });
        m_app = std::make_unique<KavoApp>(*static_cast<QApplication*>(QCoreApplication::instance()), c);
        m_app->show();
    }

    // Ends the "process": the window first, then every page it dropped, then the container. The
    // start-up jobs are let finish first: a request cut off by the container's end is never resumed
    // and would only leave its coroutine behind.
    void stop()
    {
        if (m_container && !QTest::qWaitFor([this] { return startupJobsEnded(); }, 15000))
            qWarning("the client's start-up jobs did not end");
        m_app.reset();
        flushDeletes();
        m_container.reset();
        flushDeletes();
    }

    void restart()
    {
        stop();
        start();
    }

    ProviderContainer& container() { return *m_container; }
    KavoApp& app() { return *m_app; }
    AppRouter& router() { return m_container->read(appRouterProvider); }
    AuthController& auth() { return m_container->read(authControllerProvider); }
    SyncController& sync() { return m_container->read(syncControllerProvider); }
    ManualConnectivity& connectivity() { return static_cast<ManualConnectivity&>(m_container->read(connectivityProvider)); }

    QString location() { return router().currentLocation(); }
    SessionStatus status() { return auth().state().status; }
    template <class Page>
    Page* page()
    {
        return qobject_cast<Page*>(router().topPage());
    }

    // Lets what was scheduled for right after the current event run (a page's first job).
    static void settle()
    {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }

    MemorySecureStore secrets;
    QTemporaryDir documents;

private:
    bool startupJobsEnded()
    {
        const SessionStatus session = status();
        const AppUpdateStatus update = m_container->read(appUpdateControllerProvider).state().status;
        return session != SessionStatus::initializing && session != SessionStatus::submitting
            && update != AppUpdateStatus::idle && update != AppUpdateStatus::checking && !sync().state().syncing;
    }

    static void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    QString m_baseAddress;
    std::unique_ptr<ProviderContainer> m_container;
    std::unique_ptr<KavoApp> m_app;
};

// Types text as key presses; characters outside ASCII go one by one as text events.
inline void typeInto(QWidget* field, const QString& text)
{
    for (const QChar c : text) {
        if (c.unicode() < 0x80)
            QTest::keyClicks(field, QString(c));
        else
            QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// Waits for the sign-in screen, fills it and signs in; then waits for the dashboard and for the
// session's own follow-up work (reference-data refresh and first replay) to end.
inline void signInThroughForm(E2eClient& client, const QString& code, const QString& username, const QString& password,
                              int timeoutMs = 15000)
{
    QTRY_VERIFY_WITH_TIMEOUT(client.page<LoginPage>() != nullptr, timeoutMs);
    E2eClient::settle();
    LoginPage* page = client.page<LoginPage>();
    QVERIFY(page);
    page->codeField()->clear();
    page->usernameField()->clear();
    typeInto(page->codeField(), code);
    typeInto(page->usernameField(), username);
    typeInto(page->passwordField(), password);
    QTest::mouseClick(page->signInButton(), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(client.location(), QStringLiteral("/dashboard"), timeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(client.sync().state().lastSyncAt.has_value() && !client.sync().state().syncing, timeoutMs);
}
