#pragma once

class QBoxLayout;
class QLabel;
class QLineEdit;
class QWidget;

namespace kavo {

// The field's label floats: it rests inside the empty field in the place of its text, and moves
// above the text, smaller, while the field has focus or holds text. The label stays the field's
// buddy and accessible name; the field's hint shows only while the label floats.
void floatLabel(QLabel* label, QLineEdit* field);

// Adds a captioned field to a column: a line field floats its caption inside it, any other field
// (a drop-down, a text area) keeps the caption above it. Either way the caption names the field.
void addCaptionedField(QBoxLayout* column, QLabel* caption, QWidget* field);

} // namespace kavo
