/*
 * Checks the record of one queued offline operation and the state that holds a list of them:
 * reading and writing JSON, building a record from a form's payload, copying it with changes,
 * counting by kind and status, and the text form of a local time. Slots ending in _data supply the
 * rows for the slot of the same name. No test shares state with another; each one builds its own
 * records, through fromJson() or through one of the factories.
 */
#include "shared/offline/offline_models.h"

#include <QRegularExpression>
#include <QTest>


namespace {

Json parsed(const char* text) { return Json::parse(text); }

// An operation as the store file would hold it, with these kind and status texts.
QueuedSyncOperation sample(const char* kind, const char* status)
{
    // Reading through fromJson() lets a test use a kind text that has no enum value, such as
    // "other", and leaves the remaining fields at their defaults.
    return QueuedSyncOperation::fromJson(Json{{"kind", kind}, {"status", status}});
}

} // namespace

class TestOfflineModels : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Absent keys are no error. An absent kind means sale, whereas a kind text that is not
    // recognised means unknown, as the rows of storedTexts_data() show.
    void fromJsonOfEmptyObjectGivesDefaults()
    {
        const QueuedSyncOperation op = QueuedSyncOperation::fromJson(Json::object());
        QCOMPARE(op.localId, QString());
        QCOMPARE(op.kind, QueueKind::sale);
        QVERIFY(op.payload.is_object() && op.payload.empty());
        QCOMPARE(op.status, QueueStatus::queued);
        QCOMPARE(op.attempts, 0);
        QCOMPARE(op.itemCount, 0);
        QCOMPARE(op.totalAmount, 0.0);
        QVERIFY(!op.lastError.has_value());
    }

    // Numbers and the payload are strict: "2" as text or true as an amount throws. Text fields are
    // lenient and turn the number 5 into "5". A null counts as an absent key.
    void fromJsonTypes_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("fails");
        QTest::addColumn<QString>("title");
        // The type streamed into a row must be exactly the column's type, hence the literals 0ll
        // and 2ll; a plain 0 is an int and would stop the test.
        QTest::addColumn<qint64>("itemCount");
        QTest::addColumn<QString>("lastError");
        QTest::newRow("attempts as text") << QByteArray(R"({"attempts":"2"})") << true << QString() << 0ll << QString();
        QTest::newRow("amount as boolean") << QByteArray(R"({"total_amount":true})") << true << QString() << 0ll << QString();
        QTest::newRow("payload as list") << QByteArray(R"({"payload":[1]})") << true << QString() << 0ll << QString();
        QTest::newRow("title as number") << QByteArray(R"({"title":5})") << false << QStringLiteral("5") << 0ll << QString();
        // 2.9 gives 2, so the fraction is cut off and not rounded to 3.
        QTest::newRow("fraction cut toward zero") << QByteArray(R"({"item_count":2.9})") << false << QString() << 2ll << QString();
        QTest::newRow("error as number") << QByteArray(R"({"last_error":7})") << false << QString() << 0ll << QStringLiteral("7");
        QTest::newRow("nulls take defaults") << QByteArray(R"({"payload":null,"item_count":null,"title":null})") << false
                                             << QString() << 0ll << QString();
    }

    void fromJsonTypes()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, fails);
        const Json input = Json::parse(json.toStdString());
        // A refused input leaves no record to compare, so the row ends here.
        if (fails) {
            QVERIFY_THROWS_EXCEPTION(kavo::JsonReadError, QueuedSyncOperation::fromJson(input));
            return;
        }
        const QueuedSyncOperation op = QueuedSyncOperation::fromJson(input);
        QTEST(op.title, "title");
        QTEST(qint64(op.itemCount), "itemCount");
        QFETCH(QString, lastError);
        // A missing error is compared as empty text, which is how the rows write "none".
        QCOMPARE(op.lastError.value_or(QString()), lastError);
    }

    void toJsonWritesEveryKeyInOrderAndReadsBack()
    {
        QueuedSyncOperation op;
        op.localId = QStringLiteral("171457111212345612345678");
        op.kind = QueueKind::purchase;
        op.payload = parsed(R"({"supplier_name":"س","items":[{"line_total":4}]})");
        op.title = QStringLiteral("مورد");
        op.operationDate = QStringLiteral("2024-05-01");
        // The total of 30 and the count of 3 disagree on purpose with the payload, which has a
        // single line of 4. Reading back must return the stored figures; working them out again
        // from the payload would give 4 and 1.
        op.totalAmount = 30;
        op.itemCount = 3;
        op.createdAt = QStringLiteral("2024-05-01T13:45:12.123");
        op.updatedAt = QStringLiteral("2024-05-01T13:45:12.123456");
        op.status = QueueStatus::conflict;
        op.attempts = 2;
        op.lastError = QStringLiteral("رفض");

        const Json j = op.toJson();
        std::vector<std::string> keys;
        for (auto it = j.begin(); it != j.end(); ++it)
            keys.push_back(it.key());
        // The expected order is not alphabetical, "local_id" stands before "kind", so a JSON type
        // that sorts its keys would fail here.
        const std::vector<std::string> expected{"local_id", "kind", "payload", "title", "operation_date", "total_amount",
                                                "item_count", "created_at", "updated_at", "status", "attempts",
                                                "last_error"};
        QVERIFY(keys == expected);
        QVERIFY(j["total_amount"].is_number_float());
        // A whole amount is still written as a float, "30.0" and not "30", while the two counters
        // stay integers.
        QCOMPARE(j["total_amount"].dump(), std::string("30.0"));
        QVERIFY(j["item_count"].is_number_integer());
        QVERIFY(j["attempts"].is_number_integer());

        // Going through dump() and parse() tests the text a file would hold and not just the
        // object in memory.
        const QueuedSyncOperation back = QueuedSyncOperation::fromJson(Json::parse(j.dump()));
        QCOMPARE(back.localId, op.localId);
        QCOMPARE(back.kind, op.kind);
        QVERIFY(back.payload == op.payload);
        QCOMPARE(back.title, op.title);
        QCOMPARE(back.operationDate, op.operationDate);
        QCOMPARE(back.totalAmount, op.totalAmount);
        QCOMPARE(back.itemCount, op.itemCount);
        QCOMPARE(back.createdAt, op.createdAt);
        QCOMPARE(back.updatedAt, op.updatedAt);
        QCOMPARE(back.status, op.status);
        QCOMPARE(back.attempts, op.attempts);
        QCOMPARE(back.lastError, op.lastError);

        // Without an error the value is null, and null reads back as no error instead of as an
        // empty text.
        op.lastError.reset();
        QVERIFY(op.toJson()["last_error"].is_null());
        QVERIFY(!QueuedSyncOperation::fromJson(op.toJson()).lastError.has_value());
    }

    void factories_data()
    {
        // This is the name build() chooses by, not the stored kind: "cashTransaction" here goes
        // with "cash_transaction" in the kind column.
        QTest::addColumn<QString>("factory");
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("date");
        QTest::addColumn<double>("total");
        QTest::addColumn<qint64>("count");
        const QString local = QStringLiteral("عميل محلي");
        // A line without a total adds nothing to the sum but is still counted: 10 + 20.5 + 0 =
        // 30.5, with 3 lines.
        QTest::newRow("sale, three lines, one without a total")
            << "sale" << QByteArray(R"({"client_name":"أحمد","sale_date":"2024-05-01","items":[{"line_total":10},{"line_total":20.5},{}]})")
            << "sale" << QStringLiteral("أحمد") << "2024-05-01" << 30.5 << 3ll;
        // Neither the null total nor the bare 7 adds to the sum, yet both elements count, so the
        // result is 0.0 and 2.
        QTest::newRow("sale, element that is not an object still counts")
            << "sale" << QByteArray(R"({"items":[{"line_total":null},7]})") << "sale" << local << "" << 0.0 << 2ll;
        QTest::newRow("sale, blank client name") << "sale" << QByteArray(R"({"client_name":"   "})") << "sale" << local << ""
                                                 << 0.0 << 0ll;
        // Blanks matter only when deciding whether a name is there; a real name keeps its outer
        // spaces. Null items count as no lines.
        QTest::newRow("sale, name kept with its blanks")
            << "sale" << QByteArray(R"({"client_name":" سعيد ","items":null})") << "sale" << QStringLiteral(" سعيد ") << ""
            << 0.0 << 0ll;
        // A purchase takes its title and date from supplier_name and order_date, where a sale uses
        // client_name and sale_date.
        QTest::newRow("purchase") << "purchase" << QByteArray(R"({"supplier_name":"شركة","order_date":"2024-06-02","items":[{"line_total":5}]})")
                                  << "purchase" << QStringLiteral("شركة") << "2024-06-02" << 5.0 << 1ll;
        QTest::newRow("purchase, no supplier") << "purchase" << QByteArray("{}") << "purchase" << QStringLiteral("مورد محلي")
                                               << "" << 0.0 << 0ll;
        QTest::newRow("expense without title") << "expense" << QByteArray(R"({"amount":12.5,"expense_date":"2024-01-02"})")
                                               << "expense" << QStringLiteral("مصروف محلي") << "2024-01-02" << 12.5 << 1ll;
        QTest::newRow("expense with empty title") << "expense" << QByteArray(R"({"title":""})") << "expense" << QString()
                                                  << "" << 0.0 << 1ll;
        QTest::newRow("cash withdraw") << "cashTransaction" << QByteArray(R"({"type":"withdraw","amount":40})")
                                       << "cash_transaction" << QStringLiteral("سحب نقدي") << "2024-05-01" << 40.0 << 1ll;
        QTest::newRow("cash deposit") << "cashTransaction" << QByteArray(R"({"type":"deposit","amount":null})")
                                      << "cash_transaction" << QStringLiteral("إيداع نقدي") << "2024-05-01" << 0.0 << 1ll;
        // A missing type gets the deposit title, the same as "deposit" does.
        QTest::newRow("cash without type") << "cashTransaction" << QByteArray("{}") << "cash_transaction"
                                           << QStringLiteral("إيداع نقدي") << "2024-05-01" << 0.0 << 1ll;
        QTest::newRow("cash transfer") << "cashTransfer" << QByteArray(R"({"amount":3})") << "cash_transfer"
                                       << QStringLiteral("تحويل بين الصناديق") << "2024-05-01" << 3.0 << 1ll;
    }

    void factories()
    {
        QFETCH(QString, factory);
        QFETCH(QByteArray, payload);
        // The cash rows expect "2024-05-01" because their payloads carry no date and the first ten
        // characters of this text are used. Changing it means changing those rows too.
        const QString createdAt = QStringLiteral("2024-05-01T13:45:12.123");
        const Json p = Json::parse(payload.toStdString());
        const QueuedSyncOperation op = build(factory, createdAt, p);
        QTEST(op.kindText(), "kind");
        QTEST(op.title, "title");
        QTEST(op.operationDate, "date");
        QTEST(op.totalAmount, "total");
        QTEST(qint64(op.itemCount), "count");
        QCOMPARE(op.localId, QStringLiteral("id-1"));
        // The payload is stored whole, so the figures taken from it do not replace or alter
        // anything in it.
        QVERIFY(op.payload == p);
        QCOMPARE(op.createdAt, createdAt);
        // A new record has not been touched since it was made, so both times start out equal.
        QCOMPARE(op.updatedAt, createdAt);
        QCOMPARE(op.status, QueueStatus::queued);
        QCOMPARE(op.attempts, 0);
        QVERIFY(!op.lastError);
    }

    // A wrong type must throw and not quietly count as zero, or an operation would be queued with
    // a false total. Compare the null items and null amounts in factories_data(), which are
    // accepted.
    void factoriesRefuseWrongShapes_data()
    {
        QTest::addColumn<QString>("factory");
        QTest::addColumn<QByteArray>("payload");
        QTest::newRow("items not a list") << "sale" << QByteArray(R"({"items":{"a":1}})");
        QTest::newRow("line total as text") << "purchase" << QByteArray(R"({"items":[{"line_total":"5"}]})");
        QTest::newRow("amount as text") << "expense" << QByteArray(R"({"amount":"5"})");
        QTest::newRow("transfer amount as boolean") << "cashTransfer" << QByteArray(R"({"amount":true})");
        QTest::newRow("payload not an object") << "cashTransaction" << QByteArray("[]");
    }

    void factoriesRefuseWrongShapes()
    {
        QFETCH(QString, factory);
        QFETCH(QByteArray, payload);
        // Parsing stays outside the check below, which is then about the exception of the factory
        // alone.
        const Json p = Json::parse(payload.toStdString());
        QVERIFY_THROWS_EXCEPTION(kavo::JsonReadError, build(factory, QStringLiteral("2024-05-01T10:00:00.000"), p));
    }

    // The three flags decide which fields of Changes the test fills in; the last two columns hold
    // what the copy must show, starting from 2 attempts and the error "old".
    void copyWith_data()
    {
        QTest::addColumn<bool>("giveAttempts");
        QTest::addColumn<bool>("giveError");
        QTest::addColumn<bool>("clear");
        QTest::addColumn<qint64>("attempts");
        QTest::addColumn<QString>("error"); // empty: none
        QTest::newRow("nothing named keeps attempts and error") << false << false << false << 2ll << "old";
        QTest::newRow("new attempts and error") << true << true << false << 5ll << "new";
        // This row passes "new" as the error and asks for clearing as well; the copy must end up
        // with no error at all.
        QTest::newRow("clear wins over a given error") << false << true << true << 2ll << "";
        QTest::newRow("clear alone") << false << false << true << 2ll << "";
    }

    void copyWith()
    {
        QFETCH(bool, giveAttempts);
        QFETCH(bool, giveError);
        QFETCH(bool, clear);
        QueuedSyncOperation op = QueuedSyncOperation::sale(QStringLiteral("2024-05-01T10:00:00.000"), QStringLiteral("a"),
                                                           parsed(R"({"items":[{"line_total":2}]})"));
        op.attempts = 2;
        op.lastError = QStringLiteral("old");
        // A field left unset means "keep", so the copy still has 2 attempts where none are given.
        // Dropping the error therefore needs its own flag, since an unset lastError already means
        // that the old one stays.
        QueuedSyncOperation::Changes changes;
        if (giveAttempts)
            changes.attempts = 5;
        if (giveError)
            changes.lastError = QStringLiteral("new");
        changes.clearLastError = clear;
        // Status and update time are plain arguments, so a copy cannot be made without naming
        // both.
        const QueuedSyncOperation copy = op.copyWith(QueueStatus::syncing, QStringLiteral("2024-05-02T00:00:00.000"), changes);
        QCOMPARE(copy.status, QueueStatus::syncing);
        QCOMPARE(copy.updatedAt, QStringLiteral("2024-05-02T00:00:00.000"));
        QTEST(qint64(copy.attempts), "attempts");
        QFETCH(QString, error);
        QCOMPARE(copy.lastError.has_value(), !error.isEmpty());
        if (copy.lastError)
            QCOMPARE(*copy.lastError, error);
        // Identity, creation time, payload and the figures derived from it pass to the copy
        // unchanged.
        QCOMPARE(copy.localId, op.localId);
        QCOMPARE(copy.createdAt, op.createdAt);
        QVERIFY(copy.payload == op.payload);
        QCOMPARE(copy.totalAmount, op.totalAmount);
        QCOMPARE(copy.itemCount, op.itemCount);
        QCOMPARE(op.status, QueueStatus::queued); // the original stays as it was
    }

    void storedTexts_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("kindText");
        // The enums travel as int, and storedTexts() casts the record's values the same way before
        // comparing.
        const auto row = [](const char* name, const char* json, QueueKind kind, QueueStatus status, const char* text) {
            QTest::newRow(name) << QByteArray(json) << int(kind) << int(status) << QString::fromUtf8(text);
        };
        row("sale queued", R"({"kind":"sale","status":"queued"})", QueueKind::sale, QueueStatus::queued, "sale");
        row("purchase syncing", R"({"kind":"purchase","status":"syncing"})", QueueKind::purchase, QueueStatus::syncing, "purchase");
        row("expense conflict", R"({"kind":"expense","status":"conflict"})", QueueKind::expense, QueueStatus::conflict, "expense");
        row("cash transaction", R"({"kind":"cash_transaction"})", QueueKind::cashTransaction, QueueStatus::queued, "cash_transaction");
        row("cash transfer", R"({"kind":"cash_transfer"})", QueueKind::cashTransfer, QueueStatus::queued, "cash_transfer");
        // The enum alone cannot hold a kind it does not know, so the record keeps the text beside
        // it and writes "stock_count" back. Falling back to another kind's text would change the
        // operation in the file.
        row("kind of a newer build kept as written", R"({"kind":"stock_count"})", QueueKind::unknown, QueueStatus::queued, "stock_count");
        row("kinds are case-sensitive", R"({"kind":"Sale"})", QueueKind::unknown, QueueStatus::queued, "Sale");
        // Empty is not the same as absent: "" is an unknown kind whose text stays empty, while the
        // next row, without the key, is a sale.
        row("empty kind kept empty", R"({"kind":""})", QueueKind::unknown, QueueStatus::queued, "");
        // An unknown status is not kept as written. "Queued" becomes queued, and the check on
        // toJson() in storedTexts() expects "queued" to be written afterwards.
        row("unknown status waits", R"({"status":"Queued"})", QueueKind::sale, QueueStatus::queued, "sale");
    }

    void storedTexts()
    {
        QFETCH(QByteArray, json);
        const QueuedSyncOperation op = QueuedSyncOperation::fromJson(Json::parse(json.toStdString()));
        QTEST(int(op.kind), "kind");
        QTEST(int(op.status), "status");
        QTEST(op.kindText(), "kindText");
        QCOMPARE(QString::fromStdString(op.toJson()["kind"].get<std::string>()), op.kindText());
        QCOMPARE(QString::fromStdString(op.toJson()["status"].get<std::string>()), kavo::storedText(op.status));
    }

    void stateCounts()
    {
        OfflineSyncState s;
        QVERIFY(!s.hasOperations());
        s.operations = {sample("sale", "queued"),
                        sample("sale", "syncing"),
                        sample("sale", "conflict"),
                        sample("purchase", "queued"),
                        sample("purchase", "conflict"),
                        sample("purchase", "conflict"),
                        sample("expense", "queued"),
                        sample("cash_transaction", "conflict"),
                        sample("cash_transfer", "queued"),
                        sample("other", "queued")};
        // The other records have an empty localId, so this mark shows that ofKind() keeps the
        // order of the list.
        s.operations[0].localId = QStringLiteral("first");
        QVERIFY(s.hasOperations());
        // Queued are one sale, one purchase, one expense, one transfer and the unknown one, which
        // makes 5; conflicts are one sale, two purchases and one cash transaction, which makes 4.
        // The syncing sale is in neither count, which accounts for all ten records.
        QCOMPARE(s.pendingCount(), 5);
        QCOMPARE(s.conflictCount(), 4);
        QCOMPARE(s.ofKind(QueueKind::sale).size(), 3); // whatever their status, the syncing one included
        QCOMPARE(s.ofKind(QueueKind::sale).first().localId, QStringLiteral("first"));
        QCOMPARE(s.ofKind(QueueKind::purchase).size(), 3);
        QCOMPARE(s.ofKind(QueueKind::expense).size(), 1);
        QCOMPARE(s.ofKind(QueueKind::unknown).size(), 1);
        // Queued, syncing and conflict counts of each kind; "other" is the kind this build does not know.
        QStringList counts;
        for (QueueKind kind : {QueueKind::sale, QueueKind::purchase, QueueKind::expense, QueueKind::cashTransaction,
                               QueueKind::cashTransfer, QueueKind::unknown}) {
            // Each arg() fills the lowest placeholder still open, so the calls must stay in the
            // order kind, queued, syncing, conflict.
            counts << QStringLiteral("%1 %2/%3/%4")
                          .arg(kind == QueueKind::unknown ? QStringLiteral("other") : kavo::storedText(kind))
                          .arg(s.count(kind, QueueStatus::queued))
                          .arg(s.count(kind, QueueStatus::syncing))
                          .arg(s.count(kind, QueueStatus::conflict));
        }
        QCOMPARE(counts, (QStringList{QStringLiteral("sale 1/1/1"), QStringLiteral("purchase 1/0/2"),
                                      QStringLiteral("expense 1/0/0"), QStringLiteral("cash_transaction 0/0/1"),
                                      QStringLiteral("cash_transfer 1/0/0"), QStringLiteral("other 1/0/0")}));
    }

    void localTimeText_data()
    {
        // Microseconds since the epoch. The rows fix only the fraction, because the hour depends
        // on the time zone of the machine running the test.
        QTest::addColumn<qint64>("micros");
        QTest::addColumn<QString>("fraction");
        // The microsecond digits appear only when they are not zero: 123000 gives ".123" and
        // 123456 gives ".123456". Milliseconds are written even when zero, as in ".000" and
        // ".000007".
        QTest::newRow("whole milliseconds") << 1714571112123000ll << ".123";
        QTest::newRow("microseconds") << 1714571112123456ll << ".123456";
        QTest::newRow("zero milliseconds") << 1714571112000000ll << ".000";
        QTest::newRow("microseconds only") << 1714571112000007ll << ".000007";
    }

    void localTimeText()
    {
        QFETCH(qint64, micros);
        QFETCH(QString, fraction);
        const QString text = kavo::localTimeText(micros);
        // The optional group allows three or six digits after the point and nothing in between; \A
        // and \z tie the pattern to the whole text.
        static const QRegularExpression shape(QStringLiteral("\\A[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}\\.[0-9]{3}([0-9]{3})?\\z"));
        QVERIFY2(shape.match(text).hasMatch(), qPrintable(text));
        QVERIFY2(text.endsWith(fraction), qPrintable(text));
        // Local wall-clock time of the same instant, no zone written.
        const QDateTime local = QDateTime::fromMSecsSinceEpoch(micros / 1000, Qt::LocalTime);
        // The first 19 characters run up to the seconds, so the fraction is left to the check
        // above.
        QCOMPARE(text.left(19), local.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")));
        // The texts sort as the times they stand for.
        QVERIFY(kavo::localTimeText(micros) < kavo::localTimeText(micros + 1));
    }

private:
    // Turns the factory column into a call and passes the fixed id that factories() expects. A
    // name that matches no branch ends up at cashTransfer(), so a new factory needs a branch of
    // its own above the last line.
    static QueuedSyncOperation build(const QString& factory, const QString& createdAt, const Json& payload)
    {
        const QString id = QStringLiteral("id-1");
        if (factory == u"sale")
            return QueuedSyncOperation::sale(createdAt, id, payload);
        if (factory == u"purchase")
            return QueuedSyncOperation::purchase(createdAt, id, payload);
        if (factory == u"expense")
            return QueuedSyncOperation::expense(createdAt, id, payload);
        if (factory == u"cashTransaction")
            return QueuedSyncOperation::cashTransaction(createdAt, id, payload);
        return QueuedSyncOperation::cashTransfer(createdAt, id, payload);
    }
};

QTEST_GUILESS_MAIN(TestOfflineModels)
#include "tst_offline_models.moc"
