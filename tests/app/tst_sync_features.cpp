// The queue kinds and reference fetches the application hands to the synchronisation layer: one
// record per kind, whose stored text reads back as its kind and whose post reaches its route.

#include "app/sync_features.h"
#include "shared/di/provider_container.h"
#include "shared/offline/offline_models.h"
#include "shared/sync/queue_kind_table.h"
#include "shared/sync/reference_fetches.h"
#include "support/fake_http_server.h"
#include "support/task_runner.h"
#include "support/test_services.h"

#include <QTest>

using namespace Qt::StringLiterals;

// Needed for the "kind" column, and the next one for "payload": test data is stored by meta type.
Q_DECLARE_METATYPE(QueueKind)
Q_DECLARE_METATYPE(Json)

class TestSyncFeatures : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void everyKindHasOneRecord()
    {
        ProviderContainer container;
        kavo::registerSyncFeatures(container);
        // Registering again replaces, so a container given the records twice holds them once.
        kavo::registerSyncFeatures(container);
        QList<QueueKind> kinds;
        for (const auto& record : container.read(queueKindTableProvider).records())
            kinds << record.kind;
        // The comparison covers order and number as well as content. If the second registration
        // appended, the list would hold ten kinds in place of five.
        QCOMPARE(kinds, (QList<QueueKind>{QueueKind::sale, QueueKind::purchase, QueueKind::expense,
                                          QueueKind::cashTransaction, QueueKind::cashTransfer}));
        // The unknown kind has no record and the lookup gives null, so callers have to test the
        // pointer before using it.
        QCOMPARE(container.read(queueKindTableProvider).find(QueueKind::unknown), nullptr);
        // Also taken after two registrations: appended fetches would make this 8.
        QCOMPARE(container.read(referenceFetchesProvider).fetches().size(), 4);
    }

    // One row for each registered kind. "section" is the client's own route and "serverRoute" the
    // path the post goes to; the two need not be equal. A kind added to the registration needs a
    // row here to have its record tested.
    void descriptor_data()
    {
        // The values in a row have to follow this order and have exactly these types, which is why
        // the rows below spell out QRgb and QByteArray.
        QTest::addColumn<QueueKind>("kind");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QRgb>("colour");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QByteArray>("serverRoute");
        QTest::addColumn<Json>("payload");

        QTest::newRow("sale") << QueueKind::sale << u"sale"_s << u"بيع"_s << u"/sales"_s << QRgb(0xFFD58B28)
                              << u"تم حفظ فاتورة البيع محليًا وسيتم رفعها عند عودة الاتصال."_s << QByteArray("/sales")
                              << Json{{"client_name", "أ"}, {"items", Json::array()}, {"client_generated_id", "c1"}};
        QTest::newRow("purchase") << QueueKind::purchase << u"purchase"_s << u"شراء"_s << u"/purchases"_s
                                  << QRgb(0xFF8C6BB1) << u"تم حفظ فاتورة الشراء محليًا وسيتم رفعها عند عودة الاتصال."_s
                                  << QByteArray("/purchases")
                                  << Json{{"supplier_name", "ب"}, {"items", Json::array()}, {"client_generated_id", "c2"}};
        QTest::newRow("expense") << QueueKind::expense << u"expense"_s << u"مصروف"_s << u"/expenses"_s
                                 << QRgb(0xFFC07A52) << u"تم حفظ المصروف محليًا وسيتم رفعه عند عودة الاتصال."_s
                                 << QByteArray("/expenses")
                                 << Json{{"title", "ج"}, {"amount", 5.5}, {"client_generated_id", "c3"}};
        // Both cash kinds share the section /cash and one colour, and differ in stored text,
        // label, message and server route.
        QTest::newRow("cash transaction")
            << QueueKind::cashTransaction << u"cash_transaction"_s << u"حركة نقدية"_s << u"/cash"_s << QRgb(0xFF2F7D8C)
            << u"تم حفظ الحركة النقدية محليًا وسيتم رفعها عند عودة الاتصال."_s << QByteArray("/cash-transactions")
            << Json{{"account_id", 1}, {"type", "withdraw"}, {"amount", 2.0}, {"client_generated_id", "c4"}};
        QTest::newRow("cash transfer")
            << QueueKind::cashTransfer << u"cash_transfer"_s << u"تحويل نقدي"_s << u"/cash"_s << QRgb(0xFF2F7D8C)
            << u"تم حفظ التحويل محليًا وسيتم رفعه عند عودة الاتصال."_s << QByteArray("/cash-transfers")
            << Json{{"from_account_id", 1}, {"to_account_id", 2}, {"amount", 3}, {"client_generated_id", "c5"}};
    }

    void descriptor()
    {
        QFETCH(QueueKind, kind);
        QFETCH(QString, stored);
        QFETCH(QByteArray, serverRoute);
        QFETCH(Json, payload);

        // Declared before the container, so the server is destroyed after it and outlives the
        // services that send requests to it.
        FakeHttpServer server;
        ProviderContainer container;
        wireTestServices(container, server.apiBase());
        const kavo::QueueKindDescriptor* record = container.read(queueKindTableProvider).find(kind);
        // Ends the test here when no record is found, before the pointer is used below.
        QVERIFY(record);
        QCOMPARE(record->kind, kind);
        QCOMPARE(kavo::storedText(record->kind), stored);
        // QTEST looks up the expected value by column name, so these four columns need no QFETCH;
        // the names have to match those in descriptor_data().
        QTEST(record->label, "label");
        QTEST(record->routePath, "section");
        QTEST(QRgb(record->colour), "colour");
        QTEST(record->savedLocallyMessage, "message");

        // The stored text round-trips: an operation its factory builds is written under that text
        // and reads back as the same kind.
        const QueuedSyncOperation made = record->makeOperation(u"2024-05-01T10:00:00.000"_s, u"l1"_s, payload);
        QCOMPARE(made.kind, kind);
        const Json written = made.toJson();
        QCOMPARE(QString::fromStdString(written.at("kind").get<std::string>()), stored);
        // Built only from the written JSON, so the kind and payload checked below come from the
        // stored form and not from the object in memory.
        const QueuedSyncOperation read = QueuedSyncOperation::fromJson(written);
        QCOMPARE(read.kind, kind);
        QCOMPARE(read.kindText(), stored);
        // The payloads are compared in dumped form, which shows both texts when they differ.
        QCOMPARE(kavo::json::dump(read.payload), kavo::json::dump(payload));

        // Its post sends the payload unchanged to its route, and only there.
        server.on("POST", serverRoute, FakeResponse::envelope(Json{{"id", 9}}));
        auto posted = runTask(record->post(container, payload));
        QVERIFY(posted.succeeded());
        // The count proves that nothing else was sent, and it has to be checked before first(),
        // which must not be called on an empty list.
        QCOMPARE(server.requests().size(), 1);
        const RecordedRequest& request = server.requests().first();
        QCOMPARE(request.method, QByteArray("POST"));
        // The full path is the API base followed by the route, for example
        // /mobile-api/index.php/sales for a sale.
        QCOMPARE(request.path(), QByteArray("/mobile-api/index.php") + serverRoute);
        QCOMPARE(kavo::json::dump(*request.json()), kavo::json::dump(payload));
    }

    void tableRefusesARecordWithoutAPost()
    {
        ProviderContainer container;
        kavo::registerSyncFeatures(container);
        // A copy of a working record that loses only its post, so the refusal below cannot come
        // from another field. The record in the container stays as it was.
        kavo::QueueKindDescriptor wrong = *container.read(queueKindTableProvider).find(QueueKind::expense);
        // A separate table that starts empty, so the last check can tell whether the refused
        // record was stored.
        kavo::QueueKindTable table;
        wrong.post = nullptr;
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, table.add(wrong));
        // The refusal leaves no trace: the exception comes without the record having been kept in
        // the table.
        QVERIFY(table.records().isEmpty());
    }
};

QTEST_MAIN(TestSyncFeatures)
#include "tst_sync_features.moc"
