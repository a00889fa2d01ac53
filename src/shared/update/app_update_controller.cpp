#include "shared/update/app_update_controller.h"

#include "shared/async/fire_and_forget.h"
#include "shared/errors/error_text.h"
#include "shared/network/api_exception.h"

#include <QPointer>

namespace {

AppUpdateState settledState(const AppUpdateState& current, const std::optional<AppUpdateInfo>& info,
                            std::exception_ptr error)
{
    if (!error) {
        if (info && info->hasRelease && info->updateRequired)
            return AppUpdateState{AppUpdateStatus::required, info, std::nullopt};
        // An answer without a record (a 404 included) is an answer: a record that required a
        // release before must not keep the gate closed.
        if (!info)
            return AppUpdateState{AppUpdateStatus::ready, std::nullopt, std::nullopt};
        return current.copyWith(AppUpdateStatus::ready, info);
    }
    try {
        std::rethrow_exception(error);
    } catch (const ApiException& e) {
        // Without a connection the client must still start.
        if (e.isNetworkError())
            return current.copyWith(AppUpdateStatus::ready);
        return current.copyWith(AppUpdateStatus::failed, std::nullopt, kavo::errorText(e));
    } catch (...) {
        return current.copyWith(AppUpdateStatus::failed, std::nullopt, kavo::errorText(std::current_exception()));
    }
}

} // namespace

AppUpdateController::AppUpdateController(AppUpdateRepository& repository, FirstPaintGate* gate, QObject* parent)
    : StateHolder<AppUpdateState>(AppUpdateState{}, parent), m_repository(repository)
{
    auto start = [this] { kavo::fireAndForget(checkNow()); };
    if (gate)
        gate->whenOpen(this, start);
    else
        kavo::scheduleAfterCurrentEvent(this, start);
}

QCoro::Task<void> AppUpdateController::checkNow(bool force)
{
    if (m_ranOnce && !force)
        co_return;
    m_ranOnce = true;
    setState(state().copyWith(AppUpdateStatus::checking));

    // Every failure is caught here and turned into a final state, so no check can end without
    // leaving `checking`.
    QPointer<AppUpdateController> self(this);
    std::optional<AppUpdateInfo> info;
    std::exception_ptr error;
    try {
        info = co_await m_repository.fetch();
    } catch (...) {
        error = std::current_exception();
    }
    if (!self)
        co_return;
    setState(settledState(state(), info, std::move(error)));
}
