#pragma once

#include "shared/theme/icons.h"

#include <QColor>
#include <QPushButton>
#include <QString>

class QFrame;
class QLineEdit;
class QVBoxLayout;

// Pieces the two report screens share.
namespace kavo::reports {

QVBoxLayout* cardColumn(QWidget* holder, int spacing = 12);

// A white rounded card with a thin border in `color` at `borderOpacity`.
QFrame* outlinedCard(const QColor& color, double borderOpacity);

// A caption above a field (a free-text line or a drop-down); the caption names the field. The hint
// is shown in an empty line edit.
QWidget* captionedField(const QString& caption, QWidget* field, const QString& hint = QString());

// A tappable tinted box with an icon square, a bold label and a forward arrow.
class LinkCard : public QPushButton {
    Q_OBJECT
public:
    LinkCard(const QString& label, IconKind icon, const QColor& color, QWidget* parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_color;
};

} // namespace kavo::reports
