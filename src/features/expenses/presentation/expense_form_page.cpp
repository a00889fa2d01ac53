/*
 * Runs the form for a new expense or, when an id is given, for an existing one. The constructor
 * builds the widgets once, then loadMeta() fetches the accounts and the expense being edited and
 * fills them in. Text is read from the widgets at save time, whereas the priority and the account
 * live in m_priority and m_cashAccountId and the combo boxes only mirror them. save() validates,
 * builds the payload and sends it online for an edit, or through the queue helper for a new
 * expense.
 */
#include "features/expenses/presentation/expense_form_page.h"

#include "features/cash/cash_repository.h"
#include "features/cash/presentation/cash_dialogs.h"
#include "features/expenses/expenses_repository.h"
#include "shared/async/fire_and_forget.h"
#include "shared/auth/permissions.h"
#include "shared/errors/error_text.h"
#include "shared/offline/offline_store.h"
#include "shared/session/auth_controller.h"
#include "shared/sync/save_or_queue.h"
#include "shared/theme/app_theme.h"
#include "shared/theme/accent_colors.h"
#include "shared/theme/icons.h"
#include "shared/widgets/busy_button.h"
#include "shared/widgets/card_parts.h"
#include "shared/widgets/controls.h"
#include "shared/widgets/formatters.h"
#include "shared/widgets/labelled_field.h"
#include "shared/widgets/states/page_intro_card.h"
#include "shared/widgets/states/section_card.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace kavo;
using namespace kavo::expenses;
using namespace Qt::StringLiterals;

ExpenseFormPage::ExpenseFormPage(const PageContext& context, std::optional<std::int64_t> id, QWidget* parent)
    : Page(context, parent), m_id(id)
{
    setObjectName(u"expenseFormPage"_s);
    // Must come before render(), which uses m_save and m_form; both are null until the form is
    // built.
    buildForm();
    watch(container().read(authControllerProvider));
    render();
    // A user who is refused the form causes no requests.
    if (accessAllowed())
        fireAndForget(loadMeta());
}

QLineEdit* ExpenseFormPage::titleField() const { return m_title->lineEdit(); }
QLineEdit* ExpenseFormPage::amountField() const { return m_amount->lineEdit(); }
QLineEdit* ExpenseFormPage::dateField() const { return m_date->lineEdit(); }
// The static casts hold because buildForm() wraps exactly these widget types. Changing a wrapped
// widget there means changing the cast here.
QComboBox* ExpenseFormPage::prioritySelector() const { return static_cast<QComboBox*>(m_prioritySelector->field()); }
QComboBox* ExpenseFormPage::accountSelector() const { return static_cast<QComboBox*>(m_accountSelector->field()); }
QPlainTextEdit* ExpenseFormPage::descriptionField() const
{
    return static_cast<QPlainTextEdit*>(m_description->field());
}

bool ExpenseFormPage::accessAllowed() const
{
    // The loaded expense is null until loadMeta() has finished, so an edit is first judged without
    // its owner. render() asks again after the load, when the owner is known.
    return canAccessForm(currentUser(), editing(), m_loadedExpense ? &*m_loadedExpense : nullptr);
}

