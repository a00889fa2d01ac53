#pragma once

// The one fixture of screen tests: a client process over a fake server, a memory keychain, a
// temporary documents folder (the offline store), a connectivity switch, a recording browser, a
// navigator that records where screens asked to go, and a session the test can set.
//
//   ScreenRig rig;
//   rig.signIn(ScreenRig::user("admin", {}));     // restores a stored session through GET /auth/me
//   rig.session().signIn({"sales.view"});         // or: sets a signed-in state directly, no server
//   rig.seed(op);                                 // puts an operation in the offline queue
//   rig.server.on("GET", "/sales", FakeResponse::envelope(...));   // what the screen loads
//   SyncCenterPage page(rig.context);
//
// Widget queries for the assertions are in support/widget_queries.h.

#include "platform/connectivity.h"
#include "platform/secure_store.h"
#include "platform/ui/url_opener.h"
#include "shared/di/provider_container.h"
#include "shared/navigation/navigator.h"
#include "shared/navigation/page_context.h"
#include "shared/offline/offline_models.h"
#include "shared/session/auth_controller.h"
#include "support/fake_http_server.h"

#include <QStringList>
#include <QTemporaryDir>

class OfflineStore;
class SyncController;

class RecordingNavigator : public Navigator {
public:
    void go(const QString& location, std::any) override { gone << location; }
    QCoro::Task<std::any> push(const QString& location, std::any) override
    {
        pushed << location;
        co_return std::any();
    }
    QCoro::Task<std::any> pushPage(QWidget* page) override;
    void close(QWidget*, std::any) override { ++closed; }
    QString currentLocation() const override { return {}; }

    QStringList gone;
    QStringList pushed;
    int closed = 0; // screens that closed themselves
};

// The session controller of screen tests: it restores like the real one, and the test may also
// set any state directly.
class TestSession : public AuthController {
public:
    using AuthController::AuthController;
    void set(AuthState state) { setState(std::move(state)); }
    // A signed-in user with these permission keys (role "admin" passes every check).
    void signIn(const QStringList& permissions, const QString& role = QStringLiteral("user"));
};

struct ScreenRig {
    ScreenRig();
    ~ScreenRig();

    static Json user(const char* role, const QStringList& permissions, const char* fullName = "سارة محمود");

    // Stores a session and builds the session controller, which restores it as `user`; waits until
    // the synchronisation controller has finished its first run.
    void signIn(const Json& user);
    // Only stores the session (to seed the queue of its login code before anything starts).
    void storeSession(const Json& user);
    // Builds the session controller with nothing stored: nobody signed in.
    void signedOut();
    void seed(const QueuedSyncOperation& operation);
    // Reloads the queue into the synchronisation state.
    void refreshQueue();
    QList<QueuedSyncOperation> queue();
    // Waits for the end of a run in progress.
    bool idle();
    // Breaks the offline store: its folder becomes a plain file, so it can neither read nor write.
    void breakStore();

    // The session, once its restore has ended (signed out when nothing was stored).
    TestSession& session();
    AuthController& auth();
    SyncController& sync();
    OfflineStore& store();

    QTemporaryDir documents;
    QString storeFolder;  // the folder the store is given: documents, until breakStore()
    QString storeBlocker; // the plain file breakStore() left, removed with the rig
    FakeHttpServer server;
    ProviderContainer container;
    RecordingNavigator navigator;
    PageContext context{container, navigator};
    MemorySecureStore* secure = nullptr;
    ManualConnectivity* connectivity = nullptr;
    RecordingUrlOpener* browser = nullptr;
};

QueuedSyncOperation makeOperation(const QString& kind, const QString& localId, const QString& status,
                                  const QString& updatedAt, std::int64_t attempts = 0,
                                  std::optional<QString> lastError = std::nullopt);
