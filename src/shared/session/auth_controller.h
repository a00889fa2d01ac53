#pragma once

#include "shared/di/provider_container.h"
#include "shared/di/state_holder.h"
#include "shared/session/auth_state.h"

#include <QCoro/QCoroTask>
#include <QString>

class AuthRepository;
class AuthStorage;

// The one session of the client: restores a stored session at start, signs in and signs out.
// Creating it schedules the restore right after the current event.
class AuthController : public StateHolder<AuthState> {
    Q_OBJECT
public:
    explicit AuthController(ProviderContainer& container);

    // Runs at most once; whatever fails, the state leaves `initializing`.
    QCoro::Task<void> restoreSession();
    // True when signed in; false with the state's error message set when refused or failed.
    QCoro::Task<bool> login(QString code, QString username, QString password);
    // Ignores every failure of the server. A secure-store failure while deleting the token is thrown
    // to the caller and leaves the state as it was.
    QCoro::Task<void> logout();

private:
    AuthStorage& storage();
    AuthRepository& repository();

    ProviderContainer& m_container;
    bool m_restoreStarted = false;
};

inline const Provider<AuthController> authControllerProvider{"authController", [](ProviderContainer& c) {
    return std::make_unique<AuthController>(c);
}};
