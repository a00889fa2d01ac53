/*
 * Holds the form's field rules, builds the request bodies, and runs the save as a sequence of
 * server calls. The page checks its fields with the message functions and passes a draft to
 * UserSave::run(). runSave() then records each finished step in the shared Progress, which is how
 * a later attempt knows what is left to send.
 */
#include "features/settings/presentation/managed_user_logic.h"

#include "features/settings/settings_repository.h"

#include <QCryptographicHash>

namespace kavo::users {

std::optional<QString> fullNameMessage(const QString& fullName)
{
    if (fullName.trimmed().isEmpty())
        return QStringLiteral("الاسم الكامل مطلوب");
    return std::nullopt;
}

// An empty password is judged by the mode alone; the length rule applies to anything typed. Five
// characters are refused and six pass, spaces included.
std::optional<QString> passwordMessage(const QString& password, bool editing)
{
    if (password.isEmpty())
        return editing ? std::nullopt : std::optional<QString>(QStringLiteral("كلمة المرور مطلوبة"));
    if (password.size() < 6)
        return QStringLiteral("يجب ألا تقل عن 6 أحرف");
    return std::nullopt;
}

// An empty password passes here, because passwordMessage() decides whether it may be empty.
std::optional<QString> confirmationMessage(const QString& password, const QString& confirmation)
{
    if (!password.isEmpty() && confirmation != password)
        return QStringLiteral("كلمتا المرور غير متطابقتين");
    return std::nullopt;
}

QStringList firstPermissions(const QList<PermissionGroupEntity>& groups)
{
    QStringList keys;
    for (const PermissionGroupEntity& group : groups) {
        for (const PermissionItemEntity& item : group.permissions) {
            // The limit is tested before each append and spans the groups: with groups of 2 and 4
            // items, the result is both keys of the first and one of the second.
            if (keys.size() == 3)
                return keys;
            keys << item.key;
        }
    }
    return keys;
}

QStringList distinctKeys(const QStringList& keys)
{
    QStringList out;
    for (const QString& key : keys)
        if (!out.contains(key))
            out << key;
    return out;
}

// Leaves the password out. runSave() also compares the dumped form of this body between attempts,
// so a field added here is covered by that comparison too.
Json updateBody(const UserDraft& draft)
{
    Json body = Json::object();
    body["username"] = json::fromText(draft.username.trimmed());
    body["full_name"] = json::fromText(draft.fullName.trimmed());
    body["role"] = json::fromText(draft.role);
    return body;
}

Json createBody(const UserDraft& draft)
{
    Json body = updateBody(draft);
    body["password"] = json::fromText(draft.password);
    return body;
}

QStringList permissionList(const UserDraft& draft)
{
    return draft.role == adminRole ? QStringList() : draft.selected;
}

namespace {

// Only compared, never kept in clear beside the form's own field.
QByteArray passwordDigest(const QString& password)
{
    return QCryptographicHash::hash(password.toUtf8(), QCryptographicHash::Sha256);
}

// The progress and the draft are taken by value so that they live in the coroutine's frame across
// the awaits. The repository is a reference and has to outlive the run.
QCoro::Task<void> runSave(std::shared_ptr<UserSave::Progress> progress, SettingsRepository& repository, UserDraft draft)
{
    if (progress->editId) {
        const std::int64_t id = *progress->editId;
        co_await repository.updateUser(id, updateBody(draft));
        co_await repository.updatePermissions(id, permissionList(draft));
        // A blank password means no change, so the reset request is skipped.
        if (!draft.password.trimmed().isEmpty())
            co_await repository.resetUserPassword(id, draft.password, draft.confirmation);
        co_return;
    }
    const QByteArray user = json::dump(updateBody(draft));
    const QByteArray password = passwordDigest(draft.password);
    if (!progress->createdId) {
        const ManagedUserEntity created = co_await repository.createUser(createBody(draft));
        // Stored before the permissions are sent: if that later call fails, the next attempt finds
        // the id and skips creation.
        progress->createdId = created.id;
        progress->heldUser = user;
        progress->heldPassword = password;
    } else {
        // Created by an earlier attempt: what was edited since goes to that user first.
        const std::int64_t id = *progress->createdId;
        // The held values move on after the matching call succeeds, so a failed call is repeated
        // next time. If just the full name changed since creation, the retry sends the update and
        // the permissions, but no password reset.
        if (user != progress->heldUser) {
            co_await repository.updateUser(id, updateBody(draft));
            progress->heldUser = user;
        }
        if (password != progress->heldPassword) {
            co_await repository.resetUserPassword(id, draft.password, draft.confirmation);
            progress->heldPassword = password;
        }
    }
    // Sent on every attempt, as Progress does not record which permissions the server holds.
    co_await repository.updatePermissions(*progress->createdId, permissionList(draft));
}

} // namespace

UserSave::UserSave(std::optional<std::int64_t> editId) : m_progress(std::make_shared<Progress>())
{
    m_progress->editId = editId;
}

QCoro::Task<void> UserSave::run(SettingsRepository& repository, UserDraft draft)
{
    // Not a coroutine itself: it passes on a copy of the shared pointer, so the running task does
    // not refer to this object.
    return runSave(m_progress, repository, std::move(draft));
}

std::optional<std::int64_t> UserSave::createdId() const { return m_progress->createdId; }

} // namespace kavo::users
