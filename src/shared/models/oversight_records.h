#pragma once

#include "shared/models/app_user.h"
#include "shared/models/json_read.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <optional>

// The dashboard answer. `cards` is the metric object kept whole, its keys in the server's order;
// the dashboard screen interprets the values.
struct DashboardData {
    QString role;
    Json cards = Json::object();
    QString companyName;

    static DashboardData fromJson(const Json& json);
};

// A report section: text keys with decimal values, in the server's order. Which keys appear is the
// server's choice.
using ReportSection = QList<QPair<QString, double>>;

// The value of `key` in a section, or nullopt when the section does not carry it.
std::optional<double> reportSectionValue(const ReportSection& section, QStringView key);

// The period that the server applied to a report.
struct ReportFilters {
    QString dateFrom;
    QString dateTo;

    static ReportFilters fromJson(const Json& json);
};

// One row of a ranking; the labels are the server's captions of the two values.
struct ReportRankItem {
    QString name;
    double primaryValue = 0.0;
    QString primaryLabel;
    double secondaryValue = 0.0;
    QString secondaryLabel;

    static ReportRankItem fromJson(const Json& json);
};

struct ReportsOverviewEntity {
    ReportFilters filters;
    ReportSection sales;
    ReportSection purchases;
    ReportSection expenses;
    ReportSection clients;
    ReportSection suppliers;
    ReportSection products;
    QList<ReportRankItem> topClients;
    QList<ReportRankItem> topSuppliers;
    QList<ReportRankItem> topProducts;

    static ReportsOverviewEntity fromJson(const Json& json);
};

// The report filter options and the detailed reports are not records: the caller gets the data
// object itself, its keys in the server's order. Fails unless `data` is an object.
Json readReportMap(const Json& data);

struct SimpleOptionEntity {
    QString key;
    QString label;

    static SimpleOptionEntity fromJson(const Json& json);
};

struct LogsSummaryEntity {
    std::int64_t totalLogs = 0;
    std::int64_t createCount = 0;
    std::int64_t updateCount = 0;
    std::int64_t deleteCount = 0;

    static LogsSummaryEntity fromJson(const Json& json);
};

// The choices that the activity log's filters offer.
struct LogsFiltersEntity {
    QList<ManagedUserEntity> users;
    QList<SimpleOptionEntity> actions;
    QList<SimpleOptionEntity> entities;

    static LogsFiltersEntity fromJson(const Json& json);
};

// One activity-log entry.
struct AuditLogEntity {
    // "نظام" (system) when the entry has no user or the user no name; an empty name stays empty.
    QString userName = QStringLiteral("نظام");
    QString action;
    QString actionLabel;
    QString entityLabel;
    std::optional<std::int64_t> entityId;
    // Always an object, its keys in the server's order (see the normalisation in the reader).
    Json details = Json::object();
    QString createdAt;

    static AuditLogEntity fromJson(const Json& json);
};

// The activity-log list: rows, totals and filter options; no page fields.
struct LogsListResult {
    QList<AuditLogEntity> items;
    LogsSummaryEntity summary;
    LogsFiltersEntity filters;

    // Reads the whole activity-log answer ({pagination, summary, filters, items}).
    static LogsListResult fromJson(const Json& data);
};

// One chat message; the author is flattened.
struct ChatMessageEntity {
    std::int64_t userId = 0;
    QString userName;
    QString userUsername;
    QString userRole;
    QString message;
    QString createdAt;

    static ChatMessageEntity fromJson(const Json& json);
};

// The chat answer; after sending, the chat screen builds a new one with the sent message appended.
struct ChatOverviewEntity {
    AppUser currentUser;
    std::int64_t totalMessages = 0;
    QString lastMessageAt;
    QList<ChatMessageEntity> items;

    static ChatOverviewEntity fromJson(const Json& json);
};
