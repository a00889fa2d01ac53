#pragma once

#include "shared/models/json_read.h"

#include <QString>
#include <QStringList>

#include <cstdint>

// The signed-in user, as the session keeps it and as the user snapshot stores it.
struct AppUser {
    std::int64_t id = 0;
    QString username;
    QString fullName;
    QString role;
    QStringList permissions;
    friend bool operator==(const AppUser&, const AppUser&) = default;

    static AppUser fromJson(const Json& json);
    // The snapshot form: exactly the keys id, username, full_name, role, permissions, in that order.
    Json toJson() const;
};

// A user as the administration calls list it.
struct ManagedUserEntity {
    std::int64_t id = 0;
    QString username;
    QString fullName;
    QString role;
    QString createdAt;
    QStringList permissions;

    static ManagedUserEntity fromJson(const Json& json);
};
