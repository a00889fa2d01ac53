/*
 * Lays out one line of label and value, replacing an empty value with a dash before the value's
 * text label is made.
 */
#include "shared/widgets/states/info_row.h"

#include "shared/widgets/controls.h"

#include <QHBoxLayout>
#include <QLabel>

using namespace kavo;
using theme::TextRole;

QString kavo::infoRowValueText(const QString& value)
{
    return value.isEmpty() ? QString(QChar(0x2014)) : value;
}

InfoRow::InfoRow(const QString& label, const QString& value, QWidget* parent) : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 6, 0, 6);
    row->setSpacing(12);
    QLabel* labelText = makeLabel(label, TextRole::bodyMedium, 0, QColor::fromRgba(theme::colors::rowLabel));
    labelText->setFixedWidth(labelWidth);
    QLabel* valueText = makeLabel(infoRowValueText(value), TextRole::bodyLarge, 600);
    valueText->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Both cells align to the top, so the label stays level with the first line of a value that
    // takes several lines.
    row->addWidget(labelText, 0, Qt::AlignTop);
    row->addWidget(valueText, 1, Qt::AlignTop);
}
