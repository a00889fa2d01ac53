/*
 * Checks, row by row, how gateStatus combines the current update status with the last recorded
 * answer, and what resolveRedirects then does with a required result. A row's status and record
 * number are turned into an AppUpdateState, whose gate status is compared with the expected one.
 * The rows fix the rule that a recorded requirement outlasts a later checking, failed or ready
 * status, and that an answer without it lifts the hold.
 */
#include "shared/navigation/redirect_rule.h"

#include <QTest>

using namespace kavo::nav;
using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(AppUpdateStatus)

class TestUpdateGate : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void gate_data()
    {
        QTest::addColumn<AppUpdateStatus>("status");
        QTest::addColumn<int>("record"); // 0 none, 1 no release needed, 2 release required
        QTest::addColumn<AppUpdateStatus>("expected");
        using S = AppUpdateStatus;
        QTest::newRow("first check running") << S::checking << 0 << S::checking;
        QTest::newRow("required") << S::required << 2 << S::required;
        QTest::newRow("re-check after required") << S::checking << 2 << S::required;
        QTest::newRow("re-check failed after required") << S::failed << 2 << S::required;
        QTest::newRow("re-check offline after required") << S::ready << 2 << S::required;
        QTest::newRow("answer no longer requires") << S::ready << 1 << S::ready;
        QTest::newRow("re-check after a fine answer") << S::checking << 1 << S::checking;
        QTest::newRow("offline at start") << S::ready << 0 << S::ready;
        QTest::newRow("failed at start") << S::failed << 0 << S::failed;
    }
    void gate()
    {
        QFETCH(AppUpdateStatus, status);
        QFETCH(int, record);
        QFETCH(AppUpdateStatus, expected);
        AppUpdateState state;
        state.status = status;
        // Record 0 leaves state.info as default-built, which stands for no answer yet. Records 1
        // and 2 both carry a release and differ only in updateRequired.
        if (record > 0) {
            AppUpdateInfo info;
            info.hasRelease = true;
            info.updateRequired = record == 2;
            state.info = info;
        }
        QCOMPARE(gateStatus(state), expected);
        // Whatever the session, a held gate keeps every location on the forced-update screen.
        if (expected == AppUpdateStatus::required)
            for (const QString& location : {u"/login"_s, u"/dashboard"_s, u"/sync"_s, u"/splash"_s})
                QCOMPARE(resolveRedirects(location, SessionStatus::authenticated, gateStatus(state)).location,
                         u"/force-update"_s);
    }
};

QTEST_GUILESS_MAIN(TestUpdateGate)
#include "tst_update_gate.moc"
