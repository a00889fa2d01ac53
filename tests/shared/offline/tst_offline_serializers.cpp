/*
 * Turns product, client, cash account and dashboard records into JSON and back, and checks that
 * nothing a reader needs is lost on the way. A test fills a record, writes it as JSON, compares
 * the member names in order and the text form of some numbers, then sends the JSON through text
 * with roundTrip and compares the fields of the record read back. The functions ending in _data
 * supply the rows that the test of the same name fetches with QFETCH. The tests share no state, so
 * they can run alone or in any order.
 */
#include "shared/models/catalogue_records.h"
#include "shared/models/finance_records.h"
#include "shared/models/oversight_records.h"
#include "shared/models/party_records.h"
#include "shared/offline/offline_serializers.h"

#include <QTest>

namespace {

// Collects the names in the order the object holds them, so comparing the result with a fixed list
// checks order as well as presence. The lists expected below are not alphabetical, so this depends
// on Json keeping the order of insertion.
std::vector<std::string> keysOf(const Json& j)
{
    std::vector<std::string> keys;
    for (auto it = j.begin(); it != j.end(); ++it)
        keys.push_back(it.key());
    return keys;
}

// Through text, as the store keeps it.
Json roundTrip(const Json& j) { return Json::parse(j.dump()); }

} // namespace

