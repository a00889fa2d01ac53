/*
 * Drives the complete settings page with the repository, the file picker and the temporary folder
 * replaced by fakes. Each test builds its own SettingsRig, waits until the loaded content is
 * shown, works the real fields and buttons, and then looks at the calls the repository recorded,
 * the visible texts, the snack bar and the files written. Requests named in the repository's
 * holding set wait until the test releases them, which lets a test choose the order of answers or
 * act while one is pending. The number of loads is checked throughout, because only changes to the
 * shown data may fetch the overview again.
 */
#include "features/settings/fake_settings_repository.h"
#include "features/settings/presentation/maintenance_card.h"
#include "features/settings/presentation/printing_settings_card.h"
#include "features/settings/presentation/settings_page.h"
#include "platform/temporary_folder.h"
#include "platform/ui/file_picker.h"
#include "shared/widgets/busy_button.h"
#include "shared/widgets/confirm_dialog.h"
#include "shared/widgets/form_dialog.h"
#include "shared/widgets/labelled_field.h"
#include "shared/widgets/states/section_card.h"
#include "shared/widgets/states/state_views.h"
#include "support/owner_only_check.h"
#include "support/screen_rig.h"
#include "support/snack_text.h"
#include "support/widget_queries.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

using namespace kavo;
using namespace Qt::StringLiterals;
using settings::PrintingForm;

namespace {

// The user name is built from the id, so id 2 gives the "user2" that showsTheAnswer looks for.
ManagedUserEntity managedUser(std::int64_t id, const QString& name, const QString& role, const QStringList& keys)
{
    ManagedUserEntity u;
    u.id = id;
    u.username = u"user"_s + QString::number(id);
    u.fullName = name;
    u.role = role;
    u.createdAt = u"2024-05-01 10:00:00"_s;
    u.permissions = keys;
    return u;
}

// The answer most tests start from. The company name has spaces around it to tell shown text from
// trimmed text, and 1234 is large enough to need a thousands separator.
SettingsOverviewEntity sampleOverview(const QString& company = u"  متجر النور "_s)
{
    SettingsOverviewEntity o;
    o.summary.usersCount = 3;
    o.summary.adminsCount = 1;
    o.summary.permissionsCount = 12;
    o.printing.companyName = company;
    o.printing.printDefaultMode = u"thermal"_s;
    o.printing.printCopies = 2;
    o.maintenance.backupLimitMb = 5;
    o.maintenance.resetRowsCount = 1234;
    o.maintenance.targets = {MaintenanceTargetEntity{u"فواتير البيع"_s, 12}};
    // The second user holds eight keys, more than a card shows. The third has the role "Admin"
    // with a capital letter, which must not count as administrator. Tests that delete or edit use
    // the second user, hence the id 2 in their expected calls.
    o.users = {managedUser(1, u"مدير النظام"_s, u"admin"_s, {}),
               managedUser(2, u"منى علي"_s, u"sales"_s,
                           {u"k1"_s, u"k2"_s, u"k3"_s, u"k4"_s, u"k5"_s, u"k6"_s, u"k7"_s, u"k8"_s}),
               managedUser(3, u"سامي"_s, u"Admin"_s, {u"k1"_s})};
    return o;
}

// Finds a field by its accessible name among all descendants of root, passing over those hidden
// within the window. Returns null when none matches, which shown() uses as its sign to go on
// waiting.
QLineEdit* lineNamed(const QWidget* root, const QString& name)
{
    for (QLineEdit* e : root->findChildren<QLineEdit*>())
        if (e->accessibleName() == name && e->isVisibleTo(root->window()))
            return e;
    return nullptr;
}

// Comparing the serialized text also compares the type: the number 12 gives 12, the string gives
// "12" with its quotes.
QString dumped(const Json& value) { return QString::fromStdString(value.dump()); }

QStringList badges(const QWidget* root) { return visibleTextsOf<SoftBadge>(root); }

// Searches from the window rather than the page, because a dialog need not be a child of the page.
// Waits up to two seconds; the pointer stays null if no such dialog exists, so callers must check
// it.
template <class D>
D* openDialog(const QWidget* page)
{
    D* found = nullptr;
    (void)QTest::qWaitFor([&] { return (found = page->window()->findChild<D*>()) != nullptr && found->isVisible(); }, 2000);
    return found;
}

// Holds a shown page and its fakes. The fakes enter the container before the page is built, so
// that the page finds them from its first read. A test that wants to hold the first load must pass
// its name to the constructor; setting it afterwards would be too late.
struct SettingsRig {
    explicit SettingsRig(const QSet<QString>& holding = {})
    {
        auto fake = std::make_unique<FakeSettingsRepository>(rig.container.read(apiClientProvider));
        // The raw pointer is taken before ownership moves to the container, and stays valid as
        // long as rig lives. The picker below is handled the same way.
        repo = fake.get();
        repo->overview = sampleOverview();
        repo->holding = holding;
        rig.container.overrideWithValue<SettingsRepository>(settingsRepositoryProvider, std::move(fake));
        auto scripted = std::make_unique<ScriptedFilePicker>();
        picker = scripted.get();
        rig.container.overrideWithValue<FilePicker>(filePickerProvider, std::move(scripted));
        rig.container.overrideWithValue<TemporaryFolder>(temporaryFolderProvider,
                                                         std::make_unique<FixedTemporaryFolder>(temp.path()));
        page = std::make_unique<SettingsPage>(rig.context);
        page->setLayoutDirection(Qt::RightToLeft);
        page->resize(900, 1600);
        page->show();
    }
    ~SettingsRig()
    {
        // Requests still held are answered while the page exists, then the page goes, and the
        // short wait lets work already queued run before the container and the folder are
        // destroyed. A test may have reset the page itself; a second reset does nothing.
        repo->releaseAll();
        page.reset();
        QTest::qWait(5);
    }
    // The company name field belongs to the loaded content, so its presence tells that an answer
    // has been shown.
    bool shown() { return QTest::qWaitFor([this] { return lineNamed(page.get(), u"اسم الشركة / المتجر"_s); }, 2000); }
    // Counts requests, not answers: 1 after opening, 2 once a reload has been asked for, even if
    // that is still held.
    int loads() const { return repo->callsOf(u"fetchOverview"_s).size(); }
    PrintingSettingsCard* printing() const { return page->printingCard(); }
    MaintenanceCard* maintenance() const { return page->maintenanceCard(); }

