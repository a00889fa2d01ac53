#include "shared/widgets/busy_button.h"

#include "shared/theme/app_theme.h"
#include "shared/widgets/spinner.h"

#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <QTimer>

#include <memory>

namespace {

// The spinner drawn as the button's icon, so the style puts it exactly where the icon stood, next
// to the label. Each frame only repaints the button: the icon itself never changes, so nothing is
// laid out again.
class RingIconEngine : public QIconEngine {
public:
    // `angle` is shared with every copy of the icon the style makes.
    RingIconEngine(std::shared_ptr<const int> angle, QColor color) : m_angle(std::move(angle)), m_color(color) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode, QIcon::State) override
    {
        kavo::paintSpinnerRing(*painter, QRectF(rect), m_color, *m_angle);
    }

    // Also for the disabled mode: a busy button is disabled, and a greyed ring would not read as
    // work in progress.
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        QPixmap out(size);
        out.fill(Qt::transparent);
        QPainter painter(&out);
        paint(&painter, QRect(QPoint(0, 0), size), mode, state);
        return out;
    }

    QIconEngine* clone() const override { return new RingIconEngine(m_angle, m_color); }

private:
    std::shared_ptr<const int> m_angle;
    QColor m_color;
};

} // namespace

BusyButton::BusyButton(const QString& text, bool filled, QWidget* parent, int spinnerDiameter)
    : QPushButton(text, parent), m_text(text),
      m_spinner(new Spinner(spinnerDiameter, filled ? kavo::theme::color(kavo::theme::colors::onBrand) : QColor::fromRgba(kavo::theme::colors::brand), this)),
      m_diameter(spinnerDiameter), m_ticker(new QTimer(this))
{
    setProperty("kavoKind", filled ? QStringLiteral("filled") : QStringLiteral("outlined"));
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(text);
    m_spinner->hide();
    m_ticker->setInterval(16);
    connect(m_ticker, &QTimer::timeout, this, [this] {
        m_angle = (m_angle + 6) % 360;
        if (m_ringAngle)
            *m_ringAngle = m_angle;
        update();
    });
}

QColor BusyButton::spinnerColor() const
{
    return property("kavoKind").toString() == QLatin1String("filled") ? kavo::theme::color(kavo::theme::colors::onBrand)
                                                                       : QColor::fromRgba(kavo::theme::colors::brand);
}

void BusyButton::setBusy(bool busy)
{
    const bool was = m_busy;
    m_busy = busy;
    setEnabled(!busy);
    if (busy && !was && !icon().isNull()) {
        // The label stays; the ring takes the icon's place. Drawn on the disabled button, whose
        // filled background turns pale, so it takes the theme's colour rather than white.
        m_icon = icon();
        m_iconSize = iconSize();
        m_ringAngle = std::make_shared<int>(m_angle);
        setIconSize(QSize(m_diameter, m_diameter));
        setIcon(QIcon(new RingIconEngine(m_ringAngle, QColor::fromRgba(kavo::theme::colors::brand))));
    } else if (!busy && was && !m_icon.isNull()) {
        setIcon(std::exchange(m_icon, QIcon()));
        setIconSize(m_iconSize);
        m_ringAngle.reset();
    }
    const bool inIcon = spinsInIcon();
    setText(busy && !inIcon ? QString() : m_text);
    m_spinner->setColor(spinnerColor());
    m_spinner->setVisible(busy && !inIcon);
    m_spinner->move((width() - m_spinner->width()) / 2, (height() - m_spinner->height()) / 2);
    if (inIcon && isVisible())
        m_ticker->start();
    else
        m_ticker->stop();
}

void BusyButton::resizeEvent(QResizeEvent* event)
{
    QPushButton::resizeEvent(event);
    m_spinner->move((width() - m_spinner->width()) / 2, (height() - m_spinner->height()) / 2);
}

void BusyButton::showEvent(QShowEvent* event)
{
    QPushButton::showEvent(event);
    if (spinsInIcon())
        m_ticker->start();
}

void BusyButton::hideEvent(QHideEvent* event)
{
    QPushButton::hideEvent(event);
    m_ticker->stop();
}
