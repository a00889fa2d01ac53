// Start-up benchmark: time from process start to the first painted sign-in screen, and resident
// memory once idle, against a bare Qt Widgets window with one label measured in the same run.
//
//   bench_startup [RUNS]            runs both programs RUNS times (default 7), alternating
//   bench_startup --child           (internal) the client start-up that reports its first paint
//                                   (KAVO_BENCH_TRACE=1 prints a time line, KAVO_BENCH_EXIT_AT_PAINT=1
//                                   ends it right after the paint, for a profiler)
//
// Goals: start-up under 1.5 times the bare window, idle memory under 2 times.
#include "app/kavo_app.h"
#include "features/auth/presentation/login_page.h"
#include "platform/secure_store_provider.h"
#include "shared/di/provider_container.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <vector>

namespace {

// Reports "PAINTED" after the first paint of a sign-in screen has been delivered.
class LoginPaintWatcher : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!m_done && event->type() == QEvent::Paint && qobject_cast<LoginPage*>(watched)) {
            m_done = true;
            QMetaObject::invokeMethod(watched, [] {
                std::puts("PAINTED");
                std::fflush(stdout);
                // For profiling the start-up alone: nothing after the first paint.
                if (qEnvironmentVariableIsSet("KAVO_BENCH_EXIT_AT_PAINT"))
                    std::_Exit(0);
            }, Qt::QueuedConnection);
        }
        return false;
    }

private:
    bool m_done = false;
};

int runChild(int argc, char** argv)
{
    QApplication app(argc, argv);
    LoginPaintWatcher watcher;
    app.installEventFilter(&watcher);
    // The client as the entry point builds it, with an empty in-memory keychain: a first start.
    ProviderContainer container;
    container.overrideWith(secureStoreProvider, [](ProviderContainer&) -> std::unique_ptr<SecureStore> {
        return std::make_unique<MemorySecureStore>();
    });
    static QElapsedTimer since;
    since.start();
    auto mark = [](const char* what) { std::fprintf(stderr, "%6.1f %s\n", since.nsecsElapsed() / 1e6, what); };
    if (qEnvironmentVariableIsSet("KAVO_BENCH_TRACE")) {
        struct Tracer : QObject {
            bool eventFilter(QObject* o, QEvent* e) override {
                if (e->type() == QEvent::Paint && o->isWidgetType() && o->parent() == nullptr)
                    std::fprintf(stderr, "%6.1f paint %s\n", since.nsecsElapsed() / 1e6, o->metaObject()->className());
                return false;
            }
        };
        app.installEventFilter(new Tracer);
    }
    mark("app");
    KavoApp root(app, container);
    mark("kavoapp");
    root.show();
    mark("shown");
    return app.exec();
}

long residentKb(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

struct Sample {
    double startMs = -1;
    long rssKb = -1;
};

// Starts `program`, times it to its "PAINTED" line, waits for it to go idle and reads its memory.
Sample measure(const QString& program, const QStringList& args)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!env.contains(QStringLiteral("QT_QPA_PLATFORM")) && !env.contains(QStringLiteral("DISPLAY"))
        && !env.contains(QStringLiteral("WAYLAND_DISPLAY")))
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer clock;
    clock.start();
    p.start(program, args);
    Sample s;
    if (!p.waitForStarted(10000))
        return s;
    QByteArray out;
    while (!out.contains("PAINTED") && clock.elapsed() < 30000) {
        if (!p.waitForReadyRead(30000 - int(clock.elapsed())))
            break;
        out += p.readAllStandardOutput();
    }
    if (out.contains("PAINTED")) {
        s.startMs = clock.nsecsElapsed() / 1e6;
        QThread::msleep(2000); // idle: start-up jobs done, nothing animating but a spinner at most
        s.rssKb = residentKb(p.processId());
    }
    p.kill();
    p.waitForFinished(5000);
    return s;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? -1 : v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && QByteArray(argv[1]) == "--child")
        return runChild(argc, argv);

    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : 7;
    const QString dir = QCoreApplication::applicationDirPath();
    const QString bare = QDir(dir).filePath(QStringLiteral("bench_bare_window"));
    const QString self = QCoreApplication::applicationFilePath();
    if (!QFileInfo::exists(bare)) {
        std::fprintf(stderr, "bench_startup: %s is missing; build the bench targets\n", qPrintable(bare));
        return 2;
    }
    // Separate config and data folders, so nothing of a real installation is read or written.
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
    qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toUtf8());
    qputenv("HOME", home.path().toUtf8());

    std::vector<double> bareMs, clientMs, bareKb, clientKb;
    // One warm-up of each, so both start from the same file-system cache.
    measure(bare, {});
    measure(self, {QStringLiteral("--child")});
    for (int i = 0; i < runs; ++i) {
        const Sample b = measure(bare, {});
        const Sample c = measure(self, {QStringLiteral("--child")});
        if (b.startMs < 0 || c.startMs < 0) {
            std::fprintf(stderr, "bench_startup: a program did not report its first paint\n");
            return 1;
        }
        bareMs.push_back(b.startMs);
        clientMs.push_back(c.startMs);
        bareKb.push_back(double(b.rssKb));
        clientKb.push_back(double(c.rssKb));
    }
    const double bm = median(bareMs), cm = median(clientMs), bk = median(bareKb), ck = median(clientKb);
    std::printf("runs: %d (medians)\n", runs);
    std::printf("bare window : first paint %7.1f ms, idle RSS %7.0f KiB\n", bm, bk);
    std::printf("sign-in     : first paint %7.1f ms, idle RSS %7.0f KiB\n", cm, ck);
    std::printf("ratio       : start-up %.2f (goal < 1.5), memory %.2f (goal < 2.0)\n", cm / bm, ck / bk);
    return (cm / bm < 1.5 && ck / bk < 2.0) ? 0 : 3;
}
