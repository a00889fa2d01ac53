// The busy button: disabled while it works; with an icon it keeps its label and spins in the
// icon's place, without one the spinner stands in for the text.
#include "shared/theme/app_theme.h"
#include "shared/theme/icons.h"
#include "shared/widgets/busy_button.h"
#include "shared/widgets/spinner.h"

#include <QAccessible>
#include <QApplication>
#include <QImage>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Pixels of `image` that are drawn (not transparent).
int drawnPixels(const QImage& image)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += qAlpha(image.pixel(x, y)) > 0;
    return n;
}

} // namespace

class TestBusyButton : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { kavo::theme::applyAppTheme(*qobject_cast<QApplication*>(QCoreApplication::instance())); }

    void busyKeepsTheLabelWhenItHasAnIcon_data()
    {
        QTest::addColumn<bool>("filled");
        QTest::addColumn<bool>("withIcon");
        QTest::newRow("filled, icon") << true << true;
        QTest::newRow("outlined, icon") << false << true;
        QTest::newRow("filled, no icon") << true << false;
    }
    void busyKeepsTheLabelWhenItHasAnIcon()
    {
        QFETCH(bool, filled);
        QFETCH(bool, withIcon);
        BusyButton button(u"إرسال"_s, filled, nullptr, 18);
        const QIcon icon = kavo::makeIcon(kavo::IconKind::send, Qt::white);
        if (withIcon)
            button.setIcon(icon);
        const QSize iconSize = button.iconSize();
        button.resize(200, 48);
        button.show();
        QVERIFY(QTest::qWaitForWindowExposed(&button));
        auto* spinner = button.findChild<Spinner*>();

        button.setBusy(true);
        QVERIFY(!button.isEnabled());
        QCOMPARE(button.accessibleName(), u"إرسال"_s);
        QCOMPARE(QAccessible::queryAccessibleInterface(&button)->text(QAccessible::Name), u"إرسال"_s);
        if (withIcon) {
            QCOMPARE(button.text(), u"إرسال"_s);
            QVERIFY(!spinner->isVisible());
            QCOMPARE(button.iconSize(), QSize(18, 18));
            // The ring is drawn where the style draws the icon, also for the disabled button, and turns.
            const QImage first = button.icon().pixmap(QSize(18, 18), QIcon::Disabled).toImage();
            QVERIFY(drawnPixels(first) > 20);
            const int angle = button.spinnerAngle();
            QTRY_VERIFY(button.spinnerAngle() != angle);
            QVERIFY(button.icon().pixmap(QSize(18, 18), QIcon::Disabled).toImage() != first);
        } else {
            QVERIFY(button.text().isEmpty());
            QVERIFY(spinner->isVisible());
        }

        // Asked twice, it still gives the button's own icon back once done.
        button.setBusy(true);
        button.setBusy(false);
        QVERIFY(button.isEnabled());
        QCOMPARE(button.text(), u"إرسال"_s);
        QVERIFY(!spinner->isVisible());
        QCOMPARE(button.iconSize(), iconSize);
        QCOMPARE(button.icon().cacheKey(), withIcon ? icon.cacheKey() : QIcon().cacheKey());
    }

    // Out of sight the ring does not turn.
    void hiddenButtonDoesNotAnimate()
    {
        BusyButton button(u"تجهيز نسخة احتياطية"_s, true, nullptr, 18);
        button.setIcon(kavo::makeIcon(kavo::IconKind::download, Qt::white));
        button.setBusy(true);
        const int angle = button.spinnerAngle();
        QTest::qWait(60);
        QCOMPARE(button.spinnerAngle(), angle);
        button.show();
        QTRY_VERIFY(button.spinnerAngle() != angle);
    }
};

QTEST_MAIN(TestBusyButton)
#include "tst_busy_button.moc"
