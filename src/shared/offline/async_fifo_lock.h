#pragma once

#include <QObject>

#include <coroutine>
#include <cstdint>
#include <deque>
#include <utility>

// A lock for coroutines on one event loop: holders take turns strictly in the order they asked.
// `co_await lock.lock()` yields a Guard; the guard's destruction (also while an exception unwinds)
// hands the lock to the next waiter, which resumes from the event loop rather than inside the
// releasing call, so a long queue never deepens the stack.
class AsyncFifoLock {
public:
    class Guard {
    public:
        Guard() = default;
        explicit Guard(AsyncFifoLock* lock) : m_lock(lock) {}
        Guard(Guard&& other) noexcept : m_lock(std::exchange(other.m_lock, nullptr)) {}
        Guard& operator=(Guard&& other) noexcept
        {
            if (this != &other) {
                release();
                m_lock = std::exchange(other.m_lock, nullptr);
            }
            return *this;
        }
        Guard(const Guard&) = delete;
        Guard& operator=(const Guard&) = delete;
        ~Guard() { release(); }

        void release()
        {
            if (AsyncFifoLock* lock = std::exchange(m_lock, nullptr))
                lock->unlock();
        }

    private:
        AsyncFifoLock* m_lock = nullptr;
    };

    class Awaiter {
    public:
        explicit Awaiter(AsyncFifoLock* lock) : m_lock(lock) {}
        bool await_ready() const noexcept
        {
            if (m_lock->m_held)
                return false;
            m_lock->m_held = true;
            return true;
        }
        void await_suspend(std::coroutine_handle<> waiter) { m_lock->m_waiters.push_back(waiter); }
        Guard await_resume() const noexcept { return Guard(m_lock); }

    private:
        AsyncFifoLock* m_lock;
    };

    AsyncFifoLock() = default;
    AsyncFifoLock(const AsyncFifoLock&) = delete;
    AsyncFifoLock& operator=(const AsyncFifoLock&) = delete;

    Awaiter lock()
    {
        ++m_asked;
        return Awaiter(this);
    }
    bool isHeld() const { return m_held; }
    // How many turns have been asked for: the next lock() call's turn has this number, and turns
    // are served in number order.
    std::uint64_t turnsAsked() const { return m_asked; }
    std::size_t waiting() const { return m_waiters.size(); }

private:
    void unlock()
    {
        if (m_waiters.empty()) {
            m_held = false;
            return;
        }
        // The lock stays held: ownership passes straight to the oldest waiter.
        std::coroutine_handle<> next = m_waiters.front();
        m_waiters.pop_front();
        QMetaObject::invokeMethod(&m_context, [next] { next.resume(); }, Qt::QueuedConnection);
    }

    bool m_held = false;
    std::uint64_t m_asked = 0;
    std::deque<std::coroutine_handle<>> m_waiters;
    // Pending hand-overs are dropped with the lock instead of resuming into a dead object.
    QObject m_context;
};
