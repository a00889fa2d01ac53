/*
 * Shows an employee's current salary next to the salary after a typed increase, and sends the
 * increase once it is confirmed. The constructor builds the widgets, renders the loading view and
 * schedules the load; the load's callback and each edit of the field lead back to render. Render
 * recomputes the preview from the loaded employee and the field's present text, so no separate
 * preview state has to be kept in step. Saving needs a loaded employee and an increase that passes
 * increaseRule.
 */
#include "features/employees/presentation/employee_raise_page.h"

#include "features/employees/employees_repository.h"
#include "features/employees/presentation/employees_logic.h"
#include "features/employees/presentation/payroll_form_parts.h"
#include "shared/async/fire_and_forget.h"
#include "shared/errors/error_text.h"
#include "shared/theme/app_theme.h"
#include "shared/theme/accent_colors.h"
#include "shared/widgets/busy_button.h"
#include "shared/widgets/card_parts.h"
#include "shared/widgets/controls.h"
#include "shared/widgets/formatters.h"
#include "shared/widgets/labelled_field.h"
#include "shared/widgets/number_text.h"
#include "shared/widgets/states/page_intro_card.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace kavo;
using namespace kavo::employees;

// The same order as the payment page: widgets first, then the loading view, then a load that
// begins after the current event.
EmployeeRaisePage::EmployeeRaisePage(const PageContext& context, std::int64_t id, QWidget* parent)
    : PayrollFormPage(context, parent), m_id(id)
{
    setObjectName(u"employeeRaisePage"_s);
    buildForm();
    render();
    scheduleAfterCurrentEvent(this, [this] { loadEmployee(); });
}

void EmployeeRaisePage::buildForm()
{
    auto* content = new QWidget;
    m_column = makeCardColumn(content, 16);
    m_column->setContentsMargins(20, 20, 20, 24);
    QVBoxLayout* form = addFormCard(m_column);
    m_increase = lineField(u"قيمة الزيادة"_s, u"increaseField"_s);
    // The preview after the raise follows every keystroke.
    connect(m_increase->lineEdit(), &QLineEdit::textChanged, this, [this] { scheduleRender(); });
    connect(m_increase->lineEdit(), &QLineEdit::returnPressed, this, &EmployeeRaisePage::startSave);
    form->addWidget(m_increase);
    m_errorBox = makeErrorBox();
    m_errorBox->setObjectName(u"formError"_s);
    form->addWidget(m_errorBox);
    m_save = makeSaveButton(u"تأكيد الزيادة"_s);
    connect(m_save, &QPushButton::clicked, this, &EmployeeRaisePage::startSave);
    form->addWidget(m_save);
    m_column->addStretch(1);
    m_scroll = makeScrollPage(content);
    keepBody(m_scroll);
}

void EmployeeRaisePage::loadEmployee()
{
    // Serves both the first load and the error view's retry. The error text is set before render,
    // which reads it to choose the view.
    m_load.start(this, container().read(employeesRepositoryProvider).fetchEmployee(m_id), [this] {
        // The form's error line doubles as the load's, so a retry leaves the error view up until its answer.
        setFormError(m_load.hasFailed() ? m_load.error() : QString());
        render();
    });
}

void EmployeeRaisePage::render()
{
    if (!m_load.value()) {
        if (!m_load.hasFailed() && formError().isEmpty())
            return showLoading(u"جاري تحميل بيانات الموظف..."_s);
        // The fixed text covers a failed load whose own message is empty, so the error view is not
        // left blank.
        return showError(formError().isEmpty() ? u"تعذر تحميل بيانات الموظف."_s : formError(), [this] { loadEmployee(); });
    }
    const EmployeeEntity& employee = *m_load.value();
    const double salary = employee.salary;
    // A new intro is made on each render because its figures depend on the field. With a salary of
    // 5000, typing 250 shows 5250, while a blank field shows 5000. The input sits in a separate
    // card, so replacing the intro leaves its text and cursor alone.
    auto* intro = new PageIntroCard(
        u"زيادة راتب"_s, u"تحديث راتب "_s + employee.name + u" مع حفظ قيمة الزيادة وتاريخها."_s, IconKind::trendingUp,
        {{u"الراتب الحالي"_s, formatCurrency(salary)},
         {u"الراتب بعد الزيادة"_s, formatCurrency(salaryAfterRaise(salary, m_increase->lineEdit()->text()))}},
        nullptr, theme::color(theme::colors::deepTeal), theme::color(theme::colors::teal));
    intro->setObjectName(u"raiseIntro"_s);
    if (m_intro) {
        m_column->replaceWidget(m_intro, intro);
        m_intro->deleteLater();
    } else {
        m_column->insertWidget(0, intro);
    }
    m_intro = intro;
    setErrorBoxText(m_errorBox, formError());
    m_save->setBusy(isSaving());
    m_save->setEnabled(!isSaving());
    setBody(m_scroll);
}

// Both the button and Enter arrive here, so the guard holds for either way of saving.
void EmployeeRaisePage::startSave()
{
    // One raise at a time: a second press while one is under way sends nothing.
    if (isSaving() || !m_load.value())
        return;
    save();
}

void EmployeeRaisePage::save()
{
    const QString text = m_increase->lineEdit()->text();
    const std::optional<QString> refused = increaseRule(text);
    // Set on success too: an empty rule result clears the message of an earlier attempt.
    m_increase->setMessage(refused);
    if (refused)
        return;
    // The text is read with the same function increaseRule used, so the number checked is the
    // number sent. It is the increase, not the new salary shown in the preview.
    fireAndForget(
        sendAndClose(container().read(employeesRepositoryProvider).raiseSalary(m_id, readDecimalOrZero(text))));
}
