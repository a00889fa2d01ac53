#pragma once

#include "shared/models/app_user.h"

#include <QString>

#include <optional>

enum class SessionStatus { initializing, unauthenticated, submitting, authenticated };

// The one session of the client; replaced whole on every change.
struct AuthState {
    SessionStatus status = SessionStatus::initializing;
    std::optional<AppUser> user;
    std::optional<QString> token;
    std::optional<QString> errorMessage;
    friend bool operator==(const AuthState&, const AuthState&) = default;

    static AuthState initial() { return AuthState{}; }
    static AuthState signedOut() { return AuthState{SessionStatus::unauthenticated, {}, {}, {}}; }

    // Replaces the given fields, keeps the user, always drops the error message.
    AuthState copyWith(std::optional<SessionStatus> newStatus = {}, std::optional<QString> newToken = {}) const
    {
        return AuthState{newStatus.value_or(status), user, newToken ? newToken : token, std::nullopt};
    }

    bool isAuthenticated() const { return status == SessionStatus::authenticated; }
};