class TestOfflineSerializers : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void productReadsBack_data()
    {
        QTest::addColumn<bool>("withOptionals");
        QTest::newRow("every field set") << true;
        QTest::newRow("no category, warehouse id or threshold") << false;
    }

    void productReadsBack()
    {
        QFETCH(bool, withOptionals);
        ProductEntity p;
        p.id = 42;
        p.name = QStringLiteral("قلم أزرق");
        p.sku = QStringLiteral("PEN-1");
        p.unitPrice = 12.5;
        p.quantity = 3;
        // In the second row these four stay as the record sets them by default, and the checks
        // below expect nulls and an empty category name for them.
        if (withOptionals) {
            p.lowStockThreshold = 2;
            p.categoryId = 7;
            p.categoryName = QStringLiteral("أدوات");
            p.warehouseId = 9;
        }
        p.warehouseName = QStringLiteral("الرئيسي");

        const Json j = productEntityToJson(p);
        QVERIFY((keysOf(j) == std::vector<std::string>{"id", "name", "sku", "unit_price", "quantity", "low_stock_threshold",
                                                        "category", "warehouse"}));
        QVERIFY((keysOf(j["category"]) == std::vector<std::string>{"id", "name"}));
        QVERIFY(j["id"].is_number_integer());
        // A quantity of 3 must come out as the real number 3.0, not the integer 3, while the id
        // above stays an integer. Comparing the text is what shows the difference.
        QCOMPARE(j["quantity"].dump(), std::string("3.0"));
        // The category and warehouse objects are written even when their ids are missing, with
        // null inside. A reader can thus look up category.id without first asking whether category
        // exists.
        if (!withOptionals) {
            QVERIFY(j["low_stock_threshold"].is_null());
            QVERIFY(j["category"]["id"].is_null());
            QCOMPARE(j["category"]["name"].get<std::string>(), std::string());
            QVERIFY(j["warehouse"]["id"].is_null());
        } else {
            QCOMPARE(j["low_stock_threshold"].dump(), std::string("2.0"));
        }

        const ProductEntity back = ProductEntity::fromJson(roundTrip(j));
        QCOMPARE(back.id, p.id);
        QCOMPARE(back.name, p.name);
        QCOMPARE(back.sku, p.sku);
        QCOMPARE(back.unitPrice, p.unitPrice);
        QCOMPARE(back.quantity, p.quantity);
        QCOMPARE(back.lowStockThreshold, p.lowStockThreshold);
        QCOMPARE(back.categoryId, p.categoryId);
        QCOMPARE(back.categoryName, p.categoryName);
        QCOMPARE(back.warehouseId, p.warehouseId);
        QCOMPARE(back.warehouseName, p.warehouseName);
    }

    void clientReadsBackWithoutSales()
    {
        ClientEntity c;
        c.id = 5;
        c.name = QStringLiteral("سارة");
        c.phone = QStringLiteral("0100");
        c.email = QStringLiteral("s@x.com");
        c.address = QStringLiteral("القاهرة");
        c.notes = QStringLiteral("ملاحظة");
        c.totalSales = 100;
        c.totalPaidSales = 60.25;
        c.outstanding = 39.75;
        // One sale is added so that the two checks below mean something: the JSON must have no
        // member for it, and the client read back must have an empty list.
        c.sales.push_back(SaleEntity{});

        const Json j = clientEntityToJson(c);
        QVERIFY((keysOf(j) == std::vector<std::string>{"id", "name", "phone", "email", "address", "notes", "total_sales",
                                                        "total_paid_sales", "outstanding"}));
        QCOMPARE(j["total_sales"].dump(), std::string("100.0"));
        const ClientEntity back = ClientEntity::fromJson(roundTrip(j));
        QCOMPARE(back.id, c.id);
        QCOMPARE(back.name, c.name);
        QCOMPARE(back.phone, c.phone);
        QCOMPARE(back.email, c.email);
        QCOMPARE(back.address, c.address);
        QCOMPARE(back.notes, c.notes);
        QCOMPARE(back.totalSales, c.totalSales);
        QCOMPARE(back.totalPaidSales, c.totalPaidSales);
        QCOMPARE(back.outstanding, c.outstanding);
        QVERIFY(back.sales.isEmpty());
    }

    void cashAccountReadsBack_data()
    {
        QTest::addColumn<bool>("withManager");
        QTest::newRow("with a manager") << true;
        QTest::newRow("without a manager") << false;
    }

    void cashAccountReadsBack()
    {
        QFETCH(bool, withManager);
        CashAccountEntity a;
        a.id = 3;
        a.name = QStringLiteral("الخزنة");
        if (withManager)
            a.managerId = 11;
        // The name is set in both rows, so the second row also shows that it survives beside a
        // null manager_id.
        a.managerName = QStringLiteral("علي");
        a.openingBalance = 1000;
        a.balance = -20.5;
        // The amounts fit together: 1000 - 1020.5 = -20.5. They are also negative, so the sign has
        // to survive.
        a.transactionsTotal = -1020.5;
        // Two different time notations are used on purpose of comparison: both must come back as
        // the same text, without being brought to one form.
        a.createdAt = QStringLiteral("2024-01-01 10:00:00");
        a.updatedAt = QStringLiteral("2024-02-01T10:00:00.000000Z");

        const Json j = cashAccountEntityToJson(a);
        QVERIFY((keysOf(j) == std::vector<std::string>{"id", "name", "manager_id", "manager_name", "opening_balance",
                                                        "balance", "transactions_total", "created_at", "updated_at"}));
        QCOMPARE(j["manager_id"].is_null(), !withManager);
        QCOMPARE(j["opening_balance"].dump(), std::string("1000.0"));
        const CashAccountEntity back = CashAccountEntity::fromJson(roundTrip(j));
        QCOMPARE(back.id, a.id);
        QCOMPARE(back.name, a.name);
        QCOMPARE(back.managerId, a.managerId);
        QCOMPARE(back.managerName, a.managerName);
        QCOMPARE(back.openingBalance, a.openingBalance);
        QCOMPARE(back.balance, a.balance);
        QCOMPARE(back.transactionsTotal, a.transactionsTotal);
        QCOMPARE(back.createdAt, a.createdAt);
        QCOMPARE(back.updatedAt, a.updatedAt);
    }

    void dashboardKeepsCardsExactly()
    {
        DashboardData d;
        d.role = QStringLiteral("admin");
        d.companyName = QStringLiteral("زنترل");
        // The nested keys run z before a, and 2 stands beside 2.0. Comparing with == would not do
        // for the numbers, because the JSON library treats 2 and 2.0 as equal, so the checks
        // compare dumped text.
        d.cards = Json::parse(R"({"sales_today":2,"total":2.0,"items":[1,"a",null],"nested":{"z":1,"a":2}})");
        const Json j = dashboardDataToJson(d);
        QVERIFY((keysOf(j) == std::vector<std::string>{"role", "cards", "company_name"}));
        QCOMPARE(j["cards"].dump(), d.cards.dump()); // key order and 2 against 2.0 kept
        const DashboardData back = DashboardData::fromJson(roundTrip(j));
        QCOMPARE(back.role, d.role);
        QCOMPARE(back.companyName, d.companyName);
        QCOMPARE(back.cards.dump(), d.cards.dump());
    }
};

// Runs the tests under a QCoreApplication, so no display is needed. The moc output is included
// below because the Q_OBJECT class is declared in a source file.
QTEST_GUILESS_MAIN(TestOfflineSerializers)
#include "tst_offline_serializers.moc"
