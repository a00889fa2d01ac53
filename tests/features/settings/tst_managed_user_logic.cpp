/*
 * Checks the rules behind the user form without any widgets: the field messages, the default
 * permissions, the request bodies and the order of calls in a save. The save tests run UserSave
 * against the fake repository, make one step fail, then run the same object again with the failure
 * removed. That object has to be reused, since it remembers between runs which user it created and
 * what the server already holds. Expected calls are compared as whole strings, so ids, key order
 * and blanks all count.
 */
#include "features/settings/presentation/managed_user_logic.h"
#include "features/settings/fake_settings_repository.h"
#include "support/screen_rig.h"
#include "support/task_runner.h"

#include <QTest>

using namespace kavo::users;
using namespace Qt::StringLiterals;

namespace {

// Each key doubles as its own text, since these tests compare keys alone.
PermissionGroupEntity group(const QString& label, const QStringList& keys)
{
    PermissionGroupEntity g;
    g.label = label;
    for (const QString& key : keys)
        g.permissions.push_back(PermissionItemEntity{key, key});
    return g;
}

// The blanks around both names let the body tests show trimming. The role is left at its default,
// which the expected bodies show to be "sales", and the confirmation matches the password.
UserDraft draft(const QString& password = u"secret1"_s)
{
    UserDraft d;
    d.username = u" mona "_s;
    d.fullName = u" منى علي "_s;
    d.password = password;
    d.confirmation = password;
    d.selected = {u"sales.view"_s, u"clients.manage"_s};
    return d;
}

} // namespace

