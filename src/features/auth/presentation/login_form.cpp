/*
 * Checks and cleans the sign-in input as plain functions on strings, keeping no state between
 * calls. codeError() and credentialsFrom() both pass the code through normalizeCode(), so the code
 * that was checked is the code that is sent.
 */
#include "features/auth/presentation/login_form.h"

#include <algorithm>

namespace kavo::login {

QString normalizeCode(const QString& text)
{
    QString out = text.trimmed();
    // The digit keeps its distance from zero: U+0663 lies 3 after U+0660 and becomes u'3'.
    for (QChar& c : out) {
        const char16_t u = c.unicode();
        if (u >= 0x0660 && u <= 0x0669)
            c = QChar(char16_t(u'0' + (u - 0x0660)));
    }
    return out;
}

std::optional<QString> codeError(const QString& text)
{
    const QString code = normalizeCode(text);
    if (code.isEmpty())
        return QStringLiteral("الكود مطلوب");
    // Exactly three ASCII digits; QChar::isDigit would also take other scripts' digits.
    const bool threeDigits = code.size() == 3
        && std::all_of(code.begin(), code.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    if (!threeDigits)
        return QStringLiteral("الكود يجب أن يكون 3 أرقام");
    return std::nullopt;
}

std::optional<QString> usernameError(const QString& text)
{
    if (text.trimmed().isEmpty())
        return QStringLiteral("اسم المستخدم مطلوب");
    return std::nullopt;
}

std::optional<QString> passwordError(const QString& text)
{
    if (text.trimmed().isEmpty())
        return QStringLiteral("كلمة المرور مطلوبة");
    return std::nullopt;
}

Credentials credentialsFrom(const QString& code, const QString& username, const QString& password)
{
    // passwordError() trims for its blank test alone; spaces around a password are kept here as
    // part of it.
    return Credentials{normalizeCode(code), username.trimmed(), password};
}

} // namespace kavo::login
