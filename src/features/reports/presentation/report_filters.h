#pragma once

#include "shared/models/json_read.h"
#include "shared/network/query_params.h"

#include <QDate>
#include <QList>
#include <QPair>
#include <QRgb>
#include <QString>
#include <QStringList>

// The filter model of the detailed reports, without widgets: which report shows which filter, the
// option lists the server offers, the query sent and the labels of the filters in force.
namespace kavo::reports {

// The eight reports the server lays out, in the order of their chips.
const QStringList& reportKeys();
// A key outside the eight is its own label, in the brand colour, with no filter but the period.
QString reportLabel(const QString& key);
QRgb reportColor(const QString& key);

enum class ReportFilter { user, client, supplier, warehouse, account, product, priority };

// The filters in the order their drop-downs stand on screen.
const QList<ReportFilter>& filterOrder();
bool showsFilter(const QString& reportKey, ReportFilter filter);

struct FilterInfo {
    const char* listKey;  // key of its option list in the meta answer
    QString label;        // the drop-down's label
    QString allLabel;     // the first option ("0", or the empty value for the priority)
    QString activeLabel;  // its badge while it is set
};
const FilterInfo& filterInfo(ReportFilter filter);

// The period and the seven choices as they stand. Ids are texts: "0" means all; an empty priority
// means all.
struct ReportFilterState {
    QString dateFrom;
    QString dateTo;
    QString userId = QStringLiteral("0");
    QString clientId = QStringLiteral("0");
    QString supplierId = QStringLiteral("0");
    QString accountId = QStringLiteral("0");
    QString warehouseId = QStringLiteral("0");
    QString productId = QStringLiteral("0");
    QString priority;

    QString& value(ReportFilter filter);
    const QString& value(ReportFilter filter) const;
    // Every choice back to all; the dates are left alone.
    void clearChoices();
};

// The first and the last day of `today`'s month as ISO dates.
QPair<QString, QString> monthPeriod(const QDate& today);

// The state a fresh screen starts from: the current month, every choice at all.
ReportFilterState defaultFilterState(const QDate& today);

// The report's query, all values texts: the trimmed dates when not empty, then every id that is
// not "0" (also those the current report does not show), then the priority when not empty.
QueryParams buildReportQuery(const ReportFilterState& state);

// "من …", "إلى …" (always), then a label for each set choice, in the screen's order.
QStringList activeFilterLabels(const ReportFilterState& state);

struct FilterOption {
    QString value;
    QString label;
};
// The options of one list of the meta answer: value the text of `id` (or of `key` when `id` is
// absent or null), label the text of `label`. With `allLabel` set, a first option "0" with it.
// Elements that are not objects are skipped; an absent or non-list entry gives no options.
QList<FilterOption> filterOptions(const Json& meta, const char* listKey, const QString& allLabel = QString());
// The drop-down's options of one filter: the six id filters with their all-option first, the
// priority with its own empty-valued first option.
QList<FilterOption> optionsFor(const Json& meta, ReportFilter filter);

} // namespace kavo::reports
