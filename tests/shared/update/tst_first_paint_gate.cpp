#include "shared/update/first_paint_gate.h"

#include <QCoreApplication>
#include <QTest>

namespace {

// Stands for a drawing request: posted at the priority Qt gives update requests.
class Marker : public QObject {
public:
    explicit Marker(QStringList& log) : m_log(log) {}
    bool event(QEvent* e) override
    {
        if (e->type() != QEvent::User)
            return QObject::event(e);
        m_log << QStringLiteral("drawn");
        return true;
    }

private:
    QStringList& m_log;
};

} // namespace

class TestFirstPaintGate : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Held work runs once the gate opens, after what the paint left to do: a screen still being
    // built and drawn comes first, even when its drawing is asked for after the gate opened.
    void heldWorkRunsAfterPendingDrawing()
    {
        QStringList log;
        FirstPaintGate gate;
        QObject context;
        gate.close();
        gate.whenOpen(&context, [&] { log << QStringLiteral("held"); });
        QTimer::singleShot(0, &context, [&] { log << QStringLiteral("restore"); });
        QCoreApplication::processEvents();
        QCOMPARE(log, QStringList{QStringLiteral("restore")});

        Marker screen(log);
        gate.open();
        QCoreApplication::postEvent(&screen, new QEvent(QEvent::User), Qt::LowEventPriority);
        QTRY_COMPARE(log.size(), 3);
        QCOMPARE(log, (QStringList{QStringLiteral("restore"), QStringLiteral("drawn"), QStringLiteral("held")}));

        // Once open, new work runs right after the current event.
        gate.whenOpen(&context, [&] { log << QStringLiteral("later"); });
        QTRY_COMPARE(log.size(), 4);
    }

    void heldWorkOfAGoneContextIsDropped_data()
    {
        QTest::addColumn<bool>("byFallback");
        QTest::newRow("opened by a paint") << false;
        QTest::newRow("opened by itself") << true;
    }
    void heldWorkOfAGoneContextIsDropped()
    {
        QFETCH(bool, byFallback);
        int ran = 0;
        FirstPaintGate gate;
        QObject kept;
        auto* gone = new QObject;
        gate.close();
        gate.whenOpen(gone, [&] { ++ran; });
        gate.whenOpen(&kept, [&] { ran += 10; });
        delete gone;
        if (byFallback)
            QTRY_VERIFY_WITH_TIMEOUT(gate.isOpen(), FirstPaintGate::longestWaitMs * 3);
        else
            gate.open();
        QTRY_COMPARE(ran, 10);
        QTest::qWait(20);
        QCOMPARE(ran, 10);
    }
};

QTEST_GUILESS_MAIN(TestFirstPaintGate)
#include "tst_first_paint_gate.moc"
