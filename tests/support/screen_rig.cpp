/*
 * Builds a client around fakes and drives it to the state a screen test needs. The constructor
 * puts the overrides and default routes in place before a controller is read; the helpers then
 * read controllers from the container and spin the event loop until the state they wait for is
 * reached or time runs out. storeSession() has to come before the first read of the session
 * controller, whose restore looks for the stored values.
 */
#include "support/screen_rig.h"

#include "platform/documents_folder.h"
#include "shared/offline/offline_store.h"
#include "shared/session/auth_controller.h"
#include "shared/sync/sync_controller.h"
#include "support/task_runner.h"
#include "support/test_services.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace {
// The rig's folder as it stands now, so that a test can take it away from a running store.
class RigDocumentsFolder : public DocumentsFolder {
public:
    explicit RigDocumentsFolder(const QString& path) : m_path(path) {}
    QString path() const override { return m_path; }

private:
    // A reference to the rig's storeFolder, not a copy, so the new path that breakStore() may set
    // is seen by the next path() call. The string has to outlive this object; ScreenRig declares
    // it before the container, so it is destroyed later.
    const QString& m_path;
};
} // namespace

// Takes ownership and deletes the page at once, so a caller must not touch it after the push.
// Unlike push(), this records nothing.
QCoro::Task<std::any> RecordingNavigator::pushPage(QWidget* page)
{
    delete page;
    co_return std::any();
}

void TestSession::signIn(const QStringList& permissions, const QString& role)
{
    AppUser user;
    user.id = 7;
    user.username = QStringLiteral("tester");
    user.fullName = QStringLiteral("مستخدم الاختبار");
    user.role = role;
    user.permissions = permissions;
    set(AuthState{SessionStatus::authenticated, user, QStringLiteral("token"), std::nullopt});
}

ScreenRig::ScreenRig()
{
    secure = &wireTestServices(container, server.apiBase(), std::chrono::milliseconds(3000));
    storeFolder = documents.path();
    container.overrideWith<DocumentsFolder>(documentsFolderProvider, [this](ProviderContainer&) {
        return std::make_unique<RigDocumentsFolder>(storeFolder);
    });
    container.overrideWith<Connectivity>(connectivityProvider, [this](ProviderContainer&) {
        auto manual = std::make_unique<ManualConnectivity>();
        // Null until the container first builds the service, so something has to read the provider
        // before a test uses this pointer.
        connectivity = manual.get();
        return manual;
    });
    container.overrideWith(authControllerProvider, [](ProviderContainer& c) -> std::unique_ptr<AuthController> {
        return std::make_unique<TestSession>(c);
    });
    auto opener = std::make_unique<RecordingUrlOpener>();
    browser = opener.get();
    container.overrideWithValue<UrlOpener>(urlOpenerProvider, std::move(opener));
    // What a signed-in client asks for on its own: the cached reference data and sign-out.
    server.on("POST", "/auth/logout", FakeResponse::envelope());
    server.on("GET", "/clients", FakeResponse::envelope(Json{{"items", Json::array()}}));
    server.on("GET", "/products", FakeResponse::envelope(Json{{"items", Json::array()}}));
    server.on("GET", "/cash-accounts", FakeResponse::envelope(Json::array()));
    server.on("GET", "/dashboard",
              FakeResponse::envelope(Json{{"role", "admin"}, {"cards", Json::object()}, {"company_name", "ش"}}));
}

ScreenRig::~ScreenRig()
{
    // Jobs still under way (a run, a reference refresh) end before the services go.
    if (container.exists(syncControllerProvider))
        (void)QTest::qWaitFor([this] { return !sync().state().syncing; }, 10000);
    QTest::qWait(50);
    if (!storeBlocker.isEmpty())
        QFile::remove(storeBlocker);
}

