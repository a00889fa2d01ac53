#pragma once

class QLabel;
class QLineEdit;

namespace kavo {

// The field's label floats: it rests inside the empty field in the place of its text, and moves
// above the text, smaller, while the field has focus or holds text. The label stays the field's
// buddy and accessible name; the field's hint shows only while the label floats.
void floatLabel(QLabel* label, QLineEdit* field);

} // namespace kavo
