#pragma once

#include "shared/models/finance_records.h"
#include "shared/widgets/page.h"
#include "shared/widgets/pending_load.h"

#include <cstdint>

// One expense as the server has it: amount, priority, date, account, user and description, with
// the edit icon for users who may edit it. Read from the server each time; no offline copy.
class ExpenseDetailsPage : public Page {
    Q_OBJECT
public:
    ExpenseDetailsPage(const PageContext& context, std::int64_t id, QWidget* parent = nullptr);

private:
    void render() override;
    void reload();
    QWidget* buildContent(const ExpenseEntity& expense);

    std::int64_t m_id;
    PendingLoad<ExpenseEntity> m_load;
};
