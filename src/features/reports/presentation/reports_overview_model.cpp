/*
 * Computes what the reports overview shows from a ReportsOverviewEntity: the main figures, badges,
 * metric grids, rankings and links to the detailed reports. overviewFigures() comes first, since
 * the collection caption and the period badges work from its result, and its ratio is what
 * collectionValueText() and collectionColor() expect. The grids read the entity directly through a
 * static table of tile specifications. Numbers leave here as formatted texts paired with colours,
 * and nothing is kept between calls except the fixed tables.
 */
#include "features/reports/presentation/reports_overview_model.h"

#include "shared/theme/app_theme.h"
#include "shared/theme/accent_colors.h"
#include "shared/widgets/formatters.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;
namespace colors = kavo::theme::colors;

namespace kavo::reports {
namespace {

// A missing value counts as zero, so a partial answer still yields every figure and tile.
double valueOf(const ReportSection& section, QStringView key)
{
    return reportSectionValue(section, key).value_or(0.0);
}

enum class Shown { money, count, rate };

struct TileSpec {
    QString label;
    // A pointer to member: it says which section to read without tying the static table to one
    // entity. It is joined with the entity at hand in metricGrids().
    const ReportSection ReportsOverviewEntity::*section;
    const char16_t* key;
    Shown shown;
    QRgb color;
};

QString shownText(double value, Shown shown)
{
    switch (shown) {
    case Shown::money: return formatCurrency(value);
    case Shown::count: return formatCompactNumber(value);
    case Shown::rate: break;
    }
    // The rate as it came, one decimal, no grouping, the Latin percent sign.
    return QString::number(value, 'f', 1) + u"%"_s;
}

} // namespace

OverviewFigures overviewFigures(const ReportsOverviewEntity& overview)
{
    OverviewFigures f;
    f.sales = valueOf(overview.sales, u"total_amount");
    f.collected = valueOf(overview.sales, u"total_paid");
    f.purchases = valueOf(overview.purchases, u"total_amount");
    f.expenses = valueOf(overview.expenses, u"total_amount");
    // The rate arrives as a percentage, so 87.5 becomes 0.875.
    const double rate = valueOf(overview.clients, u"collection_rate") / 100.0;
    // The finite test has to come before the clamp, because NaN passes through std::clamp
    // unchanged. A rate of 120 ends as 1, a negative one as 0, and an infinite one as 0 as well.
    f.collectionRatio = std::isfinite(rate) ? std::clamp(rate, 0.0, 1.0) : 0.0;
    // Built on the billed sales and not on the collected amount: sales of 1000, purchases of 600
    // and expenses of 150 give 250 whatever has been paid.
    f.net = f.sales - f.purchases - f.expenses;
    return f;
}

QString collectionValueText(double ratio)
{
    // Expects the ratio from 0 to 1 and rounds to a whole percent, so 0.756 is shown as 76.
    return formatCompactNumber(std::round(ratio * 100.0)) + u"٪"_s;
}

QRgb collectionColor(double ratio)
{
    // Compares the unrounded ratio, with 0.75 itself included. A ratio of 0.746 therefore reads 75
    // in the text but still gets the amber colour.
    return ratio >= 0.75 ? colors::settled : colors::amber;
}

QString collectionCaption(const OverviewFigures& figures)
{
    return u"تم تحصيل "_s + formatCurrency(figures.collected) + u" من مبيعات بقيمة "_s + formatCurrency(figures.sales);
}

QList<Badge> periodBadges(const OverviewFigures& figures)
{
    // A net of exactly zero takes the settled colour; only a loss turns the badge to danger.
    return {
        {u"صافي تقديري "_s + formatCurrency(figures.net), figures.net >= 0 ? colors::settled : colors::danger},
        {u"المشتريات "_s + formatCurrency(figures.purchases), colors::gold},
        {u"المصروفات "_s + formatCurrency(figures.expenses), colors::slate},
    };
}

QList<MetricGrid> metricGrids(const ReportsOverviewEntity& o)
{
    using E = ReportsOverviewEntity;
    struct GridSpec {
        QString title;
        QString subtitle;
        QList<TileSpec> tiles;
    };
    // Holds only texts, keys and colours, so it can be built once and shared by all calls; the
    // amounts are read anew below. A key must match the section it is paired with, since a
    // misspelt one would show zero and not fail.
    static const QList<GridSpec> specs{
        {u"المبيعات"_s, u"أداء البيع والتحصيل خلال الفترة المحددة."_s,
         {{u"إجمالي المبيعات"_s, &E::sales, u"total_amount", Shown::money, colors::gold},
          {u"المحصل"_s, &E::sales, u"total_paid", Shown::money, colors::settled},
          {u"المتبقي"_s, &E::sales, u"outstanding", Shown::money, colors::danger},
          {u"عدد الفواتير"_s, &E::sales, u"sales_count", Shown::count, colors::slate}}},
        {u"المشتريات"_s, u"متابعة الشراء وسداد الموردين بشكل مجمّع."_s,
         {{u"إجمالي المشتريات"_s, &E::purchases, u"total_amount", Shown::money, colors::plum},
          {u"المدفوع"_s, &E::purchases, u"total_paid", Shown::money, colors::slate},
          {u"المتبقي"_s, &E::purchases, u"outstanding", Shown::money, colors::danger},
          {u"عدد الفواتير"_s, &E::purchases, u"orders_count", Shown::count, colors::lavender}}},
        {u"المصروفات"_s, u"توزيع الإنفاق حسب درجة الأولوية."_s,
         {{u"إجمالي المصروفات"_s, &E::expenses, u"total_amount", Shown::money, colors::rust},
          {u"مهم جدًا"_s, &E::expenses, u"critical_total", Shown::money, colors::danger},
          {u"متوسط"_s, &E::expenses, u"important_total", Shown::money, colors::gold},
          {u"غير مهم"_s, &E::expenses, u"optional_total", Shown::money, colors::slate}}},
        {u"العملاء والموردون"_s, u"صورة سريعة للذمم ومتوسطات التعامل التجاري."_s,
         {{u"العملاء النشطون"_s, &E::clients, u"active_clients", Shown::count, colors::brand},
          {u"معدل التحصيل"_s, &E::clients, u"collection_rate", Shown::rate, colors::gold},
          {u"عدد الموردين"_s, &E::suppliers, u"suppliers_count", Shown::count, colors::plum},
          {u"متوسط طلب شراء"_s, &E::suppliers, u"average_order", Shown::money, colors::slate}}},
        {u"المنتجات"_s, u"حركة الكميات وقيمة المبيعات على مستوى الأصناف."_s,
         {{u"مشتريات الكمية"_s, &E::products, u"purchased_quantity", Shown::count, colors::plum},
          {u"مبيعات الكمية"_s, &E::products, u"sold_quantity", Shown::count, colors::settled},
          {u"قيمة البيع"_s, &E::products, u"sales_value", Shown::money, colors::gold},
          {u"صافي الحركة"_s, &E::products, u"net_movement", Shown::count, colors::slate}}},
    };
    QList<MetricGrid> grids;
    for (const GridSpec& spec : specs) {
        MetricGrid grid{spec.title, spec.subtitle, {}};
        for (const TileSpec& tile : spec.tiles)
            grid.tiles.push_back(
                {tile.label, shownText(valueOf(o.*(tile.section), QStringView(tile.key)), tile.shown), tile.color});
        grids.push_back(std::move(grid));
    }
    return grids;
}

QList<RankSectionData> rankSections(const ReportsOverviewEntity& o)
{
    // The rankings go in as they came, without sorting or cutting, and an empty one still gets its
    // section.
    return {
        {u"أفضل العملاء"_s, u"العملاء الأعلى أداءً خلال الفترة الحالية."_s, colors::brand, o.topClients},
        {u"أفضل الموردين"_s, u"الموردون الأكثر تعاملًا أو الأعلى قيمة."_s, colors::plum, o.topSuppliers},
        {u"أفضل المنتجات"_s, u"المنتجات الأعلى مبيعًا أو الأعلى أثرًا على الحركة."_s, colors::gold, o.topProducts},
    };
}

QList<Badge> rankBadges(const ReportRankItem& item, QRgb sectionColor)
{
    QList<Badge> out{{item.primaryLabel + u": "_s + formatCurrency(item.primaryValue), sectionColor}};
    // An empty label means there is no second figure, so its value is not shown even when it is
    // set.
    if (!item.secondaryLabel.isEmpty()) {
        // The label's text is the only sign of the unit: this exact word marks a quantity, and any
        // other label is formatted as money. A change of the wording at its source would turn
        // quantities into currency.
        const QString value = item.secondaryLabel == u"الكمية"_s ? formatCompactNumber(item.secondaryValue)
                                                                 : formatCurrency(item.secondaryValue);
        out.push_back({item.secondaryLabel + u": "_s + value, colors::slate});
    }
    return out;
}

const QList<ReportLink>& reportLinks()
{
    using I = ReportLinkIcon;
    // The last part of each path is a key of reportTable() in report_filters.cpp, and the labels,
    // colours and order match it too. The two lists are written separately and have to be changed
    // together.
    static const QList<ReportLink> links{
        {u"المبيعات"_s, u"/reports/sales"_s, I::pointOfSale, colors::gold},
        {u"المشتريات"_s, u"/reports/purchases"_s, I::cart, colors::plum},
        {u"المصروفات"_s, u"/reports/expenses"_s, I::receipt, colors::danger},
        {u"المنتجات"_s, u"/reports/products"_s, I::inventory, colors::brand},
        {u"العملاء"_s, u"/reports/clients"_s, I::groups, colors::slate},
        {u"الموردون"_s, u"/reports/suppliers"_s, I::shipping, colors::slate},
        {u"الأرباح"_s, u"/reports/profit"_s, I::trendingUp, colors::settled},
        {u"ربحية الفواتير"_s, u"/reports/invoice-profit"_s, I::lineChart, colors::deepTeal},
    };
    return links;
}

int linkCardsPerRow(int width)
{
    // The same breakpoints as metricCardsPerRow(), so links and metric cards change their column
    // count at the same widths.
    return width >= 980 ? 4 : width >= 640 ? 2 : 1;
}

int gridTilesPerRow(int width)
{
    // These steps come earlier than those of linkCardsPerRow(): at a width of 920 the tiles stand
    // four to a row while the links still stand two.
    return width >= 900 ? 4 : width >= 600 ? 2 : 1;
}

} // namespace kavo::reports
