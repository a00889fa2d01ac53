// Payroll through the real client against the stand-in server: a movement and a raise made in
// their screens change the employee's figures as the server answers them.
#include "e2e/e2e_client.h"
#include "e2e/e2e_helpers.h"

#include "features/employees/presentation/employee_details_page.h"
#include "features/employees/presentation/employee_payment_page.h"
#include "features/employees/presentation/employee_raise_page.h"
#include "features/employees/presentation/employees_page.h"
#include "shared/widgets/busy_button.h"
#include "shared/widgets/formatters.h"
#include "shared/widgets/labelled_field.h"
#include "standin_ledger.h"
#include "standin_server.h"
#include "support/widget_queries.h"

#include <QComboBox>
#include <QLineEdit>
#include <QtTest>

using namespace Qt::StringLiterals;
using kavo::formatCurrency;
using kavo::standin::StandinServer;

namespace {

// Time limit in milliseconds for the waits that depend on the server or on a page change.
constexpr int kWaitMs = 15000;


// The seeded employee of that name.
const kavo::standin::Employee* seeded(StandinServer& server, const std::string& name)
{
    // The result points into the server's own table and is null if the name is not there. As it is
    // no copy, later reads through it see what the server has changed since.
    for (const auto& [id, e] : server.data().employees)
        if (e.name == name)
            return &e;
    return nullptr;
}

// Looks for a visible text that equals the given one as a whole. A null page counts as not showing
// it, so it can be polled during navigation.
bool shows(QWidget* page, const QString& text) { return page && visibleTexts(page).contains(text); }

} // namespace

// The expected figures are worked out from the server's data with its own ledger function and then
// looked for on the pages. The raise follows the payment on the same employee, so the order of the
// steps matters.
class TestE2eEmployees : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void paymentAndRaiseChangeTheEmployeeAsTheServerAnswers()
    {
        StandinServer server(e2e::demoLogins());
        QVERIFY(server.listen(0));
        E2eClient client(server.baseUrl());
        client.start();
        signInThroughForm(client, u"100"_s, u"admin"_s, u"admin123"_s);
        if (QTest::currentTestFailed())
            return;
        const kavo::standin::Employee* employee = seeded(server, "هبة سمير");
        QVERIFY(employee);
        // Calculates afresh at each call, so it follows the server's state. The two "before"
        // values are plain copies taken now, because the record behind the pointer will change.
        const auto figures = [&] { return kavo::standin::employeeFigures(server.data(), *employee); };
        const double paidBefore = figures().totalPaid;
        const double salaryBefore = employee->salary;

        client.router().go(u"/employees"_s);
        QTRY_VERIFY_WITH_TIMEOUT(client.page<EmployeesPage>() && cardNamed(client.page<EmployeesPage>(), u"هبة سمير"_s),
                                 kWaitMs);
        QTest::mouseClick(qobject_cast<QPushButton*>(cardNamed(client.page<EmployeesPage>(), u"هبة سمير"_s)),
                          Qt::LeftButton);
        // The total paid appears only once the employee's figures are loaded, so it serves as the
        // sign that the details are ready.
        QTRY_VERIFY_WITH_TIMEOUT(shows(client.page<EmployeeDetailsPage>(), formatCurrency(paidBefore)), kWaitMs);
        QCOMPARE(client.location(), u"/employees/"_s + QString::number(employee->id));

        // A salary paid from a chosen cash account.
        QTest::mouseClick(visibleButton(client.page<EmployeeDetailsPage>(), u"addPaymentButton"_s), Qt::LeftButton);
        // The page can open before its form does, so the wait also asks for a visible save button.
        QTRY_VERIFY_WITH_TIMEOUT(client.page<EmployeePaymentPage>() && client.page<EmployeePaymentPage>()->saveButton()->isVisible(),
                                 kWaitMs);
        EmployeePaymentPage* payment = client.page<EmployeePaymentPage>();
        // The type is left as the form offers it, which must be "salary". The name of the
        // movement's card below depends on this.
        QCOMPARE(payment->typeList()->currentText(), u"راتب"_s);
        QVERIFY(payment->accountList()->count() > 1);
        payment->accountList()->setCurrentIndex(0);
        // Setting the index in code does not emit activated(), which Qt keeps for a choice made by
        // the user. It is emitted by hand so the page takes the account as chosen.
        Q_EMIT payment->accountList()->activated(0);
        typeInto(payment->amountField()->lineEdit(), u"750.25"_s);
        QTest::mouseClick(payment->saveButton(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(client.page<EmployeeDetailsPage>() != nullptr, kWaitMs);
        // The server's total must have grown by exactly the typed 750.25. The page is polled
        // afterwards, as it may still show the old figures when it returns.
        QCOMPARE(figures().totalPaid, paidBefore + 750.25);
        QTRY_VERIFY_WITH_TIMEOUT(shows(client.page<EmployeeDetailsPage>(), formatCurrency(figures().totalPaid)), kWaitMs);
        QVERIFY(cardNamed(client.page<EmployeeDetailsPage>(), u"راتب "_s + formatCurrency(750.25)));
        QVERIFY(shows(client.page<EmployeeDetailsPage>(), QString::fromStdString(figures().balanceLabel)));
        // The amount is shown without its sign. The label checked just before says which way the
        // balance goes.
        QVERIFY(shows(client.page<EmployeeDetailsPage>(), formatCurrency(std::abs(figures().balance))));

        // A raise: the preview follows the typing, the server keeps the amount and the date.
        QTest::mouseClick(visibleButton(client.page<EmployeeDetailsPage>(), u"raiseSalaryButton"_s), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(client.page<EmployeeRaisePage>() && client.page<EmployeeRaisePage>()->saveButton()->isVisible(),
                                 kWaitMs);
        EmployeeRaisePage* raise = client.page<EmployeeRaisePage>();
        typeInto(raise->increaseField()->lineEdit(), u"250"_s);
        // Nothing is saved yet, so this sum comes from the form alone. The shorter default wait of
        // QTRY_VERIFY is enough.
        QTRY_VERIFY(shows(raise, formatCurrency(salaryBefore + 250)));
        QTest::mouseClick(raise->saveButton(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(client.page<EmployeeDetailsPage>() != nullptr, kWaitMs);
        // Reads the server's live record, so this proves the raise was stored and not merely
        // shown.
        QCOMPARE(employee->salary, salaryBefore + 250);
        // Amount and date are joined as the page shows them. The date comes from the server's
        // record, so the test does not depend on the day it runs.
        QTRY_VERIFY_WITH_TIMEOUT(shows(client.page<EmployeeDetailsPage>(),
                                       formatCurrency(250.0) + u" في "_s + QString::fromStdString(employee->lastRaiseDate)),
                                 kWaitMs);
        QVERIFY(shows(client.page<EmployeeDetailsPage>(), formatCurrency(employee->salary)));
        QVERIFY(shows(client.page<EmployeeDetailsPage>(), QString::fromStdString(employee->salaryEffectiveDate)));
    }
};

QTEST_MAIN(TestE2eEmployees)
#include "tst_e2e_employees.moc"
