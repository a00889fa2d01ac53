/*
 * Lays a single EmptyView edge to edge in the page, its message ending with the location as given.
 */
#include "shared/navigation/placeholder_page.h"

#include "shared/widgets/states/state_views.h"

#include <QVBoxLayout>

PlaceholderPage::PlaceholderPage(const QString& location, QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new EmptyView(QStringLiteral("هذه الشاشة قيد الإعداد: ") + location));
}
