/*
 * Runs the application; reverse destruction ends `root` before the `container` and `app` it was
 * given.
 */
#include "app/kavo_app.h"
#include "shared/di/provider_container.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    ProviderContainer container;
    KavoApp root(app, container);
    root.show();
    return app.exec();
}
