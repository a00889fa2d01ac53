/*
 * Builds full-area placeholder views from two shared helpers, one that centres a column vertically
 * and one that centres a message horizontally. The views differ in what they put above and below
 * the message. Only the error view takes input: its button calls the function given by the caller.
 * The helpers return layouts for the view to fill or attach, and attaching them hands their
 * widgets to the view.
 */
#include "shared/widgets/states/state_views.h"

#include "shared/widgets/controls.h"
#include "shared/widgets/icon_tile.h"
#include "shared/widgets/spinner.h"

#include <QLabel>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

using namespace kavo;
using theme::TextRole;

namespace {

// A centred column; the message keeps a readable line length on wide windows.
QVBoxLayout* centredColumn(QWidget* host)
{
    auto* outer = new QVBoxLayout(host);
    outer->setContentsMargins(24, 24, 24, 24);
    // This stretch and the equal one after the column share the spare height, which keeps the
    // content in the middle.
    outer->addStretch(1);
    auto* column = new QVBoxLayout;
    column->setSpacing(14);
    outer->addLayout(column);
    outer->addStretch(1);
    return column;
}

// The message takes the width it can, up to a readable line length, and stays centred.
QLayout* centredMessage(const QString& text, const QColor& color)
{
    QLabel* label = makeLabel(text, TextRole::bodyLarge, 500, color);
    label->setAlignment(Qt::AlignCenter);
    label->setMaximumWidth(460);
    label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* row = new QHBoxLayout;
    // The 1:100:1 stretches give the label nearly all of a narrow row, about 300 of 306. Once the
    // label reaches its maximum of 460, the side stretches split the rest evenly.
    row->addStretch(1);
    row->addWidget(label, 100);
    row->addStretch(1);
    // The row has no parent yet; the caller's addLayout takes it over together with the label.
    return row;
}

} // namespace

LoadingView::LoadingView(const QString& message, QWidget* parent) : QWidget(parent)
{
    QVBoxLayout* column = centredColumn(this);
    // The spinner needs no start call, since it begins turning when it is shown.
    column->addWidget(new Spinner(40), 0, Qt::AlignHCenter);
    column->addLayout(centredMessage(message, QColor::fromRgba(theme::colors::muted)));
}

ErrorView::ErrorView(const QString& message, std::function<void()> retry, QWidget* parent, const QString& actionText)
    : QWidget(parent)
{
    QVBoxLayout* column = centredColumn(this);
    column->addWidget(new IconTile(IconKind::errorOutline, QColor::fromRgba(theme::colors::danger),
                                   theme::withOpacity(theme::colors::danger, 0.10), 64),
                      0, Qt::AlignHCenter);
    column->addLayout(centredMessage(message, QColor::fromRgba(theme::colors::ink)));
    m_button = makeFilledButton(actionText);
    m_button->setMinimumWidth(180);
    // The function is moved into the connection and lives as long as the connection does. With an
    // empty function the button shows but a click does nothing.
    connect(m_button, &QPushButton::clicked, this, [retry = std::move(retry)] {
        if (retry)
            retry();
    });
    column->addSpacing(4);
    column->addWidget(m_button, 0, Qt::AlignHCenter);
}

EmptyView::EmptyView(const QString& message, QWidget* parent) : QWidget(parent)
{
    QVBoxLayout* column = centredColumn(this);
    // The message stands alone here, with no icon and no action.
    column->addLayout(centredMessage(message, QColor::fromRgba(theme::colors::muted)));
}

ForbiddenView::ForbiddenView(const QString& message, QWidget* parent) : QWidget(parent)
{
    QVBoxLayout* column = centredColumn(this);
    column->addWidget(new IconTile(IconKind::lockOutline, QColor::fromRgba(theme::colors::brand),
                                   theme::withOpacity(theme::colors::brand, 0.10), 64),
                      0, Qt::AlignHCenter);
    column->addLayout(centredMessage(message, QColor::fromRgba(theme::colors::ink)));
}