void ExpenseFormPage::buildForm()
{
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(20, 20, 20, 24);
    column->setSpacing(16);
    column->addWidget(new PageIntroCard(editing() ? u"تعديل مصروف"_s : u"تسجيل مصروف"_s,
                                        u"أدخل بيانات المصروف وحدد الصندوق الذي تم الصرف منه."_s,
                                        editing() ? IconKind::edit : IconKind::receipt, {}, nullptr,
                                        theme::color(theme::colors::rust),
                                        theme::color(theme::colors::copper)));

    auto* fields = new QWidget;
    QVBoxLayout* c = makeCardColumn(fields, 14);
    m_title = LabelledField::lineEdit(u"عنوان المصروف"_s, IconKind::receipt);
    m_title->lineEdit()->setObjectName(u"titleField"_s);
    m_amount = LabelledField::lineEdit(u"المبلغ"_s, IconKind::wallet);
    m_amount->lineEdit()->setObjectName(u"amountField"_s);
    m_amount->lineEdit()->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    m_date = LabelledField::lineEdit(u"تاريخ الصرف"_s, IconKind::history);
    m_date->lineEdit()->setObjectName(u"dateField"_s);
    m_date->lineEdit()->setText(todayText());

    auto* priority = new QComboBox;
    priority->setObjectName(u"prioritySelector"_s);
    priority->setMinimumHeight(44);
    for (const PriorityChoice& p : priorityChoices())
        priority->addItem(p.label, p.value);
    // activated reports only the user's choices. Selections made by selectPriority() therefore do
    // not come back through this handler and overwrite m_priority.
    connect(priority, &QComboBox::activated, this, [this, priority](int index) {
        m_priority = index < 0 ? defaultPriority : priority->itemData(index).toString();
    });
    m_prioritySelector = new LabelledField(u"درجة الأهمية"_s, priority);

    auto* account = new QComboBox;
    account->setObjectName(u"accountSelector"_s);
    account->setMinimumHeight(44);
    // The same holds here: clearing and refilling the box in fillAccounts() leaves m_cashAccountId
    // as it was.
    connect(account, &QComboBox::activated, this, [this, account](int index) {
        if (index >= 0)
            m_cashAccountId = account->itemData(index).toLongLong();
    });
    m_accountSelector = new LabelledField(u"الصندوق"_s, account);

    m_description = new LabelledField(u"الوصف"_s, cash::makeTextArea(4));
    m_description->field()->setObjectName(u"descriptionField"_s);

    m_errorBox = makeErrorBox();
    m_errorBox->setObjectName(u"formError"_s);
    m_save = new BusyButton(editing() ? u"تحديث المصروف"_s : u"حفظ المصروف"_s);
    m_save->setObjectName(u"saveButton"_s);
    m_save->setMinimumHeight(48);
    connect(m_save, &QPushButton::clicked, this, [this] { fireAndForget(save()); });
    for (QWidget* w : std::initializer_list<QWidget*>{m_title, m_amount, m_date, m_prioritySelector, m_accountSelector,
                                                      m_description, m_errorBox, m_save})
        c->addWidget(w);
    column->addWidget(new SectionCard(fields));
    column->addStretch(1);

    // Needs m_prioritySelector from above, and shows the default priority before anything has
    // loaded.
    selectPriority();
    updateSaveButton();
    m_form = makeScrollPage(content);
    // render() can replace the form with the forbidden view and bring it back later, so the widget
    // and the typed text must survive the swap.
    keepBody(m_form);
}

void ExpenseFormPage::render()
{
    if (!accessAllowed())
        return showForbidden(editing() ? u"صلاحياتك لا تسمح بتعديل المصروفات."_s : u"صلاحياتك لا تسمح بتسجيل مصروف جديد."_s);
    updateSaveButton();
    setBody(m_form);
}

QCoro::Task<void> ExpenseFormPage::loadMeta()
{
    // The page may be closed during either request. The pointer is checked after each wait, before
    // members are used again.
    QPointer<ExpenseFormPage> self(this);
    QList<CashAccountEntity> accounts;
    std::optional<ExpenseEntity> expense;
    QString failure;
    try {
        accounts = co_await container().read(cashRepositoryProvider).fetchAccounts();
        // The second request runs only for an edit and only after the accounts have arrived. Both
        // share one try block, so a failure of either leaves the form unfilled and shows one
        // error.
        if (self && editing())
            expense.emplace(co_await container().read(expensesRepositoryProvider).fetchExpense(*m_id));
    } catch (...) {
        failure = errorText(std::current_exception());
    }
    if (!self)
        co_return;
    if (!failure.isEmpty()) {
        // Only an edit is blocked by a failed load. A new expense can still be saved, then with no
        // account chosen.
        m_loadFailed = editing();
        setError(failure);
        updateSaveButton();
        co_return;
    }
    m_accounts = accounts;
    // Preselects the first account unless the user or an earlier step has set one. For an edit,
    // the account of the loaded expense replaces this choice below.
    if (!m_cashAccountId && !accounts.isEmpty())
        m_cashAccountId = accounts.first().id;
    if (expense) {
        m_loadedExpense = expense;
        const ExpenseFields f = fieldsOf(*expense);
        titleField()->setText(f.title);
        descriptionField()->setPlainText(f.description);
        amountField()->setText(f.amount);
        dateField()->setText(f.date);
        m_priority = f.priority;
        m_cashAccountId = f.cashAccountId;
    }
    // Runs after m_cashAccountId and m_priority are final, because both helpers select their entry
    // from those members.
    fillAccounts();
    selectPriority();
    render();
}

