/*
 * Checks the purchase form's rules on plain values, without widgets: which warehouses and products
 * are offered, how a new or an edited form is filled, how a typed supplier name finds the stored
 * one, what a scan does to the lines and the warehouse, and which JSON is sent. The helpers build
 * small entities, and every slot makes its own data, so the slots do not depend on each other's
 * order.
 */
#include "features/purchases/presentation/purchase_form_logic.h"

#include <QTest>

using namespace kavo;
using namespace kavo::invoice;
using namespace kavo::purchaseform;
using namespace Qt::StringLiterals;

namespace {

ProductEntity product(std::int64_t id, std::optional<std::int64_t> warehouse, const QString& warehouseName = {},
                      double price = 10)
{
    ProductEntity p;
    p.id = id;
    p.name = u"منتج "_s + QString::number(id);
    p.unitPrice = price;
    p.warehouseId = warehouse;
    p.warehouseName = warehouseName;
    return p;
}

SupplierEntity supplier(const QString& name)
{
    SupplierEntity s;
    s.name = name;
    return s;
}

QList<std::int64_t> ids(const QList<ProductEntity>& products)
{
    QList<std::int64_t> out;
    for (const auto& p : products)
        out << p.id;
    return out;
}

} // namespace

class TestPurchaseFormLogic : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void warehouses()
    {
        // Products 2 and 4 share warehouse 3 under two names. The expected options hold the id
        // once, with the name met first, and products without a warehouse add no option.
        const QList<ProductEntity> products{product(1, std::nullopt), product(2, 3, u"الرئيسي"_s),
                                            product(3, 8, u"الفرع"_s), product(4, 3, u"اسم آخر"_s),
                                            product(5, std::nullopt)};
        const std::vector<WarehouseOption> expected{{3, u"الرئيسي"_s}, {8, u"الفرع"_s}};
        QCOMPARE(warehouseOptions(products), expected);
        QCOMPARE(ids(productsForWarehouse(products, 3)), (QList<std::int64_t>{2, 4}));
        QCOMPARE(ids(productsForWarehouse(products, 8)), QList<std::int64_t>{3});
        // No warehouse chosen: the products without one.
        QCOMPARE(ids(productsForWarehouse(products, std::nullopt)), (QList<std::int64_t>{1, 5}));
        QVERIFY(warehouseOptions({product(1, std::nullopt)}).empty());
    }

    void fill()
    {
        PurchaseFormValues current;
        current.orderDate = u"2026-03-05"_s;
        // Warehouse 8 comes before 3 here, so the 8 expected below shows that the first option
        // follows the products' order, not the smaller id or the name.
        const QList<ProductEntity> twoWarehouses{product(1, std::nullopt), product(2, 8, u"ب"_s), product(3, 3, u"أ"_s)};

        // A null purchase means a new form: the order date comes from the current values, and
        // there is one line to start with.
        const PurchaseFormFill fresh = fillFromPurchase(nullptr, twoWarehouses, current);
        QCOMPARE(fresh.values.warehouseId, std::optional<std::int64_t>(8)); // the first option
        QCOMPARE(fresh.values.orderDate, u"2026-03-05"_s);
        QCOMPARE(fresh.values.amountPaid, u"0.0"_s);
        QVERIFY(fresh.values.dueDate.isEmpty());
        QCOMPARE(fresh.lines.size(), size_t(1));
        // With no product in a warehouse there is no option to preselect, so the id stays unset.
        QVERIFY(!fillFromPurchase(nullptr, {product(1, std::nullopt)}, current).values.warehouseId);

        PurchaseEntity purchase;
        purchase.supplierName = u"المورد"_s;
        purchase.warehouseId = 3;
        purchase.cashAccountId = 6;
        purchase.orderDate = u"2025-12-01"_s;
        purchase.dueDate = u"2026-01-01"_s;
        purchase.amountPaid = 30;
        InvoiceItemEntity item;
        item.productId = 3;
        item.quantity = 4;
        item.unitPrice = 7.5;
        purchase.items = {item};
        // With a purchase given, its own warehouse 3 wins over the first option 8. Numbers become
        // texts with at least one decimal: 30 gives "30.0" and 7.5 stays "7.5".
        const PurchaseFormFill edited = fillFromPurchase(&purchase, twoWarehouses, current);
        QCOMPARE(edited.values.warehouseId, std::optional<std::int64_t>(3));
        QCOMPARE(edited.values.cashAccountId, std::optional<std::int64_t>(6));
        QCOMPARE(edited.values.dueDate, u"2026-01-01"_s);
        QCOMPARE(edited.values.amountPaid, u"30.0"_s);
        QCOMPARE(edited.lines[0].quantity(), u"4.0"_s);
        QCOMPARE(edited.lines[0].price(), u"7.5"_s);

        // An edited purchase without a warehouse starts with the first option.
        purchase.warehouseId.reset();
        QCOMPARE(fillFromPurchase(&purchase, twoWarehouses, current).values.warehouseId, std::optional<std::int64_t>(8));
    }

    void supplierName_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored"); // empty: the text stays
        // The list below also holds "acme" exactly as typed, but "ACME" stands earlier and matches
        // without regard to case, so the earlier entry wins.
        QTest::newRow("other case") << u"acme"_s << u"ACME"_s;
        QTest::newRow("space typed after the name") << u"ACME "_s << u"ACME"_s;
        QTest::newRow("already the stored name") << u"ACME"_s << QString();
        // Blanks are ignored when comparing, yet the stored text comes back as it is, with its
        // leading blank.
        QTest::newRow("stored with blanks") << u"نور"_s << u" نور"_s;
        // The start of a name is not a match; the whole name has to agree.
        QTest::newRow("unknown") << u"acm"_s << QString();
        QTest::newRow("empty") << u" "_s << QString();
    }
    void supplierName()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        const QList<SupplierEntity> suppliers{supplier(u"ACME"_s), supplier(u" نور"_s), supplier(u"acme"_s)};
        // An absent result becomes an empty text here, which is how the rows say that nothing is
        // replaced.
        QCOMPARE(storedSupplierName(suppliers, typed).value_or(QString()), stored);
    }

    void scanChoosesTheWarehouseWhenNoneIs()
    {
        QList<ProductEntity> products{product(1, 3, u"أ"_s)};
        std::vector<InvoiceLine> lines(1);
        std::optional<std::int64_t> warehouse;
        // The single line is still blank, so the scanned product 9 goes into it, and its warehouse
        // 4 fills the unset choice. The product also joins the list, which grows from 1 to 2.
        QCOMPARE(mergeScannedProduct(products, lines, warehouse, product(9, 4, u"ب"_s, 30)), 0);
        QCOMPARE(warehouse, std::optional<std::int64_t>(4));
        QCOMPARE(lines[0].productId, std::optional<std::int64_t>(9));
        QCOMPARE(lines[0].price(), u"30.0"_s);
        QCOMPARE(products.size(), 2);

        // A chosen warehouse stays; the line with the product gets one more.
        warehouse = 3;
        // Price and quantity are set by hand so that the second scan's effect can be told apart:
        // the quantity goes from 2 to 3, while the price stays 30 although the scanned product now
        // costs 12.
        lines[0].setPrice(u"30"_s);
        lines[0].setQuantity(u"2"_s);
        mergeScannedProduct(products, lines, warehouse, product(9, 4, u"ب"_s, 12));
        QCOMPARE(warehouse, std::optional<std::int64_t>(3));
        QCOMPARE(lines[0].quantity(), u"3"_s);
        QCOMPARE(lines[0].price(), u"30"_s);
        // Product 9 is already in the list, so scanning it again adds no second entry.
        QCOMPARE(products.size(), 2);
    }

    // Keys in order, warehouse 0 when none, the empty due date, the price as unit_cost.
    void payload()
    {
        PurchaseFormValues v;
        v.supplierName = u" مورد "_s;
        v.orderDate = u"2026-02-01"_s;
        // A comma is not taken as a decimal point: this text is sent as 0.0.
        v.amountPaid = u"1,5"_s;
        // The second line has no product and is left out of the items. The first gives the line
        // total 3 * 2.5 = 7.5.
        std::vector<InvoiceLine> lines{InvoiceLine(2, u"3"_s, u"2.5"_s), InvoiceLine()};
        // Comparing the dumped text also fixes the key order and the number form, such as 3.0
        // rather than 3, which a comparison of values could miss.
        QCOMPARE(QString::fromStdString(buildPurchasePayload(v, lines).dump()),
                 uR"({"supplier_name":"مورد","warehouse_id":0,"order_date":"2026-02-01","due_date":"",)"
                 uR"("amount_paid":0.0,"cash_account_id":0,"notes":"","items":[{"product_id":2,"quantity":3.0,)"
                 uR"("unit_cost":2.5,"line_total":7.5}]})"_s);
        v.warehouseId = 3;
        v.cashAccountId = 1;
        const Json p = buildPurchasePayload(v, lines);
        // Ids have to stay whole numbers in the JSON; an id turned into a double would be dumped
        // as 3.0.
        QVERIFY(p["warehouse_id"].is_number_integer());
        QCOMPARE(QString::fromStdString(p["warehouse_id"].dump()), u"3"_s);
        QCOMPARE(QString::fromStdString(p["cash_account_id"].dump()), u"1"_s);
    }
};

QTEST_GUILESS_MAIN(TestPurchaseFormLogic)
#include "tst_purchase_form_logic.moc"
