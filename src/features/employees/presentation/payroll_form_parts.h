#pragma once

#include <QString>

class BusyButton;
class LabelledField;
class QComboBox;
class QPlainTextEdit;
class QVBoxLayout;
class QWidget;

// The pieces the three employee forms are made of, so their fields look and read alike.
namespace kavo::employees {

// A captioned one-line field named `objectName`.
LabelledField* lineField(const QString& caption, const QString& objectName);
// A captioned choice list named `objectName`.
LabelledField* choiceField(const QString& caption, const QString& objectName);
// A captioned field of four lines that Tab leaves.
LabelledField* notesField(const QString& caption, const QString& objectName);
// The save button across the form's width.
BusyButton* makeSaveButton(const QString& text);
// A form's column inside a card: the page puts its fields into it.
QVBoxLayout* addFormCard(QVBoxLayout* pageColumn);

QString notesText(const LabelledField* field);

} // namespace kavo::employees