    // Members are destroyed in reverse order, so rig must stand before page, which was built on
    // its context.
    ScreenRig rig;
    QTemporaryDir temp;
    // Not owned: the container has the repository and the picker.
    FakeSettingsRepository* repo = nullptr;
    ScriptedFilePicker* picker = nullptr;
    std::unique_ptr<SettingsPage> page;
};

// The base to which exportBackup adds reading for group and others, to make a file that is too
// open.
constexpr QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

} // namespace

// Where something must happen, the tests poll with QTRY macros; where nothing may happen, they run
// the event loop for a few milliseconds and then check that nothing did.
class TestSettingsPage : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void showsTheAnswer()
    {
        SettingsRig s;
        QVERIFY(s.shown());
        const QStringList shown = visibleTexts(s.page.get());
        QVERIFY(shown.contains(u"الإعدادات"_s));
        QVERIFY(shown.contains(u"إجمالي المستخدمين 3 وصلاحيات معرفة 12"_s));
        QVERIFY(shown.contains(u"user2 • 2024-05-01 10:00:00"_s));
        const QStringList b = badges(s.page.get());
        for (const QString& text : {u"الطباعة الحرارية افتراضية"_s, u"حد النسخة 5 MB"_s, u"المستخدمون 3"_s,
                                    u"سجلات ستتأثر 1,234"_s, u"فواتير البيع 12"_s})
            QVERIFY2(b.contains(text), qPrintable(text));
        // Only the role "admin" as written is an administrator; six keys at most.
        QCOMPARE(b.count(u"مسؤول"_s), 1);
        // Two: the user whose role is "sales" and the one with "Admin", which is not recognised as
        // administrator.
        QCOMPARE(b.count(u"مبيعات"_s), 2);
        QVERIFY(b.contains(u"k6"_s));
        QVERIFY(!b.contains(u"k7"_s));
        QCOMPARE(visibleWidgets(s.page.get(), u"userCard"_s).size(), 3);
        // The card shows the record's texts as they came, the thermal mode chosen.
        QCOMPARE(lineNamed(s.page.get(), u"اسم الشركة / المتجر"_s)->text(), u"  متجر النور "_s);
        QCOMPARE(lineNamed(s.page.get(), u"عدد النسخ"_s)->text(), u"2"_s);
        QCOMPARE(s.printing()->modeBox()->currentText(), u"حراري"_s);
    }

    void failedLoadRetries()
    {
        SettingsRig s({u"fetchOverview"_s});
        // Releasing with a text makes the held request fail with that message; releasing without
        // one, as below, lets it succeed.
        s.repo->release(u"fetchOverview"_s, u"انتهت الجلسة"_s);
        ErrorView* error = nullptr;
        // The pointer is looked up afresh on each poll, since the error view does not exist until
        // the failure arrives.
        QVERIFY(QTest::qWaitFor([&] { return (error = s.page->findChild<ErrorView*>()) && error->isVisible(); }, 2000));
        QVERIFY(visibleTexts(error).contains(u"انتهت الجلسة"_s));
        error->retryButton()->click();
        // The name is still in the holding set, so the retry is held as well, which proves that
        // the click sent a new request.
        QTRY_COMPARE(s.repo->heldCount(u"fetchOverview"_s), 1);
        s.repo->release(u"fetchOverview"_s);
        QVERIFY(s.shown());
    }

    // Two loads in flight, the older answering last: the card keeps the newer answer and saves it.
    void staleAnswerNeverFillsTheCard()
    {
        SettingsRig s({u"fetchOverview"_s});
        s.page->activateWindow();
        // The key press is meant for a shortcut, and Qt delivers shortcuts only in the active
        // window.
        QVERIFY(QTest::qWaitForWindowActive(s.page.get()));
        QTest::keyClick(s.page.get(), Qt::Key_F5);
        // The first load is still unanswered, so F5 must start a second one beside it rather than
        // wait.
        QTRY_COMPARE(s.repo->heldCount(u"fetchOverview"_s), 2);
        s.repo->releaseNewest(u"fetchOverview"_s, sampleOverview(u"الأحدث"_s));
        QVERIFY(s.shown());
        // Only the older request is left to answer now.
        s.repo->release(u"fetchOverview"_s, sampleOverview(u"الأقدم"_s));
        QTest::qWait(20);
        QCOMPARE(lineNamed(s.page.get(), u"اسم الشركة / المتجر"_s)->text(), u"الأحدث"_s);
        // Lets the load that follows a successful save be answered at once.
        s.repo->holding.clear();
        s.printing()->saveButton()->click();
        QTRY_COMPARE(s.repo->printingBodies.size(), size_t(1));
        // The saved body is checked as well as the field: a stale record kept behind the display
        // would only show up here.
        QCOMPARE(dumped(s.repo->printingBodies[0]["company_name"]), dumped(Json("الأحدث")));
    }

    // The sent column is the call as the repository records it, with an empty text for no call at
    // all. The messages must all be visible on the page afterwards.
    void ownPassword_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("confirmation");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<QString>("sent");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("empty") << QString() << QString() << false << QString()
                               << QStringList{u"أدخل كلمة المرور الجديدة"_s, u"أكد كلمة المرور"_s};
        QTest::newRow("five inside spaces") << u"  abcde "_s << u"abcde"_s << false << QString()
                                            << QStringList{u"يجب ألا تقل عن 6 أحرف"_s};
        // The check trims but the request does not: of the three spaces before the first "abcdef",
        // one separates the call's name and two were typed.
        QTest::newRow("sent as typed") << u"  abcdef"_s << u"abcdef"_s << false
                                       << u"changePassword   abcdef|abcdef"_s << QStringList{};
        QTest::newRow("refused") << u"abcdef"_s << u"abcdef"_s << true << u"changePassword abcdef|abcdef"_s
                                 << QStringList{u"تعذر الاتصال بالخادم"_s};
    }
    void ownPassword()
    {
        QFETCH(QString, password);
        QFETCH(QString, confirmation);
        QFETCH(bool, refused);
        QFETCH(QString, sent);
        QFETCH(QStringList, messages);
        SettingsRig s;
        QVERIFY(s.shown());
        if (refused)
            s.repo->failing.insert(u"changePassword"_s);
        QLineEdit* first = lineNamed(s.page.get(), u"كلمة المرور الجديدة"_s);
        QLineEdit* second = lineNamed(s.page.get(), u"تأكيد كلمة المرور"_s);
        QCOMPARE(first->echoMode(), QLineEdit::Password);
        first->setText(password);
        second->setText(confirmation);
        visibleButton(s.page.get(), u"changePassword"_s)->click();
        // A fixed wait, because in the first two rows the point is that no request goes out.
        QTest::qWait(20);
        QCOMPARE(s.repo->callsOf(u"changePassword"_s), sent.isEmpty() ? QStringList() : QStringList{sent});
        const QStringList shown = visibleTexts(s.page.get());
        for (const QString& m : messages)
            QVERIFY2(shown.contains(m), qPrintable(m));
        // Only a successful change empties the fields. After a local or a server refusal the typed
        // password stays, so that it can be corrected or sent again.
        if (!sent.isEmpty() && !refused) {
            QCOMPARE(first->text(), QString());
            QCOMPARE(second->text(), QString());
            QCOMPARE(shownSnackBarText(s.page.get()), u"تم تغيير كلمة المرور بنجاح"_s);
        } else {
            QCOMPARE(first->text(), password);
        }
        QCOMPARE(s.loads(), 1); // a password change never reloads
    }

    // The request may go out only after the confirming button. Cancelling sends nothing, and a
    // refused deletion shows the server's message.
    void deleteAsksFirst_data()
    {
        QTest::addColumn<bool>("confirm");
        QTest::addColumn<bool>("fails");
        QTest::newRow("cancelled") << false << false;
        QTest::newRow("confirmed") << true << false;
        QTest::newRow("refused") << true << true;
    }
    void deleteAsksFirst()
    {
        QFETCH(bool, confirm);
        QFETCH(bool, fails);
        SettingsRig s;
        QVERIFY(s.shown());
        if (fails)
            s.repo->failing.insert(u"deleteUser"_s);
        visibleButton(s.page.get(), u"حذف منى علي"_s)->click();
        auto* dialog = openDialog<ConfirmDialog>(s.page.get());
        QVERIFY(dialog);
        QVERIFY(visibleTexts(dialog).contains(u"هل تريد حذف المستخدم منى علي؟"_s));
        (confirm ? dialog->confirmButton() : dialog->cancelButton())->click();
        QTest::qWait(30);
        QCOMPARE(s.repo->callsOf(u"deleteUser"_s), confirm ? QStringList{u"deleteUser 2"_s} : QStringList());
        // The first load, plus one more only when the user was really deleted.
        QCOMPARE(s.loads(), confirm && !fails ? 2 : 1);
        if (fails)
            QCOMPARE(shownSnackBarText(s.page.get()), u"تعذر الاتصال بالخادم"_s);
    }

    // Confirmed again while the first deletion runs: the question is still asked, no second
    // DELETE goes out; once the first has ended, a deletion may be asked for again.
    void secondDeleteWaitsForTheFirst()
    {
        SettingsRig s({u"deleteUser"_s});
        QVERIFY(s.shown());
        // Returns true only once the dialog has opened and is gone again. Without the last wait,
        // the next call could find the old dialog and click its button instead.
        const auto confirmDelete = [&] {
            visibleButton(s.page.get(), u"حذف منى علي"_s)->click();
            auto* dialog = openDialog<ConfirmDialog>(s.page.get());
            if (!dialog)
                return false;
            dialog->confirmButton()->click();
            return QTest::qWaitFor([&] { return !s.page->window()->findChild<ConfirmDialog*>(); }, 2000);
        };
        QVERIFY(confirmDelete());
        QTRY_COMPARE(s.repo->heldCount(u"deleteUser"_s), 1);
        QVERIFY(confirmDelete());
        // Gives a wrong second request time to appear before the calls are counted.
        QTest::qWait(50);
        QCOMPARE(s.repo->callsOf(u"deleteUser"_s), QStringList{u"deleteUser 2"_s});
        // Ending with an error leaves the list as it is, without a reload, so the same user can be
        // deleted again straight away.
        s.repo->release(u"deleteUser"_s, QStringLiteral("تعذر حذف المستخدم"));
        QTRY_COMPARE(shownSnackBarText(s.page.get()), u"تعذر حذف المستخدم"_s);
        QVERIFY(confirmDelete());
        // This second request is held too; the rig's destructor releases it.
        QTRY_COMPARE(s.repo->callsOf(u"deleteUser"_s).size(), 2);
    }

    // The page reloads whenever it comes back from the user form, for a new user as for an edited
    // one. The rig's navigator records the routes in the order they were opened.
    void userFormReloadsOnReturn()
    {
        SettingsRig s;
        QVERIFY(s.shown());
        visibleButton(s.page.get(), u"addUser"_s)->click();
        QTRY_COMPARE(s.loads(), 2);
        // The next button belongs to the loaded list, so the content must be there before it is
        // clicked.
        QVERIFY(s.shown());
        visibleButton(s.page.get(), u"تعديل منى علي"_s)->click();
        QTRY_COMPARE(s.loads(), 3);
        QCOMPARE(s.rig.navigator.pushed, (QStringList{u"/settings/users/new"_s, u"/settings/users/2/edit"_s}));
    }

    // Takes one form through three outcomes: refused before sending because of a bad integer,
    // refused by the server, and saved. The values typed for the second attempt are not typed
    // again for the third, so they have to survive the failure.
    void printingSave()
    {
        SettingsRig s;
        QVERIFY(s.shown());
        QLineEdit* margin = lineNamed(s.page.get(), u"هوامش الصفحة (مم)"_s);
        margin->setText(u"2.5"_s);
        s.printing()->saveButton()->click();
        QTest::qWait(20);
        QVERIFY(s.repo->printingBodies.empty());
        QVERIFY(visibleTexts(s.page.get()).contains(u"أدخل رقمًا صحيحًا"_s));

        // The spaces around the number are accepted, and the body below must hold the number 12,
        // not a text.
        margin->setText(u" 12 "_s);
        // The sample record leaves this flag off, so one click must turn it on in the body.
        s.printing()->chip(PrintingForm::labelSku)->click();
        s.repo->failing.insert(u"updatePrinting"_s);
        s.printing()->saveButton()->click();
        QTRY_COMPARE(s.repo->printingBodies.size(), size_t(1));
        QTRY_VERIFY(s.printing()->errorBox()->isVisible());
        QCOMPARE(s.printing()->errorBox()->text(), u"تعذر الاتصال بالخادم"_s);
        const Json& body = s.repo->printingBodies[0];
        QCOMPARE(dumped(body["print_page_margin_mm"]), dumped(Json(12)));
        QCOMPARE(dumped(body["label_show_sku"]), dumped(Json(true)));
        QCOMPARE(dumped(body["print_default_mode"]), dumped(Json("thermal")));
        // A failed save must not reload, as that would overwrite what the user typed.
        QCOMPARE(s.loads(), 1);

        s.repo->failing.clear();
        s.printing()->saveButton()->click();
        QTRY_COMPARE(s.loads(), 2);
        QCOMPARE(shownSnackBarText(s.page.get()), u"تم حفظ إعدادات الطباعة"_s);
        QVERIFY(s.shown());
        // The earlier error must be gone after a successful save.
        QVERIFY(!s.printing()->errorBox()->isVisible());
    }

    // The written column is the server's name after cleaning: "../../etc/x.sql" keeps only
    // "x.sql", and "backups\CON.sql" leaves a Windows device name, which is replaced by
    // "backup.sql".
    void exportBackup_data()
    {
        QTest::addColumn<QString>("serverName");
        QTest::addColumn<QString>("written");
        QTest::addColumn<QString>("saveAs"); // "" cancels, "copy" picks a place, "bad" a place that cannot be written
        QTest::newRow("dismissed") << u"kavo-100.sql"_s << u"kavo-100.sql"_s << QString();
        QTest::newRow("path from the server") << u"../../etc/x.sql"_s << u"x.sql"_s << u"copy"_s;
        QTest::newRow("device name") << u"backups\\CON.sql"_s << u"backup.sql"_s << u"copy"_s;
        QTest::newRow("copy fails") << u"kavo.sql"_s << u"kavo.sql"_s << u"bad"_s;
    }
    // The export writes a file to the temporary folder first and then offers to save a copy
    // elsewhere. Whatever becomes of the copy, the first file must exist with the full text and
    // the export must end in success.
    void exportBackup()
    {
        QFETCH(QString, serverName);
        QFETCH(QString, written);
        QFETCH(QString, saveAs);
        SettingsRig s;
        QVERIFY(s.shown());
        QTemporaryDir elsewhere;
        // With an empty saveAs the location stays unset, which the picker reports as dismissed.
        // For "bad" the folder "missing" does not exist, so no file can be opened there.
        if (saveAs == u"copy"_s)
            s.picker->saveLocation = elsewhere.filePath(u"chosen.sql"_s);
        else if (saveAs == u"bad"_s)
            s.picker->saveLocation = elsewhere.filePath(u"missing/chosen.sql"_s);
        s.repo->backup.filename = serverName;
        s.repo->backup.sql = u"-- نسخة\nINSERT INTO t VALUES (1);\n"_s;
        // A file already there, readable by all, is replaced by an owner-only one.
        const QString path = s.temp.filePath(written);
        {
            // The inner block closes the file before the export starts; Windows would not let an
            // open file be replaced.
            QFile old(path);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("old");
            old.setPermissions(ownerOnly | QFileDevice::ReadOther | QFileDevice::ReadGroup);
        }
        s.maintenance()->exportButton()->click();
        QTRY_COMPARE(s.picker->suggestedNames, QStringList{written});
        QCOMPARE(s.picker->saveTitles, QStringList{u"النسخة الاحتياطية "_s + written});
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(file.readAll()), s.repo->backup.sql);
        QVERIFY(!accessListsAreKept() || keptToOwner(path));
        // Exactly one file may be in the folder: no half-written helper file beside it, and none
        // under the server's uncleaned name.
        QCOMPARE(QDir(s.temp.path()).entryList(QDir::Files), QStringList{written});
        if (saveAs == u"copy"_s) {
            QFile copy(*s.picker->saveLocation);
            QVERIFY(copy.open(QIODevice::ReadOnly));
            QCOMPARE(QString::fromUtf8(copy.readAll()), s.repo->backup.sql);
            // The chosen copy holds the same data, so it must be as closed to other users as the
            // first file.
            QVERIFY(!accessListsAreKept() || keptToOwner(copy.fileName()));
        }
        if (saveAs == u"bad"_s) {
            // The path as the system writes it (backslashes on Windows).
            QTRY_COMPARE(shownSnackBarText(s.page.get()), u"تم تجهيز النسخة في "_s + QDir::toNativeSeparators(path));
            // The message with the path comes first and the success message follows once it has
            // gone, which needs longer than the five seconds QTRY_COMPARE waits by default.
            QTRY_COMPARE_WITH_TIMEOUT(shownSnackBarText(s.page.get()), u"تم تجهيز النسخة الاحتياطية بنجاح."_s, 6000);
        } else {
            QTRY_COMPARE(shownSnackBarText(s.page.get()), u"تم تجهيز النسخة الاحتياطية بنجاح."_s);
        }
        QVERIFY(!s.maintenance()->exportButton()->isBusy());
        // An export changes nothing on the server, so the overview is not fetched again.
        QCOMPARE(s.loads(), 1);
    }

    void failedExportWritesNothing()
    {
        SettingsRig s;
        QVERIFY(s.shown());
        s.repo->failing.insert(u"exportBackup"_s);
        s.maintenance()->exportButton()->click();
        QTRY_VERIFY(s.maintenance()->errorBox()->isVisible());
        QCOMPARE(s.maintenance()->errorBox()->text(), u"تعذر الاتصال بالخادم"_s);
        // Without an answer there is nothing to save, so the picker must not even have been
        // opened.
        QVERIFY(s.picker->suggestedNames.isEmpty());
        QVERIFY(QDir(s.temp.path()).entryList(QDir::Files).isEmpty());
        QVERIFY(s.maintenance()->exportButton()->isEnabled());
    }

    // The screen closed while the export waits for the server: no file, no message.
    void closedWhileExporting()
    {
        SettingsRig s;
        QVERIFY(s.shown());
        // Set after the page was shown, so only the export is held and not the first load.
        s.repo->holding = {u"exportBackup"_s};
        s.maintenance()->exportButton()->click();
        QTRY_COMPARE(s.repo->heldCount(u"exportBackup"_s), 1);
        // The repository belongs to the container and outlives the page, so the request is still
        // there to be answered after its caller has gone.
        s.page.reset();
        s.repo->release(u"exportBackup"_s);
        QTest::qWait(20);
        QVERIFY(QDir(s.temp.path()).entryList(QDir::Files).isEmpty());
        QVERIFY(s.picker->suggestedNames.isEmpty());
    }

    // An empty sent text means nothing goes to the server, and an empty error means the error box
    // stays hidden. A dismissed picker is no error, but an empty file is.
    void restoreBackup_data()
    {
        QTest::addColumn<bool>("picked");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("fails");
        QTest::addColumn<QString>("sent");
        QTest::addColumn<QString>("error");
        QTest::newRow("cancelled") << false << QByteArray() << false << QString() << QString();
        QTest::newRow("empty file") << true << QByteArray() << false << QString()
                                    << u"تعذر قراءة ملف النسخة الاحتياطية."_s;
        // The file is decoded before sending: the invalid byte arrives as U+FFFD and does not stop
        // the restore.
        QTest::newRow("malformed bytes") << true << QByteArray("a\xff" "b") << false << u"a\uFFFDb"_s << QString();
        QTest::newRow("refused") << true << QByteArray("-- x") << true << u"-- x"_s << u"تعذر الاتصال بالخادم"_s;
    }
    void restoreBackup()
    {
        QFETCH(bool, picked);
        QFETCH(QByteArray, content);
        QFETCH(bool, fails);
        QFETCH(QString, sent);
        QFETCH(QString, error);
        SettingsRig s;
        QVERIFY(s.shown());
        // The picker's result stays unset for a dismissal, which keeps it apart from a file that
        // was picked but has no content.
        if (picked)
            s.picker->picked = content;
        if (fails)
            s.repo->failing.insert(u"restoreBackup"_s);
        s.maintenance()->restoreButton()->click();
        QTest::qWait(30);
        // One opening, limited to sql files, is expected in every row, the cancelled one included.
        QCOMPARE(s.picker->openedExtensions, QStringList{u"sql"_s});
        QCOMPARE(s.repo->restored, sent.isEmpty() ? QStringList() : QStringList{sent});
        QCOMPARE(s.maintenance()->errorBox()->isVisible(), !error.isEmpty());
        QCOMPARE(s.maintenance()->errorBox()->text(), error);
        const bool restored = !sent.isEmpty() && !fails;
        // A restore replaces the data shown on the page, so success must fetch it again, while a
        // refusal leaves it alone.
        QCOMPARE(s.loads(), restored ? 2 : 1);
        if (restored)
            QCOMPARE(shownSnackBarText(s.page.get()), u"تمت استعادة النسخة الاحتياطية بنجاح."_s);
    }

    // The administrator's password is trimmed before it is sent, so " secret1 " goes out as
    // "secret1", while spaces alone count as empty and send nothing.
    void resetData_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("confirm");
        QTest::addColumn<bool>("byEnter");
        QTest::addColumn<QString>("sent");
        QTest::newRow("cancelled") << u"secret1"_s << false << false << QString();
        QTest::newRow("spaces only") << u"   "_s << true << false << QString();
        QTest::newRow("confirmed, trimmed") << u" secret1 "_s << true << false << u"resetData secret1"_s;
        QTest::newRow("enter confirms") << u"secret1"_s << true << true << u"resetData secret1"_s;
    }
    void resetData()
    {
        QFETCH(QString, typed);
        QFETCH(bool, confirm);
        QFETCH(bool, byEnter);
        QFETCH(QString, sent);
        SettingsRig s;
        QVERIFY(s.shown());
        s.maintenance()->resetButton()->click();
        auto* dialog = openDialog<FormDialog>(s.page.get());
        QVERIFY(dialog);
        // Searched inside the dialog, so that a password field on the page behind it cannot be
        // taken by mistake.
        QLineEdit* field = lineNamed(dialog, u"كلمة مرور المسؤول"_s);
        QVERIFY(field);
        QCOMPARE(field->echoMode(), QLineEdit::Password);
        field->setText(typed);
        if (!confirm)
            dialog->cancelButton()->click();
        else if (byEnter)
            QTest::keyClick(field, Qt::Key_Return);
        else
            dialog->saveButton()->click();
        QTest::qWait(30);
        QCOMPARE(s.repo->callsOf(u"resetData"_s), sent.isEmpty() ? QStringList() : QStringList{sent});
        // Each reset that is sent succeeds here, so it must be followed by one reload.
        QCOMPARE(s.loads(), sent.isEmpty() ? 1 : 2);
        if (!sent.isEmpty())
            QCOMPARE(shownSnackBarText(s.page.get()), u"تمت إعادة تهيئة البيانات."_s);
    }

    // Each tool disables only its own button while it runs.
    void toolsRunSideBySide()
    {
        SettingsRig s;
        QVERIFY(s.shown());
        // The held export keeps its button busy for as long as the checks on the other tools need.
        s.repo->holding = {u"exportBackup"_s};
        s.maintenance()->exportButton()->click();
        QTRY_COMPARE(s.repo->heldCount(u"exportBackup"_s), 1);
        QVERIFY(s.maintenance()->exportButton()->isBusy());
        // The busy button keeps its label; the ring stands where its icon was.
        QCOMPARE(s.maintenance()->exportButton()->text(), u"تجهيز نسخة احتياطية"_s);
        QCOMPARE(s.maintenance()->exportButton()->iconSize(), QSize(18, 18));
        QVERIFY(s.maintenance()->restoreButton()->isEnabled());
        QVERIFY(s.maintenance()->resetButton()->isEnabled());
        QVERIFY(s.printing()->saveButton()->isEnabled());
        // Ends the export with an error, so the button must recover on the failing path too, with
        // its label and icon back.
        s.repo->release(u"exportBackup"_s, u"انقطع الاتصال"_s);
        QTRY_COMPARE(s.maintenance()->errorBox()->text(), u"انقطع الاتصال"_s);
        QVERIFY(s.maintenance()->exportButton()->isEnabled());
        QCOMPARE(s.maintenance()->exportButton()->text(), u"تجهيز نسخة احتياطية"_s);
        QVERIFY(!s.maintenance()->exportButton()->icon().isNull());
    }
};

// Starts a full QApplication, which the widgets need, unlike the settings logic tests.
QTEST_MAIN(TestSettingsPage)
#include "tst_settings_page.moc"
