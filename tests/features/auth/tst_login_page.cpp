/*
 * Exercises the sign-in page with a real session controller, a fake HTTP server, an in-memory
 * store and a recording browser. Stored hints flow from the store into the fields, and a valid
 * form goes through the controller to the server, whose answer changes the session state. Tests
 * wait for the signed-out state before building a page. Many then wait for the hints to settle,
 * because a late answer would overwrite what the test enters. Messages are read from the visible
 * labels or the snack bar.
 */
#include "features/auth/presentation/login_page.h"
#include "platform/ui/url_opener.h"
#include "shared/config/build_config.h"
#include "shared/session/auth_controller.h"
#include "shared/widgets/snack_bar.h"
#include "shared/widgets/busy_button.h"
#include "shared/widgets/spinner.h"
#include "support/fake_http_server.h"
#include "support/screen_rig.h"
#include "support/snack_text.h"
#include "support/test_services.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

Json userJson()
{
    return Json{{"id", 3}, {"username", "sara"}, {"full_name", "سارة"}, {"role", "cashier"},
                {"permissions", Json::array({"sales.view"})}};
}

// A container over a fake server, restored to signed out, with a recording browser.
struct Fixture {
    // The initialiser list already uses the server and the container, which works because both are
    // declared before the store reference. The stored values are filled in here, before auth() is
    // first read, so the restore sees them.
    explicit Fixture(const QHash<QString, QString>& stored = {})
        : store(wireTestServices(container, server.apiBase(), std::chrono::milliseconds(3000)))
    {
        store.values = stored;
        auto opener = std::make_unique<RecordingUrlOpener>();
        browser = opener.get();
        container.overrideWithValue<UrlOpener>(urlOpenerProvider, std::move(opener));
    }
    AuthController& auth() { return container.read(authControllerProvider); }
    // Reading the controller first starts it; the event loop then runs until it settles as signed
    // out. The hints in the store are no session, so this state is reached with them as well.
    bool restored()
    {
        auth();
        return QTest::qWaitFor([&] { return auth().state().status == SessionStatus::unauthenticated; }, 5000);
    }
    // The page is shown so that isVisible() on its labels tells whether a message is really on
    // display.
    std::unique_ptr<LoginPage> page()
    {
        auto p = std::make_unique<LoginPage>(context);
        p->resize(480, 800);
        p->show();
        return p;
    }

    FakeHttpServer server;
    ProviderContainer container;
    RecordingNavigator navigator;
    PageContext context{container, navigator};
    // A reference to the store that the services use, so a test can change its behaviour in
    // mid-run, as with failReads.
    MemorySecureStore& store;
    RecordingUrlOpener* browser = nullptr;
};

// Types text the way a keyboard would, also characters QTest::keyClicks cannot send.
void type(QWidget* w, const QString& text)
{
    // Sends one key event per QChar, with the character carried in the event's text and no real
    // key code. That suits the digits used here, which take a single QChar; a character needing a
    // surrogate pair would arrive in two halves.
    for (QChar c : text)
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// Hints arrive asynchronously, so both fields are polled together for up to three seconds. A null
// QString equals an empty one, so passing QString() waits for an empty field.
bool fieldsFilled(LoginPage& page, const QString& code, const QString& username)
{
    return QTest::qWaitFor([&] { return page.codeField()->text() == code && page.usernameField()->text() == username; },
                           3000);
}

} // namespace

