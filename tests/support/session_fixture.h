#pragma once

// A container whose session can be set by the test, for screen tests:
//
//   ProviderContainer container;
//   TestSession& session = wireTestSession(container);   // restored (signed out) already
//   session.signIn({"sales.view"});                       // or session.set(anyState)

#include "features/auth/auth_controller.h"
#include "shared/di/provider_container.h"

#include <QStringList>

class TestSession : public AuthController {
public:
    using AuthController::AuthController;
    void set(AuthState state) { setState(std::move(state)); }
    // A signed-in user with these permission keys (role "admin" passes every check).
    void signIn(const QStringList& permissions, const QString& role = QStringLiteral("user"));
};

// Wires in-memory services aimed at an address nobody answers, and a session that has finished its
// restore (nobody signed in).
TestSession& wireTestSession(ProviderContainer& container);
