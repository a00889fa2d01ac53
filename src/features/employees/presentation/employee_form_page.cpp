/*
 * One form both creates and edits an employee; the presence of m_id decides the titles, the first
 * load and the request sent. The widgets are built once and filled with defaults, and for an
 * existing employee they are filled again when the load succeeds. m_record tracks that load and,
 * with the saving state, decides whether saving is allowed. Saving reads the fields into plain
 * values, validates them, and only then sends the payload.
 */
#include "features/employees/presentation/employee_form_page.h"

#include "features/employees/employees_repository.h"
#include "features/employees/presentation/payroll_form_parts.h"
#include "shared/widgets/formatters.h"
#include "shared/async/fire_and_forget.h"
#include "shared/errors/error_text.h"
#include "shared/theme/app_theme.h"
#include "shared/theme/accent_colors.h"
#include "shared/widgets/busy_button.h"
#include "shared/widgets/card_parts.h"
#include "shared/widgets/controls.h"
#include "shared/widgets/labelled_field.h"
#include "shared/widgets/states/page_intro_card.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace kavo;
using namespace kavo::employees;
using partyform::RecordLoad;

// The order matters: buildForm() creates the fields that fill() writes to, and m_record is set
// before render() so that an edit opens on the loading view and not on the defaults.
EmployeeFormPage::EmployeeFormPage(const PageContext& context, std::optional<std::int64_t> id, QWidget* parent)
    : PayrollFormPage(context, parent), m_id(id)
{
    setObjectName(u"employeeFormPage"_s);
    buildForm();
    fill(newEmployeeValues(todayText()));
    if (m_id) {
        // Nothing can be saved before the employee is in the fields.
        m_record = RecordLoad::pending;
        scheduleAfterCurrentEvent(this, [this] { startLoad(); });
    }
    render();
}

void EmployeeFormPage::buildForm()
{
    auto* content = new QWidget;
    QVBoxLayout* column = makeCardColumn(content, 16);
    column->setContentsMargins(20, 20, 20, 24);
    column->addWidget(new PageIntroCard(m_id ? u"تعديل الموظف"_s : u"إضافة موظف"_s,
                                        u"أدخل البيانات الأساسية للموظف حتى تبدأ متابعة الرواتب والحركات المرتبطة به."_s,
                                        m_id ? IconKind::edit : IconKind::person, {}, nullptr,
                                        theme::color(theme::colors::deepTeal), theme::color(theme::colors::teal)));
    QVBoxLayout* form = addFormCard(column);
    m_name = lineField(u"اسم الموظف"_s, u"nameField"_s);
    m_job = lineField(u"الوظيفة"_s, u"job_titleField"_s);
    m_phone = lineField(u"الهاتف"_s, u"phoneField"_s);
    m_salary = lineField(u"الراتب"_s, u"salaryField"_s);
    m_payDay = lineField(u"يوم الصرف من الشهر"_s, u"pay_dayField"_s);
    m_hireDate = lineField(u"تاريخ التعيين"_s, u"hire_dateField"_s);
    for (LabelledField* f : {m_name, m_job, m_phone, m_salary, m_payDay, m_hireDate}) {
        form->addWidget(f);
        // Enter in a one-line field saves, as the button does.
        connect(f->lineEdit(), &QLineEdit::returnPressed, this, &EmployeeFormPage::startSave);
    }
    LabelledField* status = choiceField(u"الحالة"_s, u"statusField"_s);
    m_status = qobject_cast<QComboBox*>(status->field());
    for (const StatusOption& o : statusOptions())
        m_status->addItem(o.label, o.value);
    // activated fires only on a user's choice, not when fill() sets the index. A status missing
    // from the list therefore stays in m_statusValue until the user picks another one.
    connect(m_status, &QComboBox::activated, this, [this](int index) {
        const QString value = m_status->itemData(index).toString();
        m_statusValue = value.isEmpty() ? u"active"_s : value;
    });
    form->addWidget(status);
    m_notes = notesField(u"ملاحظات"_s, u"notesField"_s);
    form->addWidget(m_notes);

    m_errorBox = makeErrorBox();
    m_errorBox->setObjectName(u"formError"_s);
    form->addWidget(m_errorBox);
    m_retry = makeOutlinedButton(u"إعادة المحاولة"_s);
    m_retry->setObjectName(u"retryLoadButton"_s);
    m_retry->hide();
    connect(m_retry, &QPushButton::clicked, this, &EmployeeFormPage::startLoad);
    form->addWidget(m_retry);
    m_save = makeSaveButton(m_id ? u"تحديث الموظف"_s : u"حفظ الموظف"_s);
    connect(m_save, &QPushButton::clicked, this, &EmployeeFormPage::startSave);
    form->addWidget(m_save);
    column->addStretch(1);
    m_scroll = makeScrollPage(content);
    // render() swaps this same scroll page out for the loading view and back again, so it has to
    // outlive the swap along with the text in its fields.
    keepBody(m_scroll);
}

