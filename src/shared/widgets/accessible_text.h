#pragma once

#include <QString>

class QAbstractButton;
class QWidget;

// What a screen reader says about a card and the buttons repeated on every card.
namespace kavo {

// Gives `card` an accessible description made of what it shows: its labels and badges in reading
// order, joined by "، ", leaving out the parts its name already says and what is hidden. Call it
// once the card is filled.
void describeByContent(QWidget* card);

// Names a button repeated on every card of a list after its record, keeping its visible text:
// "تعديل" on invoice #12 is read "تعديل — فاتورة #12".
void nameForRecord(QAbstractButton* button, const QString& record);

} // namespace kavo
