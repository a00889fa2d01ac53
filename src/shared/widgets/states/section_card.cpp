/*
 * Provides a card frame, a pill badge and a heading row that are put together to build sections of
 * a screen. The badge paints itself and caches its size, so whatever changes its text or font must
 * drop that cache before the layout asks again. The heading can carry a badge, whose text and
 * colour may still be changed later through its setters.
 */
#include "shared/widgets/states/section_card.h"

#include "shared/theme/app_theme.h"
#include "shared/widgets/controls.h"
#include "shared/widgets/rounded_box.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

using namespace kavo;
using theme::TextRole;

SectionCard::SectionCard(QWidget* child, QWidget* parent) : QFrame(parent), m_child(child)
{
    setProperty("kavoRole", QStringLiteral("card"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(18, 18, 18, 18);
    // The layout makes the child a child of the card. A null child leaves the card empty.
    if (child)
        layout->addWidget(child);
}

SoftBadge::SoftBadge(const QString& text, const QColor& color, QWidget* parent)
    : QWidget(parent), m_text(displayText(text)), m_color(color)
{
    setFont(theme::font(TextRole::bodySmall, 700));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(m_text);
}

void SoftBadge::setText(const QString& text)
{
    const QString shown = displayText(text);
    if (shown == m_text)
        return;
    m_text = shown;
    // An invalid size marks the cache as stale. It must be reset before updateGeometry, or the
    // layout would get the old width for the new text.
    m_sizeHint = QSize();
    setAccessibleName(m_text);
    updateGeometry();
    update();
}

void SoftBadge::setColor(const QColor& color)
{
    if (color == m_color)
        return;
    // Colour has no effect on the size, so the cached hint stays and a repaint is enough.
    m_color = color;
    update();
}

QSize SoftBadge::sizeHint() const
{
    if (!m_sizeHint.isValid()) {
        const QFontMetrics fm(font());
        // Leaves 12 on each side and 5 above and below: text 40 wide in a font 16 high gives 64 by
        // 26.
        m_sizeHint = {fm.horizontalAdvance(m_text) + 24, fm.height() + 10};
    }
    return m_sizeHint;
}

void SoftBadge::changeEvent(QEvent* event)
{
    // Either change can alter the font metrics behind the cached size.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        m_sizeHint = QSize();
        updateGeometry();
    }
    QWidget::changeEvent(event);
}

void SoftBadge::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    QColor fill = m_color;
    fill.setAlphaF(0.10f);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // A radius of half the height turns the box into a pill.
    paintRoundedBox(p, rect(), r, r.height() / 2, Qt::NoPen, fill);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(m_color);
    p.setFont(font());
    p.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, m_text);
}

SectionHeader::SectionHeader(const QString& title, const QString& subtitle, SoftBadge* badge, QWidget* parent)
    : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    auto* column = new QVBoxLayout;
    column->setSpacing(4);
    column->addWidget(makeLabel(title, TextRole::titleLarge, 800));
    if (!subtitle.trimmed().isEmpty())
        column->addWidget(makeLabel(subtitle, TextRole::bodyMedium, 0, QColor::fromRgba(theme::colors::muted)));
    row->addLayout(column, 1);
    if (badge)
        row->addWidget(badge, 0, Qt::AlignTop);
}
