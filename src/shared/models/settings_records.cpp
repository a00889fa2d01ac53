/*
 * Reads the settings answer and the backup export into records. SettingsOverviewEntity::fromJson
 * hands each section to that section's own reader, and an absent section is passed on as an empty
 * object, so it comes out with default values instead of failing. Several printing, label and
 * maintenance keys have fallbacks other than zero or empty text, and these repeat the member
 * initialisers in the header.
 */
#include "shared/models/settings_records.h"

using namespace kavo::json;

SettingsSummaryEntity SettingsSummaryEntity::fromJson(const Json& json)
{
    requireObject(json, "summary");
    SettingsSummaryEntity s;
    // The counts are the server's own and are not derived from the user list that the overview
    // reads.
    s.usersCount = readInt(json, "users_count");
    s.adminsCount = readInt(json, "admins_count");
    (void)readInt(json, "sales_users_count");
    s.permissionsCount = readInt(json, "permissions_count");
    return s;
}

PrintingSettingsEntity PrintingSettingsEntity::fromJson(const Json& json)
{
    requireObject(json, "printing");
    PrintingSettingsEntity p;
    p.companyName = readText(json, "company_name");
    p.companyPhone = readText(json, "company_phone");
    p.companyAddress = readText(json, "company_address");
    p.printShowCompanyName = readBool(json, "print_show_company_name");
    p.printShowCompanyPhone = readBool(json, "print_show_company_phone");
    p.printShowCompanyAddress = readBool(json, "print_show_company_address");
    p.printShowThanks = readBool(json, "print_show_thanks");
    p.printLogoUrl = readText(json, "print_logo_url");
    // The fallback applies to an absent or null key only; a mode that was sent is kept as it is,
    // without a check against known modes.
    p.printDefaultMode = readText(json, "print_default_mode", QStringLiteral("a4"));
    // No range is applied to this or the other numbers: a sent 0 is stored as 0, and only an
    // absent or null key gives 1.
    p.printCopies = readInt(json, "print_copies", 1);
    p.printPageMarginMm = readInt(json, "print_page_margin_mm", 10);
    p.printThermalWidthMm = readInt(json, "print_thermal_width_mm", 80);
    p.printAutoprint = readBool(json, "print_autoprint");
    p.labelShowCompanyName = readBool(json, "label_show_company_name");
    p.labelShowProductName = readBool(json, "label_show_product_name");
    p.labelShowSku = readBool(json, "label_show_sku");
    p.labelShowPrice = readBool(json, "label_show_price");
    p.labelPricePrefix = readText(json, "label_price_prefix");
    p.labelCurrency = readText(json, "label_currency");
    // Keep these fallbacks equal to the header's initialisers; otherwise a default-constructed
    // record and one read from an empty object would differ.
    p.labelDefaultWMm = readInt(json, "label_default_w_mm", 40);
    p.labelDefaultHMm = readInt(json, "label_default_h_mm", 30);
    p.labelDefaultBarcodeHMm = readInt(json, "label_default_barcode_h_mm", 20);
    p.labelDefaultCopies = readInt(json, "label_default_copies", 1);
    return p;
}

MaintenanceTargetEntity MaintenanceTargetEntity::fromJson(const Json& json)
{
    requireObject(json, "target");
    MaintenanceTargetEntity t;
    t.label = readText(json, "label");
    t.count = readInt(json, "count");
    return t;
}

MaintenanceOverviewEntity MaintenanceOverviewEntity::fromJson(const Json& json)
{
    requireObject(json, "maintenance");
    MaintenanceOverviewEntity m;
    m.backupLimitMb = readInt(json, "backup_limit_mb", 5);
    // Stored as sent, not summed from the counts of the targets.
    m.resetRowsCount = readInt(json, "reset_rows_count");
    m.targets = readList(json, "targets", &MaintenanceTargetEntity::fromJson);
    return m;
}

PermissionItemEntity PermissionItemEntity::fromJson(const Json& json)
{
    requireObject(json, "permission");
    PermissionItemEntity p;
    p.key = readText(json, "key");
    p.label = readText(json, "label");
    return p;
}

PermissionGroupEntity PermissionGroupEntity::fromJson(const Json& json)
{
    requireObject(json, "permission_group");
    PermissionGroupEntity g;
    g.label = readText(json, "label");
    // Groups nest two levels deep: a permission that is not an object throws here and, through the
    // group list, fails the whole settings read.
    g.permissions = readList(json, "permissions", &PermissionItemEntity::fromJson);
    return g;
}

SettingsOverviewEntity SettingsOverviewEntity::fromJson(const Json& json)
{
    requireObject(json, "settings");
    SettingsOverviewEntity s;
    s.summary = SettingsSummaryEntity::fromJson(readObject(json, "summary"));
    // With no printing section this gives one copy, a margin of 10 and a thermal width of 80, the
    // same as a default-constructed record.
    s.printing = PrintingSettingsEntity::fromJson(readObject(json, "printing"));
    s.maintenance = MaintenanceOverviewEntity::fromJson(readObject(json, "maintenance"));
    s.permissionGroups = readList(json, "permission_groups", &PermissionGroupEntity::fromJson);
    s.users = readList(json, "users", &ManagedUserEntity::fromJson);
    return s;
}

BackupExportEntity BackupExportEntity::fromJson(const Json& json)
{
    requireObject(json, "backup");
    BackupExportEntity b;
    // The default name is used only when the key is absent or null.
    b.filename = readText(json, "filename", QStringLiteral("backup.sql"));
    // An absent key gives empty text and no error, so a successful read does not prove that there
    // is a dump. The size that follows is type-checked but not compared with this text.
    b.sql = readText(json, "sql");
    (void)readInt(json, "size_bytes");
    return b;
}
