/*
 * Checks the sign-in form's rules without a window: cleaning up the company code, judging the
 * three fields, and building the credentials to send. Codes may be typed in Arabic-Indic digits
 * and are turned into ASCII ones. Code and user name lose their outer blanks, while the password
 * is left untouched.
 */
#include "features/auth/presentation/login_form.h"

#include <QTest>

using namespace kavo::login;
using namespace Qt::StringLiterals;

class TestLoginForm : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void normalizesCode_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        QTest::newRow("ascii") << u"123"_s << u"123"_s;
        // U+0660, U+0665 and U+0669 are the Arabic-Indic digits 0, 5 and 9, hence "059"; the
        // leading zero stays because the code is text, not a number.
        QTest::newRow("arabic-indic") << u"\u0660\u0665\u0669"_s << u"059"_s;
        QTest::newRow("ends trimmed") << u"  12 "_s << u"12"_s;
        QTest::newRow("inner space kept") << u"1 2"_s << u"1 2"_s;
        // U+06F3 belongs to the extended Arabic-Indic digits, a separate block that is not
        // converted.
        QTest::newRow("extended digit kept") << u"12\u06F3"_s << u"12\u06F3"_s;
        QTest::newRow("letters kept") << u"a\u0661b"_s << u"a1b"_s;
        QTest::newRow("empty") << QString() << QString();
    }
    void normalizesCode()
    {
        QFETCH(QString, input);
        QFETCH(QString, expected);
        QCOMPARE(normalizeCode(input), expected);
    }

    void validatesCode_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("message"); // empty: valid
        const QString required = u"الكود مطلوب"_s;
        const QString threeDigits = u"الكود يجب أن يكون 3 أرقام"_s;
        QTest::newRow("valid") << u"007"_s << QString();
        QTest::newRow("arabic-indic valid") << u"\u0661\u0662\u0663"_s << QString();
        // Validation works on the cleaned code: " 123 " is five characters long but counts as
        // three digits.
        QTest::newRow("spaces around valid") << u" 123 "_s << QString();
        QTest::newRow("empty") << QString() << required;
        QTest::newRow("spaces only") << u"   "_s << required;
        // Three characters long, yet refused: the length is not enough, each character must be a
        // digit.
        QTest::newRow("inner space") << u"1 2"_s << threeDigits;
        QTest::newRow("letter") << u"12a"_s << threeDigits;
        QTest::newRow("extended digit") << u"12\u06F3"_s << threeDigits;
        QTest::newRow("two digits") << u"12"_s << threeDigits;
        QTest::newRow("four digits") << u"1234"_s << threeDigits;
        // Unicode calls this a digit too, so a check built on QChar::isDigit() alone would let it
        // through.
        QTest::newRow("other script digit") << u"12\u0967"_s << threeDigits; // Devanagari one
    }
    void validatesCode()
    {
        QFETCH(QString, input);
        QFETCH(QString, message);
        // No error is turned into an empty string, so the valid rows can leave the message column
        // empty.
        QCOMPARE(codeError(input).value_or(QString()), message);
    }

    void validatesNameAndPassword_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::newRow("text") << u"admin"_s << true;
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("spaces only") << u"  \t "_s << false;
        QTest::newRow("spaces around") << u" a "_s << true;
    }
    void validatesNameAndPassword()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        // Compares whole optionals, so valid text must give no error at all, not merely an empty
        // message.
        QCOMPARE(usernameError(text), valid ? std::nullopt : std::optional<QString>(u"اسم المستخدم مطلوب"_s));
        QCOMPARE(passwordError(text), valid ? std::nullopt : std::optional<QString>(u"كلمة المرور مطلوبة"_s));
    }

    void buildsCredentials()
    {
        // The code is trimmed and converted in one go: a blank followed by U+0661, U+0662, U+0663
        // becomes "123".
        const Credentials c = credentialsFrom(u" \u0661\u0662\u0663"_s, u"  admin "_s, u" pass word "_s);
        QCOMPARE(c.code, u"123"_s);
        QCOMPARE(c.username, u"admin"_s);
        QCOMPARE(c.password, u" pass word "_s); // sent exactly as typed
    }
};

QTEST_GUILESS_MAIN(TestLoginForm)
#include "tst_login_form.moc"
