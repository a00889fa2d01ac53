#include <QApplication>
#include <QLabel>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QLabel label(QStringLiteral("Zentrel KAVO"));
    label.setWindowTitle(QStringLiteral("Zentrel KAVO"));
    label.resize(480, 320);
    label.show();
    return app.exec();
}
