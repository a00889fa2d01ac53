#pragma once

#include "shared/errors/error_text.h"

#include <QString>

#include <optional>

// The one error type of the data layer. Its text form is its message.
class ApiException : public kavo::UserFacingError {
public:
    ApiException(const QString& message, std::optional<int> statusCode, bool isNetworkError, bool isRouteMissing)
        : UserFacingError(message), m_statusCode(statusCode), m_isNetworkError(isNetworkError),
          m_isRouteMissing(isRouteMissing)
    {
    }

    std::optional<int> statusCode() const { return m_statusCode; }
    // No usable answer came: drives every offline fallback and every offline queue.
    bool isNetworkError() const { return m_isNetworkError; }
    // The server answered 404 with its own route-not-found message (an older server).
    bool isRouteMissing() const { return m_isRouteMissing; }

private:
    std::optional<int> m_statusCode;
    bool m_isNetworkError;
    bool m_isRouteMissing;
};
