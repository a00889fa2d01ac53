/*
 * Builds a column of caption, field and message line, and a separate error box for a whole form.
 * In both, the text that is set decides what is visible, but by different tests: the message line
 * goes by whether a value is present, the error box by whether its text is empty.
 */
#include "shared/widgets/labelled_field.h"

#include "shared/theme/app_theme.h"
#include "shared/widgets/controls.h"
#include "shared/widgets/field_icon.h"
#include "shared/widgets/floating_label.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace kavo;

LabelledField::LabelledField(const QString& caption, QWidget* field, QWidget* parent)
    : QWidget(parent), m_field(field)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    m_caption = makeLabel(caption, theme::TextRole::labelLarge, 700, theme::color(theme::colors::ink), this);
    m_message = makeLabel(QString(), theme::TextRole::bodySmall, 500, theme::color(theme::colors::fieldError), this);
    // A hidden widget takes no room in the layout, so the field has no gap under it until there is
    // a message.
    m_message->hide();
    addCaptionedField(column, m_caption, field);
    column->addWidget(m_message);
}

LabelledField* LabelledField::lineEdit(const QString& caption, kavo::IconKind icon, QWidget* parent)
{
    auto* field = makeLineEdit();
    addFieldIcon(field, icon, FieldIconSide::start, theme::color(theme::colors::muted));
    field->setMinimumHeight(48);
    return new LabelledField(caption, field, parent);
}

QLineEdit* LabelledField::lineEdit() const { return qobject_cast<QLineEdit*>(m_field); }

void LabelledField::setMessage(const std::optional<QString>& text)
{
    m_message->setText(text.value_or(QString()));
    // An empty string that is present still shows the line; only nullopt hides it.
    m_message->setVisible(text.has_value());
    // A screen reader hears the message with the field.
    m_field->setAccessibleDescription(text.value_or(QString()));
}

QLabel* kavo::makeErrorBox(QWidget* parent)
{
    auto* box = new QLabel(parent);
    // QLabel would otherwise guess the format and could render tags in a message as rich text.
    box->setTextFormat(Qt::PlainText);
    box->setWordWrap(true);
    box->setFont(theme::font(theme::TextRole::bodyMedium, 600));
    box->setStyleSheet(QStringLiteral("background: %1; color: %2; border-radius: 14px; padding: 12px 14px;")
                           .arg(theme::cssColor(theme::color(theme::colors::errorFill)),
                                theme::cssColor(theme::color(theme::colors::fieldError))));
    box->hide();
    return box;
}

void kavo::setErrorBoxText(QLabel* box, const QString& text)
{
    setLabelText(box, text); // a server's message may be of any length
    box->setVisible(!text.isEmpty());
}
