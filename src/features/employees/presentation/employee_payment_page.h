#pragma once

#include "features/employees/presentation/employees_logic.h"
#include "shared/models/finance_records.h"
#include "features/employees/presentation/payroll_form_page.h"
#include "shared/widgets/pending_load.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <cstdint>

class BusyButton;
class LabelledField;
class QComboBox;
class QLabel;
class QLineEdit;
class QScrollArea;
class QVBoxLayout;

// One payroll movement of one employee: a salary, an advance, a deduction, a bonus or a
// commission, with the cash account it is paid from (none for a deduction). It loads the
// employee's name and the cash accounts, posts the movement and closes; nothing is queued
// offline, and one movement is sent at a time.
class EmployeePaymentPage : public PayrollFormPage {
    Q_OBJECT
public:
    // What the form loads before it can be filled in.
    struct Meta {
        EmployeeEntity employee;
        QList<CashAccountEntity> accounts;
    };

    EmployeePaymentPage(const PageContext& context, std::int64_t id, QWidget* parent = nullptr);

    QComboBox* typeList() const { return m_type; }
    QComboBox* accountList() const { return m_account; }
    LabelledField* accountField() const { return m_accountField; }
    LabelledField* amountField() const { return m_amount; }
    QLineEdit* dateField() const;
    QLineEdit* referenceField() const;
    LabelledField* notesField() const { return m_notes; }
    BusyButton* saveButton() const { return m_save; }

protected:
    void render() override;

private:
    void buildForm();
    void loadMeta();
    void startSave();
    void save();
    kavo::employees::PaymentFormValues values() const;

    std::int64_t m_id;
    QScrollArea* m_scroll = nullptr;
    QVBoxLayout* m_column = nullptr;
    QWidget* m_intro = nullptr;
    QString m_introName;
    QComboBox* m_type = nullptr;
    LabelledField* m_amount = nullptr;
    LabelledField* m_date = nullptr;
    LabelledField* m_accountField = nullptr;
    QComboBox* m_account = nullptr;
    LabelledField* m_reference = nullptr;
    LabelledField* m_notes = nullptr;
    QLabel* m_errorBox = nullptr;
    BusyButton* m_save = nullptr;

    QString m_typeValue = QStringLiteral("salary");
    std::optional<std::int64_t> m_accountId;
    QString m_employeeName;
    QList<CashAccountEntity> m_accounts;
    PendingLoad<Meta> m_load;
};
