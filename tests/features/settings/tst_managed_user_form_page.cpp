/*
 * Drives the user form page against the fake repository and compares the exact calls a save makes.
 * FormRig puts the fake into the container; open() then builds the page, formShown() waits for
 * loading to end, fill() and chip() reach the widgets, and save() clicks the button. Tests set the
 * fake's answers and failures before the step they should affect, and often clear its log just
 * before a save so that it holds that save alone. Closing is read from a counter in the navigator,
 * as the page object lives on until the rig resets it.
 */
#include "features/settings/fake_settings_repository.h"
#include "features/settings/presentation/managed_user_form_page.h"
#include "shared/widgets/busy_button.h"
#include "shared/widgets/states/state_views.h"
#include "support/screen_rig.h"
#include "support/widget_queries.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

using namespace kavo;
using namespace Qt::StringLiterals;

namespace {

// Counts close requests without acting on them, so a test can tell a save that finished (1) from
// one that failed or lost its page (0).
class ClosingNavigator : public RecordingNavigator {
public:
    void close(QWidget*, std::any) override { ++closed; }
    int closed = 0;
};

PermissionGroupEntity group(const QString& label, const QList<std::pair<QString, QString>>& items)
{
    PermissionGroupEntity g;
    g.label = label;
    for (const auto& [key, text] : items)
        g.permissions.push_back(PermissionItemEntity{key, text});
    return g;
}

// The first three keys are sales.view, sales.create and clients.manage, so the default choice
// crosses a group border and leaves out cash.view. The last group has no permissions, yet its
// label is expected on screen.
QList<PermissionGroupEntity> groups()
{
    return {group(u"المبيعات"_s, {{u"sales.view"_s, u"عرض المبيعات"_s}, {u"sales.create"_s, u"إنشاء المبيعات"_s}}),
            group(u"العملاء"_s, {{u"clients.manage"_s, u"إدارة العملاء"_s}, {u"cash.view"_s, u"عرض الصندوق"_s}}),
            group(u"فارغة"_s, {})};
}

// Finds a field by its accessible name, skipping hidden ones. It returns null when nothing
// matches, and callers use the result unchecked, so the form must be on screen first.
QLineEdit* lineNamed(const QWidget* root, const QString& name)
{
    for (QLineEdit* e : root->findChildren<QLineEdit*>())
        if (e->accessibleName() == name && e->isVisibleTo(root->window()))
            return e;
    return nullptr;
}

struct FormRig {
    explicit FormRig(std::optional<std::int64_t> id, QList<PermissionGroupEntity> permissionGroups = groups())
    {
        auto fake = std::make_unique<FakeSettingsRepository>(rig.container.read(apiClientProvider));
        // The raw pointer is taken before ownership moves to the container below. It stays usable
        // for the whole rig, because the container is a member of it.
        repo = fake.get();
        repo->overview.permissionGroups = std::move(permissionGroups);
        repo->user.id = id.value_or(0);
        repo->user.username = u"mona"_s;
        repo->user.fullName = u"منى علي"_s;
        repo->user.role = u"sales"_s;
        // Holds a repeated key and one that no group offers. A save is expected to drop the repeat
        // and keep the unknown key: cash.view,legacy.key.
        repo->user.permissions = {u"cash.view"_s, u"legacy.key"_s, u"cash.view"_s};
        rig.container.overrideWithValue<SettingsRepository>(settingsRepositoryProvider, std::move(fake));
        this->id = id;
    }
    // Separate from the constructor so that a test can still change the role or add failures
    // before the page starts loading.
    void open()
    {
        page = std::make_unique<ManagedUserFormPage>(PageContext{rig.container, navigator}, id);
        page->setLayoutDirection(Qt::RightToLeft);
        page->resize(800, 1400);
        page->show();
    }
    ~FormRig()
    {
        // Held calls are let go while the page and the repository still exist, then the page goes,
        // and the short wait lets queued events run before the container is destroyed. A test may
        // have reset the page already; a second reset does nothing.
        repo->releaseAll();
        page.reset();
        QTest::qWait(5);
    }
    bool formShown()
    {
        // The save button stands for the loaded form, so this waits up to two seconds for it and
        // gives false if loading fails or hangs.
        return QTest::qWaitFor([this] { return visibleButton(page.get(), u"saveUser"_s) != nullptr; }, 2000);
    }
    QPushButton* chip(const QString& label) const { return visibleButton(page.get(), label); }
    void fill(const QString& username, const QString& fullName, const QString& password, const QString& confirmation)
    {
        lineNamed(page.get(), u"اسم المستخدم"_s)->setText(username);
        lineNamed(page.get(), u"الاسم الكامل"_s)->setText(fullName);
        lineNamed(page.get(), passwordLabel())->setText(password);
        lineNamed(page.get(), confirmationLabel())->setText(confirmation);
    }
    // The labels differ between creating and editing, and the fields are found by them, so these
    // texts must match the page's accessible names exactly.
    QString passwordLabel() const { return id ? u"كلمة مرور جديدة (اختياري)"_s : u"كلمة المرور"_s; }
    QString confirmationLabel() const { return id ? u"تأكيد كلمة المرور الجديدة"_s : u"تأكيد كلمة المرور"_s; }
    void save()
    {
        visibleButton(page.get(), u"saveUser"_s)->click();
        // Gives the save's asynchronous steps time to run. Tests that wait for closing or a
        // message poll further, while checks that nothing was sent rely on this wait.
        QTest::qWait(30);
    }

