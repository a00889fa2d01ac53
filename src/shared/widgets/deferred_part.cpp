/*
 * Puts off building a widget's contents until the widget is shown. A helper owned by the part
 * watches for its Show event and compares the part's place with the nearest scroll view. It then
 * either fills the part immediately or posts itself an event that does so later. Both routes end
 * in the same fill step, which runs the callback a single time and then disposes of the helper.
 */
#include "shared/widgets/deferred_part.h"

#include <QCoreApplication>
#include <QEvent>
#include <QScrollArea>
#include <QWidget>

namespace kavo {
namespace {

class DeferredPart : public QObject {
public:
    DeferredPart(QWidget* part, std::function<void()> build) : QObject(part), m_part(part), m_build(std::move(build))
    {
        part->installEventFilter(this);
        // A part that is already visible may get no further Show event, so it is handled here.
        if (part->isVisible())
            shown();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_part && event->type() == QEvent::Show)
            shown();
        return QObject::eventFilter(watched, event);
    }

    bool event(QEvent* event) override
    {
        if (event->type() != heldType())
            return QObject::event(event);
        fill();
        return true;
    }

private:
    static QEvent::Type heldType()
    {
        static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
        return type;
    }

    // Whether the part's place lies within the view of the nearest scroll area around it.
    bool inView() const
    {
        for (QWidget* w = m_part->parentWidget(); w; w = w->parentWidget()) {
            auto* area = qobject_cast<QScrollArea*>(w);
            if (!area || !area->widget() || !area->widget()->isAncestorOf(m_part))
                continue;
            const QWidget* view = area->viewport();
            const int top = m_part->mapTo(view, QPoint(0, 0)).y();
            // In a view 600 high, a part whose top is at 599 is in view and one at 600 is not.
            return top < view->height() && top + m_part->height() > 0;
        }
        return true;
    }

    void shown()
    {
        if (m_done || m_posted)
            return;
        if (inView())
            return fill();
        // Below the priority of drawing requests: the picture pending now is drawn first.
        m_posted = true;
        QCoreApplication::postEvent(this, new QEvent(heldType()), Qt::LowEventPriority - 1);
    }

    void fill()
    {
        if (m_done)
            return;
        // Set before the callback runs, so a Show event it causes cannot build the part twice.
        m_done = true;
        m_part->removeEventFilter(this);
        m_build();
        // A child made inside a part already shown stays hidden until it is shown itself.
        if (m_part->isVisible()) {
            for (QWidget* child : m_part->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                if (!child->testAttribute(Qt::WA_WState_ExplicitShowHide))
                    child->show();
        }
        // Deferred, because this object's own event handler or constructor may still be running.
        deleteLater();
    }

    QWidget* m_part;
    std::function<void()> m_build;
    bool m_done = false;
    bool m_posted = false;
};

} // namespace

void buildWhenShown(QWidget* part, std::function<void()> build)
{
    new DeferredPart(part, std::move(build));
}

} // namespace kavo
