#pragma once

#include "features/expenses/presentation/expenses_logic.h"
#include "shared/offline/client_generated_id.h"
#include "shared/widgets/page.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QPointer>

#include <cstdint>
#include <optional>

class BusyButton;
class LabelledField;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

// Records a new expense (queued when the server cannot be reached) or changes one (never queued).
// The form is built once and kept, so a redraw never loses what the user typed.
class ExpenseFormPage : public Page {
    Q_OBJECT
public:
    ExpenseFormPage(const PageContext& context, std::optional<std::int64_t> id, QWidget* parent = nullptr);

    QLineEdit* titleField() const;
    QLineEdit* amountField() const;
    QLineEdit* dateField() const;
    QComboBox* prioritySelector() const;
    QComboBox* accountSelector() const;
    QPlainTextEdit* descriptionField() const;
    BusyButton* saveButton() const { return m_save; }
    QLabel* errorBox() const { return m_errorBox; }

private:
    bool editing() const { return m_id.has_value(); }
    bool accessAllowed() const;
    void render() override;
    QCoro::Task<void> loadMeta();
    QCoro::Task<void> save();
    void buildForm();
    void fillAccounts();
    void selectPriority();
    void updateSaveButton();
    void setError(const QString& text);

    std::optional<std::int64_t> m_id;
    QList<CashAccountEntity> m_accounts;
    std::optional<ExpenseEntity> m_loadedExpense;
    QString m_priority = kavo::expenses::defaultPriority;
    std::optional<std::int64_t> m_cashAccountId;
    bool m_loadFailed = false;
    bool m_saving = false;
    // A new expense keeps its id across retries of the same payload.
    kavo::ClientGeneratedIdKeeper m_clientGeneratedId;

    QPointer<QWidget> m_form;
    LabelledField* m_title = nullptr;
    LabelledField* m_amount = nullptr;
    LabelledField* m_date = nullptr;
    LabelledField* m_prioritySelector = nullptr;
    LabelledField* m_accountSelector = nullptr;
    LabelledField* m_description = nullptr;
    QLabel* m_errorBox = nullptr;
    BusyButton* m_save = nullptr;
};
