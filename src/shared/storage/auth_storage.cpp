/*
 * Keeps the token, user snapshot and login hints in the secure store, with copies in memory that
 * are served first. Saves and clears change the memory copy before they wait for the store. The
 * token and the user each have a generation counter, raised by such a change, so a slower read can
 * tell that its result is out of date.
 */
#include "shared/storage/auth_storage.h"

#include "platform/secure_store.h"

namespace {
QString key(const char* k) { return QString::fromLatin1(k); }
} // namespace

QCoro::Task<std::optional<QString>> AuthStorage::readToken()
{
    // Values are returned as copies: QCoro moves from a member named in co_return.
    if (m_token && !m_token->isEmpty())
        co_return std::optional<QString>(m_token);
    const quint64 generation = m_tokenGeneration;
    std::optional<QString> stored = co_await m_store.read(key(tokenKey));
    // A save or clear made while the store was read is newer than what was read.
    if (generation == m_tokenGeneration)
        m_token = stored;
    // Returns the member, not `stored`: if a read starts at generation 3 and clear() makes it 4,
    // the old text is dropped and the caller gets no token.
    co_return std::optional<QString>(m_token);
}

QCoro::Task<void> AuthStorage::saveToken(QString token)
{
    ++m_tokenGeneration;
    m_token = token;
    co_await m_store.write(key(tokenKey), token);
}

QCoro::Task<std::optional<AppUser>> AuthStorage::readUser()
{
    if (m_user)
        co_return std::optional<AppUser>(m_user);
    const quint64 generation = m_userGeneration;
    const std::optional<QString> raw = co_await m_store.read(key(userKey));
    // A save or clear came first, so its outcome is returned, which is no user after a clear.
    if (generation != m_userGeneration)
        co_return std::optional<AppUser>(m_user);
    if (!raw || raw->isEmpty())
        co_return std::nullopt;
    const std::optional<Json> parsed = kavo::json::parse(raw->toUtf8());
    if (!parsed || !parsed->is_object())
        co_return std::nullopt;
    try {
        m_user = AppUser::fromJson(*parsed);
    } catch (const std::exception&) {
        // Unreadable data counts as no snapshot and is not cached, so the next call reads the
        // store again.
        co_return std::nullopt;
    }
    co_return std::optional<AppUser>(m_user);
}

QCoro::Task<void> AuthStorage::saveUser(AppUser user)
{
    ++m_userGeneration;
    m_user = user;
    co_await m_store.write(key(userKey), QString::fromUtf8(kavo::json::dump(user.toJson())));
}

QCoro::Task<LoginHints> AuthStorage::readLoginHints()
{
    // Each hint is cached by itself; one the store lacks is looked up again on the next call.
    if (!m_loginCode)
        m_loginCode = co_await m_store.read(key(loginCodeKey));
    if (!m_loginUsername)
        m_loginUsername = co_await m_store.read(key(loginUsernameKey));
    co_return LoginHints{m_loginCode, m_loginUsername};
}

QCoro::Task<void> AuthStorage::saveLoginHints(QString code, QString username)
{
    m_loginCode = code;
    m_loginUsername = username;
    co_await m_store.write(key(loginCodeKey), code);
    co_await m_store.write(key(loginUsernameKey), username);
}

QCoro::Task<void> AuthStorage::clear()
{
    // Raised before the first wait, so a read already in progress cannot bring the forgotten
    // session back into memory.
    ++m_tokenGeneration;
    ++m_userGeneration;
    m_token.reset();
    m_user.reset();
    co_await m_store.remove(key(tokenKey));
    co_await m_store.remove(key(userKey));
}
