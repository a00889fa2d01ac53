#pragma once

#include "shared/di/provider_container.h"
#include "shared/navigation/page_context.h"

#include <QString>
#include <QStringList>

class QWidget;

// The cash and expense screens over sample answers (no server): "cash-accounts",
// "cash-account-details", "cash-summary-only", "expenses", "expense-form", "expense-details", and
// the transfer dialog "cash-transfer-dialog".
QStringList financePreviewNames();
QWidget* financePreview(const QString& name, ProviderContainer& container, const PageContext& context);
