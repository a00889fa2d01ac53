/*
 * Runs the forms for a new cash account, a transfer and a single deposit or withdrawal, from the
 * save button to the closed dialog. The saveRequested signal starts a submit() coroutine, which
 * leaves at once while a save is running, then checks the fields and stops with messages beside
 * them if one is unusable. What passes goes to saveThenClose, which holds the busy state, shows a
 * failure and accepts on success. New accounts are saved online only, while transfers and
 * movements are stamped with a client-generated id and may end up in the offline queue.
 */
#include "features/cash/presentation/cash_dialogs.h"

#include "features/cash/cash_repository.h"
#include "shared/async/fire_and_forget.h"
#include "shared/offline/offline_store.h"
#include "shared/sync/save_or_queue.h"
#include "shared/theme/icons.h"
#include "shared/widgets/controls.h"
#include "shared/widgets/labelled_field.h"
#include "shared/widgets/number_text.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QVBoxLayout>

using namespace kavo;
using namespace kavo::cash;
using namespace Qt::StringLiterals;

namespace {

// One save of `dialog`: busy while it runs (nothing closes it then), accepted once the record was
// saved or queued (the caller confirms both alike), else open with the failure under the fields.
// A dialog closed meanwhile is left alone.
QCoro::Task<void> saveThenClose(QPointer<FormDialog> dialog, QCoro::Task<SaveResult> save)
{
    // Set before the first suspension, so that a second press of the save button finds isBusy()
    // true in submit() and starts nothing.
    dialog->setBusy(true);
    // Takes away the message of an earlier failed try while the new one runs.
    dialog->setError(QString());
    const SaveResult result = co_await std::move(save);
    // The dialog can be destroyed during the wait. The QPointer is then null, so this check has to
    // come before anything else touches the dialog.
    if (!dialog)
        co_return;
    // Busy ends before the outcome is handled, because a busy dialog does not close.
    dialog->setBusy(false);
    switch (result.outcome) {
    case SaveResult::Outcome::saved:
    case SaveResult::Outcome::queued:
        dialog->accept();
        break;
    case SaveResult::Outcome::failed:
        dialog->setError(result.error);
        break;
    }
}

// The object name goes to the inner line edit, not to the labelled wrapper, so a lookup by name
// finds the widget that holds the text.
LabelledField* lineField(const QString& caption, const QString& objectName, IconKind icon)
{
    LabelledField* field = LabelledField::lineEdit(caption, icon);
    field->lineEdit()->setObjectName(objectName);
    return field;
}

// Each item carries its account id as data, so the choice does not depend on names, which may
// repeat. With accounts 7 and 9 and 9 chosen, the box starts at index 1.
LabelledField* accountSelector(const QString& caption, const QString& objectName, const QList<CashAccountEntity>& accounts,
                               std::optional<std::int64_t> chosen)
{
    auto* box = new QComboBox;
    box->setObjectName(objectName);
    box->setMinimumHeight(44);
    for (const CashAccountEntity& a : accounts)
        box->addItem(a.name, QVariant::fromValue<qlonglong>(a.id));
    // A combo box selects its first item by itself as soon as it is filled, so the index is set
    // even when nothing is chosen: -1 clears that selection. findData also gives -1 for an id that
    // is not in the list.
    box->setCurrentIndex(chosen ? box->findData(QVariant::fromValue<qlonglong>(*chosen)) : -1);
    return new LabelledField(caption, box);
}

// Reads back what accountSelector stored. An index of -1 has no data and would convert to id 0,
// hence the separate empty result.
std::optional<std::int64_t> chosenId(const QComboBox* box)
{
    if (box->currentIndex() < 0)
        return std::nullopt;
    return box->currentData().toLongLong();
}

} // namespace

QPlainTextEdit* kavo::cash::makeTextArea(int lines)
{
    auto* area = new QPlainTextEdit;
    // Tab moves on to the next field instead of putting a tab character into the text.
    area->setTabChangesFocus(true);
    // The height is fixed once, from the font the new field has before it gets a parent. With a
    // line spacing of 18, three lines give 18 * 3 + 24 = 78 pixels.
    const int line = QFontMetrics(area->font()).lineSpacing();
    area->setFixedHeight(line * lines + 24);
    return area;
}

CreateAccountDialog::CreateAccountDialog(ProviderContainer& container, QWidget* parent)
    : FormDialog(u"إنشاء صندوق جديد"_s, u"حفظ الصندوق"_s, parent), m_container(container),
      m_name(lineField(u"اسم الصندوق"_s, u"nameField"_s, IconKind::wallet)),
      m_opening(lineField(u"الرصيد الافتتاحي"_s, u"openingBalanceField"_s, IconKind::wallet))
{
    setObjectName(u"createAccountDialog"_s);
    setContentWidth(420);
    // An untouched field therefore counts as an opening balance of 0 and passes the number check
    // in submit().
    m_opening->lineEdit()->setText(u"0"_s);
    // This is a hint for input methods such as on-screen keyboards and does not filter typed or
    // pasted text; submit() does the checking.
    m_opening->lineEdit()->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    body()->addWidget(m_name);
    body()->addWidget(m_opening);
    connect(this, &FormDialog::saveRequested, this, [this] { fireAndForget(submit()); });
}

QLineEdit* CreateAccountDialog::nameField() const { return m_name->lineEdit(); }
QLineEdit* CreateAccountDialog::openingBalanceField() const { return m_opening->lineEdit(); }

