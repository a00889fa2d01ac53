#pragma once

#include "shared/di/provider_container.h"
#include "shared/navigation/page_context.h"

#include <QString>
#include <QStringList>

class QWidget;

// The client and supplier screens over sample records (no server): "clients", "client-form",
// "client-details", "suppliers", "supplier-form", "supplier-details".
QStringList partyPreviewNames();
QWidget* partyPreview(const QString& name, ProviderContainer& container, const PageContext& context);
