// kavo-standin: a local stand-in for the business server, for tests and demonstrations.
#include "standin_server.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>

using namespace kavo::standin;

namespace {

// Flushes after each line because stdout is usually block-buffered when piped, and a program
// waiting for the LISTENING line would otherwise not see it while the server runs.
void say(const QString& line)
{
    std::fputs(line.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

} // namespace

// Options are checked first, then the server is configured, and only then does it listen, so no
// request meets a half-configured server. Exit code 2 means a bad option value and 1 means the
// port could not be opened.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("kavo-standin"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Local stand-in for the business server (loopback only)."));
    parser.addHelpOption();
    // The default text goes through the same parsing as a typed value, so leaving the option out
    // gives port 0.
    const QCommandLineOption port(QStringLiteral("port"), QStringLiteral("Port on 127.0.0.1; 0 picks a free one."),
                                  QStringLiteral("port"), QStringLiteral("0"));
    const QCommandLineOption code(QStringLiteral("company-code"), QStringLiteral("Login code of the demo company."),
                                  QStringLiteral("code"), QStringLiteral("100"));
    const QCommandLineOption adminUser(QStringLiteral("admin-user"), QStringLiteral("User name of the administrator."),
                                       QStringLiteral("name"), QStringLiteral("admin"));
    const QCommandLineOption adminPassword(QStringLiteral("admin-password"),
                                           QStringLiteral("Password of the administrator."), QStringLiteral("password"),
                                           QStringLiteral("admin123"));
    const QCommandLineOption salesUser(QStringLiteral("sales-user"), QStringLiteral("User name of the sales user."),
                                       QStringLiteral("name"), QStringLiteral("sales"));
    const QCommandLineOption salesPassword(QStringLiteral("sales-password"),
                                           QStringLiteral("Password of the sales user."), QStringLiteral("password"),
                                           QStringLiteral("sales123"));
    // No default here: without the option values() is an empty list and no rule is added.
    const QCommandLineOption fault(QStringLiteral("fault"),
                                   QStringLiteral("A fault rule \"[METHOD ]PATH=KIND[:ARG]\"; KIND is missing, a status "
                                                  "such as 409 or 422 (ARG: message), html500, html200, slow (ARG: ms), "
                                                  "drop, lost or nulldata. Repeatable."),
                                   QStringLiteral("rule"));
    const QCommandLineOption delay(QStringLiteral("delay"), QStringLiteral("Delay in ms before every API answer."),
                                   QStringLiteral("ms"), QStringLiteral("0"));
    // Has no value name, which makes it a plain switch tested with isSet().
    const QCommandLineOption releaseRequired(QStringLiteral("release-required"),
                                             QStringLiteral("\"/app-version\" reports a required release."));
    // This option and the next have no default, so isSet() can tell "not given" from a chosen
    // value further down.
    const QCommandLineOption latestVersion(QStringLiteral("latest-version"),
                                           QStringLiteral("Latest release version reported."), QStringLiteral("version"));
    const QCommandLineOption latestBuild(QStringLiteral("latest-build"),
                                         QStringLiteral("Latest release build reported."), QStringLiteral("build"));
    parser.addOptions({port, code, adminUser, adminPassword, salesUser, salesPassword, fault, delay, releaseRequired,
                       latestVersion, latestBuild});
    // Handles --help and unknown options by itself and ends the process there, so the code below
    // sees a command line that parsed.
    parser.process(app);

    bool ok = false;
    const uint portValue = parser.value(port).toUInt(&ok);
    // The range must be checked before the later cast to quint16, which would wrap silently: 70000
    // would become 4464.
    if (!ok || portValue > 65535) {
        std::fprintf(stderr, "kavo-standin: --port must be 0 to 65535\n");
        return 2;
    }
    const int delayValue = parser.value(delay).toInt(&ok);
    // toInt() also fails on empty text or a unit suffix, so "200ms" is refused rather than read as
    // 200.
    if (!ok || delayValue < 0) {
        std::fprintf(stderr, "kavo-standin: --delay must be milliseconds\n");
        return 2;
    }
    FaultSettings faults;
    faults.delayMs = delayValue;
    faults.releaseRequired = parser.isSet(releaseRequired);
    // Repeated options are taken in command-line order. The first rule that does not parse ends
    // the program with the parser's own message, before a port is opened.
    for (const QString& text : parser.values(fault)) {
        QString error;
        auto rule = RouteFault::fromOption(text, &error);
        if (!rule) {
            std::fprintf(stderr, "kavo-standin: %s\n", error.toUtf8().constData());
            return 2;
        }
        faults.rules.append(*rule);
    }

    // The same values create the server and are printed below, so the LOGIN lines match what it
    // was given.
    DemoLogins logins;
    logins.companyCode = parser.value(code);
    logins.adminUser = parser.value(adminUser);
    logins.adminPassword = parser.value(adminPassword);
    logins.salesUser = parser.value(salesUser);
    logins.salesPassword = parser.value(salesPassword);

    StandinServer server(logins);
    server.setFaults(faults);
    // A required release that names the running version would be nonsense; point past it.
    server.api().latestVersion = parser.isSet(latestVersion) ? parser.value(latestVersion)
                                 : faults.releaseRequired   ? QStringLiteral("2.0.0")
                                                            : server.api().latestVersion;
    // An explicit build wins even with a required release; 2 is used only when a release is
    // required and no build was named. With neither option the server's own value stays.
    if (parser.isSet(latestBuild)) {
        server.api().latestBuild = parser.value(latestBuild).toLongLong(&ok);
        if (!ok) {
            std::fprintf(stderr, "kavo-standin: --latest-build must be a whole number\n");
            return 2;
        }
    } else if (faults.releaseRequired) {
        server.api().latestBuild = 2;
    }
    // The cast loses nothing because the range was checked above.
    if (!server.listen(static_cast<quint16>(portValue))) {
        std::fprintf(stderr, "kavo-standin: cannot listen on 127.0.0.1:%u: %s\n", portValue,
                     server.errorString().toUtf8().constData());
        return 1;
    }
    // Printed only after listen() succeeds, and the port is asked of the server, because with
    // --port 0 the number is not known earlier.
    say(QStringLiteral("LISTENING 127.0.0.1:") + QString::number(server.port()));
    say(QStringLiteral("BASE ") + server.baseUrl());
    // These are the tool's own demo logins (settings above), shown so a demonstrator can sign in.
    say(QStringLiteral("LOGIN admin code=%1 user=%2 password=%3").arg(logins.companyCode, logins.adminUser, logins.adminPassword));
    // The three-argument arg() substitutes in a single pass, so a password that itself contains
    // "%1" is printed unchanged.
    say(QStringLiteral("LOGIN sales code=%1 user=%2 password=%3").arg(logins.companyCode, logins.salesUser, logins.salesPassword));
    say(QStringLiteral("CONTROL ") + server.origin() + QStringLiteral("/__control/state"));
    for (const RouteFault& f : faults.rules)
        say(QStringLiteral("FAULT ") + QString::fromStdString(f.toJson().dump()));
    // Runs the event loop that serves connections; server is a local of main(), so it lives until
    // this returns.
    return app.exec();
}
