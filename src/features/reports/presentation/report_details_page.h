#pragma once

#include "features/reports/presentation/report_filters.h"
#include "shared/models/json_read.h"
#include "shared/widgets/page.h"
#include "shared/widgets/pending_load.h"

#include <QPointer>

class QVBoxLayout;

// One of the reports the server lays out itself: the filter model is the screen's, the cards and
// tables are the server's. A report chip moves to another report in place, keeping the filters.
class ReportDetailsPage : public Page {
    Q_OBJECT
public:
    ReportDetailsPage(const PageContext& context, QString key, QWidget* parent = nullptr);

    bool updateRoute(const kavo::nav::RouteMatch& match) override;
    const QString& reportKey() const { return m_key; }

private:
    void loadMeta();
    void reload();
    void resetFilters();
    void render() override;
    QWidget* buildContent(const Json& meta, const Json& report);
    QWidget* buildChips();
    QWidget* buildFilterCard(const Json& meta);
    void refreshSummary();

    QString m_key;
    kavo::reports::ReportFilterState m_filters;
    int m_cardCount = 0;
    PendingLoad<Json> m_meta;
    PendingLoad<Json> m_detail;
    QPointer<QWidget> m_summaryHost;
};
