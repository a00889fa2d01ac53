#pragma once

#include <QString>

class QLabel;
class QWidget;

// Views that every section of the settings screen shares.
namespace kavo::settings {

// The section's failure: danger-coloured text on a faint tint of it; hidden while empty.
QLabel* makeSettingsErrorBox(QWidget* parent = nullptr);
void setSettingsError(QLabel* box, const QString& text);

} // namespace kavo::settings
