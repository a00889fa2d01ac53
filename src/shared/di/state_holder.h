#pragma once

#include <QObject>

#include <concepts>

// Base of every watched state holder: changed() fires on every assignment that changes the state.
class StateNotifier : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
Q_SIGNALS:
    void changed();
};

template <class S>
class StateHolder : public StateNotifier {
public:
    explicit StateHolder(S initial, QObject* parent = nullptr) : StateNotifier(parent), m_state(std::move(initial)) {}
    const S& state() const { return m_state; }

protected:
    // An assignment equal to the current state announces nothing: a watcher would only draw the
    // same picture again.
    void setState(S next)
    {
        if constexpr (std::equality_comparable<S>) {
            if (next == m_state)
                return;
        }
        m_state = std::move(next);
        Q_EMIT changed();
    }

private:
    S m_state;
};
