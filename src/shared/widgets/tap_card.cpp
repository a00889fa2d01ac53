#include "shared/widgets/tap_card.h"

#include "shared/theme/accent_colors.h"
#include "shared/theme/app_theme.h"
#include "shared/widgets/accessible_text.h"

#include <QPainter>
#include <QVBoxLayout>

TapCard::TapCard(const QString& accessibleName, QWidget* parent) : QPushButton(parent), m_column(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("tapCard"));
    setAccessibleName(accessibleName);
    setFlat(true);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    setStyleSheet(QStringLiteral("QPushButton#tapCard { background: transparent; border: none; padding: 0; text-align: left; }"));
    m_column->setContentsMargins(18, 16, 18, 16);
    m_column->setSpacing(10);
}

void TapCard::setTappable(bool tappable)
{
    m_tappable = tappable;
    setEnabled(true);
    setCursor(tappable ? Qt::PointingHandCursor : Qt::ArrowCursor);
    setFocusPolicy(tappable ? Qt::StrongFocus : Qt::NoFocus);
    // Without an action the card is plain content to a screen reader, not a button to press.
    setAttribute(Qt::WA_TransparentForMouseEvents, !tappable);
}

void TapCard::finish()
{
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
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(m_tappable && hasFocus() ? QPen(QColor::fromRgba(kavo::theme::colors::gold), 1.5) : QPen(Qt::NoPen));
    p.setBrush(QColor::fromRgba(m_tappable && (underMouse() || hasFocus()) ? kavo::theme::colors::tapHighlight : kavo::theme::colors::surface));
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 24, 24);
}
