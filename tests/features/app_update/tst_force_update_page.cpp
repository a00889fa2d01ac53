#include "features/app_update/presentation/force_update_page.h"
#include "platform/ui/url_opener.h"
#include "shared/config/build_config.h"
#include "shared/update/app_update_controller.h"
#include "shared/widgets/snack_bar.h"
#include "support/fake_http_server.h"
#include "support/screen_rig.h"
#include "support/snack_text.h"
#include "support/test_services.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Starts from a complete mandatory release and lets the given fields replace or extend it. With
// {"latest_version": "2.4.0"}, for instance, the version changes while the build stays 50 and the
// update stays required.
Json requiredRelease(const Json& fields)
{
    Json data = {{"platform", "windows"}, {"has_release", true}, {"update_required", true},
                 {"latest_version", "2.0.0"}, {"latest_build", 50}};
    for (const auto& [key, value] : fields.items())
        data[key] = value;
    return data;
}

// A release check that has answered "required" with the given record fields.
struct Fixture {
    explicit Fixture(const Json& fields = Json::object())
    {
        // The services are pointed at the fake server before anything is read from the container,
        // so the first release check already goes there.
        wireTestServices(container, server.apiBase(), std::chrono::milliseconds(3000));
        auto opener = std::make_unique<RecordingUrlOpener>();
        browser = opener.get();
        container.overrideWithValue<UrlOpener>(urlOpenerProvider, std::move(opener));
        // The handler reads the answer member when a request arrives, not when it is registered.
        // That is why a test can change the answer between two checks.
        server.on("GET", "/app-version", [this](const RecordedRequest&) {
            return FakeResponse::envelope(requiredRelease(answer));
        });
        answer = fields;
    }
    AppUpdateController& controller() { return container.read(appUpdateControllerProvider); }
    // Reading the controller first brings it into being; the wait then runs the event loop until
    // the answer has been processed, for at most five seconds.
    bool required()
    {
        controller();
        return QTest::qWaitFor([&] { return controller().state().status == AppUpdateStatus::required; }, 5000);
    }
    // The page is shown because isVisible() is false for children of a window that is not shown,
    // and the tests rely on it.
    std::unique_ptr<ForceUpdatePage> page()
    {
        auto p = std::make_unique<ForceUpdatePage>(context);
        p->resize(600, 800);
        p->show();
        return p;
    }

    // The order of members matters: the context refers to the container and the navigator and so
    // follows them, and the server comes first so that it is destroyed after the container using
    // it.
    FakeHttpServer server;
    ProviderContainer container;
    RecordingNavigator navigator;
    PageContext context{container, navigator};
    RecordingUrlOpener* browser = nullptr;
    Json answer;
};

// Counts the checks by path ending. Tests compare it with an earlier count, since the check made
// by required() is already in the log.
int releaseChecks(const FakeHttpServer& server)
{
    int n = 0;
    for (const auto& r : server.requests())
        n += r.path().endsWith("/app-version") ? 1 : 0;
    return n;
}

} // namespace