void ExpenseFormPage::fillAccounts()
{
    QComboBox* box = accountSelector();
    box->clear();
    // The ids are stored as qlonglong, the same type that findData() is given below, so the two
    // compare as equal numbers.
    for (const CashAccountEntity& a : m_accounts)
        box->addItem(a.name, QVariant::fromValue<qlonglong>(a.id));
    // An account that is not among the loaded ones stays unchosen (and is sent back as it was).
    box->setCurrentIndex(m_cashAccountId ? box->findData(QVariant::fromValue<qlonglong>(*m_cashAccountId)) : -1);
}

void ExpenseFormPage::selectPriority()
{
    QComboBox* box = prioritySelector();
    // A priority that is not in the list gives index -1 and leaves the box without a selection.
    // m_priority keeps the value, and save() sends it unchanged.
    box->setCurrentIndex(box->findData(m_priority));
}

void ExpenseFormPage::updateSaveButton()
{
    const bool blocked = editing() && editSaveBlocked(currentUser(), m_loadedExpense.has_value(), m_loadFailed);
    m_save->setBusy(m_saving);
    // While a save runs the enabled state is not touched here. It is worked out again when save()
    // clears m_saving and calls this method.
    if (!m_saving)
        m_save->setEnabled(!blocked);
}

void ExpenseFormPage::setError(const QString& text) { setErrorBoxText(m_errorBox, text); }

QCoro::Task<void> ExpenseFormPage::save()
{
    // A second click during a running request ends here, so one form does not send twice.
    if (m_saving)
        co_return;
    ExpenseFields fields;
    fields.title = titleField()->text();
    fields.description = descriptionField()->toPlainText();
    fields.amount = amountField()->text();
    fields.date = dateField()->text();
    fields.priority = m_priority;
    fields.cashAccountId = m_cashAccountId;
    const FieldErrors errors = validate(fields);
    // Both messages are set even when they are empty, so a corrected field loses the message of
    // the previous attempt.
    m_title->setMessage(errors.title);
    m_amount->setMessage(errors.amount);
    if (errors.any())
        co_return;

    QPointer<ExpenseFormPage> self(this);
    m_saving = true;
    // Clears the error of an earlier attempt before the new request starts.
    setError(QString());
    updateSaveButton();
    Json payload = expensePayload(fields);
    SaveResult result;
    if (editing()) {
        result = co_await saveOnline(container().read(expensesRepositoryProvider).updateExpense(*m_id, std::move(payload)));
    } else {
        // The id is stamped before the payload is handed over, so the direct request and a queued
        // copy carry the same one.
        payload = m_clientGeneratedId.stamp(std::move(payload), container().read(offlineStoreProvider));
        result = co_await saveOrQueue(container(), QueueKind::expense, std::move(payload));
    }
    if (!self)
        co_return;
    // Cleared before updateSaveButton(), which reads it to end the busy state.
    m_saving = false;
    updateSaveButton();
    // A failure keeps the form open with its text for another try. Saved and queued both close it,
    // and queued first tells the user that the expense is held locally.
    if (result.outcome == SaveResult::Outcome::failed) {
        setError(result.error);
        co_return;
    }
    if (result.outcome == SaveResult::Outcome::queued)
        showSnackBar(u"تم حفظ المصروف محليًا وسيتم رفعه تلقائيًا عند عودة الاتصال."_s);
    closePage();
}
