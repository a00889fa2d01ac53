/*
 * Builds a screen's top row once, in the constructor: the back button, when there is one, comes
 * first and the title takes the width left over.
 */
#include "shared/widgets/app_bar.h"

#include "shared/widgets/controls.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

using namespace kavo;

AppBar::AppBar(const QString& title, std::function<void()> onBack, QWidget* parent) : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 10, 20, 10);
    row->setSpacing(8);
    // An empty function adds no button, and backButton() then stays null.
    if (onBack) {
        m_back = makeIconButton(IconKind::back, QStringLiteral("رجوع"));
        connect(m_back, &QToolButton::clicked, this, [onBack = std::move(onBack)] { onBack(); });
        row->addWidget(m_back);
    }
    QLabel* label = makeLabel(title, theme::TextRole::titleLarge, 700);
    label->setWordWrap(false);
    row->addWidget(label, 1);
    setMinimumHeight(64);
}
