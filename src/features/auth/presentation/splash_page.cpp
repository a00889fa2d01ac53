/*
 * Shows a wallet icon, a title and a spinner in a centred column over a vertical gradient. The
 * constructor builds the children once; paintEvent() paints just the background beneath them.
 */
#include "features/auth/presentation/splash_page.h"

#include "shared/theme/app_theme.h"
#include "shared/theme/icons.h"
#include "shared/widgets/controls.h"
#include "shared/widgets/spinner.h"

#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QVBoxLayout>

using namespace kavo;

SplashPage::SplashPage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("splashPage"));
    auto* column = new QVBoxLayout(this);
    column->setSpacing(18);
    // This stretch and the equal one after the spinner share the spare height, which keeps the
    // group in the middle at different window heights.
    column->addStretch(1);

    auto* icon = new QLabel(this);
    icon->setPixmap(iconPixmap(IconKind::wallet, theme::color(theme::colors::onBrand), 64, devicePixelRatioF()));
    icon->setAlignment(Qt::AlignCenter);
    // A label that holds a pixmap has no text for a screen reader, so the name is given here.
    icon->setAccessibleName(QStringLiteral("Zentrel KAVO"));
    column->addWidget(icon);

    auto* title = makeLabel(QStringLiteral("Zentrel KAVO"), theme::TextRole::headlineMedium, 700, theme::color(theme::colors::onBrand), this);
    title->setObjectName(QStringLiteral("splashTitle"));
    title->setAlignment(Qt::AlignCenter);
    column->addWidget(title);

    auto* spinner = new Spinner(36, theme::color(theme::colors::splashGold), this);
    spinner->setObjectName(QStringLiteral("splashSpinner"));
    column->addWidget(spinner, 0, Qt::AlignHCenter);
    column->addStretch(1);
}

void SplashPage::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // The gradient's end is taken from the current height on each paint, so after a resize it
    // still runs from top to bottom.
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, theme::color(theme::colors::brand));
    g.setColorAt(1, theme::color(theme::colors::night));
    p.fillRect(rect(), g);
}
