#pragma once

#include "features/employees/presentation/employees_logic.h"
#include "features/employees/presentation/payroll_form_page.h"
#include "shared/widgets/party_form_rules.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <cstdint>
#include <optional>

class BusyButton;
class LabelledField;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;

// A new employee, or an edit of one loaded right after the first frame. Rules apply only on
// saving; a save goes to the server at once and closes the form. An edit whose employee could not
// be loaded shows why, offers to load again and cannot be saved: its blank fields would overwrite
// the stored employee.
class EmployeeFormPage : public PayrollFormPage {
    Q_OBJECT
public:
    EmployeeFormPage(const PageContext& context, std::optional<std::int64_t> id, QWidget* parent = nullptr);

    // name, phone, job_title, salary, pay_day, hire_date; notes is a multi-line field.
    QLineEdit* field(const char* key) const;
    LabelledField* labelled(const char* key) const;
    QComboBox* statusList() const { return m_status; }
    BusyButton* saveButton() const { return m_save; }
    QPushButton* retryButton() const { return m_retry; }

protected:
    void render() override;

private:
    void buildForm();
    void startLoad();
    QCoro::Task<void> load();
    void startSave();
    void save();
    kavo::employees::EmployeeFormValues values() const;
    void fill(const kavo::employees::EmployeeFormValues& values);

    std::optional<std::int64_t> m_id;
    QScrollArea* m_scroll = nullptr;
    LabelledField* m_name = nullptr;
    LabelledField* m_job = nullptr;
    LabelledField* m_phone = nullptr;
    LabelledField* m_salary = nullptr;
    LabelledField* m_payDay = nullptr;
    LabelledField* m_hireDate = nullptr;
    QComboBox* m_status = nullptr;
    LabelledField* m_notes = nullptr;
    QLabel* m_errorBox = nullptr;
    QPushButton* m_retry = nullptr;
    BusyButton* m_save = nullptr;
    kavo::partyform::RecordLoad m_record = kavo::partyform::RecordLoad::none;
    // The status the save sends: the loaded one until the user chooses.
    QString m_statusValue = QStringLiteral("active");
};
