// Field glyphs are drawn, not buttons: a screen reader meets no button without a name in a field,
// and the search field's clear action is still one it can press.

#include "shared/theme/icons.h"
#include "shared/widgets/field_icon.h"
#include "shared/widgets/labelled_field.h"
#include "shared/widgets/states/search_field.h"
#include "shared/widgets/suggesting_text_field.h"
#include "support/accessibility_probe.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The buttons accessibility tools find inside `field`: "name|role" each.
QStringList buttonsInside(QWidget* field)
{
    QStringList out;
    // Looks only at direct children of the field, so a button nested deeper is not listed. A field
    // without an accessible interface gives an empty list, as one without buttons does.
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(field);
    for (int i = 0; iface && i < iface->childCount(); ++i) {
        QAccessibleInterface* child = iface->child(i);
        if (child && (child->role() == QAccessible::PushButton || child->role() == QAccessible::ButtonDropDown))
            out << child->text(QAccessible::Name);
    }
    return out;
}

// `box` is in the field's own units while the grabbed picture is in device pixels, so its edges
// are scaled first: at a ratio of 2, columns 14 to 31 are searched as 28 to 62. One pixel with a
// grey value under 200 is enough, so pale tints on the white ground do not count.
bool drawsInside(QLineEdit* field, const QRect& box)
{
    // Something darker than the white field inside the box.
    const QImage image = field->grab().toImage();
    const qreal ratio = image.devicePixelRatio();
    for (int y = int(box.top() * ratio); y <= int(box.bottom() * ratio); ++y)
        for (int x = int(box.left() * ratio); x <= int(box.right() * ratio); ++x)
            if (qGray(image.pixel(x, y)) < 200)
                return true;
    return false;
}

} // namespace

class TestFieldIcon : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void fieldsOfferNoNamelessButtons()
    {
        QWidget window;
        auto* column = new QVBoxLayout(&window);
        auto* labelled = LabelledField::lineEdit(u"اسم المنتج"_s, kavo::IconKind::inventory);
        auto* search = new SearchField(u"ابحث باسم العميل"_s, nullptr);
        auto* suggesting = new SuggestingTextField(u"المورد"_s, u"اختر"_s, {u"النور"_s}, nullptr, nullptr, nullptr);
        column->addWidget(labelled);
        column->addWidget(search);
        column->addWidget(suggesting);
        window.resize(420, 400);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        // Stricter than the check of the whole window below: here even a button with a name would
        // fail, since the glyph must add no button at all.
        QCOMPARE(buttonsInside(labelled->lineEdit()), QStringList());
        QCOMPARE(buttonsInside(suggesting->findChild<QLineEdit*>()), QStringList());
        // The search field's clear action acts: it stays, with its name.
        QCOMPARE(buttonsInside(search), QStringList{u"مسح البحث"_s});
        const TreeReading reading = readAccessibleTree(&window);
        QVERIFY2(reading.namelessButtons.isEmpty(), qPrintable(reading.namelessButtons.join(u'\n')));
    }

    void clearActionPressedByAScreenReaderSubmitsTheEmptySearch()
    {
        QStringList submitted;
        // The callback records each submitted text, so the list shows both what was sent and how
        // often.
        SearchField search(u"ابحث"_s, [&submitted](const QString& text) { submitted << text; });
        search.resize(320, 48);
        search.show();
        search.setText(u"نور"_s);
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&search);
        QAccessibleInterface* clear = nullptr;
        for (int i = 0; i < iface->childCount(); ++i)
            if (iface->child(i)->text(QAccessible::Name) == u"مسح البحث"_s)
                clear = iface->child(i);
        // `clear` stays null when no child bears that name; the test then stops here, before the
        // pointer is used.
        QVERIFY(clear && clear->actionInterface());
        clear->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        // The list must hold exactly one empty text: had setText above submitted its own text,
        // there would be two entries and this would never match.
        QTRY_COMPARE(submitted, QStringList{QString()});
        QCOMPARE(search.text(), QString());
    }

    // The glyph sits at the reading start, the text and the resting caption past it, in either
    // direction.
    void glyphKeepsTheTextAndTheCaptionClear_data()
    {
        QTest::addColumn<Qt::LayoutDirection>("direction");
        QTest::newRow("right to left") << Qt::RightToLeft;
        QTest::newRow("left to right") << Qt::LeftToRight;
    }
    void glyphKeepsTheTextAndTheCaptionClear()
    {
        QFETCH(Qt::LayoutDirection, direction);
        QWidget window;
        window.setLayoutDirection(direction);
        auto* column = new QVBoxLayout(&window);
        auto* field = LabelledField::lineEdit(u"الكمية"_s, kavo::IconKind::inventory);
        column->addWidget(field);
        window.resize(360, 120);
        window.show();
        // Positions are read only once the window is exposed, when the layout has given the line
        // its real width and height.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QLineEdit* line = field->lineEdit();
        const bool rtl = direction == Qt::RightToLeft;
        const QMargins margins = line->textMargins();
        // Text margins name physical sides and do not turn with the direction, so the side is
        // picked here. The far side must stay 0.
        QVERIFY(rtl ? margins.right() >= 28 && margins.left() == 0 : margins.left() >= 28 && margins.right() == 0);
        const int side = 18;
        const QRect glyph(rtl ? line->width() - 14 - side : 14, (line->height() - side) / 2, side, side);
        QVERIFY(drawsInside(line, glyph));
        // The same square at the other end must be blank, which also shows that the search above
        // does not succeed just anywhere in the field.
        const QRect mirrored(rtl ? 14 : line->width() - 14 - side, glyph.top(), side, side);
        QVERIFY(!drawsInside(line, mirrored));
        // The resting caption begins past the glyph.
        QLabel* caption = line->findChild<QLabel*>();
        QVERIFY(caption);
        // The caption is a child of the line, so its geometry and the glyph's square share one
        // coordinate system and can be compared directly.
        QVERIFY(!caption->geometry().intersects(glyph));
    }
};

QTEST_MAIN(TestFieldIcon)
#include "tst_field_icon.moc"
