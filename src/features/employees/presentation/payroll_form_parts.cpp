/*
 * Builds the shared pieces of a form: captioned inputs, a save button and a card to hold them. The
 * object names given here are set on the inner input and not on the LabelledField around it.
 */
#include "features/employees/presentation/payroll_form_parts.h"

#include "shared/widgets/busy_button.h"
#include "shared/widgets/card_parts.h"
#include "shared/widgets/controls.h"
#include "shared/widgets/labelled_field.h"
#include "shared/widgets/states/section_card.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace kavo::employees {

LabelledField* lineField(const QString& caption, const QString& objectName)
{
    QLineEdit* edit = makeLineEdit();
    edit->setObjectName(objectName);
    edit->setMinimumHeight(48);
    return new LabelledField(caption, edit);
}

LabelledField* choiceField(const QString& caption, const QString& objectName)
{
    auto* box = new QComboBox;
    box->setObjectName(objectName);
    box->setMinimumHeight(48);
    return new LabelledField(caption, box);
}

LabelledField* notesField(const QString& caption, const QString& objectName)
{
    auto* notes = new QPlainTextEdit;
    notes->setObjectName(objectName);
    notes->setTabChangesFocus(true);
    // The height follows the font: four lines plus 28 pixels for the rest. With a line spacing of
    // 20 that is 4 * 20 + 28 = 108.
    notes->setFixedHeight(4 * notes->fontMetrics().lineSpacing() + 28);
    return new LabelledField(caption, notes);
}

BusyButton* makeSaveButton(const QString& text)
{
    auto* save = new BusyButton(text, true, nullptr, 22);
    save->setObjectName(QStringLiteral("saveButton"));
    save->setMinimumHeight(48);
    return save;
}

QVBoxLayout* addFormCard(QVBoxLayout* pageColumn)
{
    auto* form = new QWidget;
    QVBoxLayout* column = makeCardColumn(form, 14);
    pageColumn->addWidget(new SectionCard(form));
    // The inner column is returned, not the card, so fields added by the caller land inside the
    // card.
    return column;
}

QString notesText(const LabelledField* field)
{
    // A field that wraps another kind of widget makes the cast null and reads as empty text.
    const auto* notes = qobject_cast<const QPlainTextEdit*>(field->field());
    return notes ? notes->toPlainText() : QString();
}

} // namespace kavo::employees
