/*
 * Runs one synchronisation and then the page's reload, which follows even a failed run. The page
 * can be destroyed during the wait, so guarded pointers taken beforehand decide what may still be
 * touched.
 */
#include "features/sync/presentation/sync_then_reload.h"

#include "shared/errors/error_text.h"
#include "shared/sync/sync_controller.h"
#include "shared/widgets/snack_bar.h"

#include <QPointer>
#include <QWidget>

namespace kavo {

QCoro::Task<void> syncThenReload(ProviderContainer& container, QWidget* page, bool& syncing, QWidget* button,
                                 std::function<void()> reload)
{
    if (syncing)
        co_return;
    QPointer<QWidget> self(page);
    QPointer<QWidget> waiting(button);
    syncing = true;
    if (waiting)
        waiting->setEnabled(false);
    QString failure;
    try {
        co_await container.read(syncControllerProvider).syncNow();
    } catch (...) {
        // Kept until after the check below, as the page may be gone by now.
        failure = errorText(std::current_exception());
    }
    if (!self)
        co_return; // `syncing` went with the page
    syncing = false;
    if (!failure.isEmpty())
        showSnackBar(self, failure);
    reload();
}

} // namespace kavo
