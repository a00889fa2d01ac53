// Sign-in and session restore through the real client and its screens, against the stand-in server.

#include "e2e/e2e_client.h"
#include "e2e/e2e_helpers.h"

#include "features/auth/presentation/login_page.h"
#include "standin_server.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace Qt::StringLiterals;
using kavo::standin::StandinServer;

namespace {

constexpr int kWaitMs = 15000;
// The sign-in form takes three-digit codes only.
const QString companyCode = u"100"_s;


int countRequests(const StandinServer& server, const QString& method, const QString& route)
{
    const QString path = u"/mobile-api/index.php"_s + route;
    int n = 0;
    for (const auto& r : server.requests())
        n += r.method == method && r.path == path ? 1 : 0;
    return n;
}

} // namespace

class TestE2eSession : public QObject {
    Q_OBJECT

private:
    // Waits for the sign-in screen, types the three fields and presses the button.
    void submitSignIn(E2eClient& client, const QString& code, const QString& username, const QString& password)
    {
        QTRY_VERIFY_WITH_TIMEOUT(client.page<LoginPage>() != nullptr, kWaitMs);
        QCOMPARE(client.location(), u"/login"_s);
        // The page fills the remembered code and user name right after it is built.
        E2eClient::settle();
        LoginPage* page = client.page<LoginPage>();
        QVERIFY(page);
        page->codeField()->clear();
        page->usernameField()->clear();
        typeInto(page->codeField(), code);
        typeInto(page->usernameField(), username);
        typeInto(page->passwordField(), password);
        QTest::mouseClick(page->signInButton(), Qt::LeftButton);
    }

    void signInAsAdmin(E2eClient& client)
    {
        submitSignIn(client, companyCode, u"admin"_s, u"admin123"_s);
        if (QTest::currentTestFailed())
            return;
        QTRY_COMPARE_WITH_TIMEOUT(client.location(), u"/dashboard"_s, kWaitMs);
        waitUntilQuiet(client);
    }

    // The session's own follow-up work (reference-data refresh and the first replay) has ended,
    // so a restart does not cut it off half-way.
    void waitUntilQuiet(E2eClient& client)
    {
        QTRY_VERIFY_WITH_TIMEOUT(client.sync().state().lastSyncAt.has_value() && !client.sync().state().syncing, kWaitMs);
    }

private Q_SLOTS:
    void signInReachesDashboard_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("username");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("error");

