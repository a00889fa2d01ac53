#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <any>

class QWidget;

// What a screen may ask of navigation. Screens never create each other: they name a location.
class Navigator {
public:
    virtual ~Navigator() = default;

    // Replaces the whole stack by the declared stack of `location` (its parent routes below it).
    virtual void go(const QString& location, std::any extra = {}) = 0;

    // Puts the location's screen on top. The task completes when that screen closes, with the value
    // it closed with (an empty std::any for none, also when the stack was dropped). Callers that do
    // not wait simply drop the task.
    virtual QCoro::Task<std::any> push(const QString& location, std::any extra = {}) = 0;

    // Puts a plain page (not a route, e.g. the scanner) on top; the navigator takes ownership.
    virtual QCoro::Task<std::any> pushPage(QWidget* page) = 0;

    // Closes `page` with `result` when it is on the stack; a page already gone is ignored.
    virtual void close(QWidget* page, std::any result = {}) = 0;

    // The top screen's location, with its query.
    virtual QString currentLocation() const = 0;
};
