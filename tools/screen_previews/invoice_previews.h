#pragma once

#include "shared/di/provider_container.h"
#include "shared/navigation/page_context.h"

#include <QString>
#include <QStringList>

class QWidget;

// The sales and purchases screens over sample records (no server): "sales", "purchases",
// "sale-details", "purchase-details", "invoice-print".
QStringList invoicePreviewNames();
QWidget* invoicePreview(const QString& name, ProviderContainer& container, const PageContext& context);
