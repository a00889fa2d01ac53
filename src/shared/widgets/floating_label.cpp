#include "shared/widgets/floating_label.h"

#include "shared/theme/app_theme.h"
#include "shared/widgets/controls.h"

#include <QEvent>
#include <QVariant>

#include <algorithm>
#include <QLabel>
#include <QLineEdit>

namespace {

constexpr int restingTopMargin = 0;
constexpr int floatingTopMargin = 14;
constexpr int sideInset = 15;

class FloatingLabel : public QObject {
public:
    FloatingLabel(QLabel* label, QLineEdit* field) : QObject(field), m_label(label), m_field(field)
    {
        m_hint = field->placeholderText();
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
            case QEvent::Resize:
            case QEvent::LayoutDirectionChange:
                place();
                break;
            default:
                break;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void place()
    {
        const bool floating = m_field->hasFocus() || !m_field->text().isEmpty();
        m_label->setProperty("floating", floating);
        m_label->setFont(floating ? kavo::theme::font(kavo::theme::TextRole::labelSmall, 700)
                                  : kavo::theme::font(kavo::theme::TextRole::bodyLarge, 500));
        kavo::setLabelColor(m_label, kavo::theme::color(floating && m_field->hasFocus() ? kavo::theme::colors::brand
                                                                                         : kavo::theme::colors::muted));
        m_field->setPlaceholderText(floating ? m_hint : QString());
        const QMargins margins = m_field->textMargins();
        m_field->setTextMargins(margins.left(), floating ? floatingTopMargin : restingTopMargin, margins.right(),
                                margins.bottom());
        // Inside the field, where its text starts (after a leading icon, if any): measured from the
        // reading-start edge while the field is empty, and kept for when it holds text.
        const bool rtl = m_field->layoutDirection() == Qt::RightToLeft;
        if (m_field->text().isEmpty()) {
            const QRect cursor = m_field->inputMethodQuery(Qt::ImCursorRectangle).toRect();
            m_startOffset = std::max(sideInset, rtl ? m_field->width() - cursor.right() : cursor.left());
        }
        const int width = std::max(0, m_field->width() - m_startOffset - sideInset);
        const int height = m_label->sizeHint().height();
        const int y = floating ? 5 : (m_field->height() - height) / 2;
        m_label->setAlignment(Qt::AlignAbsolute | Qt::AlignVCenter | (rtl ? Qt::AlignRight : Qt::AlignLeft));
        m_label->setGeometry(rtl ? sideInset : m_startOffset, y, width, height);
    }

    QLabel* m_label;
    QLineEdit* m_field;
    QString m_hint;
    int m_startOffset = sideInset;
};

} // namespace

namespace kavo {

void floatLabel(QLabel* label, QLineEdit* field)
{
    labelField(label, field);
    new FloatingLabel(label, field);
}

} // namespace kavo
