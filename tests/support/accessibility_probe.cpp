/*
 * Records the accessibility events Qt sends and walks the accessible tree and the Tab order the
 * way assistive software and keyboard users do. A probe turns platform accessibility on and
 * installs a handler that stores every event with the name and role its interface had at that
 * moment; saw and count then search this list. readAccessibleTree works without a probe object: it
 * visits nodes depth first and collects those lacking a name. tabStops presses Tab and follows the
 * application's focus widget.
 */
#include "support/accessibility_probe.h"

#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

#include <QAccessibleActionInterface>
#include <QAccessibleTableInterface>
#include <QAccessibleTextInterface>
#include <QAccessibleValueInterface>
#include <QApplication>
#include <QTest>
#include <QWidget>

// The update handler is a plain function without a user pointer, so record finds its probe through
// this static. Only one probe may be alive at a time.
AccessibilityProbe* AccessibilityProbe::s_current = nullptr;

AccessibilityProbe::AccessibilityProbe()
{
    // What a screen reader's arrival does: the platform's accessibility turns active, and from then
    // on widgets tell it of every change.
    if (QPlatformIntegration* integration = QGuiApplicationPrivate::platformIntegration())
        if (QPlatformAccessibility* accessibility = integration->accessibility())
            accessibility->setActive(true);
    // Set before the handler is installed, so that the first event already has a probe to go to.
    s_current = this;
    m_previous = QAccessible::installUpdateHandler(&AccessibilityProbe::record);
}

AccessibilityProbe::~AccessibilityProbe()
{
    // Puts back the handler that was there before. Platform accessibility is not switched off
    // again here.
    QAccessible::installUpdateHandler(m_previous);
    s_current = nullptr;
}

void AccessibilityProbe::record(QAccessibleEvent* event)
{
    // A bridge reads the interface the event names at once: so does the probe.
    QAccessibleInterface* iface = event->accessibleInterface();
    // An event whose interface is missing or invalid is still stored, with an empty name and
    // NoRole, and still counts in count().
    Event e{event->type(), event->object(), QString(), QAccessible::NoRole};
    if (iface && iface->isValid()) {
        e.name = iface->text(QAccessible::Name);
        e.role = iface->role();
        (void)iface->text(QAccessible::Description);
        (void)iface->state();
        if (QAccessibleInterface* parent = iface->parent())
            (void)parent->text(QAccessible::Name);
    }
    // Events are kept here and not passed on to the previous handler while the probe is installed.
    if (s_current)
        s_current->m_events << e;
}

bool AccessibilityProbe::saw(QAccessible::Event type, const QString& name) const
{
    // Compares the name stored with the event, so renaming the widget later does not change the
    // answer. The match is exact.
    for (const Event& e : m_events)
        if (e.type == type && e.name == name)
            return true;
    return false;
}

int AccessibilityProbe::count(QAccessible::Event type) const
{
    int n = 0;
    for (const Event& e : m_events)
        n += e.type == type ? 1 : 0;
    return n;
}