class TestManagedUserLogic : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void fieldRules_data()
    {
        QTest::addColumn<bool>("editing");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("confirmation");
        QTest::addColumn<QString>("passwordMessage");
        QTest::addColumn<QString>("confirmationMessage");
        const QString short6 = u"يجب ألا تقل عن 6 أحرف"_s;
        const QString differ = u"كلمتا المرور غير متطابقتين"_s;
        // An empty password gives one message, not two: the confirmation is empty as well and so
        // has nothing to report.
        QTest::newRow("create, empty") << false << QString() << QString() << u"كلمة المرور مطلوبة"_s << QString();
        // While the password is empty the confirmation is not compared, so the stray "x" gives no
        // message. When editing, an empty password is allowed.
        QTest::newRow("edit, empty, confirmation unchecked") << true << QString() << u"x"_s << QString() << QString();
        QTest::newRow("five") << true << u"abcde"_s << u"abcde"_s << short6 << QString();
        QTest::newRow("five counted untrimmed") << false << u" abcd"_s << u" abcd"_s << short6 << QString();
        // This row shows that length is counted untrimmed: six blanks count as six characters,
        // where trimming would leave none and give a message.
        QTest::newRow("six spaces pass") << false << u"      "_s << u"      "_s << QString() << QString();
        QTest::newRow("confirmation not trimmed") << true << u"abcdef"_s << u"abcdef "_s << QString() << differ;
    }
    void fieldRules()
    {
        QFETCH(bool, editing);
        QFETCH(QString, password);
        QFETCH(QString, confirmation);
        QFETCH(QString, passwordMessage);
        QFETCH(QString, confirmationMessage);
        // The full names are needed because QFETCH declares local variables that hide the
        // functions. "No message" becomes an empty string here, which is how the table writes it.
        QCOMPARE(kavo::users::passwordMessage(password, editing).value_or(QString()), passwordMessage);
        QCOMPARE(kavo::users::confirmationMessage(password, confirmation).value_or(QString()), confirmationMessage);
    }

    void nameRules()
    {
        QCOMPARE(fullNameMessage(QString()).value_or(QString()), u"الاسم الكامل مطلوب"_s);
        // One letter is enough; the full name has no minimum length beyond not being empty.
        QVERIFY(!fullNameMessage(u"ب"_s));
    }

    void firstPermissions_data()
    {
        QTest::addColumn<QList<PermissionGroupEntity>>("groups");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("none") << QList<PermissionGroupEntity>{} << QStringList{};
        // With fewer than three keys all of them are taken, and the empty group in the middle does
        // not end the search.
        QTest::newRow("two in all") << QList{group(u"أ"_s, {u"a"_s}), group(u"ب"_s, {}), group(u"ج"_s, {u"b"_s})}
                                    << QStringList{u"a"_s, u"b"_s};
        // Two keys come from the first group and one from the second; "d" would be the fourth and
        // is left out.
        QTest::newRow("across groups") << QList{group(u"أ"_s, {u"a"_s, u"b"_s}), group(u"ب"_s, {u"c"_s, u"d"_s})}
                                       << QStringList{u"a"_s, u"b"_s, u"c"_s};
    }
    void firstPermissions()
    {
        QFETCH(QList<PermissionGroupEntity>, groups);
        QFETCH(QStringList, expected);
        QCOMPARE(kavo::users::firstPermissions(groups), expected);
    }

    void bodies()
    {
        // The password keeps its blanks while the names lose theirs. The update body has no
        // password at all, so a new one needs its own call.
        UserDraft d = draft(u" pass word "_s);
        QCOMPARE(QString::fromStdString(createBody(d).dump()),
                 uR"({"username":"mona","full_name":"منى علي","role":"sales","password":" pass word "})"_s);
        QCOMPARE(QString::fromStdString(updateBody(d).dump()),
                 uR"({"username":"mona","full_name":"منى علي","role":"sales"})"_s);
        QCOMPARE(permissionList(d), d.selected);
        // The selection in the draft stays as it was; the role alone makes the list empty.
        d.role = adminRole;
        QCOMPARE(permissionList(d), QStringList());
        // The first appearance sets the place and nothing is sorted: b, a, b becomes b, a.
        QCOMPARE(distinctKeys({u"b"_s, u"a"_s, u"b"_s}), (QStringList{u"b"_s, u"a"_s}));
    }

    // Each step of a save fails once in turn; the calls made, and those made by the retry.
    void saveSequence_data()
    {
        QTest::addColumn<bool>("editing");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("failing");
        QTest::addColumn<QStringList>("firstCalls");
        QTest::addColumn<QStringList>("retryCalls");
        // These strings follow the fake's log format: the method, a blank, then the arguments.
        // Created users get 41 and the edited one is 7, so a call to the wrong user shows.
        const QString create = uR"(createUser {"username":"mona","full_name":"منى علي","role":"sales","password":"secret1"})"_s;
        const QString update = uR"(updateUser 7 {"username":"mona","full_name":"منى علي","role":"sales"})"_s;
        const QString perms41 = u"updatePermissions 41 sales.view,clients.manage"_s;
        const QString perms7 = u"updatePermissions 7 sales.view,clients.manage"_s;
        const QString password = u"resetUserPassword 7 secret1|secret1"_s;
        // No user exists after this failure, so the retry creates again. The id is still 41
        // because the fake takes one only on success.
        QTest::newRow("create fails") << false << u"secret1"_s << u"createUser"_s << QStringList{create}
                                      << QStringList{create, perms41};
        QTest::newRow("permissions after create fail: no second user")
            << false << u"secret1"_s << u"updatePermissions"_s << QStringList{create, perms41} << QStringList{perms41};
        QTest::newRow("all well") << false << u"secret1"_s << QString() << QStringList{create, perms41} << QStringList{};
        // The failed step ends the save, so neither permissions nor password follow; the retry
        // then goes through all three steps.
        QTest::newRow("update fails") << true << u"secret1"_s << u"updateUser"_s << QStringList{update}
                                      << QStringList{update, perms7, password};
        QTest::newRow("edit permissions fail") << true << u"secret1"_s << u"updatePermissions"_s
                                               << QStringList{update, perms7} << QStringList{update, perms7, password};
        // Even when only the last step failed, an edit starts over and repeats the update and the
        // permissions. That differs from a creation, which does not repeat what went through.
        QTest::newRow("password fails") << true << u"secret1"_s << u"resetUserPassword"_s
                                        << QStringList{update, perms7, password}
                                        << QStringList{update, perms7, password};
        // No step fails in this row, so the test ends after the first run and the empty retry list
        // is not compared.
        QTest::newRow("edit, spaces only: no password call")
            << true << u"      "_s << QString() << QStringList{update, perms7} << QStringList{};
    }
    void saveSequence()
    {
        QFETCH(bool, editing);
        QFETCH(QString, password);
        QFETCH(QString, failing);
        QFETCH(QStringList, firstCalls);
        QFETCH(QStringList, retryCalls);
        ScreenRig rig;
        FakeSettingsRepository repo(rig.container.read(apiClientProvider));
        if (!failing.isEmpty())
            repo.failing.insert(failing);
        // One object serves both runs; a new one for the retry would not know about user 41 and
        // would create a second user.
        UserSave save(editing ? std::optional<std::int64_t>(7) : std::nullopt);

        auto first = runTask(save.run(repo, draft(password)));
        QVERIFY(first.finished);
        // An error must be there exactly when the row names a failing step, so an unexpected
        // failure in the "all well" rows is caught too.
        QCOMPARE(bool(first.error), !failing.isEmpty());
        QCOMPARE(repo.calls, firstCalls);
        if (failing.isEmpty())
            return;

        repo.calls.clear();
        repo.failing.clear();
        auto retry = runTask(save.run(repo, draft(password)));
        QVERIFY(retry.succeeded());
        QCOMPARE(repo.calls, retryCalls);
    }

    // The user was created and its permissions failed; the form was edited before the retry. The
    // retry sends what the form holds now to the created user, then the permissions.
    void retryAfterCreateSendsTheEdits_data()
    {
        QTest::addColumn<QString>("fullName");
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QStringList>("retryCalls");
        const QString perms41 = u"updatePermissions 41 sales.view,clients.manage"_s;
        // The draft equals what createUser sent, so there is nothing to update and the permissions
        // alone are missing.
        QTest::newRow("nothing changed") << u" منى علي "_s << salesRole << u"secret1"_s << QStringList{perms41};
        // Surrounding blanks are not sent, so they change nothing.
        QTest::newRow("only blanks changed") << u"منى علي"_s << salesRole << u"secret1"_s << QStringList{perms41};
        QTest::newRow("full name changed")
            << u"منى علي حسن"_s << salesRole << u"secret1"_s
            << QStringList{uR"(updateUser 41 {"username":"mona","full_name":"منى علي حسن","role":"sales"})"_s, perms41};
        // The role travels in the update, and the admin role empties the list, hence the trailing
        // blank after 41.
        QTest::newRow("role changed")
            << u" منى علي "_s << adminRole << u"secret1"_s
            << QStringList{uR"(updateUser 41 {"username":"mona","full_name":"منى علي","role":"admin"})"_s,
                           u"updatePermissions 41 "_s};
        // The names and role are unchanged, so there is no update; the new password goes through
        // its own call, before the permissions.
        QTest::newRow("password changed") << u" منى علي "_s << salesRole << u"secret22"_s
                                          << QStringList{u"resetUserPassword 41 secret22|secret22"_s, perms41};
    }
    void retryAfterCreateSendsTheEdits()
    {
        QFETCH(QString, fullName);
        QFETCH(QString, role);
        QFETCH(QString, password);
        QFETCH(QStringList, retryCalls);
        ScreenRig rig;
        FakeSettingsRepository repo(rig.container.read(apiClientProvider));
        repo.failing.insert(u"updatePermissions"_s);
        UserSave save(std::nullopt);
        // This run creates user 41 with the default draft and stops at the permissions, which sets
        // what the edited draft is compared with.
        QVERIFY(runTask(save.run(repo, draft())).error);
        repo.calls.clear();
        repo.failing.clear();

        UserDraft edited = draft(password);
        edited.fullName = fullName;
        edited.role = role;
        QVERIFY(runTask(save.run(repo, edited)).succeeded());
        QCOMPARE(repo.calls, retryCalls);
    }

    // An update that fails on the retry is sent again by the next one; once the server holds the
    // edit it is not sent a third time.
    void failedUpdateOfTheCreatedUserIsSentAgain()
    {
        ScreenRig rig;
        FakeSettingsRepository repo(rig.container.read(apiClientProvider));
        repo.failing.insert(u"updatePermissions"_s);
        UserSave save(std::nullopt);
        QVERIFY(runTask(save.run(repo, draft())).error);
        UserDraft edited = draft();
        edited.fullName = u"منى"_s;
        const QString update = uR"(updateUser 41 {"username":"mona","full_name":"منى","role":"sales"})"_s;
        const QString perms = u"updatePermissions 41 sales.view,clients.manage"_s;

        repo.calls.clear();
        repo.failing = {u"updateUser"_s};
        QVERIFY(runTask(save.run(repo, edited)).error);
        QCOMPARE(repo.calls, QStringList{update});

        repo.calls.clear();
        // The update now goes through and the permissions fail. The save as a whole has still
        // failed, so the next run shows that the sent edit is remembered by step and not by the
        // outcome of the run.
        repo.failing = {u"updatePermissions"_s};
        QVERIFY(runTask(save.run(repo, edited)).error);
        QCOMPARE(repo.calls, (QStringList{update, perms}));

        repo.calls.clear();
        repo.failing.clear();
        QVERIFY(runTask(save.run(repo, edited)).succeeded());
        // The edit reached the server in the run before, so only the permissions remain.
        QCOMPARE(repo.calls, QStringList{perms});
    }
};

QTEST_MAIN(TestManagedUserLogic)
#include "tst_managed_user_logic.moc"