        QTest::newRow("demo administrator") << companyCode << u"admin"_s << u"admin123"_s << QString();
        // Arabic-Indic digits become ASCII ones; the user name is sent trimmed.
        QTest::newRow("arabic-indic code") << u"١٠٠"_s << u" admin "_s << u"admin123"_s << QString();
        QTest::newRow("wrong password") << companyCode << u"admin"_s << u"admin999"_s
                                        << u"بيانات الدخول غير صحيحة، تحقق من كود الشركة واسم المستخدم وكلمة المرور."_s;
    }

    void signInReachesDashboard()
    {
        QFETCH(QString, code);
        QFETCH(QString, username);
        QFETCH(QString, password);
        QFETCH(QString, error);

        StandinServer server(e2e::demoLogins());
        QVERIFY(server.listen(0));
        E2eClient client(server.baseUrl());
        client.start();

        submitSignIn(client, code, username, password);
        if (QTest::currentTestFailed())
            return;

        if (!error.isEmpty()) {
            // A refused sign-in comes back to a fresh sign-in screen that shows the server's message.
            QTRY_VERIFY_WITH_TIMEOUT(client.status() == SessionStatus::unauthenticated && client.page<LoginPage>(), kWaitMs);
            QTRY_VERIFY_WITH_TIMEOUT(client.page<LoginPage>()->errorBox()->isVisible(), kWaitMs);
            QCOMPARE(client.page<LoginPage>()->errorBox()->text(), error);
            QCOMPARE(client.location(), u"/login"_s);
            QVERIFY(!client.secrets.values.contains(u"auth_token"_s));
            QVERIFY(!client.secrets.values.contains(u"auth_user_snapshot"_s));
            return;
        }

        QTRY_COMPARE_WITH_TIMEOUT(client.location(), u"/dashboard"_s, kWaitMs);
        QCOMPARE(client.status(), SessionStatus::authenticated);
        QVERIFY(client.auth().state().user.has_value());
        QCOMPARE(client.auth().state().user->username, u"admin"_s);
        QCOMPARE(client.auth().state().user->role, u"admin"_s);

        // What the server received: the normalised code, the trimmed name and the device name.
        const auto login = std::find_if(server.requests().cbegin(), server.requests().cend(), [](const auto& r) {
            return r.method == u"POST" && r.path.endsWith(u"/auth/login");
        });
        QVERIFY(login != server.requests().cend());
        QCOMPARE(login->status, 200);
        QCOMPARE(QString::fromStdString(login->body.value("code", std::string())), companyCode);
        QCOMPARE(QString::fromStdString(login->body.value("username", std::string())), u"admin"_s);
        QCOMPARE(QString::fromStdString(login->body.value("device_name", std::string())), u"Zentrel KAVO"_s);
        QCOMPARE(login->appPlatform, u"windows"_s);

        // The session and the remembered login are in the secure store, ready for the next start.
        QVERIFY(!client.secrets.values.value(u"auth_token"_s).isEmpty());
        QVERIFY(client.secrets.values.value(u"auth_user_snapshot"_s).contains(u"admin"_s));
        QCOMPARE(client.secrets.values.value(u"login_code"_s), companyCode);
        QCOMPARE(client.secrets.values.value(u"login_username"_s), u"admin"_s);
        waitUntilQuiet(client);
    }

    // A restart is a new process over the same secure store and documents folder.
    void restartRestoresSession_data()
    {
        QTest::addColumn<QString>("server");
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<int>("meAnswers");

        // GET /auth/me confirms the stored token; no typing.
        QTest::newRow("server answers") << u"up"_s << true << 1;
        // No connection: the stored user snapshot gives the session.
        QTest::newRow("server down") << u"down"_s << true << 0;
        // The server no longer knows the token: the stored session is deleted, the remembered login kept.
        QTest::newRow("token revoked") << u"revoked"_s << false << 1;
    }

    void restartRestoresSession()
    {
        QFETCH(QString, server);
        QFETCH(bool, signedIn);
        QFETCH(int, meAnswers);

        StandinServer standin(e2e::demoLogins());
        QVERIFY(standin.listen(0));
        E2eClient client(standin.baseUrl());
        client.start();
        signInAsAdmin(client);
        if (QTest::currentTestFailed())
            return;
        const QString token = client.secrets.values.value(u"auth_token"_s);
        QVERIFY(!token.isEmpty());

        if (server == u"down")
            standin.close();
        else if (server == u"revoked")
            standin.reset();
        standin.clearRequests();

        client.restart();
        if (signedIn) {
            QTRY_COMPARE_WITH_TIMEOUT(client.location(), u"/dashboard"_s, kWaitMs);
            QCOMPARE(client.status(), SessionStatus::authenticated);
            QVERIFY(client.auth().state().user.has_value());
            QCOMPARE(client.auth().state().user->username, u"admin"_s);
            QCOMPARE(client.secrets.values.value(u"auth_token"_s), token);
            QVERIFY(client.secrets.values.contains(u"auth_user_snapshot"_s));
            waitUntilQuiet(client);
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(client.page<LoginPage>() != nullptr, kWaitMs);
            QCOMPARE(client.status(), SessionStatus::unauthenticated);
            QVERIFY(!client.secrets.values.contains(u"auth_token"_s));
            QVERIFY(!client.secrets.values.contains(u"auth_user_snapshot"_s));
            // The fresh sign-in screen offers the remembered code and user name.
            QTRY_COMPARE_WITH_TIMEOUT(client.page<LoginPage>()->codeField()->text(), companyCode, kWaitMs);
            QCOMPARE(client.page<LoginPage>()->usernameField()->text(), u"admin"_s);
            QVERIFY(client.page<LoginPage>()->passwordField()->text().isEmpty());
        }

        QCOMPARE(countRequests(standin, u"GET"_s, u"/auth/me"_s), meAnswers);
        QCOMPARE(countRequests(standin, u"POST"_s, u"/auth/login"_s), 0);
        if (meAnswers > 0) {
            const auto me = std::find_if(standin.requests().cbegin(), standin.requests().cend(),
                                         [](const auto& r) { return r.path.endsWith(u"/auth/me"); });
            QVERIFY(me->hasToken);
            QCOMPARE(me->status, signedIn ? 200 : 401);
        }
    }
};

QTEST_MAIN(TestE2eSession)
#include "tst_e2e_session.moc"
