#pragma once

#include <QCoro/QCoroTask>

#include <functional>

class ProviderContainer;
class QWidget;

namespace kavo {

// The refresh of a list that shows queued operations: a synchronisation run (its failure as a
// snack bar over `page`), then `reload`. One at a time: `syncing` is the page's own flag, set while
// a run is under way, and `button` stays disabled meanwhile. Once `page` is gone nothing is touched.
QCoro::Task<void> syncThenReload(ProviderContainer& container, QWidget* page, bool& syncing, QWidget* button,
                                 std::function<void()> reload);

} // namespace kavo
