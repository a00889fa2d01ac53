#pragma once

#include "features/sales/presentation/invoice_lines.h"

#include <QColor>
#include <QString>

#include <vector>

class BusyButton;
class QLabel;
class QVBoxLayout;
class QWidget;
class SoftBadge;

// Pieces the sale and purchase entry forms draw alike.
namespace kavo::invoice {

// A field under its label; the label is the field's accessible name.
void addLabelledField(QVBoxLayout* column, const QString& label, QWidget* field);

// "ملخص السداد": the amount paid, the progress and what remains of the total.
QWidget* makePaymentCard(double total, const PaymentSummary& payment);

// "جاهزية الحفظ" with its subtitle and badges in a wrapping row, 10 apart.
QWidget* makeReadinessCard(const QString& subtitle, const std::vector<SoftBadge*>& badges);

// The tinted error box between the lines and the save button; hidden while the text is empty.
QLabel* makeErrorBox();
void showError(QLabel* box, const QString& text);

// The full-width save button: "حفظ التعديلات" when editing, else "حفظ الفاتورة".
BusyButton* makeSaveButton(bool editing);

} // namespace kavo::invoice
