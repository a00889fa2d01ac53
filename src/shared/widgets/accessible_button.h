#pragma once

#include <QPushButton>

namespace kavo {

// How a checkable button of the kit speaks to accessibility tools. Qt's own interface answers a
// checkable button's action with toggle(), which flips the check mark without the click that the
// screens act on: a screen reader's user would mark a chip or a navigation entry and get nothing.
enum class AccessibleChoice {
    // A chip or filter: its action is a click (checking and acting), its check state reported.
    toggle,
    // One entry of a set where only the current one is marked (the bottom navigation): a tab whose
    // action chooses it, reported as selected while it is the current entry.
    tab,
    // One of a set of chips where exactly one is chosen (a filter): a radio button whose action
    // chooses it, reported as checked while it is the chosen one.
    radio,
};

// Gives `button` that behaviour; its own check state (or, for a tab, its "kavoSelected" property) is
// what accessibility tools see. Call it before the button's text or name is set: setting them
// already makes accessibility tools ask for the button's interface.
void makeAccessibleChoice(QAbstractButton* button, AccessibleChoice choice);

// Makes `holder` (the widget around such a set) a named group to accessibility tools, so a screen
// reader says which set its choices belong to. Call it before anything else names the holder.
void makeAccessibleGroup(QWidget* holder, const QString& name);

// A push button of a class of its own: accessibility tools ask for its interface by that class
// before they reach Qt's push button, so the one given above is used.
class ChoicePushButton : public QPushButton {
    Q_OBJECT
public:
    using QPushButton::QPushButton;
};

} // namespace kavo
