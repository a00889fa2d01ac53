#pragma once

#include "shared/models/oversight_records.h"
#include "shared/widgets/page.h"
#include "shared/widgets/pending_load.h"

// The reports overview: one period's figures, grids and rankings, and the ways to the eight
// detailed reports. Reached only through links that check the right; online only.
class ReportsPage : public Page {
    Q_OBJECT
public:
    explicit ReportsPage(const PageContext& context, QWidget* parent = nullptr);

private:
    void reload();
    void render() override;
    QWidget* buildContent(const ReportsOverviewEntity& overview);
    QWidget* buildFilterCard();
    QWidget* buildLinks();

    QString m_dateFrom;
    QString m_dateTo;
    PendingLoad<ReportsOverviewEntity> m_load;
};
