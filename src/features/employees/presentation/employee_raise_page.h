#pragma once

#include "shared/models/finance_records.h"
#include "features/employees/presentation/payroll_form_page.h"
#include "shared/widgets/pending_load.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <cstdint>
#include <optional>

class BusyButton;
class LabelledField;
class QLabel;
class QLineEdit;
class QScrollArea;
class QVBoxLayout;

// Raises one employee's salary by an amount: the salary before and after follow every keystroke;
// the server applies the raise and keeps its amount and date. Only the increase is sent, one raise
// at a time, and nothing is queued offline.
class EmployeeRaisePage : public PayrollFormPage {
    Q_OBJECT
public:
    EmployeeRaisePage(const PageContext& context, std::int64_t id, QWidget* parent = nullptr);

    LabelledField* increaseField() const { return m_increase; }
    BusyButton* saveButton() const { return m_save; }

protected:
    void render() override;

private:
    void buildForm();
    void loadEmployee();
    void startSave();
    void save();

    std::int64_t m_id;
    QScrollArea* m_scroll = nullptr;
    QVBoxLayout* m_column = nullptr;
    QWidget* m_intro = nullptr;
    LabelledField* m_increase = nullptr;
    QLabel* m_errorBox = nullptr;
    BusyButton* m_save = nullptr;

    PendingLoad<EmployeeEntity> m_load;
};
