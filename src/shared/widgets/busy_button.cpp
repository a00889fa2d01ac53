#include "shared/widgets/busy_button.h"

#include "shared/theme/app_theme.h"
#include "shared/widgets/spinner.h"

BusyButton::BusyButton(const QString& text, bool filled, QWidget* parent, int spinnerDiameter)
    : QPushButton(text, parent), m_text(text),
      m_spinner(new Spinner(spinnerDiameter, filled ? kavo::theme::color(kavo::theme::colors::onBrand) : QColor::fromRgba(kavo::theme::colors::brand), this))
{
    setProperty("kavoKind", filled ? QStringLiteral("filled") : QStringLiteral("outlined"));
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(text);
    m_spinner->hide();
}

void BusyButton::setBusy(bool busy)
{
    m_busy = busy;
    setEnabled(!busy);
    setText(busy ? QString() : m_text);
    m_spinner->setColor(busy && property("kavoKind").toString() == QLatin1String("filled")
                            ? kavo::theme::color(kavo::theme::colors::onBrand)
                            : QColor::fromRgba(kavo::theme::colors::brand));
    m_spinner->setVisible(busy);
    m_spinner->move((width() - m_spinner->width()) / 2, (height() - m_spinner->height()) / 2);
}

void BusyButton::resizeEvent(QResizeEvent* event)
{
    QPushButton::resizeEvent(event);
    m_spinner->move((width() - m_spinner->width()) / 2, (height() - m_spinner->height()) / 2);
}
