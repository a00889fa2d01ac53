#pragma once

#include "shared/async/fire_and_forget.h"
#include "shared/errors/error_text.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

// A screen's one pending load. Only the newest load's answer is kept (a generation counter), and
// nothing is kept or run once the owning screen is gone. Hold it as a member of `context`.
template <class T>
class PendingLoad {
public:
    enum class Status { none, running, failed, done };

    PendingLoad() = default;
    PendingLoad(const PendingLoad&) = delete;
    PendingLoad& operator=(const PendingLoad&) = delete;

    // Starts `task` as the newest load; when it settles while `context` lives and no newer load was
    // started, its value or error text is kept and `settled` runs (usually the screen's render()).
    void start(QObject* context, QCoro::Task<T> task, std::function<void()> settled)
    {
        const quint64 generation = ++m_generation;
        m_status = Status::running;
        m_error.clear();
        run(this, QPointer<QObject>(context), generation, std::move(task), std::move(settled));
    }

    // A load that fails at once, e.g. for a user without the screen's right.
    void fail(const QString& message)
    {
        ++m_generation;
        m_status = Status::failed;
        m_error = message;
    }

    Status status() const { return m_status; }
    bool isRunning() const { return m_status == Status::running; }
    bool hasFailed() const { return m_status == Status::failed; }
    bool isDone() const { return m_status == Status::done; }
    // The last value that arrived; kept while a newer load runs.
    const std::optional<T>& value() const { return m_value; }
    const QString& error() const { return m_error; }

private:
    static QCoro::Task<void> run(PendingLoad* self, QPointer<QObject> context, quint64 generation, QCoro::Task<T> task,
                                 std::function<void()> settled)
    {
        std::optional<T> value;
        QString error;
        try {
            value.emplace(co_await std::move(task));
        } catch (...) {
            error = kavo::errorText(std::current_exception());
        }
        // The screen may have closed, or a newer load started, while this one ran.
        if (!context || self->m_generation != generation)
            co_return;
        if (value) {
            self->m_value = std::move(value);
            self->m_status = Status::done;
        } else {
            self->m_status = Status::failed;
            self->m_error = error;
        }
        if (!settled)
            co_return;
        try {
            settled();
        } catch (...) {
            kavo::reportUnhandled(std::current_exception());
        }
    }

    quint64 m_generation = 0;
    Status m_status = Status::none;
    std::optional<T> m_value;
    QString m_error;
};
