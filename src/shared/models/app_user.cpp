/*
 * Reads user objects out of JSON and writes the session user back to it. Both readers insist on an
 * object, then let missing keys keep an empty default, so a broken id or permissions value throws
 * while an absent one passes.
 */
#include "shared/models/app_user.h"

using namespace kavo::json;

AppUser AppUser::fromJson(const Json& json)
{
    requireObject(json, "user");
    AppUser u;
    u.id = readInt(json, "id");
    u.username = readText(json, "username");
    u.fullName = readText(json, "full_name");
    u.role = readText(json, "role");
    u.permissions = readTextList(json, "permissions");
    return u;
}

Json AppUser::toJson() const
{
    Json permissionsJson = Json::array();
    for (const QString& p : permissions)
        permissionsJson.push_back(p.toStdString());
    Json j = Json::object();
    // fromJson reads these same five keys back, so a key renamed on one side loses its value when
    // the snapshot is read.
    j["id"] = id;
    j["username"] = username.toStdString();
    j["full_name"] = fullName.toStdString();
    j["role"] = role.toStdString();
    j["permissions"] = std::move(permissionsJson);
    return j;
}

ManagedUserEntity ManagedUserEntity::fromJson(const Json& json)
{
    requireObject(json, "user");
    ManagedUserEntity u;
    u.id = readInt(json, "id");
    u.username = readText(json, "username");
    u.fullName = readText(json, "full_name");
    u.role = readText(json, "role");
    u.createdAt = readText(json, "created_at");
    u.permissions = readTextList(json, "permissions");
    return u;
}
