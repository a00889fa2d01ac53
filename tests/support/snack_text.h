#pragma once

#include <QLabel>
#include <QString>
#include <QWidget>

// The text of the snack bar shown now in `page`'s window, empty when none.
inline QString shownSnackBarText(const QWidget* page)
{
    const auto* bar = page->window()->findChild<QWidget*>(QStringLiteral("kavoSnackBar"), Qt::FindDirectChildrenOnly);
    if (!bar || !bar->isVisible())
        return {};
    const auto* label = bar->findChild<QLabel*>();
    return label ? label->text() : QString();
}
