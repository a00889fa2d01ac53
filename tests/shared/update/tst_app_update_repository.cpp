/*
 * Runs the real repository, API client and HTTP client against a local fake server and checks both
 * directions of the update request. On the way out it looks at the query built from the running
 * version and build; on the way back, at which answers give a record, which give none and which
 * are thrown. The later tests put the controller on top, first directly and then through the
 * provider container, to show the status a server answer leads to. Answers are set up on the
 * server before the call that asks for them.
 */
#include "shared/update/app_update_controller.h"
#include "shared/update/app_update_repository.h"

#include "platform/app_info.h"
#include "platform/secure_store.h"
#include "shared/config/build_config.h"
#include "shared/network/http_client.h"
#include "shared/storage/auth_storage.h"
#include "support/fake_http_server.h"
#include "support/task_runner.h"
#include "support/test_services.h"

#include <QCoro/QCoroTask>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QString kRouteMissing = u"المسار المطلوب غير موجود."_s;

HttpClient::Options optionsFor(const FakeHttpServer& server)
{
    HttpClient::Options options;
    options.baseAddress = server.apiBase();
    return options;
}

// A real ApiClient talking to a loopback server, with a running release of the given version and build.
struct Backend {
    explicit Backend(QString version = u"1.4.0"_s, QString build = u"40"_s)
        : appInfo(std::move(version), std::move(build)), http(storage, appInfo, optionsFor(server))
    {
    }
    // Members are built in this order, whatever the initializer list says. The server comes first
    // because optionsFor() asks it for its address, and each later object takes references to
    // earlier ones. Destruction runs the other way, so the client goes before the server and
    // storage it was given.
    FakeHttpServer server;
    MemorySecureStore store;
    AuthStorage storage{store};
    FixedAppInfo appInfo;
    HttpClient http;
    ApiClient api{http};
    AppUpdateRepository repository{api, appInfo};
};

// Starts from a plain record and lets fields replace or add keys, so a test row names only what
// matters to it. A null value is stored too, which keeps "null" apart from "absent".
Json release(const Json& fields)
{
    Json data = {{"platform", "windows"}, {"latest_version", "2.0.0"}, {"latest_build", 50}};
    for (const auto& [key, value] : fields.items())
        data[key] = value;
    return data;
}

} // namespace

Q_DECLARE_METATYPE(AppUpdateStatus)
Q_DECLARE_METATYPE(std::optional<QString>)

class TestAppUpdateRepository : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void sendsRunningRelease_data();
    void sendsRunningRelease();
    void downloadAddress_data();
    void downloadAddress();
    void answersWithoutRecord_data();
    void answersWithoutRecord();
    void otherFailuresReachCaller();
    void serverAnswerDecidesState_data();
    void serverAnswerDecidesState();
    void providerChecksOnceAtStart();
};

void TestAppUpdateRepository::sendsRunningRelease_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("build");
    QTest::addColumn<QByteArray>("query");

    QTest::newRow("integer build") << u"1.4.0"_s << u"40"_s << QByteArray("platform=windows&version=1.4.0&build=40");
    QTest::newRow("both trimmed") << u" 1.4.0 "_s << u" 40 "_s << QByteArray("platform=windows&version=1.4.0&build=40");
    // The build is sent only when the trimmed text is a whole number; 40.5 and 40a drop the
    // parameter instead of being cut to 40.
    QTest::newRow("decimal build not sent") << u"1.4.0"_s << u"40.5"_s << QByteArray("platform=windows&version=1.4.0");
    QTest::newRow("text build not sent") << u"1.4.0"_s << u"40a"_s << QByteArray("platform=windows&version=1.4.0");
    QTest::newRow("empty build not sent") << u"1.4.0"_s << QString() << QByteArray("platform=windows&version=1.4.0");
    // The version differs from the build: it is sent even when empty.
    QTest::newRow("empty version still sent") << QString() << u"7"_s << QByteArray("platform=windows&version=&build=7");
}

void TestAppUpdateRepository::sendsRunningRelease()
{
    QFETCH(QString, version);
    QFETCH(QString, build);
    QFETCH(QByteArray, query);

    Backend backend(version, build);
    backend.server.enqueue(FakeResponse::envelope(release({})));
    const auto out = runTask(backend.repository.fetch());
    QVERIFY(out.succeeded());
    // Two layers: out.value holds the task's result, and that result is itself optional, empty
    // when the server has no record.
    const auto& info = *out.value;

    QCOMPARE(backend.server.requests().size(), 1);
    const RecordedRequest& request = backend.server.requests().first();
    QCOMPARE(request.method, QByteArray("GET"));
    QCOMPARE(request.path(), QByteArray("/mobile-api/index.php/app-version"));
    QCOMPARE(request.query(), query);
    QVERIFY(info.has_value());
    // The record carries the trimmed version, the same text that went into the query.
    QCOMPARE(info->currentVersion, version.trimmed());
}

