/*
 * Builds the report and activity-log pages over canned JSON answers. The sample repositories pass
 * the overview and the log list through the entities' own fromJson, so those literals must keep
 * the shape that the parsers expect, while the detailed report and the filter choices are returned
 * as plain Json. reportPreview puts both repositories into the container before it creates a page,
 * and for a detailed report it takes the report key from the preview name. That key travels
 * through the page to fetchDetailedReport, where it can change the title.
 */
#include "report_previews.h"

#include "features/logs/logs_repository.h"
#include "features/logs/presentation/logs_page.h"
#include "features/reports/presentation/report_details_page.h"
#include "features/reports/presentation/reports_page.h"
#include "features/reports/reports_repository.h"

using namespace Qt::StringLiterals;

namespace {

class SampleReports : public ReportsRepository {
public:
    using ReportsRepository::ReportsRepository;
    // The date arguments are ignored. The figures are consistent with each other: 184500 -
    // 142300.5 = 42199.5 outstanding, 12000 + 7350 + 2000 = 21350 in expenses, 96400 / 31 orders =
    // 3109.7 on average, and 840 - 1210 = -370 net movement. Changing one means recalculating
    // those that depend on it.
    QCoro::Task<ReportsOverviewEntity> fetchOverview(QString, QString) override
    {
        co_return ReportsOverviewEntity::fromJson(Json::parse(R"({
          "filters": {"date_from": "2026-12-01", "date_to": "2026-12-31"},
          "sales": {"total_amount": 184500, "total_paid": 142300.5, "outstanding": 42199.5, "sales_count": 126},
          "purchases": {"total_amount": 96400, "total_paid": 80000, "outstanding": 16400, "orders_count": 31},
          "expenses": {"total_amount": 21350, "critical_total": 12000, "important_total": 7350, "optional_total": 2000},
          "clients": {"active_clients": 58, "collection_rate": 77.1},
          "suppliers": {"suppliers_count": 12, "average_order": 3109.7},
          "products": {"purchased_quantity": 840, "sold_quantity": 1210, "sales_value": 184500, "net_movement": -370},
          "top_clients": [{"name": "شركة الأفق للتجارة", "primary_value": 42300.5, "primary_label": "المبيعات",
                           "secondary_value": 40000, "secondary_label": "المحصل"},
                          {"name": "محمد علي", "primary_value": 18450, "primary_label": "المبيعات",
                           "secondary_value": 12000, "secondary_label": "المحصل"}],
          "top_suppliers": [{"name": "مؤسسة النيل للتوريدات", "primary_value": 36000, "primary_label": "المشتريات"}],
          "top_products": [{"name": "قلم حبر أزرق", "primary_value": 9200, "primary_label": "قيمة البيع",
                            "secondary_value": 460, "secondary_label": "الكمية"}]})"));
    }
    // Suppliers and products are present but empty, so the filters are also shown with lists that
    // offer no choice.
    QCoro::Task<Json> fetchMeta() override
    {
        co_return Json::parse(R"({"users": [{"id": 1, "label": "سارة محمود"}], "clients": [{"id": 2, "label": "محمد علي"}],
          "warehouses": [{"id": 1, "label": "المخزن الرئيسي"}], "accounts": [{"id": 1, "label": "الخزنة"}],
          "suppliers": [], "products": [],
          "priorities": [{"key": "critical", "label": "مهم جدًا"}, {"key": "important", "label": "متوسط الأهمية"}]})");
    }
    // The query is ignored and the key affects the title alone, so all reports share the same
    // cards, columns and rows.
    QCoro::Task<Json> fetchDetailedReport(QString key, QueryParams) override
    {
        Json rows = Json::array();
        // Each row is derived from i. Row 0 is number 1042 on 2026-12-10 with a total of 1250.5
        // and 1000 paid; row 7 is number 1035 on 2026-12-17 with 10004 and 8000. The date text
        // ends in "1" plus one digit, so i % 10 keeps it a valid day, and more than ten rows would
        // repeat dates.
        for (int i = 0; i < 8; ++i)
            rows.push_back(Json{{"number", 1042 - i}, {"date", "2026-12-1" + std::to_string(i % 10)},
                                {"client", i % 2 ? "محمد علي" : "شركة الأفق للتجارة"}, {"total", 1250.5 * (i + 1)},
                                {"paid", 1000 * (i + 1)}, {"status", i % 3 ? "مدفوعة" : "مدفوعة جزئيًا"}});
        // Card values come both as formatted strings and as a plain number (126), and some cards
        // have no trend, so the page meets each of these forms. The average is 184500 / 126 =
        // 1464.29.
        Json report = Json::parse(R"({"title": "تقرير الفترة", "subtitle": "الفواتير والتحصيل خلال ديسمبر.",
          "note": "الأرقام بعد خصم المرتجعات.",
          "cards": [{"title": "الإجمالي", "value": "184,500.00", "trend": "+12%"}, {"title": "المحصل", "value": "142,300.50"},
                    {"title": "عدد الفواتير", "value": 126}, {"title": "متوسط الفاتورة", "value": "1,464.29", "trend": "-3%"}],
          "sections": [{"title": "الفواتير", "columns": [{"key": "number", "label": "رقم الفاتورة"}, {"key": "date", "label": "التاريخ"},
                        {"key": "client", "label": "العميل"}, {"key": "total", "label": "الإجمالي"}, {"key": "paid", "label": "المدفوع"},
                        {"key": "status", "label": "الحالة"}]},
                       {"title": "المرتجعات", "columns": [{"key": "number", "label": "رقم"}], "rows": [],
                        "empty_message": "لا توجد مرتجعات في هذه الفترة."}]})");
        // The first section is written without rows, and they are added here under the keys its
        // columns name. The second keeps its empty list, which goes with its empty_message.
        report["sections"][0]["rows"] = rows;
        if (key == u"expenses"_s)
            report["title"] = "تقرير المصروفات";
        co_return report;
    }
};

