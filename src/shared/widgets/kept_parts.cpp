/*
 * Moves kept widgets back from the content that shows them to a hidden holder.
 */
#include "shared/widgets/kept_parts.h"

#include <QWidget>

KeptParts::KeptParts(QWidget* owner) : m_holder(new QWidget(owner))
{
    m_holder->hide();
}

void KeptParts::add(QWidget* part)
{
    m_parts << part;
    if (part->parentWidget() != m_holder)
        part->setParent(m_holder);
}

void KeptParts::takeBack()
{
    for (const QPointer<QWidget>& part : std::as_const(m_parts)) {
        // A part deleted elsewhere reads as null here and is skipped.
        if (!part || part->parentWidget() == m_holder)
            continue;
        part->setParent(m_holder);
    }
}
