/*
 * Turns a push button into a rounded card that holds a vertical column of content and paints
 * itself from a Look. The size functions ask the column's layout, not the button's own text.
 * setTappable switches cursor, focus and mouse handling together, and painting and the Enter key
 * read the same flag. finish() has to follow the filling of the column, since it reaches only the
 * children that exist by then.
 */
#include "shared/widgets/tap_card.h"

#include "shared/theme/accent_colors.h"
#include "shared/widgets/accessible_text.h"
#include "shared/widgets/rounded_box.h"

#include <QKeyEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

TapCard::Look TapCard::plainLook()
{
    Look look;
    look.fill = QColor::fromRgba(kavo::theme::colors::surface);
    look.activeFill = QColor::fromRgba(kavo::theme::colors::tapHighlight);
    look.pressedFill = look.activeFill;
    look.focusBorder = QPen(QColor::fromRgba(kavo::theme::colors::gold), 1.5);
    return look;
}

TapCard::Look TapCard::outlinedLook(QRgb pressed)
{
    Look look;
    look.fill = QColor::fromRgba(kavo::theme::colors::surface);
    // The fill does not react to the mouse here: it changes only while pressed, and focus shows as
    // the wider ring.
    look.activeFill = look.fill;
    look.pressedFill = QColor::fromRgba(pressed);
    look.border = QPen(QColor::fromRgba(kavo::theme::colors::hairline), 1.0);
    look.focusBorder = QPen(QColor::fromRgba(kavo::theme::colors::brand), 2.0);
    return look;
}

TapCard::Look TapCard::tintedLook(const QColor& accent, bool border)
{
    Look look;
    look.fill = kavo::theme::withOpacity(accent.rgba(), 0.08);
    look.activeFill = kavo::theme::withOpacity(accent.rgba(), 0.14);
    look.pressedFill = look.activeFill;
    // Without a border both pens stay Qt::NoPen, so focus shows only as the fill going from 0.08
    // to 0.14.
    if (border) {
        look.border = QPen(kavo::theme::withOpacity(accent.rgba(), 0.12), 1.0);
        look.focusBorder = look.border;
    }
    look.radius = kavo::theme::radius::box;
    return look;
}

TapCard::TapCard(const QString& accessibleName, QWidget* parent)
    : QPushButton(parent), m_column(new QVBoxLayout(this)), m_look(plainLook())
{
    setObjectName(QStringLiteral("tapCard"));
    setAccessibleName(accessibleName);
    setFlat(true);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // By a property, not the name: a card of a screen takes a name of its own.
    setProperty("kavoTapCard", true);
    m_column->setContentsMargins(18, 16, 18, 16);
    m_column->setSpacing(10);
}

void TapCard::setTappable(bool tappable)
{
    m_tappable = tappable;
    // The card stays enabled even when it is not tappable, because disabling a widget also
    // disables its children and greys them.
    setEnabled(true);
    setCursor(tappable ? Qt::PointingHandCursor : Qt::ArrowCursor);
    setFocusPolicy(tappable ? Qt::StrongFocus : Qt::NoFocus);
    // Without an action the card is plain content to a screen reader, not a button to press.
    setAttribute(Qt::WA_TransparentForMouseEvents, !tappable);
}

void TapCard::setLook(const Look& look)
{
    m_look = look;
    update();
}

void TapCard::finish()
{
    // The search is recursive, so controls nested in the column stop receiving the mouse too.
    for (QWidget* child : findChildren<QWidget*>())
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
    // A screen reader hears the card's figures with its title.
    kavo::describeByContent(this);
}

QSize TapCard::sizeHint() const { return m_column->sizeHint(); }
QSize TapCard::minimumSizeHint() const { return m_column->minimumSize(); }
bool TapCard::hasHeightForWidth() const { return m_column->hasHeightForWidth(); }
int TapCard::heightForWidth(int width) const { return m_column->totalHeightForWidth(width); }

void TapCard::paintEvent(QPaintEvent*)
{
    const bool focused = m_tappable && hasFocus();
    const bool active = m_tappable && (underMouse() || focused);
    const QPen& pen = (m_look.borderFollowsMouse ? active : focused) ? m_look.focusBorder : m_look.border;
    // The border is drawn inside the card: inset by half the widest pen it can have.
    qreal inset = 0.5;
    // Both pens count, whichever is drawn, so the box keeps its place when focus comes: pens of
    // 1.0 and 2.0 give an inset of 1.0 in either state.
    for (const QPen& each : {m_look.border, m_look.focusBorder}) {
        if (each.style() != Qt::NoPen)
            inset = std::max(inset, each.widthF() / 2);
    }
    QPainter p(this);
    // Pressed is tested first, since a card held down can be active as well.
    kavo::paintRoundedBox(p, rect(), QRectF(rect()).adjusted(inset, inset, -inset, -inset), m_look.radius, pen,
                          m_tappable && isDown() ? m_look.pressedFill
                              : active           ? m_look.activeFill
                                                 : m_look.fill);
}

void TapCard::keyPressEvent(QKeyEvent* event)
{
    // Enter opens the card as Space does.
    if (m_tappable && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        click();
        // Returning here keeps the base class from clicking a second time, which it does on Enter
        // for an autoDefault button, as in a dialog.
        return;
    }
    QPushButton::keyPressEvent(event);
}