Json ScreenRig::user(const char* role, const QStringList& permissions, const char* fullName)
{
    // Starts as an array so that a user without permissions is sent with [] and not with null.
    Json keys = Json::array();
    for (const QString& p : permissions)
        keys.push_back(p.toStdString());
    return Json{{"id", 7}, {"username", "sara"}, {"full_name", fullName}, {"role", role}, {"permissions", keys}};
}

void ScreenRig::storeSession(const Json& user)
{
    secure->values[u"auth_token"_s] = u"t1"_s;
    secure->values[u"login_code"_s] = u"100"_s;
    secure->values[u"login_username"_s] = u"sara"_s;
    server.on("GET", "/auth/me", FakeResponse::envelope(user));
}

void ScreenRig::signIn(const Json& user)
{
    storeSession(user);
    sync();
    // Not syncing is also true before the run has begun, so lastSyncAt is needed to show that one
    // has ended.
    QVERIFY2(QTest::qWaitFor([this] { return sync().state().lastSyncAt.has_value() && !sync().state().syncing; }, 10000),
             "the start-up run did not end");
}

void ScreenRig::signedOut()
{
    sync();
    QVERIFY2(QTest::qWaitFor([this] { return auth().state().status == SessionStatus::unauthenticated; }, 10000),
             "the session did not end signed out");
}

// Writes to the store alone; a synchronisation controller that already exists takes up the
// operation through refreshQueue().
void ScreenRig::seed(const QueuedSyncOperation& operation) { must(store().saveQueuedOperation(operation)); }
void ScreenRig::refreshQueue() { must(sync().refreshQueue()); }
QList<QueuedSyncOperation> ScreenRig::queue() { return must(store().readQueuedOperations()); }
bool ScreenRig::idle()
{
    return QTest::qWaitFor([this] { return !sync().state().syncing; }, 10000);
}

void ScreenRig::breakStore()
{
    // The folder goes and a plain file takes its name. Windows deletes no file that is mapped, and
    // the store keeps its lock file mapped: there what is left of the folder stays, and the store
    // is given a plain file inside it as its folder.
    const QString folder = documents.path();
    if (QDir(folder).removeRecursively()) {
        storeBlocker = folder;
    } else {
        storeBlocker = folder + u"/blocked"_s;
        storeFolder = storeBlocker;
    }
    QFile blocker(storeBlocker);
    QVERIFY(blocker.open(QIODevice::WriteOnly));
}

TestSession& ScreenRig::session()
{
    // The cast holds because the constructor registers a TestSession for this provider. Waiting
    // keeps a late restore from overwriting the state that the test is about to set.
    auto& session = static_cast<TestSession&>(auth());
    if (!QTest::qWaitFor([&] { return session.state().status != SessionStatus::initializing; }, 5000))
        qWarning("the test session did not finish its restore");
    return session;
}

AuthController& ScreenRig::auth() { return container.read(authControllerProvider); }
SyncController& ScreenRig::sync() { return container.read(syncControllerProvider); }
OfflineStore& ScreenRig::store() { return container.read(offlineStoreProvider); }

// The payload is a sale's whatever the kind, and totalAmount matches its one item: 2 × 75.25 =
// 150.5. The status text must be one that queueStatusFromStored() knows, since its result is
// dereferenced.
QueuedSyncOperation makeOperation(const QString& kind, const QString& localId, const QString& status,
                                  const QString& updatedAt, std::int64_t attempts, std::optional<QString> lastError)
{
    const Json payload = Json{{"client_name", "عميل"}, {"sale_date", "2024-05-01"},
                              {"items", Json::array({Json{{"product_id", 1}, {"quantity", 2}, {"price", 75.25}}})}};
    QueuedSyncOperation op = QueuedSyncOperation::sale(updatedAt, localId, payload);
    op.setKindText(kind);
    op.title = u"عملية "_s + localId;
    op.totalAmount = 150.5;
    return op.copyWith(*kavo::queueStatusFromStored(status), updatedAt, {.attempts = attempts, .lastError = lastError});
}
