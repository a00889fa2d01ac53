/*
 * Drives an update controller against a scripted repository and checks the state it ends in.
 * Building the controller schedules a first check that runs once the event loop turns; later
 * checks go through checkNow(), which needs its force argument to run again. Each check calls
 * fetch(), which takes the next scripted outcome, and the controller turns the record, the lack of
 * one or the exception into a status, a kept record and an error text. Holding the repository
 * keeps fetches suspended on gates, so a test can choose the order in which overlapping checks
 * end.
 */
#include "shared/update/app_update_controller.h"

#include "shared/navigation/redirect_rule.h"

#include "shared/async/fire_and_forget.h"

#include <QCoro/QCoroSignal>
#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <vector>

namespace {

// Its signal is what a held fetch() awaits, so emitting opened() lets exactly that call go on.
class Gate : public QObject {
    Q_OBJECT
Q_SIGNALS:
    void opened();
};

// What one fetch() gives: a record, none, or a failure.
struct Outcome {
    std::optional<AppUpdateInfo> info;
    std::exception_ptr error;
};

AppUpdateInfo release(bool hasRelease, bool required)
{
    AppUpdateInfo info;
    info.hasRelease = hasRelease;
    info.updateRequired = required;
    info.latestVersion = QStringLiteral("9.0.0");
    return info;
}

// Answers each fetch() with the next outcome; when holding, each call waits until its gate opens.
class FakeRepository : public AppUpdateRepository {
public:
    std::vector<Outcome> outcomes;
    bool hold = false;
    // Held by pointer so that a Gate keeps its address when a later fetch() grows the vector while
    // an earlier one still waits on it.
    std::vector<std::unique_ptr<Gate>> gates;
    int calls = 0;

    QCoro::Task<std::optional<AppUpdateInfo>> fetch() override
    {
        // The call is counted before any wait, so calls == 1 also tells a test that the check has
        // reached the repository. The outcome is copied into the coroutine and stays valid across
        // the suspension. More calls than outcomes make at() throw std::out_of_range.
        const Outcome outcome = outcomes.at(static_cast<size_t>(calls++));
        if (hold) {
            gates.push_back(std::make_unique<Gate>());
            co_await qCoro(gates.back().get(), &Gate::opened);
        }
        if (outcome.error)
            std::rethrow_exception(outcome.error);
        co_return outcome.info;
    }
};

// True once a check has ended in some way. Idle is excluded as well as checking, because a new
// controller is idle until the event loop runs and would otherwise pass at once.
bool settled(const AppUpdateController& c)
{
    return c.state().status != AppUpdateStatus::idle && c.state().status != AppUpdateStatus::checking;
}

} // namespace

Q_DECLARE_METATYPE(AppUpdateStatus)
Q_DECLARE_METATYPE(std::optional<QString>)

class TestAppUpdateController : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void outcomeDecidesState_data();
    void outcomeDecidesState();
    void startsIdleAndChecksAfterCurrentEvent();
    void secondCheckWithoutForceDoesNothing();
    void recordSurvivesLaterNetworkFailure();
    void recheckAfterRequiredRelease_data();
    void recheckAfterRequiredRelease();
    void lastCheckToEndDecides_data();
    void lastCheckToEndDecides();
    void controllerGoneBeforeCheckEnds();
    void providerMakesOneController();
};

void TestAppUpdateController::outcomeDecidesState_data()
{
    QTest::addColumn<Outcome>("outcome");
    QTest::addColumn<AppUpdateStatus>("status");
    QTest::addColumn<bool>("hasInfo");
    QTest::addColumn<std::optional<QString>>("error");

    using E = std::optional<QString>;
    QTest::newRow("no record") << Outcome{} << AppUpdateStatus::ready << false << E();
    QTest::newRow("release required") << Outcome{release(true, true), {}} << AppUpdateStatus::required << true << E();
    QTest::newRow("release not required") << Outcome{release(true, false), {}} << AppUpdateStatus::ready << true << E();
    // The required flag counts only together with a release: false and true give ready, though the
    // record is still kept.
    QTest::newRow("required without release") << Outcome{release(false, true), {}} << AppUpdateStatus::ready << true << E();
    // A failure to connect, with no status code, is not shown to the user: the state is ready
    // without an error text. The 500 in the next row gives failed and carries its message.
    QTest::newRow("network failure")
        << Outcome{{}, std::make_exception_ptr(ApiException(QStringLiteral("فشل الاتصال بالخادم."), std::nullopt, true, false))}
        << AppUpdateStatus::ready << false << E();
    QTest::newRow("server error")
        << Outcome{{}, std::make_exception_ptr(ApiException(QStringLiteral("خطأ في الخادم"), 500, false, false))}
        << AppUpdateStatus::failed << false << E(QStringLiteral("خطأ في الخادم"));
    QTest::newRow("read error")
        << Outcome{{}, std::make_exception_ptr(kavo::JsonReadError(QStringLiteral("x")))} << AppUpdateStatus::failed
        << false << E(kavo::JsonReadError(QStringLiteral("x")).message());
    // An int is thrown to stand for a type the controller does not know; it must end in a fixed
    // text instead of escaping.
    QTest::newRow("foreign exception") << Outcome{{}, std::make_exception_ptr(42)} << AppUpdateStatus::failed << false
                                       << E(QStringLiteral("حدث خطأ غير متوقع."));
}

