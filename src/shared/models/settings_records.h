/*
 * Declares the records behind the settings answer and the backup export. SettingsOverviewEntity
 * owns all its parts by value: the summary, printing and maintenance sections, the permission
 * groups and the users. Member initialisers match the fallbacks of the fromJson readers, so a
 * record made in code starts out the same as one read from an empty object.
 */
#pragma once

#include "shared/models/app_user.h"
#include "shared/models/json_read.h"

#include <QList>
#include <QString>

#include <cstdint>

struct SettingsSummaryEntity {
    std::int64_t usersCount = 0;
    std::int64_t adminsCount = 0;
    std::int64_t permissionsCount = 0;

    static SettingsSummaryEntity fromJson(const Json& json);
};

// The company's printing and label settings: all the keys that the settings screen sends back.
struct PrintingSettingsEntity {
    QString companyName;
    QString companyPhone;
    QString companyAddress;
    bool printShowCompanyName = false;
    bool printShowCompanyPhone = false;
    bool printShowCompanyAddress = false;
    bool printShowThanks = false;
    QString printLogoUrl;
    // Kept as free text, not as an enum, so a mode unknown to this code survives being read and
    // sent back.
    QString printDefaultMode = QStringLiteral("a4");
    std::int64_t printCopies = 1;
    // Lengths here and in the label fields are whole millimetres; a fractional length cannot be
    // represented.
    std::int64_t printPageMarginMm = 10;
    std::int64_t printThermalWidthMm = 80;
    bool printAutoprint = false;
    bool labelShowCompanyName = false;
    bool labelShowProductName = false;
    bool labelShowSku = false;
    bool labelShowPrice = false;
    QString labelPricePrefix;
    QString labelCurrency;
    // The default label is 40 by 30 mm, with 20 mm for the barcode's height.
    std::int64_t labelDefaultWMm = 40;
    std::int64_t labelDefaultHMm = 30;
    std::int64_t labelDefaultBarcodeHMm = 20;
    std::int64_t labelDefaultCopies = 1;

    static PrintingSettingsEntity fromJson(const Json& json);
};

// A kind of data that a reset removes, with its number of rows.
struct MaintenanceTargetEntity {
    QString label;
    std::int64_t count = 0;

    static MaintenanceTargetEntity fromJson(const Json& json);
};

struct MaintenanceOverviewEntity {
    std::int64_t backupLimitMb = 5;
    // A separate figure from the server, which may differ from the sum of the targets' counts.
    std::int64_t resetRowsCount = 0;
    QList<MaintenanceTargetEntity> targets;

    static MaintenanceOverviewEntity fromJson(const Json& json);
};

struct PermissionItemEntity {
    // The key that a user's permissions list holds.
    QString key;
    QString label;

    static PermissionItemEntity fromJson(const Json& json);
};

// Groups only arrange permissions under a caption; a group has no key of its own.
struct PermissionGroupEntity {
    QString label;
    QList<PermissionItemEntity> permissions;

    static PermissionGroupEntity fromJson(const Json& json);
};

// The settings answer.
struct SettingsOverviewEntity {
    SettingsSummaryEntity summary;
    PrintingSettingsEntity printing;
    MaintenanceOverviewEntity maintenance;
    QList<PermissionGroupEntity> permissionGroups;
    QList<ManagedUserEntity> users;

    static SettingsOverviewEntity fromJson(const Json& json);
};

// The answer of a backup export.
struct BackupExportEntity {
    QString filename = QStringLiteral("backup.sql");
    // The whole dump is held in memory as text; it is empty when the answer carries none.
    QString sql;

    static BackupExportEntity fromJson(const Json& json);
};