QCoro::Task<void> CreateAccountDialog::submit()
{
    if (isBusy())
        co_return;
    const QString name = nameField()->text().trimmed();
    // Read without the above-zero rule of the other dialogs, since an account may start at 0.
    const std::optional<double> opening = readDecimal(openingBalanceField()->text());
    // Both messages are set before the function leaves, so two wrong fields are reported together,
    // and a corrected field loses its old message.
    m_name->setMessage(name.isEmpty() ? std::optional<QString>(u"اسم الصندوق مطلوب"_s) : std::nullopt);
    m_opening->setMessage(opening ? std::nullopt : std::optional<QString>(u"أدخل قيمة رقمية صحيحة"_s));
    if (name.isEmpty() || !opening)
        co_return;
    // Nothing may use this dialog's members after the wait, as the dialog may be gone by then; the
    // call stays the last statement.
    co_await saveThenClose(this, saveOnline(m_container.read(cashRepositoryProvider).createAccount(name, *opening)));
}

// Members are initialised in the order the class declares them. m_choice has to stay declared
// before m_from and m_to, because both selectors take their starting account from it.
TransferFundsDialog::TransferFundsDialog(ProviderContainer& container, const QList<CashAccountEntity>& accounts,
                                         QWidget* parent)
    : FormDialog(u"تحويل بين الصناديق"_s, u"تنفيذ التحويل"_s, parent), m_container(container),
      m_choice(initialTransferChoice(accounts)),
      m_from(accountSelector(u"من صندوق"_s, u"fromAccountSelector"_s, accounts, m_choice.from)),
      m_to(accountSelector(u"إلى صندوق"_s, u"toAccountSelector"_s, accounts, m_choice.to)),
      m_amount(lineField(u"المبلغ"_s, u"amountField"_s, IconKind::wallet)),
      m_description(new LabelledField(u"وصف التحويل"_s, makeTextArea(3)))
{
    setObjectName(u"transferDialog"_s);
    setContentWidth(440);
    m_amount->lineEdit()->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    m_description->field()->setObjectName(u"descriptionField"_s);
    for (LabelledField* f : {m_from, m_to, m_amount, m_description})
        body()->addWidget(f);
    // From here on m_choice follows the boxes, and submit() reads only m_choice. The starting
    // selection needs no signal, as the boxes were set from m_choice.
    connect(fromSelector(), &QComboBox::currentIndexChanged, this, [this] { m_choice.from = chosenId(fromSelector()); });
    connect(toSelector(), &QComboBox::currentIndexChanged, this, [this] { m_choice.to = chosenId(toSelector()); });
    connect(this, &FormDialog::saveRequested, this, [this] { fireAndForget(submit()); });
}

// The cast is unchecked. It holds because the constructor wraps the combo box made by
// accountSelector; wrapping another widget type there would break it.
QComboBox* TransferFundsDialog::fromSelector() const { return static_cast<QComboBox*>(m_from->field()); }
QComboBox* TransferFundsDialog::toSelector() const { return static_cast<QComboBox*>(m_to->field()); }
QLineEdit* TransferFundsDialog::amountField() const { return m_amount->lineEdit(); }
QPlainTextEdit* TransferFundsDialog::descriptionField() const { return static_cast<QPlainTextEdit*>(m_description->field()); }

QCoro::Task<void> TransferFundsDialog::submit()
{
    if (isBusy())
        co_return;
    const std::optional<double> amount = readPositiveAmount(amountField()->text());
    m_amount->setMessage(amount ? std::nullopt : std::optional<QString>(u"أدخل مبلغًا صحيحًا"_s));
    if (!amount)
        co_return;
    Json payload = transferPayload(m_choice, *amount, descriptionField()->toPlainText());
    // The id keeper is a member and not a local, so it outlives a failed submit() and a second try
    // of the same transfer goes through the same keeper.
    payload = m_clientGeneratedId.stamp(std::move(payload), m_container.read(offlineStoreProvider));
    co_await saveThenClose(this, saveOrQueue(m_container, QueueKind::cashTransfer, std::move(payload)));
}

// The base class is built before m_type exists, so the title and button text have to be looked up
// with the parameter.
CashTransactionDialog::CashTransactionDialog(ProviderContainer& container, std::int64_t accountId, const QString& type,
                                             QWidget* parent)
    : FormDialog(movementTexts(type).title, movementTexts(type).saveText, parent), m_container(container),
      m_accountId(accountId), m_type(type), m_amount(lineField(u"المبلغ"_s, u"amountField"_s, IconKind::wallet)),
      m_description(new LabelledField(movementTexts(type).descriptionLabel, makeTextArea(3)))
{
    setObjectName(u"cashTransactionDialog"_s);
    setContentWidth(420);
    m_amount->lineEdit()->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    m_description->field()->setObjectName(u"descriptionField"_s);
    body()->addWidget(m_amount);
    body()->addWidget(m_description);
    connect(this, &FormDialog::saveRequested, this, [this] { fireAndForget(submit()); });
}

QLineEdit* CashTransactionDialog::amountField() const { return m_amount->lineEdit(); }
QPlainTextEdit* CashTransactionDialog::descriptionField() const
{
    return static_cast<QPlainTextEdit*>(m_description->field());
}

QCoro::Task<void> CashTransactionDialog::submit()
{
    if (isBusy())
        co_return;
    const std::optional<double> amount = readPositiveAmount(amountField()->text());
    m_amount->setMessage(amount ? std::nullopt : std::optional<QString>(u"أدخل مبلغًا صحيحًا"_s));
    if (!amount)
        co_return;
    // The amount is above 0 for withdrawals too; the direction travels only in the type.
    Json payload = movementPayload(m_accountId, m_type, *amount, descriptionField()->toPlainText());
    payload = m_clientGeneratedId.stamp(std::move(payload), m_container.read(offlineStoreProvider));
    co_await saveThenClose(this, saveOrQueue(m_container, QueueKind::cashTransaction, std::move(payload)));
}
