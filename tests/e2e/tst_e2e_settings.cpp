// The settings screen through the real client against the stand-in server: the printing settings
// saved with their keys and types, a backup exported to an owner-only file and restored from it.

#include "e2e/e2e_client.h"

#include "features/settings/presentation/maintenance_card.h"
#include "features/settings/presentation/printing_settings_card.h"
#include "features/settings/presentation/settings_page.h"
#include "platform/temporary_folder.h"
#include "platform/ui/file_picker.h"
#include "shared/widgets/busy_button.h"
#include "shared/widgets/labelled_field.h"
#include "standin_data.h"
#include "standin_server.h"
#include "support/owner_only_check.h"

#include <QFile>
#include <QLineEdit>
#include <QtTest>

using namespace Qt::StringLiterals;
using kavo::settings::PrintingForm;
using kavo::standin::DemoLogins;
using kavo::standin::StandinServer;

namespace {

// Upper limit in milliseconds for the polling waits in these tests. A QTRY check goes on as soon
// as its condition holds, so a large limit costs time only when something fails.
constexpr int kWaitMs = 15000;

// Filters the server's request log by method and exact path. The route is appended to the API
// entry script, so "/settings/printing" matches "/mobile-api/index.php/settings/printing" and not
// the longer paths below it. The result holds copies in log order, which lets callers use size()
// as a count and first() as the earliest request.
QList<kavo::standin::RequestRecord> requestsTo(const StandinServer& server, const QString& method, const QString& route)
{
    QList<kavo::standin::RequestRecord> out;
    for (const auto& r : server.requests())
        if (r.method == method && r.path == u"/mobile-api/index.php"_s + route)
            out << r;
    return out;
}

// Finds a field by its accessible name, the text a screen reader would announce. Asking for
// visibility relative to the window skips fields hidden inside the page without needing the window
// itself to be on screen. Returns null when nothing matches.
QLineEdit* lineNamed(const QWidget* root, const QString& name)
{
    for (QLineEdit* e : root->findChildren<QLineEdit*>())
        if (e->accessibleName() == name && e->isVisibleTo(root->window()))
            return e;
    return nullptr;
}

// Matches the object name or the accessible name, because the tests need both: "addUser" and
// "saveUser" are fixed names, while a delete button is recognised by the user's full name in its
// label. Returns null when nothing matches, which the polling checks rely on.
QPushButton* buttonNamed(const QWidget* root, const QString& name)
{
    for (QPushButton* b : root->findChildren<QPushButton*>())
        if ((b->objectName() == name || b->accessibleName() == name) && b->isVisibleTo(root->window()))
            return b;
    return nullptr;
}

// The code set here has to agree with the one typed in AdminSession::start() and with the
// "kavo-backup-100-" prefix expected of the exported file.
DemoLogins companyLogins()
{
    DemoLogins logins;
    logins.companyCode = u"100"_s;
    return logins;
}

// The stand-in and the real client, signed in as the administrator.
struct AdminSession {
    // Starts the server before the client, because the client needs the base URL of a listening
    // server. signInThroughForm reports trouble through QTest's failure flag, and a failed check
    // in a helper ends just that helper, so the flag is read here and handed to the caller's
    // QVERIFY.
    bool start()
    {
        if (!server.listen())
            return false;
        client = std::make_unique<E2eClient>(server.baseUrl());
        client->start();
        signInThroughForm(*client, u"100"_s, u"admin"_s, u"admin123"_s);
        return !QTest::currentTestFailed();
    }

    // Declared before the client so that it is destroyed after it: the client never outlives the
    // server it talks to.
    StandinServer server{companyLogins()};
    std::unique_ptr<E2eClient> client;
};

} // namespace