void TestAppUpdateRepository::downloadAddress_data()
{
    QTest::addColumn<Json>("data");
    QTest::addColumn<QString>("address");

    // Taken from the build settings so that the rows below follow them; the two checks after it
    // only fix the scheme and the ending.
    const QString fallback = kavo::build::defaultDownloadUrl().toString();
    QVERIFY(fallback.startsWith(u"https://"_s));
    QVERIFY(fallback.endsWith(u"/admin/app_download.php?platform=android"_s));
    QTest::newRow("absent") << release({}) << fallback;
    QTest::newRow("null") << release({{"download_url", nullptr}}) << fallback;
    // Spaces and tabs alone count as no address and bring in the fallback.
    QTest::newRow("blank") << release({{"download_url", "  \t"}}) << fallback;
    // Trimming only decides whether the address is blank. One with content is passed on unchanged,
    // outer spaces included.
    QTest::newRow("given, used as is") << release({{"download_url", " https://cdn.example.test/k.exe "}})
                                       << u" https://cdn.example.test/k.exe "_s;
    QTest::newRow("given, whatever it holds") << release({{"download_url", "not an address"}}) << u"not an address"_s;
}

void TestAppUpdateRepository::downloadAddress()
{
    QFETCH(Json, data);
    QFETCH(QString, address);

    Backend backend;
    backend.server.enqueue(FakeResponse::envelope(data));
    const auto out = runTask(backend.repository.fetch());
    QVERIFY(out.succeeded());
    QVERIFY(out.value->has_value());
    QCOMPARE((*out.value)->downloadUrl, address);
}

void TestAppUpdateRepository::answersWithoutRecord_data()
{
    QTest::addColumn<FakeResponse>("response");
    // A successful answer whose data is missing or not an object means there is no record; it is
    // not an error.
    QTest::newRow("no data") << FakeResponse::envelope();
    QTest::newRow("data is a list") << FakeResponse::envelope(Json::array({1}));
    QTest::newRow("data is text") << FakeResponse::envelope(Json("x"));
    QTest::newRow("route missing") << FakeResponse::failure(404, kRouteMissing);
    QTest::newRow("plain 404") << FakeResponse::failure(404, u"غير موجود"_s);
    // The body is not a JSON envelope, yet the result is the same as for the other 404 rows, so
    // the status code alone has to be enough.
    QTest::newRow("404 html page") << FakeResponse::text(404, "<html>not found</html>");
}

void TestAppUpdateRepository::answersWithoutRecord()
{
    QFETCH(FakeResponse, response);
    Backend backend;
    backend.server.enqueue(response);
    const auto out = runTask(backend.repository.fetch());
    QVERIFY(out.succeeded());
    // The fetch succeeds with an empty optional, so the caller can tell no record from a failure,
    // which would be thrown.
    QCOMPARE(out.value->has_value(), false);
}

void TestAppUpdateRepository::otherFailuresReachCaller()
{
    Backend backend;
    backend.server.enqueue(FakeResponse::failure(500, u"خطأ في الخادم"_s));
    const auto out = runTask(backend.repository.fetch());
    // Asks only whether the task ended, because here it is meant to end with an exception.
    QVERIFY(out.finished);
    const ApiException* e = out.errorAs<ApiException>();
    QVERIFY(e);
    // Both the status code and the server's own text must survive, since the controller shows that
    // text to the user.
    QCOMPARE(e->statusCode(), std::optional<int>(500));
    QCOMPARE(e->message(), u"خطأ في الخادم"_s);
}

