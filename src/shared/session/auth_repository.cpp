/*
 * Sends the session requests through ApiClient and turns the answers into LoginResult and AppUser,
 * keeping no session state itself.
 */
#include "shared/session/auth_repository.h"

using namespace kavo::json;

QCoro::Task<LoginResult> AuthRepository::login(QString code, QString username, QString password)
{
    Json body = Json::object();
    body["code"] = code.toStdString();
    body["username"] = username.toStdString();
    body["password"] = password.toStdString();
    body["device_name"] = "Zentrel KAVO";
    // Kept in a named local because `object` is bound by reference and read twice below.
    const Json data = co_await m_api.postData(QStringLiteral("/auth/login"), std::move(body));
    const Json& object = requireObject(data, "login");
    LoginResult result;
    result.token = readText(object, "token");
    result.user = AppUser::fromJson(readObject(object, "user"));
    co_return result;
}

QCoro::Task<AppUser> AuthRepository::me()
{
    const Json data = co_await m_api.getData(QStringLiteral("/auth/me"));
    co_return AppUser::fromJson(requireObject(data, "user"));
}

QCoro::Task<void> AuthRepository::logout()
{
    // The answer is ignored, but a failed call still throws to the caller.
    co_await m_api.postData(QStringLiteral("/auth/logout"), Json::object());
}
