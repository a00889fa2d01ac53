/*
 * Combines a line edit, a popup of suggestions and an error line into one form field. Each edit by
 * the user runs the caller's onChanged, then rebuilds the popup's model from the matching options.
 * Picking a row leads to choose(), which fills in the text, closes the list and reports the
 * option's index. Validation is separate and runs only when validate() is called.
 */
#include "shared/widgets/suggesting_text_field.h"

#include "shared/theme/app_theme.h"
#include "shared/theme/icons.h"
#include "shared/widgets/controls.h"
#include "shared/widgets/field_icon.h"
#include "shared/widgets/floating_label.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCompleter>
#include <QLabel>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QVBoxLayout>

using namespace kavo;

std::vector<int> kavo::suggestionIndexes(const QStringList& displays, const QString& text)
{
    std::vector<int> out;
    const QString q = text.trimmed().toLower();
    // Stops at the eighth match and keeps the order of the options. For " Ca " both "Cairo" and
    // "Vacant" match, as the text may occur anywhere.
    for (qsizetype i = 0; i < displays.size() && out.size() < size_t(maxSuggestions); ++i)
        if (q.isEmpty() || displays[i].trimmed().toLower().contains(q))
            out.push_back(static_cast<int>(i));
    return out;
}

SuggestingTextField::SuggestingTextField(const QString& label, const QString& hint, QStringList displays,
                                         std::function<void(int)> onSelected,
                                         std::function<void(const QString&)> onChanged, Validator validator,
                                         QWidget* parent)
    : QWidget(parent), m_displays(std::move(displays)), m_onSelected(std::move(onSelected)),
      m_onChanged(std::move(onChanged)), m_validator(std::move(validator)), m_edit(new QLineEdit),
      m_completer(new QCompleter(this)), m_model(new QStandardItemModel(this))
{
    // The arguments have been moved into the members by now, so the body must read m_displays and
    // not displays.
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    QLabel* title = makeLabel(label, theme::TextRole::bodyMedium, 600, QColor::fromRgba(theme::colors::rowLabel));
    m_edit->setPlaceholderText(hint);
    alignToReadingStart(m_edit);
    // A pencil says "type freely"; an arrow says there is a list to pick from. Painted before the
    // caption is attached, so the caption's own handling of each paint runs too.
    addFieldIcon(m_edit, m_displays.isEmpty() ? IconKind::edit : IconKind::dropDown, FieldIconSide::end,
                 QColor::fromRgba(theme::colors::muted));
    floatLabel(title, m_edit);
    column->addWidget(m_edit);
    m_error = makeLabel(QString(), theme::TextRole::bodySmall, 600, QColor::fromRgba(theme::colors::danger));
    m_error->hide();
    column->addWidget(m_error);

    // The list is worked out here; the completer only shows it.
    m_completer->setModel(m_model);
    // Unfiltered mode shows the model's rows as they are; the completer's default prefix matching
    // would drop rows that match in the middle.
    m_completer->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    m_completer->setMaxVisibleItems(maxSuggestions);
    // Uses setWidget and not the line edit's setCompleter, so the edit does not insert the picked
    // text itself and choose() stays in charge.
    m_completer->setWidget(m_edit);
    m_completer->popup()->setAccessibleName(label);
    connect(m_completer, qOverload<const QModelIndex&>(&QCompleter::activated), this,
            [this](const QModelIndex& index) { choose(index.data(Qt::UserRole).toInt()); });
    // textEdited fires for the user's edits but not for setText, so filling the field by code
    // neither runs onChanged nor opens the list.
    connect(m_edit, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (m_onChanged)
            m_onChanged(text);
        updateSuggestions(text);
    });
}

void SuggestingTextField::updateSuggestions(const QString& text)
{
    m_model->clear();
    // Without focus or without options the list stays closed, and the model has already been
    // emptied.
    if (!m_edit->hasFocus() || m_displays.isEmpty()) {
        m_completer->popup()->hide();
        return;
    }
    for (int index : suggestionIndexes(m_displays, text)) {
        auto* item = new QStandardItem(m_displays[index]);
        // Rows are filtered, so a row number is not an option index: row 0 may stand for option 5.
        // The real index travels with the item.
        item->setData(index, Qt::UserRole);
        item->setEditable(false);
        m_model->appendRow(item);
    }
    if (m_model->rowCount() == 0) {
        m_completer->popup()->hide();
        return;
    }
    m_completer->complete();
}

void SuggestingTextField::choose(int index)
{
    if (index < 0 || index >= m_displays.size())
        return;
    // Set by code: the caller's onChanged does not run, the cursor goes to the end.
    m_edit->setText(m_displays[index]);
    m_edit->setCursorPosition(static_cast<int>(m_edit->text().size()));
    m_completer->popup()->hide();
    // The index came in by value, so clearing the model the picked row belonged to does not affect
    // it.
    m_model->clear();
    // Runs last, so the callback finds the new text in place and the list closed.
    if (m_onSelected)
        m_onSelected(index);
}

bool SuggestingTextField::validate()
{
    // A field without a validator passes. A pass also empties and hides any earlier message.
    const std::optional<QString> message = m_validator ? m_validator(m_edit->text()) : std::nullopt;
    m_error->setText(message.value_or(QString()));
    m_error->setVisible(message.has_value());
    return !message;
}

QStringList SuggestingTextField::offered() const
{
    QStringList out;
    // The model can still hold rows after the popup has closed, so visibility decides and not the
    // row count.
    if (!m_completer->popup()->isVisible())
        return out;
    for (int row = 0; row < m_model->rowCount(); ++row)
        out << m_model->item(row)->text();
    return out;
}
