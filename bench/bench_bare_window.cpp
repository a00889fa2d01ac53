// The floor for bench_startup: a bare Qt Widgets window with one label, of the client's window size
// (the size of the window it paints, so both fill and hold the same backing store). Prints "PAINTED" once the
// label has been painted, then stays idle until it is killed.
#include <QApplication>
#include <QEvent>
#include <QLabel>

#include <cstdio>

namespace {
class FirstPaint : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !m_done) {
            m_done = true;
            // Reported after this paint is delivered, so the frame is really on screen.
            QMetaObject::invokeMethod(watched, [] { std::puts("PAINTED"); std::fflush(stdout); }, Qt::QueuedConnection);
        }
        return false;
    }

private:
    bool m_done = false;
};
} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QLabel label(QStringLiteral("Zentrel KAVO"));
    FirstPaint watcher;
    label.installEventFilter(&watcher);
    label.resize(1180, 800);
    label.show();
    return app.exec();
}
