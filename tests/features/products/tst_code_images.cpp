// The drawn Code 128 and QR previews read back with the zbar decoder give the server's values.
#include "features/products/presentation/code_symbols.h"
#include "features/products/presentation/code_views.h"

#include <QImage>
#include <QLabel>
#include <QtTest>

#include "features/products/zbar_decode.h"

using namespace Qt::StringLiterals;

namespace {

// The view as the screen shows it, on the white of the preview box.
QImage shot(QWidget& view, QSize size)
{
    // The size is set before rendering so that the view scales its code to it. A new QImage holds
    // undefined pixels, hence the white fill, which also gives the decoder a light ground around
    // the bars.
    view.resize(size);
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    view.render(&image);
    return image;
}

} // namespace

// Reading the picture back checks encoding and painting together: a wrong module or bars too thin
// for the decoder fail as surely as a wrong value.
class TestCodeImages : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void code128ReadsBack_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("width");
        QTest::newRow("sku") << u"PRD-0001"_s << 300;
        QTest::newRow("digits") << u"6221234567890"_s << 300;
        QTest::newRow("mixed case and symbols") << u"Kavo/sn:42 A+b"_s << 356;
        QTest::newRow("longer value, widest card") << u"LBL-2024-000123-A"_s << 356;
    }
    void code128ReadsBack()
    {
        QFETCH(QString, value);
        QFETCH(int, width);
        Code128View view(value);
        // Checked first, so that a value that could not be encoded is told apart from a picture
        // that could not be read.
        QVERIFY(view.isDrawn());
        const QList<Decoded> found = decode(shot(view, QSize(width, 88)));
        // QCOMPARE leaves the slot when it fails, which keeps found[0] from being read in an empty
        // list.
        QCOMPARE(found.size(), 1);
        QCOMPARE(found[0].type, zbar::ZBAR_CODE128);
        QCOMPARE(found[0].text, value);
    }

    void qrReadsBack_data()
    {
        QTest::addColumn<QString>("value");
        QTest::newRow("short") << u"PRD-0001"_s;
        QTest::newRow("address") << u"https://kavo.zentrel.com/products/17?ref=label&copies=2"_s;
        QTest::newRow("arabic text") << u"منتج 17 - شاشة"_s;
        QTest::newRow("long") << QString(u"SN-"_s).repeated(40);
    }
    void qrReadsBack()
    {
        QFETCH(QString, value);
        QrCodeView view(value);
        QVERIFY(view.isDrawn());
        QCOMPARE(view.size(), QSize(156, 156));
        // The view has its own fixed size. With 10 taken off each side the symbol has pixels 10 to
        // 145, so row 9 is the last of the top margin and row 146 the first of the bottom one.
        const QImage image = shot(view, view.size());
        // The white margin of 10 on every side.
        for (int i = 0; i < 156; ++i)
            for (QPoint p : {QPoint(i, 0), QPoint(i, 9), QPoint(0, i), QPoint(155, i), QPoint(i, 146)})
                QCOMPARE(image.pixelColor(p), QColor(Qt::white));
        const QList<Decoded> found = decode(image);
        QCOMPARE(found.size(), 1);
        QCOMPARE(found[0].type, zbar::ZBAR_QRCODE);
        QCOMPARE(found[0].text, value);
    }

    void qrIsSmallestVersionWithLowCorrection()
    {
        // Version 1 (21 modules) holds up to 17 bytes at level L; 18 bytes need version 2 (25).
        const auto small = kavo::products::encodeQrCode(QString(17, u'a'));
        const auto larger = kavo::products::encodeQrCode(QString(18, u'a'));
        QVERIFY(small && larger);
        // Cross-multiplied to stay in whole numbers: widths of 21 and 25 give 525 on both sides.
        QCOMPARE(small->width * 25, larger->width * 21);
    }

    void valuesCode128CannotCarry_data()
    {
        QTest::addColumn<QString>("value");
        QTest::newRow("empty") << QString();
        QTest::newRow("arabic") << u"منتج"_s;
        QTest::newRow("emoji") << u"SKU-\U0001F600"_s;
        QTest::newRow("far too long") << QString(400, u'9') + u"X"_s;
    }
    void valuesCode128CannotCarry()
    {
        QFETCH(QString, value);
        QVERIFY(!kavo::products::encodeCode128(value));
        // The view must cope with a value the encoder refuses: it draws no bars and shows a notice
        // in a label instead.
        Code128View view(value);
        QVERIFY(!view.isDrawn());
        auto* notice = view.findChild<QLabel*>(u"codeNotice"_s);
        QVERIFY(notice);
        QVERIFY(!notice->text().isEmpty());
        (void)shot(view, QSize(300, 88)); // paints without bars and without a crash
    }
};

QTEST_MAIN(TestCodeImages)
#include "tst_code_images.moc"
