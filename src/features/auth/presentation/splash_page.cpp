#include "features/auth/presentation/splash_page.h"

#include "shared/theme/app_theme.h"
#include "shared/theme/screen_icons.h"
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
    column->addStretch(1);

    auto* icon = new QLabel(this);
    icon->setPixmap(screenIconPixmap(ScreenIcon::wallet, Qt::white, 64, devicePixelRatioF()));
    icon->setAlignment(Qt::AlignCenter);
    icon->setAccessibleName(QStringLiteral("Zentrel KAVO"));
    column->addWidget(icon);

    auto* title = makeLabel(QStringLiteral("Zentrel KAVO"), theme::TextRole::headlineMedium, 700, Qt::white, this);
    title->setObjectName(QStringLiteral("splashTitle"));
    title->setAlignment(Qt::AlignCenter);
    column->addWidget(title);

    auto* spinner = new Spinner(36, QColor::fromRgba(0xFFDAA24A), this);
    spinner->setObjectName(QStringLiteral("splashSpinner"));
    column->addWidget(spinner, 0, Qt::AlignHCenter);
    column->addStretch(1);
}

void SplashPage::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, QColor::fromRgba(0xFF0F5F52));
    g.setColorAt(1, QColor::fromRgba(0xFF172426));
    p.fillRect(rect(), g);
}