class TestForceUpdatePage : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void showsMessageAndNotes_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("notes");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shownNotes"); // empty: no notes box
        QTest::newRow("version and notes") << u" 2.4.0 "_s << u"\n- إصلاح الطباعة\n"_s
                                           << u"للاستمرار في استخدام التطبيق يجب التحديث إلى الإصدار 2.4.0 أو أحدث."_s
                                           << u"- إصلاح الطباعة"_s;
        QTest::newRow("blank version, blank notes") << u"  "_s << u"   "_s
                                                    << u"للاستمرار في استخدام التطبيق يجب تثبيت النسخة الأحدث."_s
                                                    << QString();
    }
    void showsMessageAndNotes()
    {
        QFETCH(QString, version);
        QFETCH(QString, notes);
        QFETCH(QString, message);
        QFETCH(QString, shownNotes);
        // Version and notes go in with their blanks and line breaks, as a server might send them;
        // the expected texts are the trimmed ones.
        Fixture f(Json{{"latest_version", version.toStdString()}, {"release_notes", notes.toStdString()}});
        QVERIFY(f.required());
        auto page = f.page();
        QCOMPARE(page->messageLabel()->text(), message);
        // One column covers both cases: an empty expectation means that the box must be hidden,
        // and its text is then not compared.
        QCOMPARE(page->notesBox()->isVisible(), !shownNotes.isEmpty());
        if (!shownNotes.isEmpty())
            QCOMPARE(page->notesBox()->text(), shownNotes);
        // Notes come from the server, so they must be shown literally and not be interpreted as
        // rich text.
        QCOMPARE(page->notesBox()->textFormat(), Qt::PlainText);
    }

    void download_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("browserOpens");
        QTest::addColumn<QString>("opened"); // empty: nothing opened
        QTest::addColumn<QString>("snack");
        const QString fallback = kavo::build::defaultDownloadUrl().toString();
        QTest::newRow("record address") << u" https://dl.example/kavo-2.exe "_s << true
                                        << u"https://dl.example/kavo-2.exe"_s << QString();
        QTest::newRow("empty address opens the default page") << QString() << true << fallback << QString();
        // The address is still recorded when opening fails, so this row expects both an opened URL
        // and an error message.
        QTest::newRow("browser fails") << u"https://dl.example/x"_s << false << u"https://dl.example/x"_s
                                       << u"تعذر فتح رابط التحديث."_s;
        // The browser is set to succeed here, so the empty list of opened URLs shows that the page
        // itself turned the address down before asking the browser.
        QTest::newRow("file address refused") << u"file:///C:/Windows/System32/cmd.exe"_s << true << QString()
                                              << u"رابط التحديث غير صالح."_s;
        QTest::newRow("script address refused") << u"javascript:alert(1)"_s << true << QString()
                                                << u"رابط التحديث غير صالح."_s;
        QTest::newRow("unparsable address") << u"http://[oops"_s << true << QString() << u"رابط التحديث غير صالح."_s;
    }
    void download()
    {
        QFETCH(QString, address);
        QFETCH(bool, browserOpens);
        QFETCH(QString, opened);
        QFETCH(QString, snack);
        Fixture f(Json{{"download_url", address.toStdString()}});
        QVERIFY(f.required());
        f.browser->succeed = browserOpens;
        auto page = f.page();
        QTest::mouseClick(page->downloadButton(), Qt::LeftButton);
        // An empty expectation has to become an empty list; a list holding one empty QUrl would
        // mean that the browser had been called.
        QCOMPARE(f.browser->opened, opened.isEmpty() ? QList<QUrl>() : QList<QUrl>{QUrl(opened)});
        QCOMPARE(shownSnackBarText(page.get()), snack);
    }

    void downloadUsesTheLatestRecord()
    {
        Fixture f(Json{{"download_url", "https://old.example/"}});
        QVERIFY(f.required());
        auto page = f.page();
        // Changed after the page was built with the old address. The page must therefore take the
        // address from the current record at the moment of the click.
        f.answer = Json{{"download_url", "https://new.example/"}};
        // Taken before the press, so the wait below looks for exactly one further request.
        const int before = releaseChecks(f.server);
        QTest::mouseClick(page->recheckButton(), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return releaseChecks(f.server) == before + 1; }, 5000));
        QVERIFY(f.required());
        QTest::mouseClick(page->downloadButton(), Qt::LeftButton);
        QCOMPARE(f.browser->opened, QList<QUrl>{QUrl(u"https://new.example/"_s)});
    }

    void everyRecheckPressStartsACheck()
    {
        Fixture f;
        QVERIFY(f.required());
        auto page = f.page();
        const int before = releaseChecks(f.server);
        QTest::mouseClick(page->recheckButton(), Qt::LeftButton);
        // The button must stay enabled while the first check is still running, or the second press
        // would do nothing.
        QVERIFY(page->recheckButton()->isEnabled());
        QTest::mouseClick(page->recheckButton(), Qt::LeftButton);
        // Two presses must give two requests; if the second were merged into the running check,
        // the count would stop at before + 1 and the wait would time out.
        QVERIFY(QTest::qWaitFor([&] { return releaseChecks(f.server) == before + 2; }, 5000));
        QVERIFY(f.required());
    }
};

QTEST_MAIN(TestForceUpdatePage)
#include "tst_force_update_page.moc"
