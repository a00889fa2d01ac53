#pragma once

#include "shared/di/provider_container.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <utility>
#include <vector>

// Holds back start-up work that the first screen does not need (the session restore, the release
// check, the synchronisation controller's start-up) until the window has painted once. It is open unless the root view closes it; once closed it opens on the
// first paint, or by itself after `longestWaitMs` when no paint comes (a window started minimised),
// so held work is delayed, never lost.
class FirstPaintGate : public QObject {
public:
    static constexpr int longestWaitMs = 1000;

    FirstPaintGate()
    {
        m_fallback.setSingleShot(true);
        m_fallback.setInterval(longestWaitMs);
        connect(&m_fallback, &QTimer::timeout, this, &FirstPaintGate::open);
    }

    void close()
    {
        if (!m_open)
            return;
        m_open = false;
        m_fallback.start();
    }

    void open()
    {
        if (m_open)
            return;
        m_open = true;
        m_fallback.stop();
        // Posted below the priority of drawing requests: a screen that the paint's own events are
        // still building (the sign-in screen after the splash) is drawn before the held work runs.
        for (auto& [context, job] : std::exchange(m_waiting, {})) {
            if (context)
                QCoreApplication::postEvent(this, new HeldJob(context, std::move(job)), Qt::LowEventPriority - 1);
        }
    }

    bool isOpen() const { return m_open; }

    // Runs `job` right after the current event once the gate is open, while `context` lives.
    void whenOpen(QObject* context, std::function<void()> job)
    {
        if (m_open)
            QTimer::singleShot(0, context, std::move(job));
        else
            m_waiting.emplace_back(context, std::move(job));
    }

protected:
    bool event(QEvent* event) override
    {
        if (event->type() != HeldJob::eventType())
            return QObject::event(event);
        auto* held = static_cast<HeldJob*>(event);
        if (held->context)
            held->job();
        return true;
    }

private:
    struct HeldJob : QEvent {
        HeldJob(QPointer<QObject> context, std::function<void()> job)
            : QEvent(eventType()), context(std::move(context)), job(std::move(job))
        {
        }
        static QEvent::Type eventType()
        {
            static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
            return type;
        }
        QPointer<QObject> context;
        std::function<void()> job;
    };

    bool m_open = true;
    std::vector<std::pair<QPointer<QObject>, std::function<void()>>> m_waiting;
    QTimer m_fallback;
};

inline const Provider<FirstPaintGate> firstPaintGateProvider{"firstPaintGate", [](ProviderContainer&) {
    return std::make_unique<FirstPaintGate>();
}};
