#pragma once

#include <QString>

#include <optional>

// The sign-in form's rules, without widgets.
namespace kavo::login {

// Trims the ends and turns Arabic-Indic digits (U+0660..U+0669) into ASCII digits; every other
// character, the extended Arabic-Indic digits included, stays as it is.
QString normalizeCode(const QString& text);

// Each answers the field's message, or nothing when the field is valid.
std::optional<QString> codeError(const QString& text);
std::optional<QString> usernameError(const QString& text);
std::optional<QString> passwordError(const QString& text);

// What sign-in sends: the normalised code, the trimmed user name and the password as typed.
struct Credentials {
    QString code;
    QString username;
    QString password;
};
Credentials credentialsFrom(const QString& code, const QString& username, const QString& password);

} // namespace kavo::login
