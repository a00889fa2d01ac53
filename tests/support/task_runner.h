#pragma once

// Runs a QCoro task to its end inside a test, with a time limit, keeping its value or its exception
// (QCoro::waitFor would hang on an exception).
//
//   auto out = runTask(api.getData(u"/auth/me"_s));
//   QVERIFY(out.finished);
//   const ApiException* e = out.errorAs<ApiException>();
//   const AppUser user = must(api.me());   // the value, or the task's own error rethrown

#include <QCoro/QCoroTask>
#include <QTest>

#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <variant>

template <class T>
struct TaskOutcome {
    bool finished = false;
    std::optional<std::conditional_t<std::is_void_v<T>, std::monostate, T>> value;
    std::exception_ptr error;

    bool succeeded() const { return finished && !error; }
    // The exception as E, or nullptr when it is absent or of another type. Valid while the outcome lives.
    template <class E>
    const E* errorAs() const
    {
        if (!error)
            return nullptr;
        try {
            std::rethrow_exception(error);
        } catch (const E& e) {
            return &e;
        } catch (...) {
        }
        return nullptr;
    }
};

template <class T>
std::shared_ptr<TaskOutcome<T>> startTask(QCoro::Task<T> task)
{
    auto out = std::make_shared<TaskOutcome<T>>();
    [](QCoro::Task<T> t, std::shared_ptr<TaskOutcome<T>> o) -> QCoro::Task<void> {
        try {
            if constexpr (std::is_void_v<T>) {
                co_await std::move(t);
                o->value.emplace();
            } else {
                o->value.emplace(co_await std::move(t));
            }
        } catch (...) {
            o->error = std::current_exception();
        }
        o->finished = true;
    }(std::move(task), out);
    return out;
}

template <class T>
bool waitForTask(const std::shared_ptr<TaskOutcome<T>>& out, int timeoutMs = 15000)
{
    return out->finished || QTest::qWaitFor([&] { return out->finished; }, timeoutMs);
}

template <class T>
TaskOutcome<T> runTask(QCoro::Task<T> task, int timeoutMs = 15000)
{
    auto out = startTask(std::move(task));
    waitForTask(out, timeoutMs);
    return *out;
}

// Runs a task to its end and hands back its value; its error is rethrown, and a task that does not
// end within the time limit throws instead of hanging the test.
template <class T>
T must(QCoro::Task<T> task, int timeoutMs = 15000)
{
    auto out = runTask(std::move(task), timeoutMs);
    if (!out.finished)
        throw std::runtime_error("task did not finish");
    if (out.error)
        std::rethrow_exception(out.error);
    if constexpr (!std::is_void_v<T>)
        return std::move(*out.value);
}
