#pragma once

#include <QObject>

// Base of every watched state holder: changed() fires on every assignment, equal or not.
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
    void setState(S next)
    {
        m_state = std::move(next);
        Q_EMIT changed();
    }

private:
    S m_state;
};
