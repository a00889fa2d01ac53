#include "shared/widgets/floating_label.h"

#include "shared/theme/app_theme.h"
#include "shared/widgets/controls.h"

#include <QEvent>
#include <QTimer>
#include <QVariant>

#include <algorithm>
#include <QLabel>
#include <QBoxLayout>
#include <QLineEdit>

namespace {

constexpr int restingTopMargin = 0;
constexpr int floatingTopMargin = 14;
constexpr int sideInset = 15;
// Between a leading icon and the text after it.
constexpr int iconGap = 14;

class FloatingLabel : public QObject {
public:
    FloatingLabel(QLabel* label, QLineEdit* field) : QObject(field), m_label(label), m_field(field)
    {
        m_hint = field->placeholderText();
        m_shownHint = m_hint;
        label->setParent(field);
        label->setWordWrap(false);
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        field->setMinimumHeight(std::max(field->minimumHeight(), 56));
        field->installEventFilter(this);
        connect(field, &QLineEdit::textChanged, this, [this] { place(); });
        place();
        label->show();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_field) {
            switch (event->type()) {
            case QEvent::FocusIn:
            case QEvent::FocusOut:
                place();
                break;
            case QEvent::Paint:
                // Text set with the field's signals blocked (a line filled in place) changes no
                // signal, nor does a hint set by the screen after the caption came; both repaint,
                // so the caption catches up before the field is drawn.
                if (m_label->property("floating").toBool() != shouldFloat() || m_field->placeholderText() != m_shownHint)
                    place();
                break;
            case QEvent::Resize:
            case QEvent::LayoutDirectionChange:
                place();
                // The field places its icons only after this filter has run: follow them.
                QTimer::singleShot(0, this, [this] { place(); });
                break;
            default:
                break;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    // Distance from the field's reading-start edge to where its text starts: past the icons at
    // that edge, else the field's padding. Taken from the icons' places rather than the text
    // cursor, which the field only lays out when it paints (a field filled before it is first
    // shown would otherwise place its label off the field).
    int startOffset(bool rtl) const
    {
        int offset = sideInset;
        // A glyph painted at the start (addFieldIcon) says where it ends.
        if (const int inset = m_field->property("kavoIconInset").toInt(); inset > 0)
            offset = std::max(offset, inset + iconGap);
        const int width = m_field->width();
        for (QObject* child : m_field->children()) {
            auto* widget = qobject_cast<QWidget*>(child);
            if (!widget || widget == m_label || widget->isWindow() || !widget->isVisibleTo(m_field))
                continue;
            const QRect g = widget->geometry();
            const bool atStart = rtl ? g.center().x() > width / 2 : g.center().x() < width / 2;
            if (atStart)
                offset = std::max(offset, (rtl ? width - g.left() : g.right() + 1) + iconGap);
        }
        return offset;
    }

    bool shouldFloat() const { return m_field->hasFocus() || !m_field->text().isEmpty(); }

    void place()
    {
        // A hint other than the one the caption last put there was set by the screen: it becomes
        // the field's hint.
        if (m_field->placeholderText() != m_shownHint)
            m_hint = m_field->placeholderText();
        const bool floating = shouldFloat();
        m_label->setProperty("floating", floating);
        m_label->setFont(floating ? kavo::theme::font(kavo::theme::TextRole::labelSmall, 700)
                                  : kavo::theme::font(kavo::theme::TextRole::bodyLarge, 500));
        kavo::setLabelColor(m_label, kavo::theme::color(floating && m_field->hasFocus() ? kavo::theme::colors::brand
                                                                                         : kavo::theme::colors::muted));
        m_shownHint = floating ? m_hint : QString();
        m_field->setPlaceholderText(m_shownHint);
        const QMargins margins = m_field->textMargins();
        const int top = floating ? floatingTopMargin : restingTopMargin;
        // Unchanged margins are left alone: setting them lays the field's window out again.
        if (margins.top() != top)
            m_field->setTextMargins(margins.left(), top, margins.right(), margins.bottom());
        const bool rtl = m_field->layoutDirection() == Qt::RightToLeft;
        const int start = startOffset(rtl);
        const int width = std::max(0, m_field->width() - start - sideInset);
        const int height = m_label->sizeHint().height();
        const int y = floating ? 5 : (m_field->height() - height) / 2;
        m_label->setAlignment(Qt::AlignAbsolute | Qt::AlignVCenter | (rtl ? Qt::AlignRight : Qt::AlignLeft));
        m_label->setGeometry(rtl ? sideInset : start, y, width, height);
    }

    QLabel* m_label;
    QLineEdit* m_field;
    QString m_hint;      // the field's own hint, shown while the caption floats
    QString m_shownHint; // what the caption last put in the field (empty while it rests)
};

} // namespace

namespace kavo {

void floatLabel(QLabel* label, QLineEdit* field)
{
    labelField(label, field);
    new FloatingLabel(label, field);
}

void addCaptionedField(QBoxLayout* column, QLabel* caption, QWidget* field)
{
    if (auto* line = qobject_cast<QLineEdit*>(field)) {
        floatLabel(caption, line);
    } else {
        labelField(caption, field);
        column->addWidget(caption);
    }
    column->addWidget(field);
}

} // namespace kavo
