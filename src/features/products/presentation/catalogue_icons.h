#pragma once

#include <QColor>
#include <QIcon>

// Glyphs of the product screens, in the outlined style of the shared icon set.
namespace kavo::products {

enum class CatalogueIcon { copy, print, qrCode, qrScanner, heartMonitor };

QIcon makeCatalogueIcon(CatalogueIcon kind, const QColor& color);

} // namespace kavo::products
