/*
 * Checks the functions that turn queued operations into what the sync centre displays: counts,
 * order, labels, colours, routes and sentences. They are called directly with values built in
 * memory, so no page, server or stored queue takes part. The cases with many inputs are split in
 * Qt's way, where a slot ending in _data fills a table and the slot of the same name runs once per
 * row. Exact texts and colours are compared, so a change of wording or palette has to be made here
 * too.
 */
#include "app/sync_features.h"
#include "features/sync/presentation/sync_center_summary.h"
#include "shared/di/provider_container.h"

#include <QTest>

using namespace kavo::syncview;
using namespace Qt::StringLiterals;

namespace {

// Builds an operation from the texts a stored row would hold, so kind and status pass through the
// same parsing. Fields not set here keep their defaults; the card text test relies on the empty
// operation date.
QueuedSyncOperation op(const QString& id, const QString& status, const QString& updatedAt, const QString& kind = u"sale"_s)
{
    QueuedSyncOperation o;
    o.localId = id;
    o.setKindText(kind);
    // A status text that cannot be parsed becomes queued. The sorting test uses this with "weird".
    o.status = kavo::queueStatusFromStored(status).value_or(QueueStatus::queued);
    o.updatedAt = updatedAt;
    o.title = u"فاتورة "_s + id;
    return o;
}

// Keeps the order it is given, because the order itself is what the sorting test compares.
QStringList ids(const QList<QueuedSyncOperation>& ops)
{
    QStringList out;
    for (const auto& o : ops)
        out << o.localId;
    return out;
}

} // namespace

