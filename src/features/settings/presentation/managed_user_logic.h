#pragma once

#include "shared/models/app_user.h"
#include "shared/models/json_read.h"
#include "shared/models/settings_records.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <optional>

class SettingsRepository;

// The managed-user form's rules and its save, free of widgets.
namespace kavo::users {

inline const QString salesRole = QStringLiteral("sales");
inline const QString adminRole = QStringLiteral("admin");

// Field rules; none when the field passes. Passwords are counted as typed, never trimmed. The user
// name takes the sign-in screen's rule (login::usernameError).
std::optional<QString> fullNameMessage(const QString& fullName);
std::optional<QString> passwordMessage(const QString& password, bool editing);
std::optional<QString> confirmationMessage(const QString& password, const QString& confirmation);

// A new user starts with the first three permissions across the groups, in their order.
QStringList firstPermissions(const QList<PermissionGroupEntity>& groups);
// Each key once, in first-seen order.
QStringList distinctKeys(const QStringList& keys);

// What the form holds when its button is pressed.
struct UserDraft {
    QString username;
    QString fullName;
    QString role = salesRole;
    QString password;
    QString confirmation;
    QStringList selected;
};

Json createBody(const UserDraft& draft);
Json updateBody(const UserDraft& draft);
// An administrator holds every right: the list is empty for that role.
QStringList permissionList(const UserDraft& draft);

// The save of one form: create (or update) the user, then its permissions, then, when editing with
// a password typed, its password; the first failure is thrown. A user created by an earlier attempt
// is remembered, so a retry never creates the user twice: it sends what the form holds now, as an
// update of the created user when its names or role changed since (and a password reset when the
// password did), then the permissions. A run completes only once the server holds all of it.
class UserSave {
public:
    explicit UserSave(std::optional<std::int64_t> editId);

    // The run keeps what it needs alive by itself: its owner may go while it waits.
    QCoro::Task<void> run(SettingsRepository& repository, UserDraft draft);
    std::optional<std::int64_t> createdId() const;

    struct Progress {
        std::optional<std::int64_t> editId;
        std::optional<std::int64_t> createdId;
        // What the server holds of the created user: its update body and a digest of its password.
        QByteArray heldUser;
        QByteArray heldPassword;
    };

private:
    std::shared_ptr<Progress> m_progress;
};

} // namespace kavo::users
