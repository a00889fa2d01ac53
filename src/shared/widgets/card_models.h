#pragma once

#include "shared/theme/icons.h"

#include <QColor>
#include <QString>

// What a screen's logic decides for the parts of its cards, free of widgets.
namespace kavo {

// A badge: its words and its colour.
struct Badge {
    QString text;
    QRgb color = 0;
    bool operator==(const Badge&) const = default;
};

// A link to another screen: its title and line, its icon and colour, where it goes and an
// optional badge (empty for none).
struct QuickLink {
    QString title;
    QString subtitle;
    IconKind icon = IconKind::info;
    QRgb color = 0;
    QString route;
    QString badge;
    bool operator==(const QuickLink&) const = default;
};

} // namespace kavo
