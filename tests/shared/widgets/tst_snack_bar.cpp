// A snack bar as a screen reader meets it: an alert named by its message, announced as it shows.

#include "shared/widgets/snack_bar.h"
#include "support/accessibility_probe.h"
#include "support/snack_text.h"

#include <QAccessible>
#include <QLabel>
#include <QTest>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace {

QWidget* snackBar(QWidget* window)
{
    return window->findChild<QWidget*>(u"kavoSnackBar"_s, Qt::FindDirectChildrenOnly);
}

} // namespace

class TestSnackBar : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void eachMessageIsAnAnnouncedAlertNamedByItsText()
    {
        AccessibilityProbe probe;
        QWidget window;
        window.resize(600, 500);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QWidget* focused = new QWidget(&window);
        focused->setFocusPolicy(Qt::StrongFocus);
        focused->show();
        focused->setFocus();

        kavo::showSnackBar(&window, u"تم حفظ التحويل."_s, 60);
        kavo::showSnackBar(&window, u"تم نسخ قيمة الباركود"_s, 60);
        QWidget* bar = snackBar(&window);
        QVERIFY(bar && bar->isVisible());
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(bar);
        QVERIFY(iface);
        QCOMPARE(iface->role(), QAccessible::AlertMessage);
        QCOMPARE(iface->text(QAccessible::Name), u"تم حفظ التحويل."_s);
        QVERIFY(probe.saw(QAccessible::Alert, u"تم حفظ التحويل."_s));
        QVERIFY(probe.saw(QAccessible::ObjectShow, u"تم حفظ التحويل."_s));
        // Its text is also read as the text inside it, not as a fixed word.
        QAccessibleInterface* label = QAccessible::queryAccessibleInterface(bar->findChild<QLabel*>());
        QCOMPARE(label->text(QAccessible::Name), u"تم حفظ التحويل."_s);

        // The next message appears anew and is announced by its own text.
        QTRY_COMPARE(shownSnackBarText(&window), u"تم نسخ قيمة الباركود"_s);
        QCOMPARE(iface->text(QAccessible::Name), u"تم نسخ قيمة الباركود"_s);
        QVERIFY(probe.saw(QAccessible::Alert, u"تم نسخ قيمة الباركود"_s));
        QVERIFY(probe.saw(QAccessible::ObjectShow, u"تم نسخ قيمة الباركود"_s));
        // Read without moving the focus.
        QCOMPARE(window.focusWidget(), focused);
        QTRY_VERIFY(!bar->isVisible());
        QCOMPARE(probe.count(QAccessible::Alert), 2);
    }
};

QTEST_MAIN(TestSnackBar)
#include "tst_snack_bar.moc"
