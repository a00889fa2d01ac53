#pragma once

// Qt's accessibility layer switched on, as when a screen reader runs, for tests that check what a
// screen reader is told and reads.
//
//   AccessibilityProbe probe;                       // on, and every event recorded
//   kavo::showSnackBar(page, u"تم"_s);
//   QVERIFY(probe.saw(QAccessible::Alert, u"تم"_s));
//   const TreeReading r = readAccessibleTree(window); // every node read, as a screen reader does

#include <QAccessible>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

class QWidget;

class AccessibilityProbe {
public:
    struct Event {
        QAccessible::Event type;
        QPointer<QObject> object;
        QString name;        // the interface's name when the event came
        QAccessible::Role role;
    };

    AccessibilityProbe();
    ~AccessibilityProbe();
    AccessibilityProbe(const AccessibilityProbe&) = delete;
    AccessibilityProbe& operator=(const AccessibilityProbe&) = delete;

    QList<Event> events() const { return m_events; }
    void clear() { m_events.clear(); }
    // True when an event of `type` came for an interface named `name`.
    bool saw(QAccessible::Event type, const QString& name) const;
    int count(QAccessible::Event type) const;

private:
    static void record(QAccessibleEvent* event);
    static AccessibilityProbe* s_current;
    QAccessible::UpdateHandler m_previous = nullptr;
    QList<Event> m_events;
};

// What one reading of the tree met.
struct TreeReading {
    int nodes = 0;
    // Nodes a keyboard can reach (focusable, shown) that have no name: "role at path".
    QStringList namelessFocusable;
    // Buttons of any kind (push, check, radio, tab) with no name.
    QStringList namelessButtons;
    // Every node's id, as a bridge hands them out to its clients, with the object it stood for.
    QList<QPair<QAccessible::Id, QPointer<QObject>>> ids;
};

// Reads every node under `root` as a screen reader does: name, description, value, help, role,
// state, place, children, actions with their key bindings, text and table contents.
TreeReading readAccessibleTree(QWidget* root, int maxNodes = 50000);

// Presses Tab from the window's focus until the focus comes back where it began (at most `limit`
// presses) and answers every widget that took the focus, in order. `trapped` is set when a press
// left the focus where it was.
QList<QWidget*> tabStops(QWidget* window, int limit, bool* trapped = nullptr);