class TestLoginPage : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void fillsRememberedHints_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("username");
        QTest::addColumn<QString>("shownCode");
        QTest::newRow("both remembered") << u"123"_s << u"sara"_s << u"123"_s;
        // A hint goes through the same clean-up as typed text: the stored blank and Arabic-Indic
        // digits appear as "123".
        QTest::newRow("arabic-indic code normalised") << u" \u0661\u0662\u0663"_s << u"sara"_s << u"123"_s;
        QTest::newRow("none remembered") << QString() << QString() << QString();
    }
    void fillsRememberedHints()
    {
        QFETCH(QString, code);
        QFETCH(QString, username);
        QFETCH(QString, shownCode);
        QHash<QString, QString> stored;
        // A null value means that the key is missing from the store, not that an empty text is
        // stored under it.
        if (!code.isNull())
            stored.insert(u"login_code"_s, code);
        if (!username.isNull())
            stored.insert(u"login_username"_s, username);
        Fixture f(stored);
        QVERIFY(f.restored());
        auto page = f.page();
        // What the user typed before the answer arrives is replaced by the hints.
        page->usernameField()->setText(u"typed"_s);
        // In the row without hints this also shows that "typed" is cleared: missing hints still
        // count as an answer and empty the fields.
        QVERIFY(fieldsFilled(*page, shownCode, username));
        QVERIFY(page->passwordField()->text().isEmpty());
        QVERIFY(page->errorBox()->isHidden());
    }

    void unreadableHintsLeaveFieldsAlone()
    {
        Fixture f;
        QVERIFY(f.restored());
        // Switched on after the session has been restored, so that reading fails for the page's
        // hints and not for the restore.
        f.store.failReads = true;
        auto page = f.page();
        page->usernameField()->setText(u"typed"_s);
        // There is no event to wait for when nothing should happen, so the event loop simply gets
        // 50 ms in which a wrong overwrite could show up.
        QTest::qWait(50);
        QCOMPARE(page->usernameField()->text(), u"typed"_s);
    }

    void codeFieldNormalisesWhileTyping()
    {
        Fixture f;
        QVERIFY(f.restored());
        auto page = f.page();
        // Lets the hints settle first; if they arrived later they would wipe the digits typed
        // below.
        QVERIFY(fieldsFilled(*page, QString(), QString()));
        page->codeField()->setFocus();
        type(page->codeField(), u"\u0664\u0665\u0669"_s);
        QCOMPARE(page->codeField()->text(), u"459"_s);
        // Replacing the text while typing could move the cursor; it must stay behind the third
        // digit or the next key would land in the wrong place.
        QCOMPARE(page->codeField()->cursorPosition(), 3);
        page->codeField()->clear();
        // The leading blank vanishes as it is typed, so the 7 becomes the first character.
        type(page->codeField(), u" 7"_s);
        QCOMPARE(page->codeField()->text(), u"7"_s);
    }

    void invalidFormSendsNothing_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("username");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("codeMessage");
        QTest::addColumn<QString>("usernameMessage");
        QTest::addColumn<QString>("passwordMessage");
        QTest::newRow("all empty") << QString() << QString() << QString() << u"الكود مطلوب"_s
                                   << u"اسم المستخدم مطلوب"_s << u"كلمة المرور مطلوبة"_s;
        // Mixed row: the user name is fine and must show no message, while the fields on either
        // side show theirs. A password of blanks counts as missing.
        QTest::newRow("short code, blank password") << u"12"_s << u"sara"_s << u"   "_s
                                                    << u"الكود يجب أن يكون 3 أرقام"_s << QString()
                                                    << u"كلمة المرور مطلوبة"_s;
        QTest::newRow("extended digit") << u"12\u06F3"_s << u"sara"_s << u"pw"_s << u"الكود يجب أن يكون 3 أرقام"_s
                                        << QString() << QString();
    }
    void invalidFormSendsNothing()
    {
        QFETCH(QString, code);
        QFETCH(QString, username);
        QFETCH(QString, password);
        QFETCH(QString, codeMessage);
        QFETCH(QString, usernameMessage);
        QFETCH(QString, passwordMessage);
        Fixture f;
        QVERIFY(f.restored());
        auto page = f.page();
        QVERIFY(fieldsFilled(*page, QString(), QString()));
        // Compared with the count after the click instead of with zero, so requests made during
        // start-up do not matter.
        const qsizetype before = f.server.requests().size();
        // Nothing is judged while typing.
        page->codeField()->setText(code);
        QVERIFY(page->codeMessage()->isHidden());
        page->usernameField()->setText(username);
        page->passwordField()->setText(password);
        QTest::mouseClick(page->signInButton(), Qt::LeftButton);
        // Gives a request sent by mistake time to reach the server before the count is compared.
        QTest::qWait(50);
        QCOMPARE(f.server.requests().size(), before);
        QCOMPARE(f.auth().state().status, SessionStatus::unauthenticated);
        // Folds visibility and text into one value: a hidden label gives an empty string, which is
        // how the table marks a field without an error.
        auto shown = [](QLabel* l) { return l->isVisible() ? l->text() : QString(); };
        QCOMPARE(shown(page->codeMessage()), codeMessage);
        QCOMPARE(shown(page->usernameMessage()), usernameMessage);
        QCOMPARE(shown(page->passwordMessage()), passwordMessage);
    }

    void signsInAndShowsSubmitting()
    {
        Fixture f;
        QVERIFY(f.restored());
        // The 300 ms delay keeps the sign-in pending long enough for the submitting state and the
        // spinner to be observed.
        f.server.on("POST", "/auth/login",
                    FakeResponse::envelope(Json{{"token", "tok"}, {"user", userJson()}}).withDelay(300));
        auto page = f.page();
        QVERIFY(fieldsFilled(*page, QString(), QString()));
        type(page->codeField(), u"\u0661\u0660\u0660"_s);
        page->usernameField()->setText(u"  sara "_s);
        page->passwordField()->setText(u" p w "_s);
        QTest::mouseClick(page->signInButton(), Qt::LeftButton);
        // Checked right after the click without running the event loop, so the state has to change
        // within the click itself.
        QCOMPARE(f.auth().state().status, SessionStatus::submitting);
        // Drawn at the next turn of the event loop, well before the answer.
        QTRY_VERIFY(!page->signInButton()->isEnabled());
        // The page hands out the button under a more general type; the cast reaches the busy
        // state.
        QVERIFY(qobject_cast<BusyButton*>(page->signInButton())->isBusy());
        QVERIFY(page->signInButton()->findChild<Spinner*>()->isVisible());
        QVERIFY(page->signInButton()->text().isEmpty());
        QVERIFY(QTest::qWaitFor([&] { return f.auth().state().status == SessionStatus::authenticated; }, 5000));
        // Checks what was really sent: the code in ASCII digits, the user name trimmed, and the
        // password with its blanks intact.
        const auto body = f.server.requests().last().json();
        QVERIFY(body);
        QCOMPARE(QString::fromStdString((*body)["code"].get<std::string>()), u"100"_s);
        QCOMPARE(QString::fromStdString((*body)["username"].get<std::string>()), u"sara"_s);
        QCOMPARE(QString::fromStdString((*body)["password"].get<std::string>()), u" p w "_s);
    }

    void refusalShowsServerMessageOnNextPage()
    {
        // The stored hints differ from the name typed below, so the test can tell whether a
        // refused attempt changed them.
        Fixture f({{u"login_code"_s, u"321"_s}, {u"login_username"_s, u"old"_s}});
        QVERIFY(f.restored());
        f.server.on("POST", "/auth/login", FakeResponse::failure(401, u"بيانات الدخول غير صحيحة"_s));
        auto page = f.page();
        QVERIFY(fieldsFilled(*page, u"321"_s, u"old"_s));
        page->usernameField()->setText(u"sara"_s);
        page->passwordField()->setText(u"wrong"_s);
        QTest::mouseClick(page->signInButton(), Qt::LeftButton);
        // The state was already unauthenticated before the click, but the click moves it to
        // submitting at once, so this wait ends with the server's refusal.
        QVERIFY(QTest::qWaitFor([&] { return f.auth().state().status == SessionStatus::unauthenticated; }, 5000));
        // The route table builds a fresh sign-in screen after every session change.
        page = f.page();
        // This page did not exist when the refusal came, so the message must be kept in the
        // session and not in the old page.
        QVERIFY(page->errorBox()->isVisible());
        QCOMPARE(page->errorBox()->text(), u"بيانات الدخول غير صحيحة"_s);
        // Keeps a server message containing markup from being rendered as rich text.
        QCOMPARE(page->errorBox()->textFormat(), Qt::PlainText);
        QVERIFY(fieldsFilled(*page, u"321"_s, u"old"_s)); // the last successful sign-in's hints
        QVERIFY(page->passwordField()->text().isEmpty());
        QVERIFY(page->signInButton()->isEnabled());
    }

    void opensSignUpPage_data()
    {
        QTest::addColumn<bool>("opens");
        QTest::addColumn<QString>("snack");
        QTest::newRow("opened") << true << QString();
        QTest::newRow("browser refuses") << false << u"تعذر فتح صفحة إنشاء الحساب."_s;
    }
    void opensSignUpPage()
    {
        QFETCH(bool, opens);
        QFETCH(QString, snack);
        Fixture f;
        QVERIFY(f.restored());
        f.browser->succeed = opens;
        auto page = f.page();
        page->usernameField()->setText(u"kept"_s);
        QTest::mouseClick(page->signUpButton(), Qt::LeftButton);
        // Exactly one address is expected even when the browser refuses, because the attempt is
        // recorded before its result is known to the page.
        QCOMPARE(f.browser->opened, QList<QUrl>{kavo::build::signupPageUrl()});
        QVERIFY(kavo::build::signupPageUrl().path().endsWith(u"/add/register.php"_s));
        // With the browser succeeding the expected text is empty, meaning that no snack bar may
        // appear.
        QCOMPARE(shownSnackBarText(page.get()), snack);
    }
};

QTEST_MAIN(TestLoginPage)
#include "tst_login_page.moc"
