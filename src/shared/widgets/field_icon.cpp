#include "shared/widgets/field_icon.h"

#include <QEvent>
#include <QLineEdit>
#include <QPainter>

namespace {

constexpr int glyphSide = 18;
// From the field's edge to the glyph: inside the field's own padding.
constexpr int edgeInset = 14;
// From the glyph to the text.
constexpr int textGap = 10;

class FieldIconPainter : public QObject {
public:
    FieldIconPainter(QLineEdit* field, kavo::IconKind kind, kavo::FieldIconSide side, const QColor& color)
        : QObject(field), m_field(field), m_kind(kind), m_side(side), m_color(color)
    {
        keepRoom();
        if (side == kavo::FieldIconSide::start)
            field->setProperty("kavoIconInset", edgeInset + glyphSide);
        field->installEventFilter(this);
        field->update();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_field && event->type() == QEvent::Paint) {
            // The field paints itself first, then the glyph goes on top, inside the same paint event.
            static_cast<QObject*>(m_field)->event(event);
            QPainter p(m_field);
            p.setRenderHint(QPainter::Antialiasing);
            if (!m_field->isEnabled())
                p.setOpacity(0.5);
            const int x = onRight() ? m_field->width() - edgeInset - glyphSide : edgeInset;
            const QRectF box(x, (m_field->height() - glyphSide) / 2.0, glyphSide, glyphSide);
            kavo::paintIcon(p, box, m_kind, m_color);
            return true;
        }
        if (watched == m_field && event->type() == QEvent::LayoutDirectionChange)
            keepRoom();
        return QObject::eventFilter(watched, event);
    }

private:
    bool onRight() const
    {
        const bool rtl = m_field->layoutDirection() == Qt::RightToLeft;
        return (m_side == kavo::FieldIconSide::start) == rtl;
    }

    // Keeps the text clear of the glyph. Text margins are the field's left and right, and the
    // reading start is the right in a right-to-left field; a field that changes direction moves the
    // room to the other side.
    void keepRoom()
    {
        const bool right = onRight();
        if (m_roomPlaced && right == m_roomOnRight)
            return;
        QMargins margins = m_field->textMargins();
        constexpr int room = glyphSide + textGap;
        if (m_roomPlaced) {
            if (m_roomOnRight)
                margins.setRight(margins.right() - room);
            else
                margins.setLeft(margins.left() - room);
        }
        if (right)
            margins.setRight(margins.right() + room);
        else
            margins.setLeft(margins.left() + room);
        m_field->setTextMargins(margins);
        m_roomPlaced = true;
        m_roomOnRight = right;
    }

    QLineEdit* m_field;
    kavo::IconKind m_kind;
    kavo::FieldIconSide m_side;
    QColor m_color;
    bool m_roomPlaced = false;
    bool m_roomOnRight = false;
};

} // namespace

namespace kavo {

void addFieldIcon(QLineEdit* field, IconKind kind, FieldIconSide side, const QColor& color)
{
    new FieldIconPainter(field, kind, side, color);
}

} // namespace kavo
