#pragma once

#include "shared/di/provider_container.h"
#include "shared/models/app_user.h"
#include "shared/network/api_client.h"

#include <QCoro/QCoroTask>
#include <QString>

struct LoginResult {
    QString token;
    AppUser user;
};

// The three session routes. A failed call raises ApiException; data of the wrong shape an ordinary read error.
class AuthRepository {
public:
    explicit AuthRepository(ApiClient& api) : m_api(api) {}

    QCoro::Task<LoginResult> login(QString code, QString username, QString password);
    QCoro::Task<AppUser> me();
    QCoro::Task<void> logout();

private:
    ApiClient& m_api;
};

inline const Provider<AuthRepository> authRepositoryProvider{"authRepository", [](ProviderContainer& c) {
    return std::make_unique<AuthRepository>(c.read(apiClientProvider));
}};
