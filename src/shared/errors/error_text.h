#pragma once

#include <QString>

#include <exception>
#include <stdexcept>

// Every error of the program carries its user-facing text in what() as UTF-8, so the text form of
// any failure is the same call for ApiException, read errors and storage errors.
namespace kavo {

class UserFacingError : public std::runtime_error {
public:
    explicit UserFacingError(const QString& message) : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

// A failure always has a text: a server that refuses with an empty message must still read as a
// failure to callers that tell success by an empty text, and must show the user something.
inline QString errorText(const std::exception& e)
{
    const QString text = [&] {
        if (auto* u = dynamic_cast<const UserFacingError*>(&e))
            return u->message();
        return QString::fromUtf8(e.what());
    }();
    return text.trimmed().isEmpty() ? QStringLiteral("حدث خطأ غير متوقع.") : text;
}

inline QString errorText(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return errorText(e);
    } catch (...) {
        return QStringLiteral("حدث خطأ غير متوقع.");
    }
}

} // namespace kavo
