/*
 * Gives a test a container whose session controller is a TestSession, normally past its restore on
 * return, so that signIn() can set a user directly without asking a server.
 */
#include "support/session_fixture.h"

#include "support/test_services.h"

#include <QTest>

void TestSession::signIn(const QStringList& permissions, const QString& role)
{
    AppUser user;
    user.id = 7;
    user.username = QStringLiteral("tester");
    user.fullName = QStringLiteral("مستخدم الاختبار");
    user.role = role;
    user.permissions = permissions;
    set(AuthState{SessionStatus::authenticated, user, QStringLiteral("token"), std::nullopt});
}

TestSession& wireTestSession(ProviderContainer& container)
{
    wireTestServices(container, QStringLiteral("http://127.0.0.1:9/mobile-api/index.php"), std::chrono::milliseconds(500));
    // The override has to be in place before the read below, which fetches the controller; the
    // cast to TestSession relies on it.
    container.overrideWith(authControllerProvider, [](ProviderContainer& c) -> std::unique_ptr<AuthController> {
        return std::make_unique<TestSession>(c);
    });
    auto& session = static_cast<TestSession&>(container.read(authControllerProvider));
    // With no stored token the restore ends at once, signed out; after that it never runs again.
    if (!QTest::qWaitFor([&] { return session.state().status != SessionStatus::initializing; }, 5000))
        qWarning("the test session did not finish its restore");
    return session;
}
