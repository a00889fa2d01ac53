// Start-up benchmark: time from process start to the client's first paint (the splash screen) and
// to its painted sign-in screen, and resident memory once idle, against a bare Qt Widgets window
// of the client's size with one label, measured in the same run.
//
//   bench_startup [RUNS]            runs both programs RUNS times (default 7), alternating
//   bench_startup --child           (internal) the client start-up that reports its paints
//                                   (KAVO_BENCH_TRACE=1 prints a time line; KAVO_BENCH_EXIT_AT_PAINT=1
//                                   ends it right after the sign-in screen's paint, =first right
//                                   after the first paint, for a profiler)
//
// Goals: the first paint and idle memory within 1.5 times the bare window.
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

// Reports "PAINTED" after the window's first paint has been delivered, and "SIGNIN" after that of
// a sign-in screen.
class LoginPaintWatcher : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Paint || !watched->isWidgetType())
            return false;
        if (!m_first) {
            m_first = true;
            report(watched, "PAINTED", exitAt() == "first");
        }
        if (!m_signIn && qobject_cast<LoginPage*>(watched)) {
            m_signIn = true;
            report(watched, "SIGNIN", !exitAt().isEmpty() && exitAt() != "first");
        }
        return false;
    }

private:
    static QByteArray exitAt() { return qgetenv("KAVO_BENCH_EXIT_AT_PAINT"); }
    static void report(QObject* watched, const char* line, bool exit)
    {
        QMetaObject::invokeMethod(watched, [line, exit] {
            std::puts(line);
            std::fflush(stdout);
            // For profiling the start-up alone: nothing after the paint.
            if (exit)
                std::_Exit(0);
        }, Qt::QueuedConnection);
    }

    bool m_first = false;
    bool m_signIn = false;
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
    double firstMs = -1;
    double signInMs = -1;
    long rssKb = -1;
};

// Starts `program`, times it to its "PAINTED" line (and its "SIGNIN" line when `signIn`), waits
// for it to go idle and reads its memory.
Sample measure(const QString& program, const QStringList& args, bool signIn)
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
    while (clock.elapsed() < 30000) {
        if (s.firstMs < 0 && out.contains("PAINTED"))
            s.firstMs = clock.nsecsElapsed() / 1e6;
        if (s.signInMs < 0 && out.contains("SIGNIN"))
            s.signInMs = clock.nsecsElapsed() / 1e6;
        if (s.firstMs >= 0 && (!signIn || s.signInMs >= 0))
            break;
        if (!p.waitForReadyRead(30000 - int(clock.elapsed())))
            break;
        out += p.readAllStandardOutput();
    }
    if (s.firstMs >= 0) {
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

    std::vector<double> bareMs, firstMs, signInMs, bareKb, clientKb;
    // One warm-up of each, so both start from the same file-system cache.
    measure(bare, {}, false);
    measure(self, {QStringLiteral("--child")}, true);
    for (int i = 0; i < runs; ++i) {
        const Sample b = measure(bare, {}, false);
        const Sample c = measure(self, {QStringLiteral("--child")}, true);
        if (b.firstMs < 0 || c.firstMs < 0 || c.signInMs < 0) {
            std::fprintf(stderr, "bench_startup: a program did not report its paints\n");
            return 1;
        }
        bareMs.push_back(b.firstMs);
        firstMs.push_back(c.firstMs);
        signInMs.push_back(c.signInMs);
        bareKb.push_back(double(b.rssKb));
        clientKb.push_back(double(c.rssKb));
    }
    const double bm = median(bareMs), fm = median(firstMs), sm = median(signInMs);
    const double bk = median(bareKb), ck = median(clientKb);
    std::printf("runs: %d (medians)\n", runs);
    std::printf("bare window : first paint %7.1f ms, idle RSS %7.0f KiB\n", bm, bk);
    std::printf("client      : first paint %7.1f ms (splash), sign-in painted %7.1f ms, idle RSS %7.0f KiB\n", fm, sm, ck);
    std::printf("ratio       : first paint %.2f (goal < 1.5), sign-in %.2f, memory %.2f (goal < 1.5)\n", fm / bm, sm / bm,
                ck / bk);
    return (fm / bm < 1.5 && ck / bk < 1.5) ? 0 : 3;
}
