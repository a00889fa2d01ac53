#pragma once

#include "shared/models/catalogue_records.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// What the serial-numbers screen derives from one serial and from a code dialog's answer. Free of
// widgets.
namespace kavo::products {

// "مباع" in red only for the status "sold" exactly; anything else reads as available.
QString serialStatusLabel(const QString& status);
QColor serialStatusColor(const QString& status);

// The warehouse and "أضيف " + the date, joined by " • ", or "بدون بيانات إضافية".
QString serialDetailLine(const ProductSerialEntity& serial);
// The invoice and the sale date, empty for a serial without sale data.
QStringList serialSaleBadges(const ProductSerialEntity& serial);

struct SerialStatusFilter {
    QString label;
    QString value; // sent as `status`
    QRgb color;
};
// "الكل", "متاح", "مباع", in this order.
const QList<SerialStatusFilter>& serialStatusFilters();

// The code to send for a new serial: the trimmed answer, nothing when cancelled or blank.
std::optional<QString> codeToCreate(const std::optional<QString>& answer);
// The same for an edit, and nothing when it equals the stored code.
std::optional<QString> codeToUpdate(const std::optional<QString>& answer, const QString& current);

QString deleteQuestion(const QString& code);

} // namespace kavo::products
