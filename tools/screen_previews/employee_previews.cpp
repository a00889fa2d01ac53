// Usage: kavo_employee_previews OUTPUT_DIR [NAME...]
// Renders the employee screens over the stand-in server's demo company, signed in as its
// administrator, to OUTPUT_DIR/NAME.png (names: payroll-employees, payroll-employee-details, payroll-employee-form,
// payroll-employee-payment, payroll-employee-raise).
#include "features/employees/presentation/employee_details_page.h"
#include "features/employees/presentation/employee_form_page.h"
#include "features/employees/presentation/employee_payment_page.h"
#include "features/employees/presentation/employee_raise_page.h"
#include "features/employees/presentation/employees_page.h"
#include "shared/widgets/labelled_field.h"
#include "standin_preview_client.h"

#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace {

// Scans the demo employees for an exact name and returns the id of the first match, so a duplicate
// name yields whichever comes first in the container. With no match the result is 0, which the
// callers pass on to the page as it is.
std::int64_t employeeId(StandinPreviewClient& c, const std::string& name)
{
    for (const auto& [id, e] : c.server.data().employees)
        if (e.name == name)
            return id;
    return 0;
}

// Builds the raise page with 750 already typed in, so the picture shows the form in use and not
// blank. The page is handed to the caller undisplayed.
QWidget* raiseWithIncrease(StandinPreviewClient& c)
{
    auto* page = new EmployeeRaisePage(c.context, employeeId(c, "هبة سمير"));
    page->increaseField()->lineEdit()->setText(u"750"_s);
    return page;
}

} // namespace

int main(int argc, char** argv)
{
    // The employee is looked up inside the lambdas, not here, because the data belong to the
    // client that is passed in when a screen is built.
    const QMap<QString, PreviewShot> shots{
        {u"payroll-employees"_s, {[](StandinPreviewClient& c) { return new EmployeesPage(c.context); }, {900, 1500}}},
        {u"payroll-employee-details"_s,
         {[](StandinPreviewClient& c) { return new EmployeeDetailsPage(c.context, employeeId(c, "هبة سمير")); }, {900, 1900}}},
        {u"payroll-employee-form"_s,
         {[](StandinPreviewClient& c) { return new EmployeeFormPage(c.context, employeeId(c, "هبة سمير")); }, {900, 1350}}},
        {u"payroll-employee-payment"_s,
         {[](StandinPreviewClient& c) { return new EmployeePaymentPage(c.context, employeeId(c, "هبة سمير")); }, {900, 1100}}},
        {u"payroll-employee-raise"_s, {raiseWithIncrease, {900, 700}}},
    };
    return runPreviews(argc, argv, "kavo_employee_previews", shots);
}
