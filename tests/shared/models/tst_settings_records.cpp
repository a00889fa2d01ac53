/*
 * Checks how settings answers are read by comparing JSON snippets with the flat "path=value" lines
 * expected from the resulting records. The describe overloads turn a record into such lines, and
 * those for containers call those for their parts. readerOf joins an overload with the record's
 * fromJson, and readers() files the pair under a short name. Each row in read_data picks a reader
 * by that name and gives either the expected fields or a failure. The overloads must stand above
 * the code that calls them, parts before containers and all of them before readerOf.
 */
#include "record_fields.h"
#include "shared/models/settings_records.h"

#include <QMap>
#include <QTest>

using namespace recordtest;

namespace {

// Leaves out sales_users_count, which the full answer contains. A row further down shows that this
// count is still checked when read, though it is not listed here.
void describe(Fields& f, const SettingsSummaryEntity& s)
{
    f.add(QStringLiteral("users_count"), s.usersCount);
    f.add(QStringLiteral("admins_count"), s.adminsCount);
    f.add(QStringLiteral("permissions_count"), s.permissionsCount);
}

// The labels repeat the JSON keys, so a row's input and its expected lines can be compared by eye.
// They are plain text: renaming one here means renaming it in the rows too.
void describe(Fields& f, const PrintingSettingsEntity& p)
{
    f.add(QStringLiteral("company_name"), p.companyName);
    f.add(QStringLiteral("company_phone"), p.companyPhone);
    f.add(QStringLiteral("company_address"), p.companyAddress);
    f.add(QStringLiteral("print_show_company_name"), p.printShowCompanyName);
    f.add(QStringLiteral("print_show_company_phone"), p.printShowCompanyPhone);
    f.add(QStringLiteral("print_show_company_address"), p.printShowCompanyAddress);
    f.add(QStringLiteral("print_show_thanks"), p.printShowThanks);
    f.add(QStringLiteral("print_logo_url"), p.printLogoUrl);
    f.add(QStringLiteral("print_default_mode"), p.printDefaultMode);
    f.add(QStringLiteral("print_copies"), p.printCopies);
    f.add(QStringLiteral("print_page_margin_mm"), p.printPageMarginMm);
    f.add(QStringLiteral("print_thermal_width_mm"), p.printThermalWidthMm);
    f.add(QStringLiteral("print_autoprint"), p.printAutoprint);
    f.add(QStringLiteral("label_show_company_name"), p.labelShowCompanyName);
    f.add(QStringLiteral("label_show_product_name"), p.labelShowProductName);
    f.add(QStringLiteral("label_show_sku"), p.labelShowSku);
    f.add(QStringLiteral("label_show_price"), p.labelShowPrice);
    f.add(QStringLiteral("label_price_prefix"), p.labelPricePrefix);
    f.add(QStringLiteral("label_currency"), p.labelCurrency);
    f.add(QStringLiteral("label_default_w_mm"), p.labelDefaultWMm);
    f.add(QStringLiteral("label_default_h_mm"), p.labelDefaultHMm);
    f.add(QStringLiteral("label_default_barcode_h_mm"), p.labelDefaultBarcodeHMm);
    f.add(QStringLiteral("label_default_copies"), p.labelDefaultCopies);
}

// The table name sent with each target is not listed, so the rows can say nothing about it beyond
// whether the answer reads.
void describe(Fields& f, const MaintenanceTargetEntity& t)
{
    f.add(QStringLiteral("label"), t.label);
    f.add(QStringLiteral("count"), t.count);
}

// Leaves out restore_supported and export_supported; the row that gives them wrong kinds shows
// that they do not affect the read.
void describe(Fields& f, const MaintenanceOverviewEntity& m)
{
    f.add(QStringLiteral("backup_limit_mb"), m.backupLimitMb);
    f.add(QStringLiteral("reset_rows_count"), m.resetRowsCount);
    // A list yields a count line and then indexed lines, such as targets.count=2 and
    // targets[0].count=100. The lambda's parameter type selects the right describe overload.
    f.list(QStringLiteral("targets"), m.targets, [](Fields& g, const MaintenanceTargetEntity& t) { describe(g, t); });
}

void describe(Fields& f, const PermissionItemEntity& p)
{
    f.add(QStringLiteral("key"), p.key);
    f.add(QStringLiteral("label"), p.label);
}

// The group's key is not listed, whereas the keys of the permissions inside it are.
void describe(Fields& f, const PermissionGroupEntity& g)
{
    f.add(QStringLiteral("label"), g.label);
    f.list(QStringLiteral("permissions"), g.permissions, [](Fields& h, const PermissionItemEntity& p) { describe(h, p); });
}

// Each part is written under a prefix, so the print_copies line of the printing overload becomes
// printing.print_copies here. Rows for the whole answer use the long form and rows for a single
// part use the short one.
void describe(Fields& f, const SettingsOverviewEntity& s)
{
    f.nested(QStringLiteral("summary"), s.summary, [](Fields& g, const SettingsSummaryEntity& v) { describe(g, v); });
    f.nested(QStringLiteral("printing"), s.printing, [](Fields& g, const PrintingSettingsEntity& v) { describe(g, v); });
    f.nested(QStringLiteral("maintenance"), s.maintenance,
             [](Fields& g, const MaintenanceOverviewEntity& v) { describe(g, v); });
    // The prefix is groups although the JSON key is permission_groups, so expected lines must say
    // groups[0] and not the key from the answer.
    f.list(QStringLiteral("groups"), s.permissionGroups, [](Fields& g, const PermissionGroupEntity& v) { describe(g, v); });
    // Users are described in place, since no reader in this file's table is made for a single
    // user. Only the four fields below can be named in a row.
    f.list(QStringLiteral("users"), s.users, [](Fields& g, const ManagedUserEntity& u) {
        g.add(QStringLiteral("id"), u.id);
        g.add(QStringLiteral("username"), u.username);
        g.add(QStringLiteral("created_at"), u.createdAt);
        // The permissions go in as one field, not as an indexed list: the full row expects
        // users[0].permissions=sales.view.
        g.add(QStringLiteral("permissions"), u.permissions);
    });
}

// size_bytes is left out, yet the last backup row shows that a wrong kind there still fails the
// read.
void describe(Fields& f, const BackupExportEntity& b)
{
    f.add(QStringLiteral("filename"), b.filename);
    f.add(QStringLiteral("sql"), b.sql);
}

// Pairs parsing with description for one record type. A type without a describe overload above
// this point does not compile here.
template <class Rec>
Reader readerOf()
{
    return reader(&Rec::fromJson, [](Fields& f, const Rec& r) { describe(f, r); });
}

// The names are what rows give as their second argument, so both sides must change together. The
// table is built once and shared by the test functions. The summary and target entries have no row
// of their own in read_data; they are there for the tests that walk the table.
const ReaderTable& readers()
{
    static const ReaderTable table{
        {QStringLiteral("settings"), readerOf<SettingsOverviewEntity>()},
        {QStringLiteral("summary"), readerOf<SettingsSummaryEntity>()},
        {QStringLiteral("printing"), readerOf<PrintingSettingsEntity>()},
        {QStringLiteral("maintenance"), readerOf<MaintenanceOverviewEntity>()},
        {QStringLiteral("target"), readerOf<MaintenanceTargetEntity>()},
        {QStringLiteral("group"), readerOf<PermissionGroupEntity>()},
        {QStringLiteral("permission"), readerOf<PermissionItemEntity>()},
        {QStringLiteral("backup"), readerOf<BackupExportEntity>()},
    };
    return table;
}

} // namespace

