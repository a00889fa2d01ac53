#pragma once

#include "shared/models/finance_records.h"
#include "shared/widgets/page.h"
#include "shared/widgets/pending_load.h"

#include <QCoro/QCoroTask>
#include <QString>

class LongList;

// The employees: how many, what their salaries come to and what is still owed; a server search,
// a status filter and the pay falling due within a week, all applied by the server in its order.
// The list is asked for on every visit and every change; nothing is cached. F5 reloads. Only the
// cards near the view are built; the head (figures, search, filters, add) is row 0.
class EmployeesPage : public Page {
    Q_OBJECT
public:
    explicit EmployeesPage(const PageContext& context, QWidget* parent = nullptr);

protected:
    void render() override;

private:
    void load(const QString& search = QString());
    QCoro::Task<void> addEmployee();
    QWidget* buildRow(int row);
    QWidget* headRow();
    QWidget* filtersRow();
    QWidget* employeeCard(const EmployeeEntity& employee);

    PendingLoad<EmployeesListResult> m_load;
    LongList* m_list;
    QString m_status = QStringLiteral("all");
    bool m_dueSoon = false;
    QString m_search;
};
