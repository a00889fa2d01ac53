#pragma once

#include "shared/theme/icons.h"
#include "shared/widgets/tap_card.h"

#include <QColor>
#include <QString>

class QFrame;
class QLineEdit;
class QVBoxLayout;

// Pieces the two report screens share.
namespace kavo::reports {

// A white rounded card with a thin border in `color` at `borderOpacity`.
QFrame* outlinedCard(const QColor& color, double borderOpacity);

// A caption above a field (a free-text line or a drop-down); the caption names the field. The hint
// is shown in an empty line edit.
QWidget* captionedField(const QString& caption, QWidget* field, const QString& hint = QString());

// A tappable tinted box with an icon square, a bold label and a forward arrow.
class LinkCard : public TapCard {
    Q_OBJECT
public:
    LinkCard(const QString& label, IconKind icon, const QColor& color, QWidget* parent = nullptr);
    QSize minimumSizeHint() const override { return sizeHint(); }
};

} // namespace kavo::reports
