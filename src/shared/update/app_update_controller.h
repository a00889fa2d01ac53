#pragma once

#include "shared/di/provider_container.h"
#include "shared/di/state_holder.h"
#include "shared/update/app_update_repository.h"
#include "shared/update/app_update_state.h"
#include "shared/update/first_paint_gate.h"

#include <QCoro/QCoroTask>

// Holds the outcome of the release check. One check is scheduled right after creation (after the
// window's first paint when the gate is given and closed); only a `required` state holds the client
// on the forced-update screen.
class AppUpdateController : public StateHolder<AppUpdateState> {
public:
    explicit AppUpdateController(AppUpdateRepository& repository, FirstPaintGate* gate = nullptr,
                                 QObject* parent = nullptr);

    // Runs the check; without `force` only the first call of the process does anything. Never throws:
    // every outcome ends in ready, required or failed. Overlapping checks each set the state when
    // they end, so the one that ends last decides.
    QCoro::Task<void> checkNow(bool force = false);

private:
    AppUpdateRepository& m_repository;
    bool m_ranOnce = false;
};

inline const Provider<AppUpdateController> appUpdateControllerProvider{"appUpdateController", [](ProviderContainer& c) {
    return std::make_unique<AppUpdateController>(c.read(appUpdateRepositoryProvider), &c.read(firstPaintGateProvider));
}};
