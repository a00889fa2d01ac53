/*
 * Checks how the catalogue records are read from JSON by turning each record into name=value lines
 * and comparing them with the lines a test row expects. A row names a reader, gives JSON text and
 * lists lines, or states that the input must be refused. The reader comes from one shared table;
 * it calls the record's fromJson and then the describe overload for that type. Records inside
 * records go through the same overloads, so their lines gain a prefix such as product.id. The
 * table also feeds the test that refuses input other than objects, and a last test builds records
 * straight from values.
 */
#include "record_fields.h"
#include "shared/models/catalogue_records.h"

#include <QMap>
#include <QTest>

using namespace recordtest;

namespace {

// These names are the left side of the expected lines, so renaming one breaks the rows that list
// it. The dots in category.id and warehouse.id are part of the name: the record holds those JSON
// objects flattened, as plain id and name fields.
void describe(Fields& f, const ProductEntity& p)
{
    f.add(QStringLiteral("id"), p.id);
    f.add(QStringLiteral("name"), p.name);
    f.add(QStringLiteral("sku"), p.sku);
    f.add(QStringLiteral("unit_price"), p.unitPrice);
    f.add(QStringLiteral("quantity"), p.quantity);
    f.add(QStringLiteral("low_stock_threshold"), p.lowStockThreshold);
    f.add(QStringLiteral("category.id"), p.categoryId);
    f.add(QStringLiteral("category.name"), p.categoryName);
    f.add(QStringLiteral("warehouse.id"), p.warehouseId);
    f.add(QStringLiteral("warehouse.name"), p.warehouseName);
}

// Some lines are shorter than their JSON keys: default_w_mm 50 becomes w=50 here, and label.w=50
// when the settings sit inside a preview.
void describe(Fields& f, const ProductLabelSettingsEntity& s)
{
    f.add(QStringLiteral("show_price"), s.showPrice);
    f.add(QStringLiteral("price_prefix"), s.pricePrefix);
    f.add(QStringLiteral("currency"), s.currency);
    f.add(QStringLiteral("w"), s.defaultWMm);
    f.add(QStringLiteral("h"), s.defaultHMm);
    f.add(QStringLiteral("barcode_h"), s.defaultBarcodeHMm);
    f.add(QStringLiteral("copies"), s.defaultCopies);
}

// The scanned barcode_code gives no line. The rows pass it once as text and once as the number 5,
// and both are read.
void describe(Fields& f, const BarcodeLookupEntity& b)
{
    f.nested(QStringLiteral("product"), b.product, [](Fields& g, const ProductEntity& p) { describe(g, p); });
}

// The preview's product has no line, yet it still matters: the rows expect a refusal when it is
// text or when its id is text.
void describe(Fields& f, const ProductCodePreviewEntity& c)
{
    f.add(QStringLiteral("value"), c.value);
    f.nested(QStringLiteral("label"), c.labelSettings, [](Fields& g, const ProductLabelSettingsEntity& s) { describe(g, s); });
    f.add(QStringLiteral("print_url"), c.printUrl);
}

// product_id and the warehouse id are not listed because the record is compared without them, but
// rows below still expect a refusal when either is text.
void describe(Fields& f, const ProductSerialEntity& s)
{
    f.add(QStringLiteral("id"), s.id);
    f.add(QStringLiteral("code"), s.code);
    f.add(QStringLiteral("warehouse.name"), s.warehouseName);
    f.add(QStringLiteral("status"), s.status);
    f.add(QStringLiteral("sold_at"), s.soldAt);
    f.add(QStringLiteral("sale_id"), s.saleId);
    f.add(QStringLiteral("sale_date"), s.saleDate);
    f.add(QStringLiteral("created_at"), s.createdAt);
}

void describe(Fields& f, const ProductSerialSummaryEntity& s)
{
    f.add(QStringLiteral("total"), s.total);
    f.add(QStringLiteral("in_stock"), s.inStock);
    f.add(QStringLiteral("sold"), s.sold);
}

// A list adds a count line and an index to each item's lines, so two serials give items.count=2,
// items[0].code and items[1].code. The pagination gives no line and shows up just in the refusal
// rows.
void describe(Fields& f, const ProductSerialsResult& r)
{
    f.nested(QStringLiteral("product"), r.product, [](Fields& g, const ProductEntity& p) { describe(g, p); });
    f.nested(QStringLiteral("summary"), r.summary, [](Fields& g, const ProductSerialSummaryEntity& s) { describe(g, s); });
    f.list(QStringLiteral("items"), r.items, [](Fields& g, const ProductSerialEntity& s) { describe(g, s); });
}

// Joins a record's fromJson with its describe overload. It has to stand after the overloads: they
// live in an unnamed namespace, which lookup by argument type does not search, so the call inside
// finds what is declared above this point.
template <class Rec>
Reader readerOf()
{
    return reader(&Rec::fromJson, [](Fields& f, const Rec& r) { describe(f, r); });
}

// The keys are the names used in the second argument of the rows. The table is built on the first
// call and then shared by both data-driven tests.
const ReaderTable& readers()
{
    static const ReaderTable table{
        {QStringLiteral("product"), readerOf<ProductEntity>()},
        {QStringLiteral("lookup"), readerOf<BarcodeLookupEntity>()},
        {QStringLiteral("preview"), readerOf<ProductCodePreviewEntity>()},
        {QStringLiteral("label"), readerOf<ProductLabelSettingsEntity>()},
        {QStringLiteral("serial"), readerOf<ProductSerialEntity>()},
        {QStringLiteral("summary"), readerOf<ProductSerialSummaryEntity>()},
        {QStringLiteral("serials"), readerOf<ProductSerialsResult>()},
    };
    return table;
}

} // namespace

