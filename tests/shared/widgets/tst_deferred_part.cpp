#include "shared/widgets/deferred_part.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QTest>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// A scrolling column of 400 px: a spacer of `above` px, then the part, made when it shows.
struct Column {
    explicit Column(int above)
    {
        auto* body = new QWidget;
        auto* column = new QVBoxLayout(body);
        auto* spacer = new QWidget(body);
        spacer->setFixedHeight(above);
        column->addWidget(spacer);
        part = new QWidget(body);
        part->setMinimumHeight(40);
        column->addWidget(part);
        column->addStretch(1);
        kavo::buildWhenShown(part, [this] {
            ++builds;
            auto* layout = new QVBoxLayout(part);
            layout->addWidget(new QLabel(u"مؤشر"_s, part));
        });
        area.setWidgetResizable(true);
        area.setWidget(body);
        area.resize(300, 400);
    }
    QLabel* label() const { return part->findChild<QLabel*>(); }

    QScrollArea area;
    QWidget* part = nullptr;
    int builds = 0;
};

} // namespace

class TestDeferredPart : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // In the view the part is made with the picture; below it, right after, and shown either way.
    void madeWhenShown_data()
    {
        QTest::addColumn<int>("above");
        QTest::addColumn<bool>("withThePicture");
        QTest::newRow("in the view") << 100 << true;
        QTest::newRow("below the view") << 1200 << false;
    }
    void madeWhenShown()
    {
        QFETCH(int, above);
        QFETCH(bool, withThePicture);
        Column c(above);
        QCOMPARE(c.builds, 0); // nothing before it shows
        c.area.show();
        QCOMPARE(c.builds, withThePicture ? 1 : 0);
        QTRY_COMPARE(c.builds, 1);
        QVERIFY(c.label());
        QVERIFY(c.label()->isVisible());
        // Shown again, it is not made again.
        c.area.hide();
        c.area.show();
        QCoreApplication::processEvents();
        QCOMPARE(c.builds, 1);
    }

    // A part gone before its turn is never made.
    void partGoneFirstIsNotMade()
    {
        auto* c = new Column(1200);
        c->area.show();
        int* builds = &c->builds;
        QCOMPARE(*builds, 0);
        delete c->part;
        c->part = nullptr;
        QCoreApplication::processEvents();
        QCOMPARE(*builds, 0);
        delete c;
    }
};

QTEST_MAIN(TestDeferredPart)
#include "tst_deferred_part.moc"