namespace {

bool isButton(QAccessible::Role role)
{
    return role == QAccessible::PushButton || role == QAccessible::CheckBox || role == QAccessible::RadioButton
           || role == QAccessible::PageTab || role == QAccessible::ButtonMenu || role == QAccessible::ButtonDropDown;
}

QString describe(QAccessibleInterface* iface, const QString& path)
{
    QObject* object = iface->object();
    // An interface need not have a QObject behind it; such a node is shown as "?" with an empty
    // object name. A button may read: QPushButton 'save' (role 43) at root/0/2.
    const QString kind = object ? QString::fromLatin1(object->metaObject()->className()) : QStringLiteral("?");
    const QString name = object ? object->objectName() : QString();
    return QStringLiteral("%1 '%2' (role %3) at %4").arg(kind, name).arg(int(iface->role())).arg(path);
}

// Visits a node, then its children, adding to one shared reading. Results cast to void are dropped
// on purpose: the calls themselves make each interface run the code a client would trigger.
void readNode(QAccessibleInterface* iface, const QString& path, int depth, int maxNodes, TreeReading& out)
{
    // The depth limit ends the descent even if a tree leads back into itself, and the node count
    // in out is shared by all branches, so maxNodes bounds the whole walk.
    if (!iface || !iface->isValid() || depth > 80 || out.nodes >= maxNodes)
        return;
    ++out.nodes;
    // The QPointer turns null when the object is deleted, so a caller can later tell which ids
    // belong to objects that are gone.
    out.ids.append({QAccessible::uniqueId(iface), QPointer<QObject>(iface->object())});
    const QString name = iface->text(QAccessible::Name);
    (void)iface->text(QAccessible::Description);
    (void)iface->text(QAccessible::Value);
    (void)iface->text(QAccessible::Help);
    const QAccessible::Role role = iface->role();
    const QAccessible::State state = iface->state();
    (void)iface->rect();
    (void)iface->window();
    if (QAccessibleActionInterface* actions = iface->actionInterface()) {
        for (const QString& action : actions->actionNames()) {
            (void)actions->localizedActionDescription(action);
            (void)actions->keyBindingsForAction(action);
        }
    }
    if (QAccessibleTextInterface* text = iface->textInterface()) {
        const int n = text->characterCount();
        (void)text->text(0, qMin(n, 400));
        (void)text->cursorPosition();
    }
    if (QAccessibleValueInterface* value = iface->valueInterface())
        (void)value->currentValue();
    if (QAccessibleTableInterface* table = iface->tableInterface()) {
        // At most 20 by 20 cells are read, so a large table cannot swamp the walk. These reads do
        // not add to the node count.
        const int rows = qMin(table->rowCount(), 20);
        const int columns = qMin(table->columnCount(), 20);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c)
                if (QAccessibleInterface* cell = table->cellAt(r, c))
                    (void)cell->text(QAccessible::Name);
    }
    const bool shown = !state.invisible && !state.offscreen;
    // A name of spaces only counts as none, and hidden or offscreen nodes are not reported. A
    // focusable button without a name lands in both lists.
    if (name.trimmed().isEmpty() && shown) {
        if (state.focusable)
            out.namelessFocusable << describe(iface, path);
        if (isButton(role))
            out.namelessButtons << describe(iface, path);
    }
    const int children = iface->childCount();
    for (int i = 0; i < children; ++i) {
        QAccessibleInterface* child = iface->child(i);
        if (child)
            (void)iface->indexOfChild(child);
        // A null child is passed on as well and ends at the check on top. The path grows by the
        // child's position, as in root/0/2.
        readNode(child, path + QLatin1Char('/') + QString::number(i), depth + 1, maxNodes, out);
    }
}

} // namespace

TreeReading readAccessibleTree(QWidget* root, int maxNodes)
{
    TreeReading out;
    readNode(QAccessible::queryAccessibleInterface(root), QStringLiteral("root"), 0, maxNodes, out);
    return out;
}

QList<QWidget*> tabStops(QWidget* window, int limit, bool* trapped)
{
    QList<QWidget*> stops;
    if (trapped)
        *trapped = false;
    // The widget focused at the start is where the round should end, and it is not itself listed
    // among the stops. It may be null, in which case the first key goes to the window.
    QWidget* first = QApplication::focusWidget();
    QWidget* current = first;
    for (int i = 0; i < limit; ++i) {
        QTest::keyClick(current ? current : window, Qt::Key_Tab);
        QWidget* next = QApplication::focusWidget();
        if (!next)
            break;
        // Must come before the check against first: on the first press current and first are the
        // same, and a trap there would otherwise pass for a finished round.
        if (next == current) {
            if (trapped)
                *trapped = true;
            break;
        }
        // Ends the round at the starting widget, or at a stop seen before when the cycle never
        // returns to the start.
        if (next == first || stops.contains(next))
            break;
        stops << next;
        current = next;
    }
    return stops;
}