class TestSyncCenterSummary : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Readiness is the queued share of the total: three queued and one conflict give 3 / 4 = 0.75.
    // A syncing operation adds to the total but to neither count, so one syncing and one queued
    // give 1 / 2 = 0.5. The empty queue must give 0 without a division.
    void figures_data()
    {
        QTest::addColumn<QStringList>("statuses");
        QTest::addColumn<int>("pending");
        QTest::addColumn<int>("conflicts");
        QTest::addColumn<double>("readiness");
        QTest::newRow("empty") << QStringList() << 0 << 0 << 0.0;
        QTest::newRow("three queued, one conflict") << QStringList{u"queued"_s, u"queued"_s, u"conflict"_s, u"queued"_s}
                                                    << 3 << 1 << 0.75;
        QTest::newRow("syncing counts in total only") << QStringList{u"syncing"_s, u"queued"_s} << 1 << 0 << 0.5;
        QTest::newRow("only conflicts") << QStringList{u"conflict"_s, u"conflict"_s} << 0 << 2 << 0.0;
    }
    void figures()
    {
        QFETCH(QStringList, statuses);
        QFETCH(int, pending);
        QFETCH(int, conflicts);
        QFETCH(double, readiness);
        OfflineSyncState state;
        for (int i = 0; i < statuses.size(); ++i)
            state.operations.append(op(QString::number(i), statuses[i], u"2024-01-01T00:00:00"_s));
        const QueueFigures f = queueFigures(state);
        QCOMPARE(f.total, int(statuses.size()));
        QCOMPARE(f.pending, pending);
        QCOMPARE(f.conflicts, conflicts);
        // QCOMPARE allows a small relative error for doubles, but an expected 0.0 leaves no such
        // room, so those rows need a true zero.
        QCOMPARE(f.readiness, readiness);
    }

    // Colours are written as 0xAARRGGBB and are opaque. The two cash kinds share colour and route
    // and differ only in label; "refund" stands for a kind that has no record.
    void labelsByKindAndStatus_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QRgb>("color");
        QTest::addColumn<QString>("route");
        QTest::newRow("sale") << u"sale"_s << u"بيع"_s << QRgb(0xFFD58B28) << u"/sales"_s;
        QTest::newRow("purchase") << u"purchase"_s << u"شراء"_s << QRgb(0xFF8C6BB1) << u"/purchases"_s;
        QTest::newRow("expense") << u"expense"_s << u"مصروف"_s << QRgb(0xFFC07A52) << u"/expenses"_s;
        QTest::newRow("cash transaction") << u"cash_transaction"_s << u"حركة نقدية"_s << QRgb(0xFF2F7D8C) << u"/cash"_s;
        QTest::newRow("cash transfer") << u"cash_transfer"_s << u"تحويل نقدي"_s << QRgb(0xFF2F7D8C) << u"/cash"_s;
        QTest::newRow("other") << u"refund"_s << u"عملية"_s << QRgb(0xFF486581) << u"/dashboard"_s;
    }
    void labelsByKindAndStatus()
    {
        QFETCH(QString, kind);
        QFETCH(QString, label);
        QFETCH(QRgb, color);
        QFETCH(QString, route);
        ProviderContainer container;
        // The registered features supply the kind table read below, so this has to come before the
        // read.
        kavo::registerSyncFeatures(container);
        const QueuedSyncOperation o = op(u"1"_s, u"queued"_s, QString(), kind);
        const KindLook look = kindLook(container.read(queueKindTableProvider), o.kind);
        QCOMPARE(look.label, label);
        QCOMPARE(look.colour.rgba(), color);
        QCOMPARE(look.routePath, route);
        // A kind with no record (a table that lacks it) looks like one this build cannot send.
        const KindLook bare = kindLook(kavo::QueueKindTable(), o.kind);
        QCOMPARE(bare.label, u"عملية"_s);
        QCOMPARE(bare.routePath, u"/dashboard"_s);
        QCOMPARE(bare.colour.rgba(), QRgb(0xFF486581));
    }

    void statusBadges()
    {
        QCOMPARE(statusBadgeText(QueueStatus::conflict), u"تحتاج مراجعة"_s);
        QCOMPARE(statusBadgeText(QueueStatus::syncing), u"جاري الرفع"_s);
        QCOMPARE(statusBadgeText(QueueStatus::queued), u"بانتظار المزامنة"_s);
        QCOMPARE(statusColor(QueueStatus::conflict).rgba(), QRgb(0xFFB55D4C));
        QCOMPARE(statusColor(QueueStatus::syncing).rgba(), QRgb(0xFF355070));
        QCOMPARE(statusColor(QueueStatus::queued).rgba(), QRgb(0xFF5A6F8C));
    }

    // Groups by status first and by newest time within a group, so "s" stays ahead of the queued
    // ones although it is the oldest. "odd" counts as queued, and its 11:00 on 1 May puts it
    // between q-new of 2 May and q-old at 10:00.
    void sortsConflictsThenSyncingThenLatest()
    {
        const QList<QueuedSyncOperation> ops{
            op(u"q-old"_s, u"queued"_s, u"2024-05-01T10:00:00"_s),
            op(u"c-old"_s, u"conflict"_s, u"2024-05-01T09:00:00"_s),
            op(u"s"_s, u"syncing"_s, u"2024-04-01T00:00:00"_s),
            op(u"q-new"_s, u"queued"_s, u"2024-05-02T08:00:00"_s),
            op(u"c-new"_s, u"conflict"_s, u"2024-05-01T09:30:00"_s),
            op(u"odd"_s, u"weird"_s, u"2024-05-01T11:00:00"_s),
        };
        QCOMPARE(ids(sortedOperations(ops)),
                 (QStringList{u"c-new"_s, u"c-old"_s, u"s"_s, u"q-new"_s, u"odd"_s, u"q-old"_s}));
        QCOMPARE(ops.first().localId, u"q-old"_s); // the state's own list keeps its order
    }

    // The first T becomes a space and the text is cut to 16 characters, which is the length of a
    // date with hours and minutes. The 17 characters of "2024-05-01T13:45:" thus lose the last
    // colon, and shorter text is kept whole. The text is not checked to be a date, as "TT" shows.
    void lastSync_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<bool>("present");
        QTest::addColumn<QString>("expected");
        QTest::newRow("none") << QString() << false << u"—"_s;
        QTest::newRow("empty") << QString() << true << u"—"_s;
        QTest::newRow("microseconds") << u"2024-05-01T13:45:12.123456"_s << true << u"2024-05-01 13:45"_s;
        QTest::newRow("seventeen characters cut") << u"2024-05-01T13:45:"_s << true << u"2024-05-01 13:45"_s;
        QTest::newRow("sixteen kept") << u"2024-05-01T13:45"_s << true << u"2024-05-01 13:45"_s;
        QTest::newRow("short kept whole") << u"2024-05-01"_s << true << u"2024-05-01"_s;
        QTest::newRow("only the first T") << u"TT"_s << true << u" T"_s;
    }
    void lastSync()
    {
        QFETCH(QString, input);
        QFETCH(bool, present);
        QFETCH(QString, expected);
        // A QString column cannot hold a missing value, so the flag decides between no value and
        // an empty text. Both are shown as a dash.
        QCOMPARE(formatLastSync(present ? std::optional<QString>(input) : std::nullopt), expected);
    }

    // One operation is changed step by step: first without a date, then with one, then from
    // conflict to queued. The order matters, since each comparison depends on the fields set just
    // before it.
    void cardTexts()
    {
        QueuedSyncOperation o = op(u"1"_s, u"conflict"_s, QString(), u"expense"_s);
        o.title = u"إيجار المحل"_s;
        QCOMPARE(operationSubtitle(u"مصروف"_s, o), u"مصروف • بدون تاريخ"_s);
        o.operationDate = u"2024-05-01"_s;
        QCOMPARE(operationSubtitle(u"مصروف"_s, o), u"مصروف • 2024-05-01"_s);
        QCOMPARE(sendButtonText(o), u"إعادة المحاولة"_s);
        o.status = QueueStatus::queued;
        QCOMPARE(sendButtonText(o), u"رفع الآن"_s);
        // The question quotes the operation's title, so the user sees which entry would be lost.
        QCOMPARE(discardQuestion(o),
                 u"سيتم حذف \"إيجار المحل\" من قائمة المزامنة ولن تُرفع إلى السيرفر. هل تريد المتابعة؟"_s);
    }
};

// QColor works without a GUI application, so a plain QCoreApplication is enough. A test that
// creates a widget here would need QTEST_MAIN.
QTEST_GUILESS_MAIN(TestSyncCenterSummary)
#include "tst_sync_center_summary.moc"
