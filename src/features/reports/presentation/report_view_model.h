#pragma once

#include "shared/models/json_read.h"

#include <QAbstractTableModel>
#include <QList>
#include <QString>
#include <QStringList>

// What the detailed report screen draws of the server's answer, read once, without widgets. The
// server lays the report out itself: cards, notes and tables in its own order, every value shown
// as the text the server sent.
namespace kavo::reports {

struct ReportCard {
    QString title;
    QString value;
    QString trend; // shown as a badge only when not blank
};

struct ReportColumn {
    QString key;
    QString label;
};

struct ReportTable {
    QString title;
    QString emptyMessage; // the section's own, or "لا توجد بيانات."
    QList<ReportColumn> columns;
    QList<QStringList> rows; // one cell per column, in the columns' order

    // "عدد الصفوف N" when there are rows, else the empty message.
    QString subtitle() const;
    QString columnBadge() const; // "N عمود"
};

struct ReportView {
    QString title;    // "التقرير" when absent
    QString subtitle; // "تفاصيل التقرير المحدد." when absent
    QString note;     // the card shows unless the note is empty
    QList<ReportCard> cards;
    QList<ReportTable> sections;
};

// Absent keys take their defaults; lists that are not lists and elements that are not objects
// count as absent, so no answer fails to draw.
ReportView readReportView(const Json& report);

// Per row of metric cards: 4 from a width of 980, 2 from 640, else 1.
int metricCardsPerRow(int width);

// One section's rows for a table view: cells as plain text, headed by the columns' labels.
class ReportTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ReportTableModel(ReportTable table, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    ReportTable m_table;
};

} // namespace kavo::reports