// Two tests share the reader table: one compares readings with the expected fields, the other
// hands the readers input that is not an object.
class TestSettingsRecords : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void read_data()
    {
        // Must come first, as Qt Test needs the columns to exist before any row is added.
        addReadColumns();
        const auto row = readRow;
        // The shared expectation of all rows in which the reader has to refuse the input.
        const QStringList fail = readFailure();

        // Pins the defaults. With every section missing the answer still reads, flags are false
        // and texts empty, but some values are not zero: mode a4, 1 copy, margin 10, width 80,
        // label 40 by 30 with barcode height 20, and backup limit 5.
        row("settings empty", "settings", "{}",
            fields({"summary.users_count=0", "summary.admins_count=0", "summary.permissions_count=0",
                    "printing.company_name=", "printing.company_phone=", "printing.company_address=",
                    "printing.print_show_company_name=false", "printing.print_show_company_phone=false",
                    "printing.print_show_company_address=false", "printing.print_show_thanks=false",
                    "printing.print_logo_url=", "printing.print_default_mode=a4", "printing.print_copies=1",
                    "printing.print_page_margin_mm=10", "printing.print_thermal_width_mm=80",
                    "printing.print_autoprint=false", "printing.label_show_company_name=false",
                    "printing.label_show_product_name=false", "printing.label_show_sku=false",
                    "printing.label_show_price=false", "printing.label_price_prefix=", "printing.label_currency=",
                    "printing.label_default_w_mm=40", "printing.label_default_h_mm=30",
                    "printing.label_default_barcode_h_mm=20", "printing.label_default_copies=1",
                    "maintenance.backup_limit_mb=5", "maintenance.reset_rows_count=0", "maintenance.targets.count=0",
                    "groups.count=0", "users.count=0"}));
        // The values in printing and maintenance all differ from the defaults above, for example 2
        // copies against 1 and a label of 50 by 25 against 40 by 30, so a key that is not read
        // shows up. The second group has no permissions key and must give a count of 0.
        row("settings full", "settings",
            R"({"summary":{"users_count":4,"admins_count":1,"sales_users_count":2,"permissions_count":30},
                "printing":{"company_name":"كافو","company_phone":"02","company_address":"القاهرة",
                    "print_show_company_name":true,"print_show_company_phone":true,"print_show_company_address":true,
                    "print_show_thanks":true,"print_logo_url":"logo.png","print_default_mode":"thermal",
                    "print_copies":2,"print_page_margin_mm":5,"print_thermal_width_mm":58,"print_autoprint":true,
                    "label_show_company_name":true,"label_show_product_name":true,"label_show_sku":true,
                    "label_show_price":true,"label_price_prefix":"السعر","label_currency":"ج.م",
                    "label_default_w_mm":50,"label_default_h_mm":25,"label_default_barcode_h_mm":15,
                    "label_default_copies":3},
                "maintenance":{"backup_limit_mb":10,"reset_rows_count":120,"restore_supported":true,
                    "export_supported":false,"targets":[{"table":"sales","label":"المبيعات","count":100},
                                                        {"table":"expenses","label":"المصروفات","count":20}]},
                "permission_groups":[{"key":"sales","label":"المبيعات","permissions":[{"key":"sales.view",
                    "label":"عرض"},{"key":"sales.create","label":"إنشاء"}]},{"key":"cash","label":"الخزينة"}],
                "users":[{"id":1,"username":"admin","created_at":"2024-01-01","permissions":["sales.view"]}]})",
            fields({"summary.users_count=4", "summary.admins_count=1", "summary.permissions_count=30",
                    "printing.company_name=كافو", "printing.company_phone=02", "printing.company_address=القاهرة",
                    "printing.print_show_company_name=true", "printing.print_show_company_phone=true",
                    "printing.print_show_company_address=true", "printing.print_show_thanks=true",
                    "printing.print_logo_url=logo.png", "printing.print_default_mode=thermal",
                    "printing.print_copies=2", "printing.print_page_margin_mm=5", "printing.print_thermal_width_mm=58",
                    "printing.print_autoprint=true", "printing.label_show_company_name=true",
                    "printing.label_show_product_name=true", "printing.label_show_sku=true",
                    "printing.label_show_price=true", "printing.label_price_prefix=السعر",
                    "printing.label_currency=ج.م", "printing.label_default_w_mm=50", "printing.label_default_h_mm=25",
                    "printing.label_default_barcode_h_mm=15", "printing.label_default_copies=3",
                    "maintenance.backup_limit_mb=10", "maintenance.reset_rows_count=120",
                    "maintenance.targets.count=2", "maintenance.targets[0].label=المبيعات",
                    "maintenance.targets[0].count=100", "maintenance.targets[1].label=المصروفات",
                    "groups.count=2", "groups[0].label=المبيعات", "groups[0].permissions.count=2",
                    "groups[0].permissions[0].key=sales.view", "groups[0].permissions[1].label=إنشاء",
                    "groups[1].label=الخزينة", "groups[1].permissions.count=0", "users.count=1", "users[0].id=1",
                    "users[0].username=admin", "users[0].created_at=2024-01-01", "users[0].permissions=sales.view"}));
        // A whole number written with a fraction part is accepted as an integer. The row names
        // just the one field it is about.
        row("print copies 2.0 reads 2", "settings", R"({"printing":{"print_copies":2.0}})",
            fields({"printing.print_copies=2"}));
        // Numbers are not taken from text, and the error inside printing fails the entire settings
        // answer instead of falling back to the default of 1.
        row("print copies as text fails the answer", "settings", R"({"printing":{"print_copies":"2"}})", fail);
        // Flags are lenient where numbers are strict: 1 and the text "true" both read as false,
        // and neither causes a failure.
        row("print flag as 1 is false", "printing", R"({"print_autoprint":1,"label_show_sku":"true"})",
            fields({"print_autoprint=false", "label_show_sku=false"}));
        // The default mode stands in for a missing or null value but not for an empty text. This
        // row and the next mark that border.
        row("print empty mode stays empty", "printing", R"({"print_default_mode":""})", fields({"print_default_mode="}));
        row("print mode null is a4", "printing", R"({"print_default_mode":null})", fields({"print_default_mode=a4"}));
        row("label width as text fails", "printing", R"({"label_default_w_mm":"40"})", fail);
        // These two flags may be of a wrong kind without failing the read. The limit of 5 is
        // simply the default, expected here to show that the read went through.
        row("restore supported as text has no effect", "maintenance", R"({"restore_supported":"yes","export_supported":3})",
            fields({"backup_limit_mb=5"}));
        row("backup limit null is 5", "maintenance", R"({"backup_limit_mb":null})", fields({"backup_limit_mb=5"}));
        // Zero is a value of its own and must not be mistaken for a missing limit, which would
        // give 5.
        row("backup limit zero kept", "maintenance", R"({"backup_limit_mb":0})", fields({"backup_limit_mb=0"}));
        row("maintenance target count as text fails", "maintenance", R"({"targets":[{"count":"1"}]})", fail);
        // An empty object does not pass for an empty list, although a missing list does.
        row("maintenance targets as object fails", "maintenance", R"({"targets":{}})", fail);
        // A count that the record does not list is still checked, unlike the maintenance flags
        // above.
        row("settings summary unkept count as text fails", "settings", R"({"summary":{"sales_users_count":"2"}})", fail);
        row("settings maintenance as list fails", "settings", R"({"maintenance":[]})", fail);
        row("settings printing as text fails", "settings", R"({"printing":"x"})", fail);
        // The first user is fine and the second has its id as text. One bad element fails the
        // whole answer; it is not skipped and the good one is not kept.
        row("settings bad user fails", "settings", R"({"users":[{"id":1},{"id":"2"}]})", fail);
        row("settings user permissions as text fails", "settings", R"({"users":[{"permissions":"a"}]})", fail);
        // Null falls back to a default for a single value such as the print mode, but as a list
        // element it is an error.
        row("settings null group fails", "settings", R"({"permission_groups":[null]})", fail);
        row("settings bad permission item fails", "settings", R"({"permission_groups":[{"permissions":[1]}]})", fail);
        // A number as the group's key does not stop the read, and the label beside it still comes
        // through.
        row("group key of any kind", "group", R"({"key":5,"label":"x"})", fields({"label=x"}));
        // Here the number is turned into text, so 5 becomes "5", and the missing label reads as
        // empty.
        row("permission key from number", "permission", R"({"key":5})", fields({"key=5", "label="}));

        row("backup full", "backup", R"({"filename":"kavo.sql","sql":"INSERT 1;","size_bytes":9})",
            fields({"filename=kavo.sql", "sql=INSERT 1;"}));
        row("backup without filename", "backup", "{}", fields({"filename=backup.sql", "sql="}));
        row("backup null filename", "backup", R"({"filename":null})", fields({"filename=backup.sql"}));
        row("backup empty filename stays empty", "backup", R"({"filename":""})", fields({"filename="}));
        row("backup size as text fails", "backup", R"({"size_bytes":"9"})", fail);
    }

    void read() { checkReadRow(readers()); }

    // Rows come from the same table that the test below uses, so a reader added to readers() is
    // covered without another line here.
    void refusesNonObjects_data() { addReaderRows(readers()); }
    void refusesNonObjects() { checkRefusesNonObjectsRow(readers()); }
};

// Needs no display, since it starts a QCoreApplication. The moc include after it supplies the
// meta-object code for the class defined in this source file.
QTEST_GUILESS_MAIN(TestSettingsRecords)
#include "tst_settings_records.moc"
