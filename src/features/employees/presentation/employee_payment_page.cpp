/*
 * Builds the form for one payroll movement, fetches what it needs and turns the input into a
 * single request. The constructor lays out all widgets, shows the loading view and schedules the
 * load, whose callback fills the account list and renders again. Render is the one place that
 * picks between loading, error and form, working from the load's state, the base class's form
 * error and the members holding the chosen type and account. Saving runs from the guard through
 * the rules and payload builder of employees_logic to the base class's send.
 */
#include "features/employees/presentation/employee_payment_page.h"

#include "features/cash/cash_repository.h"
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
#include "shared/widgets/record_choice.h"
#include "shared/widgets/states/page_intro_card.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

#include <exception>
#include <optional>

using namespace Qt::StringLiterals;
using namespace kavo;
using namespace kavo::employees;

// Widgets must exist before the load answers, because its callback writes straight into the
// account list; hence buildForm comes first. The load is put off until the current event is done,
// so construction only shows the loading view.
EmployeePaymentPage::EmployeePaymentPage(const PageContext& context, std::int64_t id, QWidget* parent)
    : PayrollFormPage(context, parent), m_id(id)
{
    setObjectName(u"employeePaymentPage"_s);
    buildForm();
    render();
    scheduleAfterCurrentEvent(this, [this] { loadMeta(); });
}

void EmployeePaymentPage::buildForm()
{
    auto* content = new QWidget;
    m_column = makeCardColumn(content, 16);
    m_column->setContentsMargins(20, 20, 20, 24);
    QVBoxLayout* form = addFormCard(m_column);

    LabelledField* type = choiceField(u"نوع الحركة"_s, u"typeField"_s);
    m_type = qobject_cast<QComboBox*>(type->field());
    for (const MovementType& t : movementTypes())
        m_type->addItem(t.label, t.value);
    // QComboBox emits activated only for a user's choice, so the setCurrentIndex in render does
    // not come back here and loop. The new type is stored before rendering, since render reads it
    // to decide whether the account list is visible.
    connect(m_type, &QComboBox::activated, this, [this](int index) {
        const QString value = m_type->itemData(index).toString();
        m_typeValue = value.isEmpty() ? u"salary"_s : value;
        render();
    });
    form->addWidget(type);

    m_amount = lineField(u"المبلغ"_s, u"amountField"_s);
    m_date = lineField(u"تاريخ الحركة"_s, u"payment_dateField"_s);
    // Starts at today's date; the user may overwrite it, and validatePayment does not check it.
    m_date->lineEdit()->setText(todayText());
    form->addWidget(m_amount);
    form->addWidget(m_date);

    m_account = makeRecordSelector(u"الصندوق"_s);
    m_account->setObjectName(u"cashAccountField"_s);
    m_account->setMinimumHeight(48);
    // The choice is stored at once because render writes m_accountId back into the list; a choice
    // left only in the widget would be undone by the next render.
    connect(m_account, &QComboBox::activated, this, [this](int index) { m_accountId = recordChoiceAt(m_account, index); });
    m_accountField = new LabelledField(u"الصندوق"_s, m_account);
    form->addWidget(m_accountField);

    m_reference = lineField(u"مرجع الحركة"_s, u"referenceField"_s);
    form->addWidget(m_reference);
    m_notes = employees::notesField(u"ملاحظات"_s, u"notesField"_s);
    form->addWidget(m_notes);
    // Enter in a one-line field saves just like the button. The notes field is left out.
    for (LabelledField* f : {m_amount, m_date, m_reference})
        connect(f->lineEdit(), &QLineEdit::returnPressed, this, &EmployeePaymentPage::startSave);

    m_errorBox = makeErrorBox();
    m_errorBox->setObjectName(u"formError"_s);
    form->addWidget(m_errorBox);
    m_save = makeSaveButton(u"حفظ الحركة"_s);
    connect(m_save, &QPushButton::clicked, this, &EmployeePaymentPage::startSave);
    form->addWidget(m_save);
    m_column->addStretch(1);
    m_scroll = makeScrollPage(content);
    keepBody(m_scroll);
}

QLineEdit* EmployeePaymentPage::dateField() const { return m_date->lineEdit(); }
QLineEdit* EmployeePaymentPage::referenceField() const { return m_reference->lineEdit(); }