// Qt Test pairs a slot with the _data slot of the same name and runs it once for each row, so the
// two names must change together.
class TestCatalogueRecords : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void read_data()
    {
        // The columns must exist before the first row, as Qt Test does not accept rows in a table
        // without columns.
        addReadColumns();
        const auto row = readRow;
        // A refusal is held in the same list type as the expected lines, so good and bad input
        // share one column.
        const QStringList fail = readFailure();

        row("product full", "product",
            R"({"id":3,"name":"قلم","sku":"P-1","unit_price":12.5,"quantity":4,"low_stock_threshold":2,
                "category":{"id":9,"name":"أدوات"},"warehouse":{"id":1,"name":"الرئيسي"}})",
            fields({"id=3", "name=قلم", "sku=P-1", "unit_price=12.5", "quantity=4", "low_stock_threshold=2",
                    "category.id=9", "category.name=أدوات", "warehouse.id=1", "warehouse.name=الرئيسي"}));
        // An empty object is a valid product. Plain numbers become 0 and texts empty, while the
        // threshold and the two nested ids become none, which keeps "not given" apart from 0.
        row("product empty", "product", "{}",
            fields({"id=0", "name=", "sku=", "unit_price=0", "quantity=0", "low_stock_threshold=none",
                    "category.id=none", "category.name=", "warehouse.id=none", "warehouse.name="}));
        // A row may list just the lines it is about; the other lines of the product are not
        // mentioned here.
        row("product null nested objects", "product", R"({"category":null,"warehouse":null})",
            fields({"category.id=none", "warehouse.id=none"}));
        row("product nested without id", "product", R"({"category":{"name":"x"}})",
            fields({"category.id=none", "category.name=x"}));
        // With the next row this keeps 0 and null apart: 0 is a real threshold, null means there
        // is none.
        row("threshold zero is kept", "product", R"({"low_stock_threshold":0})", fields({"low_stock_threshold=0"}));
        row("threshold null is empty", "product", R"({"low_stock_threshold":null})", fields({"low_stock_threshold=none"}));
        row("sku number keeps digits", "product", R"({"sku":12345})", fields({"sku=12345"}));
        // The fraction is dropped, not rounded: 7.9 gives 7, where rounding would give 8.
        row("id fraction cut", "product", R"({"id":7.9})", fields({"id=7"}));
        // Null stands for an absent object, but text or a list in its place refuses the whole
        // product. The rows after it do the same for single values: "9" and "12" are not turned
        // into numbers.
        row("category as text fails", "product", R"({"category":"x"})", fail);
        row("warehouse as list fails", "product", R"({"warehouse":[]})", fail);
        row("category id as text fails", "product", R"({"category":{"id":"9"}})", fail);
        row("price as text fails", "product", R"({"unit_price":"12"})", fail);
        row("quantity as bool fails", "product", R"({"quantity":true})", fail);
        row("threshold as text fails", "product", R"({"low_stock_threshold":"2"})", fail);
        // The number is 2 to the power 63, one above the largest signed 64-bit value,
        // 9223372036854775807.
        row("id past int64 fails", "product", R"({"id":9223372036854775808})", fail);

        row("lookup found", "lookup", R"({"barcode_code":"P-1","product":{"id":3,"name":"قلم"}})",
            fields({"product.id=3", "product.name=قلم"}));
        row("lookup without product", "lookup", R"({"barcode_code":5})", fields({"product.id=0", "product.name="}));
        row("lookup product as list fails", "lookup", R"({"product":[]})", fail);
        row("lookup bad product fails", "lookup", R"({"product":{"quantity":"1"}})", fail);

        row("preview full", "preview",
            R"({"product":{"id":3},"value":"P-1","print_url":"print/p1",
                "label_settings":{"show_price":true,"price_prefix":"السعر","currency":"ج.م","default_w_mm":50,
                                  "default_h_mm":25,"default_barcode_h_mm":15,"default_copies":3}})",
            fields({"value=P-1", "print_url=print/p1", "label.show_price=true", "label.price_prefix=السعر",
                    "label.currency=ج.م", "label.w=50", "label.h=25", "label.barcode_h=15", "label.copies=3"}));
        // Without label settings the preview still gets usable ones: 40 by 30 with a barcode
        // height of 20, and 1 copy rather than 0.
        row("preview without label settings", "preview", R"({"value":"x"})",
            fields({"label.show_price=false", "label.price_prefix=", "label.currency=", "label.w=40", "label.h=30",
                    "label.barcode_h=20", "label.copies=1"}));
        row("preview product id as text fails", "preview", R"({"product":{"id":"3"},"value":"x"})", fail);
        row("preview product as text fails", "preview", R"({"product":"x"})", fail);
        row("preview label settings as list fails", "preview", R"({"label_settings":[]})", fail);
        // A flag is on just for a JSON true. The number 1 reads as false without refusing the
        // record, unlike a wrong kind in a number field.
        row("label show_price 1 is false", "label", R"({"show_price":1})", fields({"show_price=false"}));
        row("label unkept flags of any kind", "label",
            R"({"show_company_name":"yes","show_product_name":3,"show_sku":{},"company_name":[1]})",
            fields({"show_price=false", "w=40"}));
        row("label copies fraction", "label", R"({"default_copies":2.0})", fields({"copies=2"}));
        row("label copies text fails", "label", R"({"default_copies":"2"})", fail);

        row("serial full", "serial",
            R"({"id":5,"product_id":3,"code":"SN-1","warehouse":{"id":1,"name":"الرئيسي"},"status":"sold",
                "sold_at":"2024-01-02 10:00","sale_id":77,"sale_date":"2024-01-02","created_at":"2023-12-01"})",
            fields({"id=5", "code=SN-1", "warehouse.name=الرئيسي", "status=sold", "sold_at=2024-01-02 10:00",
                    "sale_id=77", "sale_date=2024-01-02", "created_at=2023-12-01"}));
        // An absent status, or a null one in the next row, becomes in_stock. An empty text is a
        // given value and stays empty.
        row("serial defaults", "serial", "{}",
            fields({"id=0", "code=", "warehouse.name=", "status=in_stock", "sale_id=none", "sold_at="}));
        row("serial status null is in_stock", "serial", R"({"status":null})", fields({"status=in_stock"}));
        row("serial empty status stays empty", "serial", R"({"status":""})", fields({"status="}));
        row("serial product id as text fails", "serial", R"({"product_id":"3"})", fail);
        row("serial warehouse id as text fails", "serial", R"({"warehouse":{"id":"1"}})", fail);
        row("serial sale id as text fails", "serial", R"({"sale_id":"77"})", fail);

        row("serials full", "serials",
            R"({"pagination":{"page":1,"last_page":2,"total":40},"product":{"id":3,"name":"قلم"},
                "summary":{"total":40,"in_stock":30,"sold":10},"items":[{"id":1,"code":"a"},{"id":2,"code":"b"}]})",
            fields({"product.id=3", "summary.total=40", "summary.in_stock=30", "summary.sold=10", "items.count=2",
                    "items[0].code=a", "items[1].code=b"}));
        row("serials without summary or product", "serials", R"({"items":[]})",
            fields({"summary.total=0", "summary.in_stock=0", "summary.sold=0", "product.id=0", "items.count=0"}));
        row("serials page total as text fails", "serials", R"({"pagination":{"total":"40"}})", fail);
        row("serials pagination as list fails", "serials", R"({"pagination":[]})", fail);
        // One bad element refuses the whole answer; the good item with id 1 is not returned alone.
        row("serials null item fails", "serials", R"({"items":[{"id":1},null]})", fail);
        row("serials bad item fails", "serials", R"({"items":[{"id":1},{"id":"2"}]})", fail);
        row("serials items as object fails", "serials", R"({"items":{}})", fail);
        row("serials summary count as text fails", "serials", R"({"summary":{"sold":"1"}})", fail);
    }

    void read() { checkReadRow(readers()); }

    // The rows are made from the table, so a reader added there is covered here as well.
    void refusesNonObjects_data() { addReaderRows(readers()); }
    void refusesNonObjects() { checkRefusesNonObjectsRow(readers()); }

    // The braces fill by position: product, items, summary, and inside the summary total, in
    // stock, sold. Reordering those fields in the records would change what these values mean.
    void builtFromValues()
    {
        ProductEntity p;
        p.id = 4;
        const BarcodeLookupEntity lookup{p};
        QCOMPARE(lookup.product.id, 4);
        const ProductSerialsResult result{p, {ProductSerialEntity{}}, ProductSerialSummaryEntity{1, 1, 0}};
        QCOMPARE(result.items.size(), 1);
        // The status was not set, so in_stock is the record's own starting value and does not
        // depend on reading JSON.
        QCOMPARE(result.items.first().status, QStringLiteral("in_stock"));
        QCOMPARE(result.summary.inStock, 1);
    }
};

// Runs the tests without a GUI application. The .moc include after it is needed because a class
// with Q_OBJECT is defined in this source file.
QTEST_GUILESS_MAIN(TestCatalogueRecords)
#include "tst_catalogue_records.moc"
