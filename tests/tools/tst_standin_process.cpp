/*
 * Starts the kavo-standin executable as a child process and checks its command line from outside.
 * start() launches it and waits for the line that names the address it listens on; from that line
 * comes the origin a StandinTestClient then talks to. The good options are tried together in one
 * run and proved by their effect on requests, while the bad ones must make the tool exit by itself
 * with an error. The path of the executable comes from the environment, so without KAVO_BINARY_DIR
 * the tests are skipped.
 */
#include "tools/standin_test_client.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTest>

// The kavo-standin executable, started the way other test programs start it: as a child process.
class TestStandinProcess : public QObject {
    Q_OBJECT

    static QString executable()
    {
#ifdef Q_OS_WIN
        return qEnvironmentVariable("KAVO_BINARY_DIR") + QStringLiteral("/tools/standin/kavo-standin.exe");
#else
        return qEnvironmentVariable("KAVO_BINARY_DIR") + QStringLiteral("/tools/standin/kavo-standin");
#endif
    }

    // Starts the tool and answers its origin from the first line it prints.
    static QString start(QProcess& process, const QStringList& arguments)
    {
        process.start(executable(), arguments);
        if (!process.waitForStarted(10000))
            return {};
        // Output can arrive in pieces, so this waits for a whole line. It also ends when the
        // process exits or stays silent for 10 seconds; what was read then fails the pattern and
        // the result is an empty string.
        while (!process.canReadLine() && process.waitForReadyRead(10000)) {
        }
        const QString first = QString::fromUtf8(process.readLine()).trimmed();
        static const QRegularExpression pattern(QStringLiteral("\\ALISTENING 127\\.0\\.0\\.1:([0-9]{1,5})\\z"));
        const QRegularExpressionMatch m = pattern.match(first);
        return m.hasMatch() ? QStringLiteral("http://127.0.0.1:") + m.captured(1) : QString();
    }

    static void stop(QProcess& process)
    {
        // kill() and not terminate(), because on Windows a console program without an event loop
        // does not react to terminate().
        process.kill();
        process.waitForFinished(5000);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // A skip in initTestCase() skips all the tests of the class.
        if (qEnvironmentVariableIsEmpty("KAVO_BINARY_DIR"))
            QSKIP("KAVO_BINARY_DIR is set by CTest");
        QVERIFY2(QFile::exists(executable()), qPrintable(executable()));
    }

    void startsWithOptions()
    {
        QProcess process;
        // With port 0 the real port is known only from the line the tool prints.
        const QString origin = start(process, {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--admin-password"),
                                               QStringLiteral("s3cret-99"), QStringLiteral("--release-required"),
                                               QStringLiteral("--fault"), QStringLiteral("GET /chat=missing")});
        QVERIFY2(!origin.isEmpty(), process.readAllStandardError().constData());
        StandinTestClient client(origin);
        // The default password must stop working once another is given; the sales account below
        // keeps its own.
        QVERIFY(client.login(QStringLiteral("admin"), QStringLiteral("admin123")).isEmpty());
        const QString token = client.login(QStringLiteral("admin"), QStringLiteral("s3cret-99"));
        QVERIFY(!token.isEmpty());
        QVERIFY(!client.login(QStringLiteral("sales"), QStringLiteral("sales123")).isEmpty());

        const HttpResult chat = client.api("GET", QStringLiteral("/chat"), std::nullopt, token);
        QCOMPARE(chat.status, 404);
        QCOMPARE(chat.message(), QStringLiteral("المسار المطلوب غير موجود."));
        const HttpResult release = client.api("GET", QStringLiteral("/app-version?platform=windows&version=1.0.0&build=1"));
        JSON_COMPARE(release.data()["update_required"], Json(true));
        JSON_COMPARE(release.data()["latest_version"], Json("2.0.0"));
        // A failed check returns before this line; the QProcess destructor then kills the child.
        stop(process);
    }

    void refusesBadOptions_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("bad fault") << QStringList{QStringLiteral("--fault"), QStringLiteral("/sales=explode")};
        // The highest port number is 65535.
        QTest::newRow("bad port") << QStringList{QStringLiteral("--port"), QStringLiteral("70000")};
        QTest::newRow("bad delay") << QStringList{QStringLiteral("--delay"), QStringLiteral("-5")};
    }

    void refusesBadOptions()
    {
        QFETCH(QStringList, arguments);
        QProcess process;
        process.start(executable(), arguments);
        // A tool that accepted the option would go on listening, and this wait would fail after 10
        // seconds.
        QVERIFY(process.waitForFinished(10000));
        QCOMPARE(process.exitCode(), 2);
        QVERIFY(!process.readAllStandardError().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestStandinProcess)
#include "tst_standin_process.moc"
