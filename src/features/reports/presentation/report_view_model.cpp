/*
 * Turns the server's report answer into plain structs of ready texts and offers one section's rows
 * to a Qt table view. readReportView() walks the answer once, taking cards and sections in the
 * order they came, and readTable() lines up each row's values with the section's columns. A
 * ReportTableModel then takes over one of these tables and answers the view from it, so painting
 * never goes back to the Json.
 */
#include "features/reports/presentation/report_view_model.h"

#include "shared/widgets/formatters.h"

using namespace Qt::StringLiterals;

namespace kavo::reports {
namespace {

// A text of the report: the value's text form, empty (or the fallback) when absent or null.
QString text(const Json& object, const char* key, const QString& fallback = QString())
{
    const Json* value = json::find(object, key);
    return value ? json::textForm(*value) : fallback;
}

// The objects of a list; anything else there is not drawable and is left out.
QList<const Json*> objects(const Json& object, const char* key)
{
    // The pointers lead into the caller's Json and hold only while it lives unchanged; the readers
    // here use them at once and keep just the texts.
    QList<const Json*> out;
    const Json* list = json::find(object, key);
    if (!list || !list->is_array())
        return out;
    for (const Json& element : *list)
        if (element.is_object())
            out.push_back(&element);
    return out;
}

ReportTable readTable(const Json& section)
{
    ReportTable table;
    table.title = text(section, "title");
    table.emptyMessage = text(section, "empty_message");
    if (table.emptyMessage.isEmpty())
        table.emptyMessage = u"لا توجد بيانات."_s;
    // Columns come first because each row below is read by their keys.
    for (const Json* column : objects(section, "columns"))
        table.columns.push_back({text(*column, "key"), text(*column, "label")});
    for (const Json* row : objects(section, "rows")) {
        QStringList cells;
        cells.reserve(table.columns.size());
        // Each column adds a cell even when the row lacks its key, so the cell's index is also its
        // column: columns a, b and a row with only b give "" and then b's text. The UTF-8 bytes
        // are a temporary that lives until the end of the statement, long enough for text() to
        // read them.
        for (const ReportColumn& column : table.columns)
            cells << text(*row, column.key.toUtf8().constData());
        table.rows.push_back(std::move(cells));
    }
    return table;
}

} // namespace

QString ReportTable::subtitle() const
{
    if (rows.isEmpty())
        return emptyMessage;
    return u"عدد الصفوف "_s + formatCompactNumber(static_cast<std::int64_t>(rows.size()));
}

QString ReportTable::columnBadge() const
{
    return formatCompactNumber(static_cast<std::int64_t>(columns.size())) + u" عمود"_s;
}

ReportView readReportView(const Json& report)
{
    ReportView view;
    // Anything but an object gives an empty view, without even the default title and subtitle.
    if (!report.is_object())
        return view;
    view.title = text(report, "title", u"التقرير"_s);
    view.subtitle = text(report, "subtitle", u"تفاصيل التقرير المحدد."_s);
    view.note = text(report, "note");
    for (const Json* card : objects(report, "cards"))
        view.cards.push_back({text(*card, "title"), text(*card, "value"), text(*card, "trend")});
    for (const Json* section : objects(report, "sections"))
        view.sections.push_back(readTable(*section));
    return view;
}

int metricCardsPerRow(int width)
{
    if (width >= 980)
        return 4;
    if (width >= 640)
        return 2;
    return 1;
}

ReportTableModel::ReportTableModel(ReportTable table, QObject* parent)
    : QAbstractTableModel(parent), m_table(std::move(table))
{
}

int ReportTableModel::rowCount(const QModelIndex& parent) const
{
    // A table has no children, so a valid parent reports no rows; columnCount() follows the same
    // rule.
    return parent.isValid() ? 0 : static_cast<int>(m_table.rows.size());
}

int ReportTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_table.columns.size());
}

QVariant ReportTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::AccessibleTextRole))
        return {};
    // The row must be in range, while value() gives an empty text for a column beyond the row's
    // cells.
    return m_table.rows.at(index.row()).value(index.column());
}

QVariant ReportTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 || section >= m_table.columns.size())
        return {};
    return m_table.columns.at(section).label;
}

} // namespace kavo::reports
