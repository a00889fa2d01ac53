#include "app/app_settings.h"

#include "app/kavo_app.h"
#include "shared/theme/app_theme.h"

#include <QApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace kavo {
namespace {

// Qt's own texts (standard buttons, context menus) in Arabic, read at run time: next to the
// program on Windows, else from Qt's translations folder.
void installToolkitTranslation(QApplication& app)
{
    auto* translator = new QTranslator(&app);
    const QStringList folders{QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("translations")),
                              QLibraryInfo::path(QLibraryInfo::TranslationsPath)};
    for (const QString& folder : folders) {
        if (translator->load(QLocale(QLocale::Arabic), QStringLiteral("qtbase"), QStringLiteral("_"), folder)) {
            QCoreApplication::installTranslator(translator);
            return;
        }
    }
    delete translator;
}

} // namespace

void applyApplicationSettings(QApplication& app)
{
    QGuiApplication::setApplicationDisplayName(KavoApp::title);
    QCoreApplication::setApplicationName(KavoApp::title);
    QLocale::setDefault(QLocale(QLocale::Arabic));
    QGuiApplication::setLayoutDirection(Qt::RightToLeft);
    installToolkitTranslation(app);
    theme::applyAppTheme(app, theme::FontLoading::firstScreen);
}

} // namespace kavo
