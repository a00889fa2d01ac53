#pragma once

#include "shared/theme/icons.h"

#include <QWidget>

#include <optional>

class QLabel;
class QLineEdit;

// A caption and a field, and the field's own message under it (hidden while there is none). The
// caption is the field's buddy and accessible name, so screen readers announce it. A line field's
// caption floats (floatLabel); any other field has it above.
class LabelledField : public QWidget {
    Q_OBJECT
public:
    // Takes `field` as a child.
    LabelledField(const QString& caption, QWidget* field, QWidget* parent = nullptr);
    // A single-line field with `icon` at its reading start.
    static LabelledField* lineEdit(const QString& caption, kavo::IconKind icon, QWidget* parent = nullptr);

    QWidget* field() const { return m_field; }
    // The field as a line edit, or null when it is another kind of field.
    QLineEdit* lineEdit() const;
    QLabel* caption() const { return m_caption; }
    QLabel* message() const { return m_message; }
    // Shows `text` under the field; none hides the line.
    void setMessage(const std::optional<QString>& text);

private:
    QWidget* m_field;
    QLabel* m_caption;
    QLabel* m_message;
};

namespace kavo {
// The tinted box that shows a form's failure above its save button; hidden while empty.
QLabel* makeErrorBox(QWidget* parent = nullptr);
void setErrorBoxText(QLabel* box, const QString& text);
} // namespace kavo
