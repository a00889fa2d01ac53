#pragma once

#include "shared/models/app_user.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>
#include <utility>

class SecureStore;

struct LoginHints {
    std::optional<QString> code;
    std::optional<QString> username;
};

// The session token, the user snapshot and the remembered login hints, over the secure store,
// with in-memory copies so the request hook does not touch the store on every request.
class AuthStorage {
public:
    static constexpr const char* tokenKey = "auth_token";
    static constexpr const char* userKey = "auth_user_snapshot";
    static constexpr const char* loginCodeKey = "login_code";
    static constexpr const char* loginUsernameKey = "login_username";

    explicit AuthStorage(SecureStore& store) : m_store(store) {}

    QCoro::Task<std::optional<QString>> readToken();
    QCoro::Task<void> saveToken(QString token);
    QCoro::Task<std::optional<AppUser>> readUser();
    QCoro::Task<void> saveUser(AppUser user);
    QCoro::Task<LoginHints> readLoginHints();
    QCoro::Task<void> saveLoginHints(QString code, QString username);
    QCoro::Task<void> clear();

    // The cached token, without touching the store (none until read or saved).
    const std::optional<QString>& cachedToken() const { return m_token; }

private:
    SecureStore& m_store;
    std::optional<QString> m_token;
    std::optional<AppUser> m_user;
    std::optional<QString> m_loginCode;
    std::optional<QString> m_loginUsername;
    quint64 m_tokenGeneration = 0;
    quint64 m_userGeneration = 0;
};

#include "platform/secure_store_provider.h"

inline const Provider<AuthStorage> authStorageProvider{"authStorage", [](ProviderContainer& c) {
    return std::make_unique<AuthStorage>(c.read(secureStoreProvider));
}};
