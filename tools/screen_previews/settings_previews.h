#pragma once

#include "shared/di/provider_container.h"
#include "shared/navigation/page_context.h"

#include <QString>
#include <QStringList>

class QWidget;

// The settings screen and the managed-user form over sample answers (no server): "settings",
// "settings-narrow", "settings-user-new", "settings-user-edit".
QStringList settingsPreviewNames();
QWidget* settingsPreview(const QString& name, ProviderContainer& container, const PageContext& context);
