#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>

// Glyphs of the sign-in, forced-update, account and sync screens, in the same outlined style as the
// shared icon set.
namespace kavo {

enum class ScreenIcon {
    wallet, truck, badge, forum, settings, history, analytics, logout, download, systemUpdate, refresh,
    pin, person, lock, openInNew, trash, forward,
};

QIcon makeScreenIcon(ScreenIcon kind, const QColor& color);
// A pixmap of `side` logical pixels at the screen's scale.
QPixmap screenIconPixmap(ScreenIcon kind, const QColor& color, int side, qreal devicePixelRatio = 2.0);

} // namespace kavo
