#pragma once

#include "shared/di/provider_container.h"
#include "shared/navigation/page_context.h"

#include <QString>
#include <QStringList>

class QWidget;

// The sale and purchase entry forms over sample records (no server), each editing an invoice of
// three lines: "sale-form", "purchase-form".
QStringList invoiceFormPreviewNames();
QWidget* invoiceFormPreview(const QString& name, ProviderContainer& container, const PageContext& context);
