#pragma once

#include <QCoro/QCoroTask>

#include <exception>
#include <memory>
#include <optional>

// The forms start their requests together and wait for all of them; the load fails with the first
// failure that occurred in time, whichever request it came from.
namespace kavo::invoice {

using FirstFailure = std::shared_ptr<std::exception_ptr>;

inline FirstFailure makeFirstFailure() { return std::make_shared<std::exception_ptr>(); }

// Runs `task` (already started), keeping its value, or recording its failure when it is the first.
template <class T>
QCoro::Task<std::optional<T>> settle(QCoro::Task<T> task, FirstFailure first)
{
    std::optional<T> value;
    try {
        value.emplace(co_await std::move(task));
    } catch (...) {
        if (!*first)
            *first = std::current_exception();
    }
    co_return value;
}

} // namespace kavo::invoice