void TestAppUpdateRepository::serverAnswerDecidesState_data()
{
    QTest::addColumn<FakeResponse>("response");
    QTest::addColumn<AppUpdateStatus>("status");
    QTest::addColumn<std::optional<QString>>("error");

    using E = std::optional<QString>;
    const auto answer = [](const Json& fields) { return FakeResponse::envelope(release(fields)); };
    // Required needs both flags to read as true. The rows after this one vary the spelling, then
    // turn off one flag at a time.
    QTest::newRow("both true") << answer({{"has_release", true}, {"update_required", true}}) << AppUpdateStatus::required << E();
    QTest::newRow("yes and 1") << answer({{"has_release", "yes"}, {"update_required", 1}}) << AppUpdateStatus::required << E();
    QTest::newRow("required, text 0") << answer({{"has_release", true}, {"update_required", "0"}}) << AppUpdateStatus::ready << E();
    QTest::newRow("required without release")
        << answer({{"has_release", false}, {"update_required", true}}) << AppUpdateStatus::ready << E();
    // The number 2 is not true to the boolean reader, so there is no release and update_required
    // has no effect.
    QTest::newRow("has_release 2 is false")
        << answer({{"has_release", 2}, {"update_required", true}}) << AppUpdateStatus::ready << E();
    // The running build is 40, below the minimum of 99 given here, and the status is still ready:
    // the client does not compare builds itself but relies on update_required.
    QTest::newRow("force and available do not decide")
        << answer({{"has_release", true}, {"update_available", true}, {"force_update", true}, {"min_supported_build", 99}})
        << AppUpdateStatus::ready << E();
    QTest::newRow("route missing") << FakeResponse::failure(404, kRouteMissing) << AppUpdateStatus::ready << E();
    QTest::newRow("plain 404") << FakeResponse::failure(404, u"غير موجود"_s) << AppUpdateStatus::ready << E();
    // A dropped connection, like the HTML page with status 200 in the next row, leaves the user in
    // the client with no error shown.
    QTest::newRow("no connection") << FakeResponse::closeConnection() << AppUpdateStatus::ready << E();
    QTest::newRow("html page is a network failure") << FakeResponse::text(200, "<html></html>") << AppUpdateStatus::ready << E();
    QTest::newRow("500") << FakeResponse::failure(500, u"خطأ في الخادم"_s) << AppUpdateStatus::failed << E(u"خطأ في الخادم"_s);
    // The HTTP status is 200, but the envelope says the request was refused, so this counts as a
    // server error and its message is kept.
    QTest::newRow("refused envelope") << FakeResponse::json(200, QByteArray(R"({"success": false, "message": "مرفوض"})"))
                                      << AppUpdateStatus::failed << E(u"مرفوض"_s);
}

void TestAppUpdateRepository::serverAnswerDecidesState()
{
    QFETCH(FakeResponse, response);
    QFETCH(AppUpdateStatus, status);
    QFETCH(std::optional<QString>, error);

    Backend backend;
    // Set before the controller exists, because the controller starts its check by itself once
    // events are processed.
    backend.server.on("GET", "/app-version", response);
    AppUpdateController controller(backend.repository);
    // A new controller is idle, so waiting only for checking to end would pass before the request
    // was made.
    QTRY_VERIFY(controller.state().status != AppUpdateStatus::idle && controller.state().status != AppUpdateStatus::checking);
    QCOMPARE(controller.state().status, status);
    QCOMPARE(controller.state().errorMessage, error);
}

void TestAppUpdateRepository::providerChecksOnceAtStart()
{
    // Signed out: the check runs all the same, with the running release from the platform.
    FakeHttpServer server;
    ProviderContainer container;
    wireTestServices(container, server.apiBase());
    server.on("GET", "/app-version", FakeResponse::envelope(release({{"has_release", true}, {"update_required", true}})));

    auto& controller = container.read(appUpdateControllerProvider);
    // Reading the provider only schedules the check; the request goes out when the next line lets
    // the event loop run.
    QCOMPARE(controller.state().status, AppUpdateStatus::idle);
    QTRY_COMPARE(controller.state().status, AppUpdateStatus::required);
    QCOMPARE(controller.state().info->latestVersion, u"2.0.0"_s);
    // One request in all: the check made at start is not repeated.
    QCOMPARE(server.requests().size(), 1);
    // Version 1.0.0 and build 1 come from the services wired above, not from the Backend defaults
    // of 1.4.0 and 40.
    QCOMPARE(server.requests().first().query(), QByteArray("platform=windows&version=1.0.0&build=1"));
    // Nobody has signed in, and the request must go out without credentials instead of being held
    // back.
    QVERIFY(!server.requests().first().hasHeader("authorization"));
    QCOMPARE(&container.read(appUpdateControllerProvider), &controller);
}

QTEST_GUILESS_MAIN(TestAppUpdateRepository)
#include "tst_app_update_repository.moc"
