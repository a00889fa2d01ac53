#pragma once

#include <QCoreApplication>
#include <QMetaObject>

#include <any>
#include <coroutine>
#include <memory>

namespace kavo::nav {

// The result of a pushed screen, completed once when the screen closes or is dropped. The waiting
// coroutine resumes after the current event, never inside the router's own bookkeeping.
struct PendingResult {
    bool done = false;
    std::any value;
    std::coroutine_handle<> waiter;

    void complete(std::any result)
    {
        if (done)
            return;
        done = true;
        value = std::move(result);
        if (!waiter)
            return;
        auto handle = std::exchange(waiter, {});
        if (QCoreApplication* app = QCoreApplication::instance())
            QMetaObject::invokeMethod(app, [handle] { handle.resume(); }, Qt::QueuedConnection);
        else
            handle.resume();
    }
};

struct PendingResultAwaiter {
    std::shared_ptr<PendingResult> state;
    bool await_ready() const noexcept { return state->done; }
    void await_suspend(std::coroutine_handle<> handle) noexcept { state->waiter = handle; }
    std::any await_resume() { return std::move(state->value); }
};

} // namespace kavo::nav
