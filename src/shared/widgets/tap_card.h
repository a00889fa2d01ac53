#pragma once

#include "shared/theme/app_theme.h"

#include <QPen>
#include <QPushButton>

class QVBoxLayout;

// A card that opens something: the whole card is one button for the mouse, the keyboard (Space
// and Enter) and screen readers, named by its title. Content goes into column(); labels in it let
// clicks through. A card that opens nothing (setTappable(false)) ignores clicks and keys.
class TapCard : public QPushButton {
    Q_OBJECT
public:
    // How the card is drawn: its fill at rest, under the mouse or focused, and held down; its
    // border at rest and when focused (with `borderFollowsMouse`, also under the mouse).
    struct Look {
        QColor fill;
        QColor activeFill;
        QColor pressedFill;
        QPen border = QPen(Qt::NoPen);
        QPen focusBorder = QPen(Qt::NoPen);
        bool borderFollowsMouse = false;
        int radius = kavo::theme::radius::card;
    };
    // The white card of the lists: a lighter fill under the mouse, a gold ring with focus.
    static Look plainLook();
    // A white card with a hairline border, a brand ring with focus and `pressed` while held down.
    static Look outlinedLook(QRgb pressed);
    // A row tinted in `accent`, stronger under the mouse or with focus; `border` tints its edge.
    static Look tintedLook(const QColor& accent, bool border);

    explicit TapCard(const QString& accessibleName, QWidget* parent = nullptr);
    QVBoxLayout* column() const { return m_column; }
    void setTappable(bool tappable);
    void setLook(const Look& look);
    // Lets clicks on the content reach the card and makes its shown figures its accessible
    // description; call after filling column().
    void finish();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }

private:
    QVBoxLayout* m_column;
    Look m_look;
    bool m_tappable = true;
};
