#pragma once

// Which glyph a card or a button shows, for assertions.
//
//   QCOMPARE(tileIcon(introCard), kavo::IconKind::truck);
//   QVERIFY(drawsGlyph(button->icon(), kavo::IconKind::print, Qt::white));

#include "shared/theme/icons.h"
#include "shared/widgets/icon_tile.h"

#include <QIcon>
#include <QImage>
#include <QWidget>

// The glyph of the first icon tile inside `card` (an intro or insight card); a kind no glyph has
// when there is none.
inline kavo::IconKind tileIcon(const QWidget* card)
{
    const auto* tile = card ? card->findChild<IconTile*>() : nullptr;
    return tile ? tile->kind() : kavo::IconKind(-1);
}

// True when `icon` paints the same pixels as the kit's glyph `kind` in `color`.
inline bool drawsGlyph(const QIcon& icon, kavo::IconKind kind, const QColor& color)
{
    const QSize side(24, 24);
    return !icon.isNull()
           && icon.pixmap(side, 1.0).toImage().convertToFormat(QImage::Format_ARGB32)
                  == kavo::makeIcon(kind, color).pixmap(side, 1.0).toImage().convertToFormat(QImage::Format_ARGB32);
}
