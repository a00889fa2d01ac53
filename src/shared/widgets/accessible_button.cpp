/*
 * Lets accessibility tools see marked buttons as tabs, radio buttons or check boxes, and marked
 * holders as groups. The two public functions only store dynamic properties on the widget and
 * install one factory. When Qt asks for a widget's interface, the factory reads those properties
 * and builds the matching object, which from then on answers from the button's live state.
 */
#include "shared/widgets/accessible_button.h"

#include <QAbstractButton>
#include <QAccessibleWidget>

namespace {

const char* const choiceProperty = "kavoAccessibleChoice";
const char* const groupProperty = "kavoAccessibleGroup";

QAccessible::Role choiceRole(kavo::AccessibleChoice choice)
{
    switch (choice) {
    case kavo::AccessibleChoice::tab:
        return QAccessible::PageTab;
    case kavo::AccessibleChoice::radio:
        return QAccessible::RadioButton;
    case kavo::AccessibleChoice::toggle:
        break;
    }
    return QAccessible::CheckBox;
}

class ChoiceButtonAccessible : public QAccessibleWidget {
public:
    ChoiceButtonAccessible(QAbstractButton* button, kavo::AccessibleChoice choice)
        : QAccessibleWidget(button, choiceRole(choice)),
          m_choice(choice)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        QString value = QAccessibleWidget::text(t);
        // An accessible name set on the widget wins; the button's label is only the fallback,
        // without the "&" that marks its shortcut letter.
        if (t == QAccessible::Name && value.isEmpty())
            value = button()->text().remove(QLatin1Char('&'));
        return value;
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        if (m_choice == kavo::AccessibleChoice::tab) {
            // A tab reports selection instead of a check mark, read from a property on the button;
            // while that is unset it reads as not selected.
            s.selectable = true;
            s.selected = button()->property("kavoSelected").toBool();
        } else {
            s.checkable = true;
            s.checked = button()->isChecked();
        }
        s.pressed = button()->isDown();
        return s;
    }

    QStringList actionNames() const override
    {
        QStringList names;
        if (button()->isEnabled())
            names << (m_choice == kavo::AccessibleChoice::tab ? pressAction() : toggleAction());
        return names + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& action) override
    {
        if (!button()->isEnabled())
            return;
        // A click, as a mouse or the keyboard gives it: the screen's handler runs.
        if (action == pressAction() || action == toggleAction())
            button()->click();
        else
            QAccessibleWidget::doAction(action);
    }

    QStringList keyBindingsForAction(const QString& action) const override
    {
        if (action == pressAction() || action == toggleAction())
            return {QStringLiteral("Space")};
        return QAccessibleWidget::keyBindingsForAction(action);
    }

private:
    // The cast holds because the constructor accepts nothing but a QAbstractButton.
    QAbstractButton* button() const { return static_cast<QAbstractButton*>(widget()); }
    kavo::AccessibleChoice m_choice;
};

QAccessibleInterface* choiceFactory(const QString&, QObject* object)
{
    // The factory is asked about objects throughout the application, so it must return null for
    // those without a mark; Qt then tries its other factories.
    if (object && object->isWidgetType() && object->property(groupProperty).toBool())
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Grouping);
    auto* button = qobject_cast<QAbstractButton*>(object);
    if (!button)
        return nullptr;
    // Validity is tested rather than the number, because a stored 0 is a valid choice while an
    // unset property is not.
    const QVariant choice = button->property(choiceProperty);
    if (!choice.isValid())
        return nullptr;
    return new ChoiceButtonAccessible(button, static_cast<kavo::AccessibleChoice>(choice.toInt()));
}

} // namespace

namespace kavo {
namespace {

void installChoiceFactory()
{
    // A static local is initialised once per process, so repeated calls do not stack up factories.
    static const bool installed = [] {
        QAccessible::installFactory(&choiceFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace

void makeAccessibleGroup(QWidget* holder, const QString& name)
{
    installChoiceFactory();
    holder->setProperty(groupProperty, true);
    holder->setAccessibleName(name);
}

void makeAccessibleChoice(QAbstractButton* button, AccessibleChoice choice)
{
    installChoiceFactory();
    // Set before accessibility tools first ask for the button, so the factory sees it.
    button->setProperty(choiceProperty, static_cast<int>(choice));
}

} // namespace kavo
