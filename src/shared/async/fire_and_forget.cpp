/*
 * Logs a background task's failure as a warning, rethrowing the stored exception because its text
 * is reachable only by catching it.
 */
#include "shared/async/fire_and_forget.h"

#include <QDebug>

#include <stdexcept>

namespace kavo {

void reportUnhandled(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        qWarning("background task failed: %s", e.what());
    } catch (...) {
        qWarning("background task failed");
    }
}

} // namespace kavo
