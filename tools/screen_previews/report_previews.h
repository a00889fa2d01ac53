#pragma once

#include "shared/di/provider_container.h"
#include "shared/navigation/page_context.h"

#include <QString>
#include <QStringList>

class QWidget;

// The reports and activity-log screens over sample answers (no server): "reports", "report-sales",
// "report-expenses", "logs".
QStringList reportPreviewNames();
QWidget* reportPreview(const QString& name, ProviderContainer& container, const PageContext& context);