class SampleLogs : public LogsRepository {
public:
    using LogsRepository::LogsRepository;
    // The query is ignored. The items grow less complete on purpose of variety: the delete entry
    // has no details, and the login entry has no entity_id, user or details either.
    QCoro::Task<LogsListResult> fetchLogs(LogsQuery) override
    {
        co_return LogsListResult::fromJson(Json::parse(R"({
          "summary": {"total_logs": 240, "create_count": 120, "update_count": 86, "delete_count": 14},
          "filters": {"users": [{"id": 1, "full_name": "سارة محمود"}],
                      "actions": [{"key": "create", "label": "إنشاء"}, {"key": "update", "label": "تحديث"}],
                      "entities": [{"key": "sale", "label": "فاتورة بيع"}]},
          "items": [
            {"action": "create", "action_label": "إنشاء", "entity_label": "فاتورة بيع", "entity_id": 1042,
             "created_at": "2026-12-15 10:24", "user": {"name": "سارة محمود"}, "details": {"الإجمالي": "1250.50", "العميل": "محمد علي"}},
            {"action": "update", "action_label": "تحديث", "entity_label": "عميل", "entity_id": 7,
             "created_at": "2026-12-15 09:58", "user": {"name": "أحمد حسن"}, "details": {"الهاتف": "01001234567"}},
            {"action": "delete", "action_label": "حذف", "entity_label": "مصروف", "entity_id": 33,
             "created_at": "2026-12-14 17:40", "user": {"name": "سارة محمود"}},
            {"action": "login", "action_label": "تسجيل دخول", "entity_label": "مستخدم", "created_at": "2026-12-14 08:02"}]})"));
    }
};

} // namespace

QStringList reportPreviewNames()
{
    return {u"reports"_s, u"report-sales"_s, u"report-expenses"_s, u"logs"_s};
}

// The returned page gets no parent here and belongs to the caller.
QWidget* reportPreview(const QString& name, ProviderContainer& container, const PageContext& context)
{
    container.overrideWith(reportsRepositoryProvider, [](ProviderContainer& c) -> std::unique_ptr<ReportsRepository> {
        return std::make_unique<SampleReports>(c.read(apiClientProvider));
    });
    container.overrideWith(logsRepositoryProvider, [](ProviderContainer& c) -> std::unique_ptr<LogsRepository> {
        return std::make_unique<SampleLogs>(c.read(apiClientProvider));
    });
    if (name == u"reports"_s)
        return new ReportsPage(context);
    if (name == u"logs"_s)
        return new LogsPage(context);
    // Drops the seven characters of "report-", so "report-expenses" becomes the key "expenses"
    // that fetchDetailedReport compares with. "reports" has to be handled earlier, since cutting
    // seven characters from it would leave an empty key.
    return new ReportDetailsPage(context, name.mid(QStringLiteral("report-").size()));
}
