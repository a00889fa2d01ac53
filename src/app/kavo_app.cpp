#include "app/kavo_app.h"

#include "app/app_router_provider.h"
#include "app/app_settings.h"
#include "app/app_router_provider.h"
#include "app/router_view.h"
#include "app/sync_features.h"
#include "shared/session/auth_controller.h"
#include "shared/sync/sync_controller.h"
#include "shared/theme/app_theme.h"
#include "shared/update/app_update_controller.h"
#include "shared/update/first_paint_gate.h"

#include <QApplication>
#include <QEvent>
#include <QLocale>
#include <QVBoxLayout>

const QString KavoApp::title = QStringLiteral("Zentrel KAVO");

QList<QLocale> KavoApp::supportedLocales()
{
    return {QLocale(QLocale::Arabic), QLocale(QLocale::English)};
}

KavoApp::KavoApp(QApplication& app, ProviderContainer& container, QWidget* parent) : QWidget(parent)
{
    kavo::applyApplicationSettings(app);
    // Before anything can save or replay: the synchronisation layer learns the features' kinds
    // and reference fetches from here.
    kavo::registerSyncFeatures(container);
    setWindowTitle(title);
    setLayoutDirection(Qt::RightToLeft);
    setAutoFillBackground(true);

    // The first paint is the splash. The other fonts, then the session restore (the keychain), the
    // release check (TLS) and the synchronisation start-up (connectivity) wait for it.
    m_firstPaint = &container.read(firstPaintGateProvider);
    m_firstPaint->close();
    m_firstPaint->whenOpen(this, [] { kavo::theme::loadLaterFonts(); });
    app.installEventFilter(this);

    // Start-up order: the router (which makes the session controller and then the release check),
    // the session, the synchronisation controller, the release check.
    AppRouter& router = container.read(appRouterProvider);
    container.read(authControllerProvider);
    // Reading the synchronisation controller here is what starts synchronisation at launch: the
    // queue loads and the connectivity and session listeners exist whatever screen shows.
    container.read(syncControllerProvider);
    container.read(appUpdateControllerProvider);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_view = new RouterView(router);
    layout->addWidget(m_view);
    resize(1180, 800);
    setMinimumSize(420, 560);
}

bool KavoApp::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Paint && watched->isWidgetType() && static_cast<QWidget*>(watched)->window() == this) {
        QCoreApplication::instance()->removeEventFilter(this);
        m_firstPaint->open();
    }
    return QWidget::eventFilter(watched, event);
}
