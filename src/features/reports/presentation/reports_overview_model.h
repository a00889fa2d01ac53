#pragma once

#include "shared/models/oversight_records.h"
#include "shared/widgets/card_models.h"

#include <QList>
#include <QRgb>
#include <QString>

// What the reports overview shows of one period's answer, without widgets. Every figure is read
// from a fixed key; a key the answer lacks counts as 0.
namespace kavo::reports {

struct OverviewFigures {
    double sales = 0.0;     // sales.total_amount
    double collected = 0.0; // sales.total_paid
    double purchases = 0.0; // purchases.total_amount
    double expenses = 0.0;  // expenses.total_amount
    double collectionRatio = 0.0; // clients.collection_rate / 100, held in 0..1
    double net = 0.0;       // sales − purchases − expenses
};
OverviewFigures overviewFigures(const ReportsOverviewEntity& overview);

// The insight's value: the ratio in whole percent (halves away from zero) and the Arabic "٪".
QString collectionValueText(double ratio);
QRgb collectionColor(double ratio);
QString collectionCaption(const OverviewFigures& figures);

// The period summary: estimated net, purchases, expenses.
QList<Badge> periodBadges(const OverviewFigures& figures);

struct MetricTileData {
    QString label;
    QString value;
    QRgb color;
};
struct MetricGrid {
    QString title;
    QString subtitle;
    QList<MetricTileData> tiles;
};
// The five grids of four tiles, in the screen's order.
QList<MetricGrid> metricGrids(const ReportsOverviewEntity& overview);

struct RankSectionData {
    QString title;
    QString subtitle;
    QRgb color;
    QList<ReportRankItem> items;
};
QList<RankSectionData> rankSections(const ReportsOverviewEntity& overview);
// A row's badges: the primary value as money; the secondary only with a label, as a count when the
// label is "الكمية" and as money otherwise.
QList<Badge> rankBadges(const ReportRankItem& item, QRgb sectionColor);

enum class ReportLinkIcon { pointOfSale, cart, receipt, inventory, groups, shipping, trendingUp, lineChart };
struct ReportLink {
    QString label;
    QString route;
    ReportLinkIcon icon;
    QRgb color;
};
const QList<ReportLink>& reportLinks();

// Cards to a row: links 4 from 980, 2 from 640; grid tiles 4 from 900, 2 from 600; else 1.
int linkCardsPerRow(int width);
int gridTilesPerRow(int width);

} // namespace kavo::reports
