#pragma once

#include "features/invoices/presentation/invoice_lines.h"

#include <QColor>
#include <QString>

#include <vector>

class BusyButton;
class ProgressInsightCard;
class QLabel;
class QVBoxLayout;
class QWidget;
class SoftBadge;

// Pieces the sale and purchase entry forms draw alike.
namespace kavo::invoice {

// A field with its caption, which names it: floating inside a one-line field, above any other.
void addLabelledField(QVBoxLayout* column, const QString& label, QWidget* field);

// "ملخص السداد": the amount paid, the progress and what remains of the total. Made once;
// showPayment changes it in place as the figures follow typing.
ProgressInsightCard* makePaymentCard(double total, const PaymentSummary& payment);
void showPayment(ProgressInsightCard* card, double total, const PaymentSummary& payment);

// "جاهزية الحفظ" with its subtitle and four badges in a wrapping row, 10 apart. Made once;
// showReadiness changes the badges in place.
QWidget* makeReadinessCard(const QString& subtitle, const std::vector<ReadinessBadge>& badges);
void showReadiness(QWidget* card, const std::vector<ReadinessBadge>& badges);

// The tinted error box between the lines and the save button; hidden while the text is empty.
QLabel* makeErrorBox();
void showError(QLabel* box, const QString& text);

// The full-width save button: "حفظ التعديلات" when editing, else "حفظ الفاتورة".
BusyButton* makeSaveButton(bool editing);

} // namespace kavo::invoice