void TestAppUpdateController::outcomeDecidesState()
{
    QFETCH(Outcome, outcome);
    QFETCH(AppUpdateStatus, status);
    QFETCH(bool, hasInfo);
    QFETCH(std::optional<QString>, error);

    FakeRepository repo;
    repo.outcomes = {outcome};
    AppUpdateController controller(repo);
    QTRY_VERIFY(settled(controller));
    QCOMPARE(controller.state().status, status);
    QCOMPARE(controller.state().info.has_value(), hasInfo);
    QCOMPARE(controller.state().errorMessage, error);
}

void TestAppUpdateController::startsIdleAndChecksAfterCurrentEvent()
{
    FakeRepository repo;
    repo.outcomes = {Outcome{release(true, true), {}}};
    AppUpdateController controller(repo);
    // Connected before the event loop runs, so it sees both transitions of the first check.
    QSignalSpy changes(&controller, &StateNotifier::changed);
    // No event has been processed since construction, so nothing may have been fetched yet.
    QCOMPARE(controller.state().status, AppUpdateStatus::idle);
    QCOMPARE(repo.calls, 0);

    QTRY_COMPARE(controller.state().status, AppUpdateStatus::required);
    QCOMPARE(repo.calls, 1);
    QCOMPARE(changes.count(), 2); // checking, then required
}

void TestAppUpdateController::secondCheckWithoutForceDoesNothing()
{
    FakeRepository repo;
    repo.outcomes = {Outcome{{}, std::make_exception_ptr(ApiException(QStringLiteral("x"), 500, false, false))},
                     Outcome{}};
    AppUpdateController controller(repo);
    QTRY_VERIFY(settled(controller));
    QCOMPARE(controller.state().status, AppUpdateStatus::failed);

    QSignalSpy changes(&controller, &StateNotifier::changed);
    // A check that has already ended, even in failure, is not repeated without force: no second
    // fetch, no signal, and the state stays failed.
    QCoro::waitFor(controller.checkNow());
    QCOMPARE(repo.calls, 1);
    QCOMPARE(changes.count(), 0);
    QCOMPARE(controller.state().status, AppUpdateStatus::failed);

    // Force takes the second outcome, and the old error text must go with the failed status.
    QCoro::waitFor(controller.checkNow(true));
    QCOMPARE(repo.calls, 2);
    QCOMPARE(controller.state().status, AppUpdateStatus::ready);
    QCOMPARE(controller.state().errorMessage, std::nullopt);
}

void TestAppUpdateController::recordSurvivesLaterNetworkFailure()
{
    FakeRepository repo;
    repo.outcomes = {Outcome{release(true, false), {}},
                     Outcome{{}, std::make_exception_ptr(ApiException(QStringLiteral("x"), std::nullopt, true, false))}};
    AppUpdateController controller(repo);
    QTRY_VERIFY(settled(controller));
    // The second outcome carries no record, so the 9.0.0 found below can only be the one kept from
    // the first check.
    QCoro::waitFor(controller.checkNow(true));
    QCOMPARE(controller.state().status, AppUpdateStatus::ready);
    QVERIFY(controller.state().info.has_value());
    QCOMPARE(controller.state().info->latestVersion, QStringLiteral("9.0.0"));
}

void TestAppUpdateController::recheckAfterRequiredRelease_data()
{
    // A required release may be lifted only by an answer from the server. Failed rechecks, with or
    // without a status code, prove nothing and leave the gate closed.
    QTest::addColumn<Outcome>("recheck");
    QTest::addColumn<AppUpdateStatus>("gate");
    QTest::newRow("no record, as a 404 gives, opens the client") << Outcome{} << AppUpdateStatus::ready;
    QTest::newRow("release no longer required opens the client") << Outcome{release(true, false), {}} << AppUpdateStatus::ready;
    QTest::newRow("still required keeps the gate") << Outcome{release(true, true), {}} << AppUpdateStatus::required;
    QTest::newRow("lost connection keeps the gate")
        << Outcome{{}, std::make_exception_ptr(ApiException(QStringLiteral("x"), std::nullopt, true, false))}
        << AppUpdateStatus::required;
    QTest::newRow("server error keeps the gate")
        << Outcome{{}, std::make_exception_ptr(ApiException(QStringLiteral("x"), 500, false, false))}
        << AppUpdateStatus::required;
}

