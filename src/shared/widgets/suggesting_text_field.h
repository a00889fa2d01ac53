#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QCompleter;
class QLabel;
class QLineEdit;
class QStandardItemModel;

namespace kavo {
inline constexpr int maxSuggestions = 8;
// Indexes of the options to offer for `text`: the first 8 whose display text, trimmed and in lower
// case, contains the trimmed lower-case text (the first 8 of all when that is empty).
std::vector<int> suggestionIndexes(const QStringList& displays, const QString& text);
} // namespace kavo

// A validated text field that offers matching options as the user types. Typing is free: any
// text stays and is judged by the caller's validator when the form validates. Use the typed
// makeSuggestingTextField() below.
class SuggestingTextField : public QWidget {
    Q_OBJECT
public:
    using Validator = std::function<std::optional<QString>(const QString&)>;

    SuggestingTextField(const QString& label, const QString& hint, QStringList displays,
                        std::function<void(int index)> onSelected, std::function<void(const QString&)> onChanged,
                        Validator validator, QWidget* parent = nullptr);

    // The caller's text holder: read and set the text through it (setting it runs no onChanged).
    QLineEdit* lineEdit() const { return m_edit; }
    // Runs the validator, shows its message under the field and answers whether it passed.
    bool validate();
    // The display texts of the suggestions currently offered (none while the panel is closed).
    QStringList offered() const;
    bool hasOptions() const { return !m_displays.isEmpty(); }

private:
    void updateSuggestions(const QString& text);
    void choose(int index);

    QStringList m_displays;
    std::function<void(int)> m_onSelected;
    std::function<void(const QString&)> m_onChanged;
    Validator m_validator;
    QLineEdit* m_edit;
    QLabel* m_error;
    QCompleter* m_completer;
    QStandardItemModel* m_model;
};

// The typed form: options of any type, shown through `display`.
template <class T>
SuggestingTextField* makeSuggestingTextField(const QString& label, const QString& hint, std::vector<T> options,
                                             std::function<QString(const T&)> display,
                                             std::function<void(const T&)> onSelected,
                                             std::function<void(const QString&)> onChanged,
                                             SuggestingTextField::Validator validator, QWidget* parent = nullptr)
{
    QStringList displays;
    for (const T& option : options)
        displays << display(option);
    auto chosen = [options = std::move(options), onSelected = std::move(onSelected)](int index) {
        if (onSelected && index >= 0 && static_cast<size_t>(index) < options.size())
            onSelected(options[static_cast<size_t>(index)]);
    };
    return new SuggestingTextField(label, hint, displays, chosen, std::move(onChanged), std::move(validator), parent);
}
