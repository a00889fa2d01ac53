/*
 * Drives the client's session: restores a stored one at start, signs in and signs out. The
 * repository asks the server, the storage keeps the token, user and login hints, and the outcome
 * is published through setState. A restore checks the stored token with the server and falls back
 * to the saved user snapshot only when the network failed. Each coroutine holds a QPointer to the
 * controller and checks it before touching the controller again, since the controller may be
 * destroyed while the coroutine is suspended.
 */
#include "shared/session/auth_controller.h"

#include "shared/async/fire_and_forget.h"
#include "shared/network/api_exception.h"
#include "shared/session/auth_repository.h"
#include "shared/storage/auth_storage.h"
#include "shared/update/first_paint_gate.h"

#include <QPointer>

namespace {

AuthState signedIn(AppUser user, QString token)
{
    return AuthState{SessionStatus::authenticated, std::move(user), std::move(token), std::nullopt};
}

} // namespace

AuthController::AuthController(ProviderContainer& container)
    : StateHolder<AuthState>(AuthState::initial()), m_container(container)
{
    // The keychain (and its D-Bus connection) is not needed to draw the splash: the restore runs
    // right after the window's first paint, before any other start-up work held for it.
    m_container.read(firstPaintGateProvider).whenOpen(this, [this] { kavo::fireAndForget(restoreSession()); });
}

// This and repository() go through m_container, so after a co_await they may be called only once
// `self` has been checked.
AuthStorage& AuthController::storage() { return m_container.read(authStorageProvider); }
AuthRepository& AuthController::repository() { return m_container.read(authRepositoryProvider); }

QCoro::Task<void> AuthController::restoreSession()
{
    if (m_restoreStarted)
        co_return;
    // Set before the first co_await, so a second call made while the restore is suspended returns
    // at once.
    m_restoreStarted = true;
    setState(state().copyWith(SessionStatus::initializing));
    // Nothing below may touch this controller once the container has let it go.
    QPointer<AuthController> self(this);

    std::optional<QString> token;
    bool tokenUnreadable = false;
    try {
        token = co_await storage().readToken();
    } catch (...) {
        tokenUnreadable = true;
    }
    if (!self)
        co_return;

    if (!tokenUnreadable) {
        if (!token || token->isEmpty()) {
            setState(AuthState::signedOut());
            co_return;
        }
        // The nullopt keeps the status at initializing: the token is in the state but not yet
        // confirmed.
        setState(state().copyWith(std::nullopt, *token));

        std::optional<AppUser> confirmed;
        bool offline = false;
        try {
            AppUser user = co_await repository().me();
            if (!self)
                co_return;
            co_await storage().saveUser(user);
            // Reached only after the snapshot is saved; a failure of either call leaves
            // `confirmed` empty.
            confirmed = std::move(user);
        } catch (const ApiException& e) {
            // Only noted here, because a coroutine cannot await inside a handler. A refusal by the
            // server leaves this false and leads to the clearing below.
            offline = e.isNetworkError();
        } catch (...) {
        }
        if (!self)
            co_return;
        if (confirmed) {
            setState(signedIn(*confirmed, *token));
            co_return;
        }
        if (offline) {
            std::optional<AppUser> snapshot;
            try {
                snapshot = co_await storage().readUser();
            } catch (...) {
                // An unreadable store counts as no snapshot.
            }
            if (!self)
                co_return;
            if (snapshot) {
                setState(signedIn(*snapshot, *token));
                co_return;
            }
        }
    }

    // The stored session cannot be used: forget it and go to sign-in, even if forgetting fails.
    try {
        co_await storage().clear();
    } catch (const std::exception& e) {
        qWarning("could not delete the stored session: %s", e.what());
    }
    if (self)
        setState(AuthState::signedOut());
}

QCoro::Task<bool> AuthController::login(QString code, QString username, QString password)
{
    setState(state().copyWith(SessionStatus::submitting));
    QPointer<AuthController> self(this);

    std::optional<QString> failure;
    LoginResult result;
    try {
        result = co_await repository().login(code, username, password);
        if (!self)
            co_return false;
        // Hints, token and user are stored before the state turns authenticated: listeners such as
        // SyncController start work on that change, and its queue belongs to the remembered login
        // code.
        co_await storage().saveLoginHints(code, username);
        if (!self)
            co_return false;
        co_await storage().saveToken(result.token);
        if (!self)
            co_return false;
        co_await storage().saveUser(result.user);
    } catch (const std::exception& e) {
        failure = kavo::errorText(e);
    } catch (...) {
        failure = QStringLiteral("حدث خطأ غير متوقع.");
    }
    if (!self)
        co_return false;
    if (failure) {
        // Built from scratch rather than with copyWith, which would drop the message and keep the
        // earlier user and token.
        setState(AuthState{SessionStatus::unauthenticated, std::nullopt, std::nullopt, failure});
        co_return false;
    }
    setState(signedIn(result.user, result.token));
    co_return true;
}

QCoro::Task<void> AuthController::logout()
{
    QPointer<AuthController> self(this);
    try {
        // Called before clear(), while the storage still holds the token.
        co_await repository().logout();
    } catch (...) {
        // Signing out never depends on the server.
    }
    if (!self)
        co_return;
    co_await storage().clear();
    if (self)
        setState(AuthState::signedOut());
}