class TestE2eSettings : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs as one chain in which the order matters: export the original state, save a change, then
    // restore the export. The change in between is what gives the restore something to undo.
    void printingThenBackupAndRestore()
    {
        AdminSession session;
        QVERIFY(session.start());
        StandinServer& server = session.server;
        E2eClient& client = *session.client;
        // Two separate folders: the app writes its own export into the first, and the second
        // stands for the place the user picks in the save dialog. Both are deleted when the test
        // ends.
        QTemporaryDir temp;
        QTemporaryDir chosen;
        auto scripted = std::make_unique<ScriptedFilePicker>();
        // The raw pointer is taken before ownership moves into the container, so the test can
        // still script the picker and read what it was asked.
        ScriptedFilePicker* picker = scripted.get();
        picker->saveLocation = chosen.filePath(u"mine.sql"_s);
        // Both overrides are set before the settings page is opened, so no real file dialog
        // appears and the export lands in a folder the test can inspect.
        client.container().overrideWithValue<FilePicker>(filePickerProvider, std::move(scripted));
        client.container().overrideWithValue<TemporaryFolder>(temporaryFolderProvider,
                                                              std::make_unique<FixedTemporaryFolder>(temp.path()));
        // Copied out as a string, since the save further down changes the server's value and the
        // restore is compared with the old one.
        const std::string companyBefore = server.data().printing["company_name"].get<std::string>();

        client.router().go(u"/settings"_s);
        SettingsPage* page = nullptr;
        // The assignment sits inside the condition so that the page is looked up again at each
        // poll; it does not exist until the navigation has finished.
        QTRY_VERIFY_WITH_TIMEOUT((page = client.page<SettingsPage>()) && page->printingCard()->isVisible(), kWaitMs);
        // A visible card may still be waiting for its values, so the test also waits for the
        // server's company name to reach the field before going on.
        QTRY_COMPARE_WITH_TIMEOUT(page->printingCard()->textField(PrintingForm::companyName)->lineEdit()->text(),
                                  QString::fromStdString(companyBefore), kWaitMs);

        // Export first: the file holds the state as it is now.
        page->maintenanceCard()->exportButton()->click();
        QTRY_COMPARE_WITH_TIMEOUT(picker->suggestedNames.size(), qsizetype(1), kWaitMs);
        // Being asked for a name does not mean that the files are written, so the busy state is
        // waited out before either file is opened.
        QTRY_VERIFY_WITH_TIMEOUT(!page->maintenanceCard()->exportButton()->isBusy(), kWaitMs);
        const QString name = picker->suggestedNames.first();
        QVERIFY2(name.startsWith(u"kavo-backup-100-"_s) && name.endsWith(u".sql"_s), qPrintable(name));
        QFile exported(temp.filePath(name));
        QVERIFY(exported.open(QIODevice::ReadOnly));
        const QByteArray sql = exported.readAll();
        QVERIFY(sql.contains("-- kavo-snapshot: "));
        // Written as an implication: where access lists are not kept, the first half is true and
        // the owner check is skipped. The same form is used for the user's copy below.
        QVERIFY(!accessListsAreKept() || keptToOwner(exported.fileName()));
        QFile copy(*picker->saveLocation);
        QVERIFY(copy.open(QIODevice::ReadOnly));
        // The file at the user's chosen place must equal the app's own export byte for byte.
        QCOMPARE(copy.readAll(), sql);
        QVERIFY(!accessListsAreKept() || keptToOwner(copy.fileName()));

        // A change saved after the export: every key, in order, with its type.
        QLineEdit* company = page->printingCard()->textField(PrintingForm::companyName)->lineEdit();
        // The blanks at both ends are deliberate: the server is later expected to hold the name
        // without them.
        company->setText(u"  متجر بعد النسخة "_s);
        page->printingCard()->integerField(PrintingForm::labelCopies)->lineEdit()->setText(u"3"_s);
        page->printingCard()->saveButton()->click();
        QTRY_COMPARE_WITH_TIMEOUT(requestsTo(server, u"POST"_s, u"/settings/printing"_s).size(), qsizetype(1), kWaitMs);
        const auto saved = requestsTo(server, u"POST"_s, u"/settings/printing"_s).first();
        QCOMPARE(saved.status, 200);
        // The keys are gathered in the order in which the body yields them. "print_show_thanks" is
        // among them and sorts after "label_default_copies", so the check on the last key can pass
        // only if the order sent was kept and not sorted.
        QStringList keys;
        for (auto it = saved.body.begin(); it != saved.body.end(); ++it)
            keys << QString::fromStdString(it.key());
        QCOMPARE(keys.size(), 23);
        QCOMPARE(keys.first(), u"company_name"_s);
        QCOMPARE(keys.last(), u"label_default_copies"_s);
        // The copies were typed as text, "3", but must travel as a JSON integer; the switch must
        // likewise be a real boolean.
        QVERIFY(saved.body["label_default_copies"].is_number_integer());
        QVERIFY(saved.body["print_show_thanks"].is_boolean());
        QCOMPARE(server.data().printing["company_name"].get<std::string>(), std::string("متجر بعد النسخة"));
        QCOMPARE(server.data().printing["label_default_copies"].get<int>(), 3);

        // Restoring the exported file brings the earlier state back, and the screen shows it.
        QTRY_VERIFY_WITH_TIMEOUT((page = client.page<SettingsPage>()) && page->printingCard()->isVisible(), kWaitMs);
        // Restore gets the exported bytes from memory through the picker, so it reads neither
        // file. They must be set before the click that asks for them.
        picker->picked = sql;
        page->maintenanceCard()->restoreButton()->click();
        QTRY_COMPARE_WITH_TIMEOUT(requestsTo(server, u"POST"_s, u"/settings/backup/restore"_s).size(), qsizetype(1),
                                  kWaitMs);
        const auto restore = requestsTo(server, u"POST"_s, u"/settings/backup/restore"_s).first();
        QCOMPARE(restore.status, 200);
        // The request log keeps the first 4096 bytes of a backup.
        QCOMPARE(QByteArray::fromStdString(restore.body["sql"].get<std::string>()), sql.left(4096));
        QCOMPARE(server.data().printing["company_name"].get<std::string>(), companyBefore);
        // The page is looked up anew at each poll instead of through the earlier pointer, because
        // a restore may lead to a rebuilt page.
        QTRY_COMPARE_WITH_TIMEOUT(client.page<SettingsPage>()->printingCard()
                                      ->textField(PrintingForm::companyName)->lineEdit()->text(),
                                  QString::fromStdString(companyBefore), kWaitMs);
    }

    // A user added through the form arrives with the chosen permissions and shows on the screen.
    void addsAManagedUser()
    {
        AdminSession session;
        QVERIFY(session.start());
        StandinServer& server = session.server;
        E2eClient& client = *session.client;
        client.router().go(u"/settings"_s);
        QPushButton* add = nullptr;
        // Waits for the page and then for the button in it; the && keeps buttonNamed from
        // searching a null page.
        QTRY_VERIFY_WITH_TIMEOUT(client.page<SettingsPage>() && (add = buttonNamed(client.page<SettingsPage>(), u"addUser"_s)),
                                 kWaitMs);
        add->click();
        QTRY_COMPARE_WITH_TIMEOUT(client.location(), u"/settings/users/new"_s, kWaitMs);
        QWidget* form = nullptr;
        // A changed location does not prove that the form is built, so the test waits until its
        // save button can be found.
        QTRY_VERIFY_WITH_TIMEOUT((form = client.router().topPage()) && buttonNamed(form, u"saveUser"_s), kWaitMs);
        lineNamed(form, u"اسم المستخدم"_s)->setText(u"mona.ali"_s);
        lineNamed(form, u"الاسم الكامل"_s)->setText(u"منى علي"_s);
        lineNamed(form, u"كلمة المرور"_s)->setText(u"secret1"_s);
        lineNamed(form, u"تأكيد كلمة المرور"_s)->setText(u"secret1"_s);
        buttonNamed(form, u"saveUser"_s)->click();
        // Returning to the settings address is the sign that the form accepted the input and
        // closed; the server's data is inspected after that.
        QTRY_COMPARE_WITH_TIMEOUT(client.location(), u"/settings"_s, kWaitMs);
        const kavo::standin::User* created = nullptr;
        for (const auto& [id, u] : server.data().users)
            if (u.username == "mona.ali")
                created = &u;
        QVERIFY(created);
        QCOMPARE(created->fullName, std::string("منى علي"));
        // The test picks no role, so "sales" is what the form sends by default.
        QCOMPARE(created->role, std::string("sales"));
        QCOMPARE(created->permissions.size(), size_t(3)); // the first three offered start chosen
        // The delete button carries the new user's full name, so finding it shows that the list on
        // the screen was refreshed and not just the server's data.
        QTRY_VERIFY_WITH_TIMEOUT(client.page<SettingsPage>()
                                     && buttonNamed(client.page<SettingsPage>(), u"حذف منى علي"_s),
                                 kWaitMs);
    }
};

QTEST_MAIN(TestE2eSettings)
#include "tst_e2e_settings.moc"
