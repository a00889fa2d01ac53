#pragma once

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QTimer>

#include <exception>
#include <functional>

// QCoro swallows the exception of a task nobody awaits; background work goes through here so a
// failure is at least reported, and never escapes into the event loop.
namespace kavo {

using ErrorHandler = std::function<void(std::exception_ptr)>;

void reportUnhandled(std::exception_ptr error);

inline void fireAndForget(QCoro::Task<void> task, ErrorHandler onError = {})
{
    [](QCoro::Task<void> t, ErrorHandler handler) -> QCoro::Task<void> {
        try {
            co_await std::move(t);
        } catch (...) {
            if (handler)
                handler(std::current_exception());
            else
                reportUnhandled(std::current_exception());
        }
    }(std::move(task), std::move(onError));
}

// Runs a job right after the current event, while `context` still lives.
template <class Fn>
void scheduleAfterCurrentEvent(QObject* context, Fn fn)
{
    QTimer::singleShot(0, context, std::move(fn));
}

} // namespace kavo
