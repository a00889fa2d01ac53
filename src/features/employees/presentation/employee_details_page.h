#pragma once

#include "shared/models/finance_records.h"
#include "shared/widgets/page.h"
#include "shared/widgets/pending_load.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <cstdint>

// One employee's payroll file: salary, the balance the server computes, pay day and next pay date,
// the totals and the history of movements; the way to the edit, movement and raise screens, after
// each of which the employee is loaded again. Every figure is the server's.
class EmployeeDetailsPage : public Page {
    Q_OBJECT
public:
    EmployeeDetailsPage(const PageContext& context, std::int64_t id, QWidget* parent = nullptr);

protected:
    void render() override;

private:
    void reload();
    QCoro::Task<void> openAndReload(QString location);
    void open(const QString& tail);
    QWidget* buildContent(const EmployeeEntity& employee);
    QWidget* introCard(const EmployeeEntity& employee);
    QWidget* actionsCard();

    std::int64_t m_id;
    PendingLoad<EmployeeEntity> m_load;
};