namespace {

// Both requests run side by side; the load waits for both and fails with the first failure.
QCoro::Task<EmployeePaymentPage::Meta> fetchMeta(QCoro::Task<EmployeeEntity> employeeTask,
                                                 QCoro::Task<QList<CashAccountEntity>> accountsTask)
{
    // Optionals let each result outlive its try block and stay empty when its request failed.
    std::optional<EmployeeEntity> employee;
    std::optional<QList<CashAccountEntity>> accounts;
    std::exception_ptr failure;
    try {
        employee = co_await std::move(employeeTask);
    } catch (...) {
        // The exception is kept rather than thrown here, so the second request is still awaited.
        // If both fail, this one is reported, whichever failed earlier in time.
        failure = std::current_exception();
    }
    try {
        accounts = co_await std::move(accountsTask);
    } catch (...) {
        if (!failure)
            failure = std::current_exception();
    }
    if (failure)
        std::rethrow_exception(failure);
    // Reached only when neither await threw, so both optionals hold a value.
    co_return EmployeePaymentPage::Meta{std::move(*employee), std::move(*accounts)};
}

} // namespace

void EmployeePaymentPage::loadMeta()
{
    // Both calls are made before either is awaited, which is what lets them run side by side.
    auto employeeTask = container().read(employeesRepositoryProvider).fetchEmployee(m_id);
    auto accountsTask = container().read(cashRepositoryProvider).fetchAccounts();
    m_load.start(this, fetchMeta(std::move(employeeTask), std::move(accountsTask)), [this] {
        // The form's error line doubles as the load's, so a retry leaves the error view up until its answer.
        if (m_load.isDone()) {
            m_employeeName = m_load.value()->employee.name;
            m_accounts = m_load.value()->accounts;
            // Runs on each successful load: with one account its id becomes the choice, with none
            // or several the choice is empty and the user has to pick.
            m_accountId = preselectedAccount(m_accounts);
            // The list is filled before the choice is shown, as the chosen entry has to be in it.
            fillRecordChoices(m_account, recordChoices(m_accounts));
            showRecordChoice(m_account, m_accountId);
            // Without this, the message of an earlier failed load would reappear in the form's own
            // error box.
            setFormError(QString());
        } else {
            setFormError(m_load.error());
        }
        render();
    });
}

// Runs after every change of state and may be called repeatedly: it rebuilds only the intro and
// otherwise sets the existing widgets from the members, so typed text survives.
void EmployeePaymentPage::render()
{
    if (!m_load.value() && !m_load.hasFailed() && formError().isEmpty())
        return showLoading(u"جاري تجهيز بيانات الحركة..."_s);
    // Only a failed load shows the error view; a failed save keeps the form with its input.
    if (!m_load.value())
        return showError(formError(), [this] { loadMeta(); });
    // The intro card is replaced only when it is missing or the name in it has changed, not on
    // each change of type or saving state.
    if (!m_intro || m_introName != m_employeeName) {
        auto* intro = new PageIntroCard(u"حركة مالية للموظف"_s,
                                        m_employeeName.isEmpty() ? u"تسجيل راتب أو سلفة أو خصم."_s
                                                                 : u"تسجيل حركة للموظف: "_s + m_employeeName,
                                        IconKind::payments, {}, nullptr, theme::color(theme::colors::deepTeal),
                                        theme::color(theme::colors::teal));
        if (m_intro) {
            m_column->replaceWidget(m_intro, intro);
            m_intro->deleteLater();
        } else {
            m_column->insertWidget(0, intro);
        }
        m_intro = intro;
        m_introName = m_employeeName;
    }
    m_type->setCurrentIndex(m_type->findData(m_typeValue));
    // Hidden, not forgotten: switching back from a deduction shows the earlier choice.
    m_accountField->setVisible(requiresCashAccount(m_typeValue));
    showRecordChoice(m_account, m_accountId);
    setErrorBoxText(m_errorBox, formError());
    m_save->setBusy(isSaving());
    m_save->setEnabled(!isSaving());
    setBody(m_scroll);
}

// Takes the texts as typed; trimming and number reading happen in buildPaymentPayload. The account
// goes along even for a deduction, where the payload puts 0 in its place.
PaymentFormValues EmployeePaymentPage::values() const
{
    PaymentFormValues v;
    v.type = m_typeValue;
    v.amount = m_amount->lineEdit()->text();
    v.paymentDate = m_date->lineEdit()->text();
    v.cashAccountId = m_accountId;
    v.reference = m_reference->lineEdit()->text();
    v.notes = notesText(m_notes);
    return v;
}

// Enter in a field reaches this too, so disabling the button alone would not stop a second send.
void EmployeePaymentPage::startSave()
{
    // One movement at a time: a second press while one is under way sends nothing.
    if (isSaving() || !m_load.value())
        return;
    save();
}

void EmployeePaymentPage::save()
{
    const PaymentFormValues v = values();
    const PaymentFormErrors errors = validatePayment(v);
    // Both messages are set before the early return, so one press shows all problems, and a field
    // that is now right loses its old message.
    m_amount->setMessage(errors.amount);
    m_accountField->setMessage(errors.cashAccount);
    if (!errors.ok())
        return;
    fireAndForget(sendAndClose(container().read(employeesRepositoryProvider).addPayment(m_id, buildPaymentPayload(v))));
}