void TestAppUpdateController::recheckAfterRequiredRelease()
{
    QFETCH(Outcome, recheck);
    FakeRepository repo;
    repo.outcomes = {Outcome{release(true, true), {}}, recheck};
    AppUpdateController controller(repo);
    QTRY_VERIFY(settled(controller));
    QCOMPARE(kavo::nav::gateStatus(controller.state()), AppUpdateStatus::required);
    QCoro::waitFor(controller.checkNow(true));
    // The gate is compared instead of the plain status, because a 500 after a required release can
    // set the status to failed (see lastCheckToEndDecides) while the gate must stay required.
    QTEST(kavo::nav::gateStatus(controller.state()), "gate");
}

void TestAppUpdateController::lastCheckToEndDecides_data()
{
    QTest::addColumn<bool>("firstEndsLast");
    QTest::addColumn<AppUpdateStatus>("status");
    // The first check fails with 500 and the forced one finds a required release. Whichever ends
    // last sets the status, so ending the first one last gives failed although it started earlier.
    QTest::newRow("forced check ends last") << false << AppUpdateStatus::required;
    QTest::newRow("first check ends last") << true << AppUpdateStatus::failed;
}

void TestAppUpdateController::lastCheckToEndDecides()
{
    QFETCH(bool, firstEndsLast);
    QFETCH(AppUpdateStatus, status);

    FakeRepository repo;
    repo.hold = true;
    repo.outcomes = {Outcome{{}, std::make_exception_ptr(ApiException(QStringLiteral("x"), 500, false, false))},
                     Outcome{release(true, true), {}}};
    AppUpdateController controller(repo);
    QTRY_COMPARE(repo.calls, 1);
    // Must not be waited for here: the task cannot end until its gate opens further down, so
    // waitFor() would block for good.
    kavo::fireAndForget(controller.checkNow(true));
    // Compared without running the event loop, so a forced check has to reach fetch() within the
    // call itself, even with another check pending.
    QCOMPARE(repo.calls, 2);
    QCOMPARE(controller.state().status, AppUpdateStatus::checking);

    Gate* first = repo.gates.at(0).get();
    Gate* second = repo.gates.at(1).get();
    Q_EMIT(firstEndsLast ? second : first)->opened();
    QTRY_VERIFY(settled(controller));
    // Created after the first result has settled, so the one signal counted below belongs to the
    // check that ends last.
    QSignalSpy changes(&controller, &StateNotifier::changed);
    Q_EMIT(firstEndsLast ? first : second)->opened();
    QTRY_COMPARE(changes.count(), 1);
    QCOMPARE(controller.state().status, status);
}

void TestAppUpdateController::controllerGoneBeforeCheckEnds()
{
    // At shutdown the controller goes before a pending check ends; the check must not touch it.
    FakeRepository repo;
    repo.hold = true;
    repo.outcomes = {Outcome{release(true, true), {}}};
    auto controller = std::make_unique<AppUpdateController>(repo);
    // The check must be suspended inside fetch() before the controller is destroyed; destroying it
    // earlier would test a check that never started.
    QTRY_COMPARE(repo.calls, 1);
    controller.reset();
    Q_EMIT repo.gates.at(0)->opened();
    // Gives the resumed check time to run to its end. Nothing is compared afterwards: the test
    // passes by getting through this without a crash.
    QTest::qWait(10);
}

void TestAppUpdateController::providerMakesOneController()
{
    ProviderContainer container;
    // Has to come before the controller is read, since the container refuses an override once the
    // provider has been read.
    container.overrideWith(appUpdateRepositoryProvider, [](ProviderContainer&) {
        auto repo = std::make_unique<FakeRepository>();
        // One outcome is enough for one check; a second fetch() would run past the end of the
        // list.
        repo->outcomes = {Outcome{}};
        return repo;
    });
    AppUpdateController& controller = container.read(appUpdateControllerProvider);
    QCOMPARE(&container.read(appUpdateControllerProvider), &controller);
    QTRY_COMPARE(controller.state().status, AppUpdateStatus::ready);
}

QTEST_GUILESS_MAIN(TestAppUpdateController)
#include "tst_app_update_controller.moc"
