#pragma once

#include "features/cash/presentation/cash_logic.h"
#include "shared/offline/client_generated_id.h"
#include "shared/widgets/form_dialog.h"

#include <QCoro/QCoroTask>
#include <QList>

#include <cstdint>

class ProviderContainer;
class LabelledField;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;

// The dialogs of the cash screens. Each saves itself and closes accepted once its operation was
// saved (or, for movements and transfers, queued because the server was out of reach); a failure
// keeps it open with the error under the fields and the input in place. Open one with
// kavo::showDialog: Accepted means "saved".

// A new cash account: a name and an opening balance. Never queued.
class CreateAccountDialog : public FormDialog {
    Q_OBJECT
public:
    CreateAccountDialog(ProviderContainer& container, QWidget* parent);
    QLineEdit* nameField() const;
    QLineEdit* openingBalanceField() const;

private:
    QCoro::Task<void> submit();

    ProviderContainer& m_container;
    LabelledField* m_name;
    LabelledField* m_opening;
};

// Money from one account to another; the accounts as the list loaded them.
class TransferFundsDialog : public FormDialog {
    Q_OBJECT
public:
    TransferFundsDialog(ProviderContainer& container, const QList<CashAccountEntity>& accounts, QWidget* parent);
    QComboBox* fromSelector() const;
    QComboBox* toSelector() const;
    QLineEdit* amountField() const;
    QPlainTextEdit* descriptionField() const;
    const kavo::cash::TransferChoice& choice() const { return m_choice; }

private:
    QCoro::Task<void> submit();

    ProviderContainer& m_container;
    kavo::cash::TransferChoice m_choice;
    // Kept across retries of the same transfer.
    kavo::ClientGeneratedIdKeeper m_clientGeneratedId;
    LabelledField* m_from;
    LabelledField* m_to;
    LabelledField* m_amount;
    LabelledField* m_description;
};

// A deposit into or a withdrawal from one account ("withdraw" is a withdrawal, any other type a
// deposit; the type is sent as it is).
class CashTransactionDialog : public FormDialog {
    Q_OBJECT
public:
    CashTransactionDialog(ProviderContainer& container, std::int64_t accountId, const QString& type, QWidget* parent);
    QLineEdit* amountField() const;
    QPlainTextEdit* descriptionField() const;

private:
    QCoro::Task<void> submit();

    ProviderContainer& m_container;
    std::int64_t m_accountId;
    QString m_type;
    // Kept across retries of the same movement.
    kavo::ClientGeneratedIdKeeper m_clientGeneratedId;
    LabelledField* m_amount;
    LabelledField* m_description;
};

namespace kavo::cash {
// A multi-line text field `lines` lines high, as the dialogs and forms use it.
QPlainTextEdit* makeTextArea(int lines);
}