    ScreenRig rig;
    ClosingNavigator navigator;
    FakeSettingsRepository* repo = nullptr;
    std::optional<std::int64_t> id;
    std::unique_ptr<ManagedUserFormPage> page;
};

} // namespace

class TestManagedUserFormPage : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void createsAUser()
    {
        FormRig f(std::nullopt);
        f.open();
        // The first frame is the loading view; nothing is asked before it.
        QVERIFY(visibleTexts(f.page.get()).contains(u"جاري تحميل بيانات المستخدم..."_s));
        QVERIFY(f.repo->calls.isEmpty());
        QVERIFY(f.formShown());
        QCOMPARE(f.repo->calls, QStringList{u"fetchOverview"_s});
        const QStringList shown = visibleTexts(f.page.get());
        QVERIFY(shown.contains(u"إضافة مستخدم"_s));
        QVERIFY(shown.contains(u"فارغة"_s));
        QCOMPARE(visibleButton(f.page.get(), u"saveUser"_s)->text(), u"إنشاء المستخدم"_s);
        // The first three permissions across the groups start chosen.
        QVERIFY(f.chip(u"عرض المبيعات"_s)->isChecked());
        QVERIFY(f.chip(u"إدارة العملاء"_s)->isChecked());
        QVERIFY(!f.chip(u"عرض الصندوق"_s)->isChecked());

        f.save();
        // The one call is still the fetchOverview from loading: the empty form was stopped by its
        // own checks before anything was sent.
        QCOMPARE(f.repo->calls.size(), 1);
        for (const QString& m : {u"اسم المستخدم مطلوب"_s, u"الاسم الكامل مطلوب"_s, u"كلمة المرور مطلوبة"_s})
            QVERIFY2(visibleTexts(f.page.get()).contains(m), qPrintable(m));

        f.fill(u" mona "_s, u"منى"_s, u"secret1"_s, u"secret2"_s);
        f.save();
        QVERIFY(visibleTexts(f.page.get()).contains(u"كلمتا المرور غير متطابقتين"_s));
        QCOMPARE(f.repo->calls.size(), 1);

        lineNamed(f.page.get(), f.confirmationLabel())->setText(u"secret1"_s);
        f.chip(u"إنشاء المبيعات"_s)->click(); // deselected, then chosen again: goes to the end
        f.chip(u"إنشاء المبيعات"_s)->click();
        f.save();
        QTRY_COMPARE(f.navigator.closed, 1);
        // mid(1) skips the loading call. The username has lost its blanks, 41 is the first id the
        // fake gives out, and sales.create now comes last because keys are sent in the order they
        // were chosen.
        QCOMPARE(f.repo->calls.mid(1),
                 (QStringList{uR"(createUser {"username":"mona","full_name":"منى","role":"sales","password":"secret1"})"_s,
                              u"updatePermissions 41 sales.view,clients.manage,sales.create"_s}));
    }

    // The user was created but its permissions were not saved: the retry sends only them.
    void retryAfterAPartialCreateResumes()
    {
        FormRig f(std::nullopt);
        f.open();
        QVERIFY(f.formShown());
        f.fill(u"mona"_s, u"منى"_s, u"secret1"_s, u"secret1"_s);
        // Creation succeeds and the step after it fails, so user 41 exists while the form still
        // reports an error.
        f.repo->failing.insert(u"updatePermissions"_s);
        f.save();
        QTRY_VERIFY(visibleTexts(f.page.get()).contains(u"تعذر الاتصال بالخادم"_s));
        QCOMPARE(f.navigator.closed, 0);
        QVERIFY(visibleButton(f.page.get(), u"saveUser"_s)->isEnabled());
        QCOMPARE(visibleButton(f.page.get(), u"saveUser"_s)->text(), u"إنشاء المستخدم"_s);

        f.repo->failing.clear();
        f.repo->calls.clear();
        f.save();
        QTRY_COMPARE(f.navigator.closed, 1);
        // A second creation would show up here as a createUser entry and would move the
        // permissions to user 42.
        QCOMPARE(f.repo->calls, QStringList{u"updatePermissions 41 sales.view,sales.create,clients.manage"_s});
    }

    // Created, its permissions failed, then the name and role were edited: the retry sends them to
    // the created user before the permissions, and the form closes only when both went through.
    void retryAfterAPartialCreateSendsTheEdits()
    {
        FormRig f(std::nullopt);
        f.open();
        QVERIFY(f.formShown());
        f.fill(u"mona"_s, u"منى"_s, u"secret1"_s, u"secret1"_s);
        f.repo->failing.insert(u"updatePermissions"_s);
        f.save();
        QTRY_VERIFY(visibleTexts(f.page.get()).contains(u"تعذر الاتصال بالخادم"_s));

        lineNamed(f.page.get(), u"الاسم الكامل"_s)->setText(u"منى علي"_s);
        auto* roleBox = f.page->findChild<QComboBox*>();
        // Setting the index from code does not emit activated(), which Qt sends for a user's
        // choice, so the test emits it by hand.
        roleBox->setCurrentIndex(1);
        Q_EMIT roleBox->activated(1);
        f.repo->calls.clear();
        // Replaces the whole set, so updatePermissions would now succeed. Its absence from the
        // calls shows that a failed update ends the save before the permissions.
        f.repo->failing = {u"updateUser"_s};
        f.save();
        QTRY_VERIFY(visibleButton(f.page.get(), u"saveUser"_s)->isEnabled());
        QCOMPARE(f.navigator.closed, 0);
        QCOMPARE(f.repo->calls,
                 QStringList{uR"(updateUser 41 {"username":"mona","full_name":"منى علي","role":"admin"})"_s});

        f.repo->calls.clear();
        f.repo->failing.clear();
        f.save();
        QTRY_COMPARE(f.navigator.closed, 1);
        // The failed update does not count as sent, so it is repeated. The last entry ends in a
        // blank because the admin role sends an empty list.
        QCOMPARE(f.repo->calls,
                 (QStringList{uR"(updateUser 41 {"username":"mona","full_name":"منى علي","role":"admin"})"_s,
                              u"updatePermissions 41 "_s}));
    }

    // A server without permission groups: a failed save stays in the form with its message.
    void failedSaveWithoutGroupsKeepsTheForm()
    {
        FormRig f(std::nullopt, {});
        f.open();
        QVERIFY(f.formShown());
        f.fill(u"mona"_s, u"منى"_s, u"secret1"_s, u"secret1"_s);
        f.repo->failing.insert(u"createUser"_s);
        f.save();
        QTRY_VERIFY(visibleTexts(f.page.get()).contains(u"تعذر الاتصال بالخادم"_s));
        // A failed save shows its text within the form; the full error view, which a failed load
        // uses, must be absent or hidden so that the typed values remain.
        QVERIFY(!f.page->findChild<ErrorView*>() || !f.page->findChild<ErrorView*>()->isVisible());
        QCOMPARE(lineNamed(f.page.get(), u"اسم المستخدم"_s)->text(), u"mona"_s);
    }

    // The form closed while its save waits: the answer arrives later and touches nothing of it.
    void closedWhileSaving()
    {
        FormRig f(std::nullopt);
        f.open();
        QVERIFY(f.formShown());
        f.fill(u"mona"_s, u"منى"_s, u"secret1"_s, u"secret1"_s);
        f.repo->holding = {u"createUser"_s};
        f.save();
        QCOMPARE(f.repo->heldCount(u"createUser"_s), 1);
        // The save is suspended inside createUser at this point, so whatever it still needs must
        // not belong to the page.
        f.page.reset();
        f.repo->release(u"createUser"_s);
        QTest::qWait(20);
        // The save runs on without its page, so the new user still gets its permissions, but no
        // close request follows.
        QCOMPARE(f.repo->callsOf(u"updatePermissions"_s), QStringList{u"updatePermissions 41 sales.view,sales.create,clients.manage"_s});
        QCOMPARE(f.navigator.closed, 0);
    }

    void failedLoadRetries()
    {
        FormRig f(9);
        // The overview still loads, so this covers a load that fails at its second request. It is
        // set before open() because loading starts there.
        f.repo->failing.insert(u"fetchUser"_s);
        f.open();
        ErrorView* error = nullptr;
        // The condition also stores the view it finds, so the pointer is set once the wait
        // succeeds.
        QVERIFY(QTest::qWaitFor([&] { return (error = f.page->findChild<ErrorView*>()) && error->isVisible(); }, 2000));
        QVERIFY(visibleTexts(error).contains(u"تعذر الاتصال بالخادم"_s));
        f.repo->failing.clear();
        error->retryButton()->click();
        QVERIFY(f.formShown());
        QCOMPARE(lineNamed(f.page.get(), u"اسم المستخدم"_s)->text(), u"mona"_s);
    }

    void editsAUser_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QStringList>("calls");
        // The stored list cash.view, legacy.key, cash.view is expected back without its repeat, in
        // the order of first appearance.
        const QString perms = u"updatePermissions 9 cash.view,legacy.key"_s;
        QTest::newRow("names and permissions")
            << u"sales"_s << QString()
            << QStringList{uR"(updateUser 9 {"username":"mona","full_name":"منى علي","role":"sales"})"_s, perms};
        // Six blanks are long enough to pass the length rule, so the form does save, but a
        // password of blanks alone must not reach resetUserPassword.
        QTest::newRow("six spaces: no password call")
            << u"sales"_s << u"      "_s
            << QStringList{uR"(updateUser 9 {"username":"mona","full_name":"منى علي","role":"sales"})"_s, perms};
        QTest::newRow("a new password")
            << u"sales"_s << u"abcdef"_s
            << QStringList{uR"(updateUser 9 {"username":"mona","full_name":"منى علي","role":"sales"})"_s, perms,
                           u"resetUserPassword 9 abcdef|abcdef"_s};
        QTest::newRow("unknown role kept")
            << u"manager"_s << QString()
            << QStringList{uR"(updateUser 9 {"username":"mona","full_name":"منى علي","role":"manager"})"_s, perms};
    }
    void editsAUser()
    {
        QFETCH(QString, role);
        QFETCH(QString, password);
        QFETCH(QStringList, calls);
        FormRig f(9);
        f.repo->user.role = role;
        f.open();
        QVERIFY(f.formShown());
        QCOMPARE(f.repo->calls, (QStringList{u"fetchOverview"_s, u"fetchUser 9"_s}));
        QVERIFY(visibleTexts(f.page.get()).contains(u"تعديل المستخدم"_s));
        auto* roleBox = f.page->findChild<QComboBox*>();
        // "manager" is not in the box, so nothing is selected there; the update must still send
        // the loaded role instead of replacing it with a listed one.
        QCOMPARE(roleBox->currentIndex(), role == u"sales"_s ? 0 : -1);
        QVERIFY(f.chip(u"عرض الصندوق"_s)->isChecked());
        QVERIFY(!f.chip(u"عرض المبيعات"_s)->isChecked());
        lineNamed(f.page.get(), f.passwordLabel())->setText(password);
        lineNamed(f.page.get(), f.confirmationLabel())->setText(password);
        f.repo->calls.clear();
        f.save();
        QTRY_COMPARE(f.navigator.closed, 1);
        QCOMPARE(f.repo->calls, calls);
    }

    // The administrator's role hides the chips and sends no keys; the choice stays for "sales".
    void adminRoleSendsNoPermissions()
    {
        FormRig f(9);
        f.open();
        QVERIFY(f.formShown());
        auto* roleBox = f.page->findChild<QComboBox*>();
        roleBox->setCurrentIndex(1);
        Q_EMIT roleBox->activated(1);
        QVERIFY(visibleTexts(f.page.get()).contains(u"حساب المسؤول يمتلك جميع الصلاحيات تلقائيًا."_s));
        // The lookup finds visible buttons, so a null result means the chip is hidden or gone.
        QVERIFY(!f.chip(u"عرض الصندوق"_s));
        roleBox->setCurrentIndex(0);
        Q_EMIT roleBox->activated(0);
        QVERIFY(f.chip(u"عرض الصندوق"_s)->isChecked());
        // Chosen through the accessibility interface, as a screen reader does.
        QAccessibleInterface* chip = QAccessible::queryAccessibleInterface(f.chip(u"عرض المبيعات"_s));
        QVERIFY(chip && chip->actionInterface());
        chip->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        // Polled, so the test does not depend on the toggle taking effect at once.
        QTRY_VERIFY(f.chip(u"عرض المبيعات"_s)->isChecked());
        roleBox->setCurrentIndex(1);
        Q_EMIT roleBox->activated(1);
        f.repo->calls.clear();
        f.save();
        QTRY_COMPARE(f.navigator.closed, 1);
        // Index 1 is the call after updateUser. value() gives an empty string when there is none,
        // so a missing call fails the comparison instead of stopping the program. The list is
        // empty although chips were chosen before the role changed.
        QCOMPARE(f.repo->calls.value(1), u"updatePermissions 9 "_s);
    }
};

// The class with Q_OBJECT sits in a source file, so the moc output included below is needed for
// its slots to be found and run.
QTEST_MAIN(TestManagedUserFormPage)
#include "tst_managed_user_form_page.moc"