QLineEdit* EmployeeFormPage::field(const char* key) const
{
    LabelledField* f = labelled(key);
    return f ? f->lineEdit() : nullptr;
}

// Finds a field by the object name given in buildForm(): "pay_day" looks for "pay_dayField". The
// status choice is not in the searched list, so "status" gives null, as does an unknown key.
LabelledField* EmployeeFormPage::labelled(const char* key) const
{
    const QString name = QString::fromLatin1(key) + u"Field"_s;
    for (LabelledField* f : {m_name, m_job, m_phone, m_salary, m_payDay, m_hireDate, m_notes})
        if (f->field()->objectName() == name)
            return f;
    return nullptr;
}

EmployeeFormValues EmployeeFormPage::values() const
{
    EmployeeFormValues v;
    v.name = m_name->lineEdit()->text();
    v.phone = m_phone->lineEdit()->text();
    v.jobTitle = m_job->lineEdit()->text();
    v.salary = m_salary->lineEdit()->text();
    v.payDay = m_payDay->lineEdit()->text();
    v.hireDate = m_hireDate->lineEdit()->text();
    // Taken from m_statusValue and not from the combo box, which has no current item when the
    // status is not in its list.
    v.status = m_statusValue;
    v.notes = notesText(m_notes);
    return v;
}

void EmployeeFormPage::fill(const EmployeeFormValues& v)
{
    m_name->lineEdit()->setText(v.name);
    m_phone->lineEdit()->setText(v.phone);
    m_job->lineEdit()->setText(v.jobTitle);
    m_salary->lineEdit()->setText(v.salary);
    m_payDay->lineEdit()->setText(v.payDay);
    m_hireDate->lineEdit()->setText(v.hireDate);
    m_statusValue = v.status;
    // A status outside the list shows no choice, and is sent back as it is.
    m_status->setCurrentIndex(m_status->findData(v.status));
    qobject_cast<QPlainTextEdit*>(m_notes->field())->setPlainText(v.notes);
}

// Runs for the first load and for each retry. The old error is cleared and the loading view shown
// before the request goes out.
void EmployeeFormPage::startLoad()
{
    m_record = RecordLoad::pending;
    setFormError(QString());
    render();
    fireAndForget(load());
}

// Needs m_id to be set. That holds because the constructor schedules the load only with an id, and
// the retry button shows only after a load has failed.
QCoro::Task<void> EmployeeFormPage::load()
{
    QPointer<EmployeeFormPage> self(this);
    std::optional<EmployeeEntity> employee;
    QString error;
    try {
        employee = co_await container().read(employeesRepositoryProvider).fetchEmployee(*m_id);
    } catch (...) {
        // The text is taken inside the handler, because current_exception() gives the exception
        // only while it is being handled.
        error = errorText(std::current_exception());
    }
    // The page may have been closed during the request, so no member is touched before this check.
    if (!self)
        co_return;
    if (employee) {
        fill(valuesFromEmployee(*employee, todayText()));
        m_record = RecordLoad::done;
    } else {
        // The fields keep what they held before; the failed state brings up the retry button in
        // render().
        m_record = RecordLoad::failed;
        setFormError(error);
    }
    render();
}

void EmployeeFormPage::render()
{
    // Returns before the form is touched; the error box, retry and save buttons are brought up to
    // date once the load has ended.
    if (m_record == RecordLoad::pending)
        return showLoading(u"جاري تحميل بيانات الموظف..."_s);
    setErrorBoxText(m_errorBox, formError());
    m_retry->setVisible(m_record == RecordLoad::failed);
    m_save->setBusy(isSaving());
    m_save->setEnabled(partyform::saveAllowed(m_record, isSaving()));
    setBody(m_scroll);
}

void EmployeeFormPage::startSave()
{
    // Enter in a field arrives here without going through the save button, so its disabled state
    // is not enough and the same condition is tested again.
    if (!partyform::saveAllowed(m_record, isSaving()))
        return;
    save();
}

void EmployeeFormPage::save()
{
    const EmployeeFormValues v = values();
    const EmployeeFormErrors errors = validateEmployee(v);
    // The messages are set before the early return, so each attempt replaces those of the last
    // one, whether or not it passes.
    m_name->setMessage(errors.name);
    m_salary->setMessage(errors.salary);
    m_payDay->setMessage(errors.payDay);
    if (!errors.ok())
        return;
    auto& employees = container().read(employeesRepositoryProvider);
    // Only the chosen branch is evaluated, so a save makes one request: an update with an id, a
    // creation without.
    fireAndForget(m_id ? sendAndClose(employees.updateEmployee(*m_id, buildEmployeePayload(v)))
                       : sendAndClose(employees.createEmployee(buildEmployeePayload(v))));
}
