#pragma once

#include "features/logs/presentation/logs_view_model.h"
#include "shared/models/oversight_records.h"
#include "shared/widgets/page.h"
#include "shared/widgets/pending_load.h"

class QComboBox;

// The activity log: counters, search and five filters over one answer of the server, and a card
// per entry. Reached only through links that check the right.
class LogsPage : public Page {
    Q_OBJECT
public:
    explicit LogsPage(const PageContext& context, QWidget* parent = nullptr);

private:
    void reload();
    void render() override;
    QWidget* buildContent(const LogsListResult& result);
    QWidget* buildSummary(const LogsSummaryEntity& summary);
    QWidget* buildFilters(const LogsFiltersEntity& filters);

    kavo::logs::LogsSelection m_selection;
    PendingLoad<LogsListResult> m_load;
};
