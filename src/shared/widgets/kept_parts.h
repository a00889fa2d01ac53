#pragma once

#include <QList>
#include <QPointer>

class QWidget;

// Parts a screen shows inside content that it draws afresh (a search field with its typed text and
// focus, a form card): before that content goes, they are taken back into a hidden holder of the
// owner, so they outlive it and can be shown again in the next drawing.
class KeptParts {
public:
    explicit KeptParts(QWidget* owner);
    KeptParts(const KeptParts&) = delete;
    KeptParts& operator=(const KeptParts&) = delete;

    // Keeps `part` from now on and holds it until it is shown; returns it.
    template <class W>
    W* keep(W* part)
    {
        add(part);
        return part;
    }
    // Takes every kept part back from wherever it is shown; hidden there until shown again.
    void takeBack();
    // Where the parts wait while nothing shows them (the owner's hidden child).
    QWidget* holder() const { return m_holder; }

private:
    void add(QWidget* part);

    QWidget* m_holder;
    QList<QPointer<QWidget>> m_parts;
};
